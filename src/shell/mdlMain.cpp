#include "shell/mdlMain.h"

#include "shell/mdlSoftParm.h"

#include <QApplication>
#include <QMainWindow>

namespace mdlMain {

int Main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    mdlSoftParm::InitSoftIdentity();

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(mdlSoftParm::AppTitle());
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

} // namespace mdlMain
