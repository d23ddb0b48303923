// Entry point of Ledgerwyn. All start-up work lives in the system library (mdlMain::Main).
#include "shell/Subsystems.h"
#include "shell/mdlMain.h"

#include <QtGlobal>

int main(int argc, char *argv[])
{
    // Without TZ the C library looks at /etc/localtime again on every date conversion, which is most of
    // the cost of reading dates out of large record sets. ":/etc/localtime" keeps the machine's zone
    // and reads it once.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // Every subsystem plugs its commands, windows, start-up steps, loads and timer jobs into the registry
    // before the start-up chain and the main window ask for them.
    lwshell::registerSubsystems();
    return mdlMain::Main(argc, argv);
}
