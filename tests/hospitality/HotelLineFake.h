/*
 * Test doubles for the consumption line commands in mdlHotel. FakeLineGrid keeps the grid as a
 * vector of shared clsMtl lines indexed by row, with a null caption line at index 0, and records
 * each repaint call it receives in events. ScriptedAsk builds a HotelLineAsk whose callbacks take
 * their answers from its own fields and append every question to asked. hotelLine makes a priced
 * line of one kind. A scenario fills the grid, passes both to HotelLines, and then compares
 * texts() and asked with what the commands should have done.
 */
#pragma once
// A line grid in memory for the consumption line commands (a caption row, then one line per row) and dialogs
// that answer from a script and record what they were asked.
#include "goods/clsMtl.h"
#include "hospitality/HotelLines.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace lwtest {

class FakeLineGrid : public mdlHotel::HotelLineGrid {
public:
    // The index is the row number. Every row from 1 on must hold a line before texts() runs.
    // addRowAfter leaves a null in its new row until writeLine fills it.
    std::vector<std::shared_ptr<clsMtl>> lines{nullptr};  // row 0: the caption row
    // Kept apart from lines: addRowAfter and insertLine do not shift it, and findObjectRow
    // searches it from index 1.
    std::vector<QString> objects{QString()};             // object mode: the "Code" cells
    int current = 0;
    QStringList events;                                   // what the commands asked of the grid

    int fixedRows() const override { return 1; }
    int rows() const override { return int(lines.size()); }
    int currentRow() const override { return current; }
    std::shared_ptr<clsMtl> lineAt(int row) const override { return lines.at(size_t(row)); }
    void writeLine(int row, const std::shared_ptr<clsMtl> &line) override { lines.at(size_t(row)) = line; }
    int addRowAfter(int row) override
    {
        // Every later row moves down one, so a row number read before the call names the next line
        // afterwards. For example, adding after row 4 makes an empty row 5, and the old row 5
        // becomes row 6.
        lines.insert(lines.begin() + row + 1, nullptr);
        return row + 1;
    }
    void renumberRows() override { events << QStringLiteral("renumber"); }
    void recalcTotalRow() override { events << QStringLiteral("totalRow"); }
    void recalcBillTotals() override { events << QStringLiteral("billTotals"); }
    bool insertLine(const clsMtl &line) override
    {
        // Appends a copy at the end whatever current is, and never refuses.
        lines.push_back(line.Clone());
        return true;
    }
    void clearSelection(int row) override { events << QStringLiteral("unselect %1").arg(row); }
    int findObjectRow(const QString &code) const override
    {
        for (size_t r = 1; r < objects.size(); ++r)
            if (objects[r] == code)
                return int(r);
        // Returns -1 when no row from 1 on has this code; the placeholder at index 0 is never
        // matched.
        return -1;
    }
    void addObjectRow(const clsHotel &object) override { objects.push_back(object.Code); }

    // Lines as "code|amount|TDFlag|StopJS|remark|saved".
    QStringList texts() const
    {
        // Entry i describes row i + 1, so texts().mid(3, 2) covers rows 4 and 5.
        QStringList out;
        for (size_t r = 1; r < lines.size(); ++r) {
            const clsMtl &l = *lines[r];
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(l.Code)
                       .arg(l.Amount())
                       .arg(l.TDFlag)
                       .arg(l.StopJS)
                       .arg(l.Remark)
                       .arg(l.IsSaved ? 1 : 0);
        }
        return out;
    }
    // Copies the pointers of rows 1 onward and leaves out the caption row; the lines stay shared
    // with the grid.
    std::vector<std::shared_ptr<clsMtl>> rowLines() const { return {lines.begin() + 1, lines.end()}; }
};

// Dialogs answering from a script: every message and prompt is recorded in `asked`.
struct ScriptedAsk {
    QStringList asked;
    bool confirmAnswer = true;
    std::optional<QString> reasonAnswer;
    std::optional<mdlHotel::HotelLineAsk::Signer> signer;
    bool signerAllowed = true;
    bool rightGranted = true;
    std::optional<int> rate;

    // Each lambda captures this and reads its answer field when it is called. The ScriptedAsk must
    // therefore outlive the returned object, and a field changed later, such as signerAllowed,
    // affects the next answer.
    mdlHotel::HotelLineAsk ask()
    {
        mdlHotel::HotelLineAsk a;
        a.warn = [this](const QString &t) { asked << QStringLiteral("warn:") + t; };
        a.inform = [this](const QString &t) { asked << QStringLiteral("inform:") + t; };
        a.confirm = [this](const QString &q) {
            asked << QStringLiteral("confirm:") + q;
            return confirmAnswer;
        };
        a.reason = [this](const QString &prompt, const QString &preset) {
            asked << QStringLiteral("reason:") + prompt + QLatin1Char('/') + preset;
            return reasonAnswer;
        };
        a.giftSigner = [this] {
            asked << QStringLiteral("signer");
            return signer;
        };
        a.giftAllowed = [this](const mdlHotel::HotelLineAsk::Signer &s) {
            asked << QStringLiteral("allowed:") + s.user;
            return signerAllowed;
        };
        a.rateType = [this] {
            asked << QStringLiteral("rate");
            return rate;
        };
        a.mayOperate = [this](int msgId, int op) {
            asked << QStringLiteral("right:%1/%2").arg(msgId).arg(op);
            return rightGranted;
        };
        a.openTechnicians = [this] { asked << QStringLiteral("technicians"); };
        a.showHeader = [this](const QString &key, const QString &text) { asked << QStringLiteral("header:") + key + QLatin1Char('=') + text; };
        return a;
    }
};

// A consumption line: goods (kind 0), a technician's service (1) or room time (2).
inline std::shared_ptr<clsMtl> hotelLine(const QString &code, const QString &name, double amount, double price, int kind = 0,
                                         bool saved = true)
{
    auto l = std::make_shared<clsMtl>();
    l->Code = code;
    l->name = name;
    l->SetAmount(amount);
    l->SetOriginPrice(price);
    l->SetAgio(1);
    l->SetCJPrice(price);
    l->MtlType = kind;
    // Only room time (kind 2) is flagged as a room line.
    l->IsRoom = kind == 2 ? 1 : 0;
    l->IsSaved = saved;
    return l;
}

}  // namespace lwtest
