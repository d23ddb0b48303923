#pragma once
// What the data exchange plugs into the system: the grids' workbook codec (reading and writing .xlsx,
// reading .xls) and the record browsers' openers of export, field export, import and re-coding. Called
// once by registerSubsystems() (shell/Subsystems.h), after the reports (whose plain codec it replaces).
// Threading: UI thread, at start-up.
namespace mdlSystem {
void registerExchange();
}
