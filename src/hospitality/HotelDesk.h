#pragma once
// The consumption desk's data and rules without its window: the objects of the running product grouped by
// their group table (for this product the hotel rooms, `Hotel` with IsHotel 1, and the hand tags, `YL_SP`),
// each with the guest and amounts of its open bill; which desk commands an object's state allows; the bill
// type a command opens with; the colour of each state. The refresh targets a consumption window calls after
// a confirmed or saved bill (`LoadGridGroup`, `LoadMainRs`) are reached through IHotelRefresh, and the
// consumption window itself is opened through an opener the bill editor's consumption mode registers.
// Threading: UI thread (gDbAdo). Errors: a failed read is logged and returned as a message; the desk shows it.
#include "hospitality/clsHotel.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace mdlHotel {

// One group of objects as the desk shows it.
struct HotelDeskGroup {
    int id = 0;
    QString name;
    QList<clsHotel> objects;
};

// Every group of one kind of object with its objects (groups without objects are left out; objects whose
// group is missing come last under "未分组").
struct HotelDeskKind {
    QString caption;   // "房间", "手牌"
    QString table;     // "Hotel", "YL_SP"
    QString groupTable;
    int isHotel = 0;
    QList<HotelDeskGroup> groups;
};

// The kinds the running product shows (for every product code: rooms, then hand tags; the restaurant
// edition (22) shows its tables).
QList<HotelDeskKind> HotelDeskKinds(int softId);

// Reads the groups and objects of a kind from gDbAdo; false with *why when a statement failed.
bool LoadHotelDeskKind(HotelDeskKind &kind, QString *why);

// The desk's commands in their order, with their captions.
struct HotelDeskCommand {
    int msgId;
    const char16_t *caption;
};
const QList<HotelDeskCommand> &HotelDeskCommands();
QString HotelDeskCaption(int msgId);

// Whether a command may run on an object in its state (objectless commands ignore the object).
bool HotelCommandAllowed(int msgId, const clsHotel *object);
// Why a command may not run on the object (empty when it may).
QString HotelCommandRefusal(int msgId, const clsHotel *object);

// The bill type a desk command opens its consumption window with.
int HotelDeskOrderType(int msgId, int isHotel, int softId);

// Background colour of an object's tile by state.
QColor HotelStateColor(int state);

// The refresh targets of the desk.
class IHotelRefresh {
public:
    virtual ~IHotelRefresh() = default;
    // After a consumption bill was confirmed: reload the objects of the shown groups.
    virtual void LoadGridGroup() = 0;
    // After a consumption bill was saved: reload everything.
    virtual void LoadMainRs() = 0;
};
// The open desk (or nullptr); the desk registers itself while it is open.
IHotelRefresh *HotelRefreshTarget();
void SetHotelRefreshTarget(IHotelRefresh *target);

// What the desk asks of the bill editor's consumption mode: open the consumption window of `msgId` for the
// object (read again by its code), with the bill type, as a window of the desk (modal flag 1).
struct HotelOpenRequest {
    int msgId = 0;
    int orderType = 0;
    clsHotel object;
};
using HotelOrderOpener = std::function<bool(const HotelOpenRequest &request, QString *why)>;
void SetHotelOrderOpener(HotelOrderOpener opener);
const HotelOrderOpener &HotelOrderOpenerFn();

// The guest and amounts of the bill open on (or booked for) the object into its record; true when there is none.
// False with *why when the read failed.
bool ReadHotelBill(clsHotel &object, QString *why);

// The object of a table by its code, read from its row (nullopt when none or the read failed).
std::optional<clsHotel> GetHotelByCode(const QString &code, const QString &table, const QString &keyField = QStringLiteral("Code"));

}  // namespace mdlHotel
