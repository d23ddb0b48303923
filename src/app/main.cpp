// Entry point of Ledgerwyn. All start-up work lives in the system library (mdlMain::Main).
#include "platform/db/ValueText.h"
#include "shell/Subsystems.h"
#include "shell/mdlMain.h"

int main(int argc, char *argv[])
{
    // The data layer reads the time zone once before its first date work; the program does it here,
    // before any other thread exists, so that nothing reads the environment while it is set.
    lwdb::valuetext::readTimeZoneOnce();
    // Every subsystem plugs its commands, windows, start-up steps, loads and timer jobs into the registry
    // before the start-up chain and the main window ask for them.
    lwshell::registerSubsystems();
    return mdlMain::Main(argc, argv);
}
