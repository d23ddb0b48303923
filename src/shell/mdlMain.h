#pragma once
// The program's entry procedure: application object, identity, start-up and the main window.
namespace mdlMain {

// Runs the program; returns the process exit code.
int Main(int argc, char *argv[]);

} // namespace mdlMain
