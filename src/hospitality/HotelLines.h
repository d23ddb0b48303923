#pragma once
// The consumption lines of an open room or table bill as the bill editor's consumption mode edits them: goods,
// technicians' service time and room time added from the navigation tree and the record browsers, lines refunded
// ("消费退单") or given free ("消费赠单"), the time billing of a saved line stopped or restarted, and the
// technicians' rotation. The mode hands its line grid (HotelLineGrid) and its dialogs (HotelLineAsk) over; the
// rules live here so the same code runs in the window and in the tests.
//
// Every refusal is decided before anything changes: a refund or gift that a later check would refuse leaves the
// line exactly as it was, and a room-fee pick whose billing-method dialog is cancelled adds nothing.
// Threading: UI thread (the callbacks run synchronously). Errors: refusals are the callbacks' warnings; a failed
// write is logged (source "mdlHotel") and shown, and changes nothing.
#include "hospitality/clsHotel.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Quarrydb11;
class clsMtl;

namespace lw::ui {
class FlexGrid;
}

namespace mdlHotel {

// The line grid `grdPage` (and its total row grid) of a consumption window. Rows below fixedRows() are captions.
class HotelLineGrid {
public:
    virtual ~HotelLineGrid() = default;
    virtual int fixedRows() const = 0;
    virtual int rows() const = 0;
    virtual int currentRow() const = 0;
    // The row's line object; null when the row has none.
    virtual std::shared_ptr<clsMtl> lineAt(int row) const = 0;
    // Writes the line into the row's cells and attaches it as the row's object.
    virtual void writeLine(int row, const std::shared_ptr<clsMtl> &line) = 0;
    // Inserts an empty row after `row` and returns its index.
    virtual int addRowAfter(int row) = 0;
    virtual void renumberRows() = 0;      // the row numbers
    virtual void recalcTotalRow() = 0;    // the total row grid
    virtual void recalcBillTotals() = 0;  // the bill's totals from its lines
    // Adds a copy of the line as a new row and prices it as the bill editor prices a new line.
    virtual bool insertLine(const clsMtl &line) = 0;
    virtual void clearSelection(int row) = 0;
    // Object mode (rows of rooms or tables): the first row above 0 whose "Code" cell is `code`, or -1.
    virtual int findObjectRow(const QString &code) const = 0;
    // Object mode: a new row holding the object.
    virtual void addObjectRow(const clsHotel &object) = 0;
};

// The line grid of a window: `page` holds one consumption line per data row (the row's object), `sum` its total
// row. The window's own steps price a new line and total the bill; an object row is written by the window too.
class HotelFlexLineGrid : public HotelLineGrid {
public:
    HotelFlexLineGrid(lw::ui::FlexGrid &page, lw::ui::FlexGrid *sum, std::function<bool(const clsMtl &line)> insertLine,
                      std::function<void()> billTotals, std::function<void(const clsHotel &object)> addObject = {});
    int fixedRows() const override;
    int rows() const override;
    int currentRow() const override;
    std::shared_ptr<clsMtl> lineAt(int row) const override;
    void writeLine(int row, const std::shared_ptr<clsMtl> &line) override;
    int addRowAfter(int row) override;
    void renumberRows() override;
    void recalcTotalRow() override;
    void recalcBillTotals() override;
    bool insertLine(const clsMtl &line) override;
    void clearSelection(int row) override;
    int findObjectRow(const QString &code) const override;
    void addObjectRow(const clsHotel &object) override;

private:
    lw::ui::FlexGrid &m_page;
    lw::ui::FlexGrid *m_sum;
    std::function<bool(const clsMtl &)> m_insert;
    std::function<void()> m_billTotals;
    std::function<void(const clsHotel &)> m_addObject;
};

// The dialogs and checks the line commands ask through. Unset members answer as a user who cancels would, and
// rights checks unset refuse.
struct HotelLineAsk {
    std::function<void(const QString &text)> warn;
    std::function<void(const QString &text)> inform;
    std::function<bool(const QString &question)> confirm;  // OK/Cancel
    // The input box for a reason: the typed text, nullopt when cancelled.
    std::function<std::optional<QString>(const QString &prompt, const QString &preset)> reason;
    // The gift confirmation (user list and password, "赠单消费"): the chosen user and the password.
    struct Signer {
        QString user;
        QString password;
    };
    std::function<std::optional<Signer>()> giftSigner;
    // Whether the signer may give lines free (right of command 1073, operation 1, with his password); the
    // check shows its own message when the password is wrong.
    std::function<bool(const Signer &signer)> giftAllowed;
    // The billing-method list "ratetype": the chosen method's item data, nullopt when cancelled.
    std::function<std::optional<int>()> rateType;
    // Whether the current user may run operation `op` of command `msgId` (shows its own message when not).
    std::function<bool(int msgId, int op)> mayOperate;
    // Opens the technicians' browser (record type 262) hosted by the window; its picks come back to InsertMtlEx.
    std::function<void()> openTechnicians;
    // Shows a header item's new text (key "Remark", "YDLKDate"); a missing item is the window's business.
    std::function<void(const QString &key, const QString &text)> showHeader;
};

// The defaults of the window: message boxes, input boxes and the rights of the users.
HotelLineAsk HotelLineAskDefaults();

// What the line commands need to know of the bill.
struct HotelLineBill {
    bool consumption = true;  // the bill editor is in consumption mode
    QString objectCode;       // the bill's own room or table (mHotel.Code), or the bill's code outside the mode
    double orderAgio = 1;     // the bill header's discount
    int msgId = 0;            // the window's message id
    int propType = 1;         // 1 goods lines, 3 rows of objects
    int businessType = 0;     // the price side a goods item is read with
    QString objectTable;      // the member table of the tree (the goods view or the object table)
    QString objectWord;       // "房间", "餐桌" or "手牌"
};

// The code a tree node carries: the text before the first "|", or the tag when the text has none; nullopt for a
// node that is no member (its key does not end in "C").
std::optional<QString> HotelTreeNodeCode(const QString &key, const QString &text, const QString &tag);

// The date label's text while the date picker is hidden: "时间:", a line break and the date and time.
QString HotelClockText(const QDateTime &now);

// A technician who served by rotation (`mode` "轮单") goes to the end of the rotation and everybody behind his
// place `position` moves up one; any other mode changes nothing. Runs inside the caller's unit of work.
bool UpdateJSRota(Quarrydb11 &db, const QString &code, int position, const QString &mode, QString *why);
// A busy technician becomes idle.
bool SetJSIdle(Quarrydb11 &db, const QString &code, QString *why);
// Whether the technician may take a service: his row says "闲". False for a busy or unknown technician.
bool IsTechnicianIdle(Quarrydb11 &db, const QString &code);

class HotelLines {
public:
    HotelLines(HotelLineGrid &grid, HotelLineAsk ask, Quarrydb11 *db = nullptr);

