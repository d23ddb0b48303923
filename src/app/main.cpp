// Entry point of Ledgerwyn. All start-up work lives in the system library (mdlMain::Main).
#include "shell/mdlMain.h"

int main(int argc, char *argv[])
{
    return mdlMain::Main(argc, argv);
}
