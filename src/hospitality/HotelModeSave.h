#pragma once
// Saving a consumption bill without its window: the checks and confirmations of the operation chosen by the
// window's message id, then every table write of that operation (header rows, lines, object states, merge links,
// settlement and expense rows, deposits, member totals) as ONE unit of work. The bill editor's consumption mode
// fills a HotelSaveJob from its working copy, header controls and grids and hands over.
//
// Two front desks on one object: every write of an object's state row carries the values the desk read (its bill
// code, or "available" for the room taken over), and the bill rows of a checkout carry their open state; a write
// that finds the row changed makes the whole operation a Conflict, rolled back, so the desk can reload and say so.
// New ids are reserved once per table and operation (Quarrydb11::NextId); every value is bound.
// Threading: the connection's thread (UI thread for gDbAdo). Errors: the outcome says what happened; a failure
// is logged (source "dlgOrder", procedure "SaveOrderEx") and rolls everything back.
#include "hospitality/clsHotel.h"
#include "hospitality/HotelEntryChecks.h"
#include "hospitality/HotelSettle.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Quarrydb11;
class clsMtl;

namespace mdlHotel {

// The tables of the bill type (the OrderList row) and of the object kind.
struct HotelModeTables {
    QString objTable;      // rooms, tables or hand tags whose state the operation moves ("Hotel", "YL_SP" ...)
    QString tableName;     // header table (open bills or settlement rows)
    QString tableProp;     // line table
    QString tableGroupEx;  // table the objects are read from
    QString preCode;
    QString format;
    int orderType = 0;
};

// A data row of the line grid while opening, booking or merging: one object. Number cells stay text here so a
// cell that is no number stops the writes instead of becoming 0.
struct HotelGridObject {
    QString code;
    QString name;
    QString groupName;
    QString agio = QStringLiteral("1");
    QString originPrice = QStringLiteral("0");
    QString price = QStringLiteral("0");
    QString hourJF = QStringLiteral("0");
    QString rateType = QStringLiteral("0");
    bool hasName = false;
    bool hasRateType = false;
};

// A data row of the side grid at checkout: an object of the merged group and its own bill.
struct HotelLeftRow {
    QString code;
    QString billCode;
};

enum class HotelSaveOutcome {
    Saved,     // every write of the operation is stored
    Refused,   // a check failed or the user declined; nothing was written
    Failed,    // a write failed; nothing was written (the message names the cause)
    Conflict,  // another desk changed an object or bill first; nothing was written
};

struct HotelSaveResult {
    HotelSaveOutcome outcome = HotelSaveOutcome::Refused;
    QString message;  // the warning or error to show; empty for a silent refusal (a declined question)
    bool ok() const { return outcome == HotelSaveOutcome::Saved; }
};

struct HotelSaveJob {
    int msgId = 0;
    int softId = 35;
    int kdModal = 0;
    int flagF = 0;  // the bill's progress flag at opening (3: already settled)
    HotelModeTables t;
    clsHotel hotel;  // the working copy, already filled from the header controls; changed by the save
    clsHotel org;    // the object the window was opened on, as it was read
    QList<HotelGridObject> objects;  // line grid rows of opening, booking, merging and the merged-group list
    QList<HotelLeftRow> left;        // side grid rows of a checkout
    QList<clsMtl *> lines;           // consumption lines of adding, quick consumption and checkout
    QString gzText;                  // the amount put on account, as typed
    QList<HotelTypedNumber> typedNumbers;  // the header's number boxes as typed (refused before they are read)
    int relOperBox = 0;              // the follow-on check box
    bool relOperBoxShown = false;    // the window offered it (its value then counts after an opening)
    int relOper = 0;                 // in: the window's option; out: the option after the save
    bool hasSKModeItem = true;       // the header holds the settlement mode item
    QString cleaningMinutes;         // the billing setting of the cleaning minutes (text)
    QString orderCodeDate;           // the date new booking numbers are counted on
    QDateTime now;                   // "now" (tests pass a fixed time)
    QString user;                    // the user saving
    QString objName = QStringLiteral("房间");

    // The questions and checks that belong to the window.
    std::function<bool(const QString &question)> ask;  // Yes = true
    // Adding consumption: the lines may be saved (codes, quantities, the stock they leave). The check may drop
    // blank rows from the window; `lines` then holds what is left to save.
    std::function<bool(QList<clsMtl *> &lines)> validLines;
    std::function<HotelCardCheck(const clsHotel &)> cardCheck;  // checkout: the stored-value card test
    // An object by its code from a table (nullopt: none).
    std::function<std::optional<clsHotel>(const QString &code, const QString &table)> lookup;
    // Inside the unit of work: the member's totals after a checkout (false with *why stops the save).
    std::function<bool(Quarrydb11 &db, const QString &table, const QString &memberCode, QString *why)> memberTotals;
    // Inside the unit of work: the expense lines of an expense bill.
    std::function<bool(Quarrydb11 &db, const QString &billCode, QString *why)> saveFee;
    // A new bill number for a booking row (the numbering of the bill type).
    std::function<QString(const HotelModeTables &t, const QString &date)> newBillCode;
    // The caption the form gives a header column ("IDNumber" -> "证件号码"); empty: the column's name is used.
    std::function<QString(const QString &column)> caption;
};

// Runs the checks, then the writes, of job.msgId. Ids without writes (1165 writes only its deposit, 1168 only
// links) behave as their steps say; an unknown id saves nothing and succeeds.
HotelSaveResult SaveConsumption(Quarrydb11 &db, HotelSaveJob &job);

// The message of a conflict on an object (its word and code).
QString HotelConflictText(const QString &objName, const QString &code);

}  // namespace mdlHotel