    // A goods item as a line of the bill (the catalogue read of the bill editor by default).
    std::function<std::shared_ptr<clsMtl>(const QString &code, int businessType)> readGoods;
    // An object of the tree's table by code (the desk's read by default).
    std::function<std::optional<clsHotel>(const QString &code, const QString &table)> readObject;

    // A double-click on a tree node. True when something was added or an insert kind was chosen.
    bool TreeDblClick(const HotelLineBill &bill, const QString &key, const QString &text, const QString &tag);
    // A technician or room picked in a browser the window hosts (code, name, the technician's rotation place).
    // `hotel` is the working copy whose remark and expected departure a service line sets.
    bool InsertMtlEx(const QString &code, const QString &name, const QString &parm, clsHotel &hotel);
    // Refunds the current line: the line is marked refunded and its negative copy added under it.
    bool ProcTDMtl(const HotelLineBill &bill);
    // Makes the current line complimentary, confirmed by a user with the right to.
    bool ProcZDMtl(const HotelLineBill &bill);
    // Stops (stop 1) or restarts (0) the time billing of the current saved line.
    bool ProcEditStopJS(int stop);

    QString insertKind() const { return m_insertKind; }
    const clsMtl *insertTemplate() const { return m_template.get(); }

private:
    // The checks every refund and gift makes before it changes anything; the row of the line or -1.
    int checkedLine(const HotelLineBill &bill, const QString &noRow, const QString &ownRoom, const QString &refunded,
                    std::shared_ptr<clsMtl> &line);

    HotelLineGrid &m_grid;
    HotelLineAsk m_ask;
    Quarrydb11 *m_db;
    QString m_insertKind;
    std::shared_ptr<clsMtl> m_template;
};

}  // namespace mdlHotel
