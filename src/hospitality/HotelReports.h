#pragma once
// The four hospitality analyses of the report window: the daily business report (grid type 2146), income by
// charged item and by settlement mode (2147), the months of the current year beside the previous year (2150)
// and the room fees and goods consumption per bill (2156).
//
// Each run writes only the current user's own copies of the work tables (mdlRpt::AnlyUserTable), so two users
// of one account set never see each other's rows. Every value reaches the database bound; the report's filter
// fragment is appended as the report window built it, with only the blanks around it taken away. Dates and
// times of the consumption tables are texts "yyyy-MM-dd HH:mm:ss", so the period is compared as such texts.
//
// Threading: UI thread (gDbAdo).
// Errors: a run that cannot finish writes one error-log line (source "mdlRpt", the analysis's name) and throws
//       mdlRpt::AnlyError with the reason the user reads; the report window shows it and keeps what it showed.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

// The daily business report: the checked-out bills of the report day and of its month to date by guest source
// (shown) and by room type with the hourly-room and extra-bed lines, and the 28 named figures of the day.
struct HotelDayReport {
    std::shared_ptr<Recordset> rs;        // the guest-source rows and "合计", in order
    QHash<QString, QVariant> figures;     // lower-case keys ("dxf", "ksf", ... "dqtz")
    QString sourceTable, typeTable;       // the user's work tables it filled
};
// `start` and `end` are the report window's texts; `cond` its filter fragment, handed back trimmed.
HotelDayReport AnlyHotel(const QString &start, const QString &end, QString &cond, lw::ui::FlexGrid *grid);

// Income of the period by charged item (the lines of bills checked out in it) and by settlement mode (the
// settlement rows of the period, refunds left out) with a total row "合计"; the modes are shown.
std::shared_ptr<Recordset> AnlyHotelPHB(const QString &start, const QString &end, QString &cond,
                                        lw::ui::FlexGrid *grid, QString *itemTable = nullptr);

// Room figures of every month of the year of `today` beside the same month of the year before, from one
// grouped query over both years.
std::shared_ptr<Recordset> AnlyHotelYear(const QDate &today, lw::ui::FlexGrid *grid);

// Per bill: the room fees of the bills opened in the period ("新开房"), of the bills opened before it that are
// still open or left after the billing time of its first day ("续住房"), and the goods consumed in it
// ("商品消费"). `jfSet` is the hotel billing settings (element 1 the checkout time, 3 the grace minutes).
std::shared_ptr<Recordset> AnlyHotelXF(const QString &start, const QString &end, const QStringList &jfSet,
                                       bool subtotal, bool total, lw::ui::FlexGrid *grid);

// The billing time of a day: the day at the checkout time of the settings plus their grace minutes; the day's
// start when the time is not set.
QDateTime HotelXFBillingTime(const QDate &day, const QStringList &jfSet);

// Registers the four analyses with the report window.
void registerHotelReports();

} // namespace mdlRpt
