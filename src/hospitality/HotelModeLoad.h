#pragma once
// The consumption mode's rules without its window: what loading prepares for each message id (the values a new
// bill gets, which panels, check boxes and buttons show), the header panel's key map (which record field each
// header field shows and reads back, with its conversion), the money fields of the layout, and the caption.
// Threading: pure functions, any thread. Errors: none; a text that does not convert leaves the field as it was.
#include "hospitality/clsHotel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace mdlHotel {

// The operations of the consumption window (its message id).
enum HotelMsg : int {
    MsgOpen = 1162,
    MsgBook = 1163,
    MsgAdd = 1164,
    MsgDeposit = 1165,
    MsgCheckout = 1166,
    MsgMerge = 1167,
    MsgMergedList = 1168,
    MsgChangeRoom = 1171,
    MsgAmend = 1173,
    MsgQuick = 1180,
    MsgExpense = 1194,
};

// What loading a message id prepares besides the record's values.
struct HotelLoadPlan {
    int propType = 1;             // 3 opening and booking, 2 expense, 1 otherwise
    bool newBillCode = false;     // a new number is drawn
    QString codeTable;            // the table the number is counted in (empty: the bill type's header table)
    bool newId = false;           // a new ID of the header table (checkout of an open bill, expense)
    bool showTree = false;        // the goods or group tree
    bool showLeft = false;        // the side grid of objects
    bool consumptionBar = false;  // the consumption buttons above the lines
    QStringList relOperButtons;   // their keys in order
    bool settlement = false;      // the settlement boxes
    bool showByRoom = false;      // choosing a side row shows only that room's lines
    QString relOperCaption;       // the follow-on check box ("" = not offered)
    QString relOperSetting;       // its program setting
    int relOperDefault = 0;
    bool offerPrint = false;      // "开单后立即打印单据"
    QString okText;               // the OK button's text ("" = unchanged)
    bool loadLines = false;       // the bill's consumption lines fill the line grid
    bool showObjectRow = false;   // the object's own row fills the line grid (opening, booking)
};

// The plan of a message id under a product code; `hotel` is the working copy as handed to the window.
HotelLoadPlan HotelLoadPlanFor(int msgId, const clsHotel &hotel, int softId);

// The values a new bill of the message id gets in the working copy (dates as stored text from `now`); the new
// bill number and ID are the caller's (they need the database). `kdModal` may be set (booking under some
// editions). The row read for an object in state 2 (opening) is applied by the caller before.
void HotelApplyLoadDefaults(int msgId, clsHotel &hotel, int softId, int &kdModal, const QDateTime &now);

// The money fields as the layout prepares them: an unpaid amount becomes the amount to collect; when the header
// shows the paid amount, it is the amount to collect, or 0 with the absolute value as change when that is negative.
void HotelPrepareMoney(clsHotel &hotel, bool hasPaidItem);

// The window caption of the mode.
QString HotelModeCaption(const QString &typeCaption);

// --- the header panel ---
// The text a header field of that (lower-cased) key shows; nullopt leaves the field unchanged. `dateType` is the
// field's data type (only "remaintimes" depends on it).
std::optional<QString> HotelPanelText(const QString &key, const clsHotel &hotel, int dateType = 2);
// Reads a header field's text back into the record; false when the key reads nothing back.
bool HotelPanelRead(const QString &key, clsHotel &hotel, const QString &text, int dateType = 2,
                    const QDateTime &now = QDateTime());
// Keys whose combo box takes its first entry when the record gives no value.
bool HotelPanelChoice(const QString &key);

// --- a grid row of objects (the side grid, the objects in the line grid) ---
// The text the cell of a column with that key (any case) shows; nullopt leaves the cell unchanged. The grid
// row and the header panel do not carry the same fields: the row shows RateType, OriginPrice and JSState, and
// an Agio of 0 as 1.
std::optional<QString> HotelGridText(const QString &key, const clsHotel &hotel);
// Reads a cell's text back into the record (nothing for a key the row does not read back). False when the key
// takes a strict number ("ratetype", "amountbed") and the text is none: the field keeps its value.
bool HotelGridRead(const QString &key, clsHotel &hotel, const QString &text);

// --- editing an object row of the line grid (opening, booking) ---
// The cells of an object row the user may change: the discount, the hourly flag, the prices and the rate type.
bool HotelObjectCellEditable(const QString &key);
enum class HotelCellEdit { Applied, Ignored, Failed };
// Applies the edited text of a cell (key in any case) to the object: "agio" sets Agio and prices again
// (UpdatePrice); "hourjf" sets HourJF (1 only for the number 1) and prices again; "originprice" sets the list price,
// an Agio of 0 becoming 1, and Price = Agio x list price; "price" sets Price and, with a list price, Agio = Price /
// list price; "ratetype" sets RateType to `listData` (the chosen list entry's data), else to the text's whole
// number. Numbers are read from the text's leading number. Ignored for any other key; Failed (nothing changed)
// when the hourly flag is no number.
HotelCellEdit HotelObjectCellApply(clsHotel &hotel, const QString &key, const QString &text,
                                   const std::optional<int> &listData = std::nullopt);

}  // namespace mdlHotel
