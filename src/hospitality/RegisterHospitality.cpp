#include "hospitality/RegisterHospitality.h"

#include "core/Registry.h"
#include "hospitality/HotelBilling.h"
#include "hospitality/HotelJFPage.h"
#include "hospitality/HotelMode.h"
#include "hospitality/HotelReports.h"
#include "hospitality/dlgOrderMng.h"
#include "startup/dlgSysSet.h"

#include <QApplication>

namespace mdlHotel {

void registerHospitality()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    r.addWindowOpener(QStringLiteral("dlgOrderMng"), [](const lwcore::WindowRequest &) {
        dlgOrderMng::ShowDesk(QApplication::activeWindow());
        return QString();
    });
    // The tool-bar button of the "Hotel" category: the command bars have checked the right already.
    r.addCommand(1712, [](const lwcore::CommandRequest &) {
        dlgOrderMng::ShowDesk(QApplication::activeWindow());
        return true;
    });
    // The consumption window the desk's commands open: the bill editor in its consumption mode.
    RegisterHotelOrderMode();
    r.addLoad(lwcore::LoadWhen::UserLogin, QStringLiteral("HotelJFSet"), [] {
        LoadHotelJFSet();
        return true;
    });
    mdlRpt::registerHotelReports();
    static bool pageAdded = false;
    if (!pageAdded) {
        // The dialog keeps its providers for the program's life; registering again (the tests do) must not
        // add the page twice.
        pageAdded = true;
        dlgSysSet::AddPageProvider([](QWidget *parent) { return std::make_unique<HotelJFPage>(parent); });
    }
}

}  // namespace mdlHotel
