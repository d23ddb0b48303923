#pragma once
// The rules of the bill editor's line cells, as pure functions over one line object: which cells of a goods
// line may be opened (the stored-line lock and the read-only columns), what a typed text does to the line
// (checks, questions, normalised text, the fields it sets), the settlement-amount checks of fee lines and the
// voucher exclusion of debit and credit. The window adapts them to the grid's BeforeEdit and ValidateEdit
// events; everything that needs the database or the user comes in through the context's callbacks.
//
// Threading: any thread (no widgets, no database of its own). Errors: reported in the results; nothing
// throws.
#include <QString>

#include <functional>
#include <optional>

class clsMtl;

namespace mdlBillLines {

// What the line's bill is and how the rules may reach the user and the unit table.
struct LineContext {
    int orderType = 0;
    int businessType = 0;
    int inOutType = 0;
    int operType = 2;           // 2 new bill, 3 stored bill being changed
    QString billCode;
    int autoCalcCMtlAmount = 0; // setting: quantity from the numbered range CusText1..CusText2
    // A Yes/No question; true for Yes. Unset: every question is answered No.
    std::function<bool(const QString &question)> confirm;
    // Factor from one unit to another (0: no conversion known). Unset: none known.
    std::function<double(const QString &from, const QString &to)> unitRate;
    // Item data of the chosen entry of the column's list (colour, rate type).
    qint64 comboData = 0;
};

enum class CellVerdict {
    Accept,     // the edit text (possibly rewritten) goes into the cell; the line was changed
    Stop,       // the text goes into the cell, nothing is recomputed
    Cancel,     // the edit is refused and stays open
    LookupCode, // a goods code: the window looks it up and replaces the line (code in editText)
};

struct CellOutcome {
    CellVerdict verdict = CellVerdict::Accept;
    QString editText; // the text the cell takes
    bool notNumber = false; // Cancel: the text of a number cell is no number (NotNumberMessage names it)
};

// The number a cell's text is as typed: full-width digits and separators read as their plain forms, thousands
// separators in place, a decimal comma ("1,5"); an empty text is 0. nullopt for a text that is no number as it
// stands ("1/0", "3kg", "abc"), which a number cell refuses rather than keep the part it could read.
std::optional<double> CellNumber(const QString &text);
// The refusal of `typed` in the number cell headed `caption`.
QString NotNumberMessage(const QString &caption, const QString &typed);

// True when the goods cell keyed `key` may not be opened: read-only columns, and a stored line (IsSaved)
// apart from RateType, Remark, Agio and (unless the goods is a room) Amount.
bool IsGoodsCellLocked(const clsMtl &line, const QString &key);

// A goods cell's typed text into the line. `cellText` is the cell's text before the edit. An unchanged text
// gives Stop without touching the line.
CellOutcome ApplyGoodsCell(clsMtl &line, const QString &key, const QString &editText, const QString &cellText,
                           const LineContext &ctx);

// Settlement amounts. Accept: the normalised text goes into the cell; Cancel: refused, the edit stays
// open; Clear: refused, the cell is emptied.
enum class FeeVerdict { Accept, Cancel, Clear };
struct FeeOutcome {
    FeeVerdict verdict = FeeVerdict::Accept;
    QString editText;
    QString message; // the refusal to show (empty when accepted)
};
// A fee line's amount settled now (BCSFMoney, BCJHMoney): a line that settles a source bill may not settle
// more than that bill's unpaid amount; no line settles a negative amount.
FeeOutcome CheckFeeLineAmount(const QString &typed, bool settlesSource, double unpaid);
// The amount typed into the settlement list of the bill finder, against the bill's unpaid amount.
FeeOutcome CheckSettleAmount(const QString &typed, double unpaid);

// Voucher lines carry a debit or a credit amount, never both: the key of the cell that a non-empty entry
// in `key` empties (compared in lower case), empty when none.
QString VoucherOtherSide(const QString &key, const QString &editText);

// The discount of a goods group from a grade's discount list ("group:factor;group:factor;"): the factor
// after the first ":" that follows the group's name (found as plain text; an empty name matches at the
// start), read up to the next ";" or the end. `factor` when the group is not in the list, has no ":"
// after it, or its entry does not start with a number.
double GroupAgio(const QString &groupName, double factor, const QString &list);

} // namespace mdlBillLines
