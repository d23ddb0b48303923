// Entry point of Ledgerwyn. All start-up work lives in the system library (mdlMain::Main).
#include "shell/mdlMain.h"

#include <QtGlobal>

int main(int argc, char *argv[])
{
    // Without TZ the C library looks at /etc/localtime again on every date conversion, which is most of
    // the cost of reading dates out of large record sets. ":/etc/localtime" keeps the machine's zone
    // and reads it once.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    return mdlMain::Main(argc, argv);
}
