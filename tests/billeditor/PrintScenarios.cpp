/*
 * Prints receipts of type 31 from the bill editor and checks their effects. A template is written
 * into a temporary report folder, the bill is saved, and ProcPrintPreview is called with a kind
 * and a merge mode. The checks read the editor's LastPrint record: its line recordset, its line
 * SQL and its messages. They also read the stored FlagE print mark. Rights are denied by inserting
 * entries into gDicPerm. gPrintOne and gPrintExec are saved and put back at the end, and gDicPerm
 * is left cleared by the print-once scenario.
 */
#include "PrintScenarios.h"

#include "BillEditorEnv.h"
#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "platform/db/Recordset.h"
#include "platform/print/ReportControl.h"
#include "platform/ui/ScriptedResponder.h"
#include "reports/printing/frmPreview.h"
#include "users/clsPerm.h"
#include "users/mdlSystemPerm.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lwtest {

using lw::ScriptedMsgBox;

namespace {

using Cells = QList<QPair<QString, QString>>;

Cells psLine(const QString &code, const QString &amount, const QString &price)
{
    return {{QStringLiteral("CLCode"), code}, {QStringLiteral("CLName"), QStringLiteral("商品") + code},
            {QStringLiteral("Amount"), amount}, {QStringLiteral("Price"), price}};
}

// The type's template in a report folder of its own.
void psTemplate(const QTemporaryDir &dir, dlgOrder &d)
{
    // The report folder is set before TemplatePath is read below, so the template lands inside the
    // temporary folder.
    gDftPathRpt = dir.path();
    lwprint::ReportSheet s;
    s.setRowCount(4);
    s.setColCount(4);
    // A 4×4 sheet with one literal cell and one [CLCode] field cell, enough for a template that
    // loads and binds the lines' codes.
    s.setCellText(1, 1, QStringLiteral("1"));
    s.setCellText(3, 1, QStringLiteral("[CLCode]"));
    // The template's folder is created first, because the save writes only the file.
    QDir().mkpath(QFileInfo(d.TemplatePath()).path());
    ASSERT_TRUE(s.saveTemplateFile(d.TemplatePath()));
}

QString psSaved(dlgOrder &d, const QList<Cells> &lines)
{
    bedSetHeader(d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    bedSetHeader(d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    for (const Cells &l : lines)
        bedAddLine(d, l);
    ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // EXPECT rather than ASSERT, so the bill's code is returned even when the save fails.
    EXPECT_TRUE(d.ProcSaveOrder(false));
    return d.Order()->Code;
}

QStringList psRows(Recordset *rs, const QStringList &fields)
{
    // A null recordset yields an empty list. Otherwise each record becomes its fields' text joined
    // by '|' in the given order, for example "G1|2".
    QStringList out;
    if (!rs)
        return out;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        QStringList row;
        for (const QString &f : fields)
            row << rs->Fields(f).Text();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// A print whose preview window is closed again at once (the shared window is raised, not reopened).
bool psPrint(dlgOrder &d, int kind, int merge = 0)
{
    const bool ok = d.ProcPrintPreview(kind, 0, merge, 0);
    // The shared preview is closed after each call so the next print starts with no window up.
    if (frmPreview::HasShared())
        frmPreview::Shared().close();
    return ok;
}

void psDeny(int id)
{
    clsPerm denied;
    // An all-X permission string under the current group and the right's id is how these scenarios
    // make a user lack that right.
    denied.PermString = QStringLiteral("XXXXXXXXXX");
    gDicPerm.insert(clsPerm::MakeKey(gCurPermGroupID, id), denied);
}

} // namespace

void scenarioEditorPrintOnce(BillEditorEnv &env)
{
    QTemporaryDir dir;
    const int oldOne = gPrintOne, oldExec = gPrintExec;
    // Both rules together make the first real print set FlagE to 1. A second print is then refused
    // unless the user holds both reprint rights, 1249 and 1073. With only the print-once rule, the
    // bill is never marked and prints again.
    struct Case {
        const char *name;
        int printOne, printExec;
        int deny;                 // a reprint right the user lacks (0: none)
        int flagAfterFirst;       // stored FlagE after the first print
        bool secondPrints;
    } cases[] = {
        {"both rules, user without 1249", 1, 1, 1249, 1, false},
        {"both rules, user without 1073", 1, 1, 1073, 1, false},
        {"both rules, user with both rights", 1, 1, 0, 1, true},
        {"print once only: never marked, prints again", 1, 0, 1249, 0, true},
        {"no rules", 0, 0, 1249, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDicPerm.clear();
        gPrintOne = c.printOne;
        gPrintExec = c.printExec;
        auto d = env.open(31);
        ASSERT_TRUE(d);
        psTemplate(dir, *d);
        const QString code = psSaved(*d, {psLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10"))});
        // Design and Excel apply no rule: nothing is marked.
        EXPECT_TRUE(psPrint(*d, 1, 0));
        EXPECT_FALSE(d->LastPrint().lines);
        EXPECT_EQ(env.value(QStringLiteral("Select FlagE From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
        EXPECT_TRUE(psPrint(*d, 0, 0));
        EXPECT_EQ(env.value(QStringLiteral("Select FlagE From JXC_IOCK Where Code = ?"), {code}).toInt(), c.flagAfterFirst);
        // The right is denied only after the first print, so that first print succeeds in every
        // case.
        if (c.deny)
            psDeny(c.deny);
        ScriptedMsgBox msg;
        if (!c.secondPrints)
            msg.answer(lw::vbOK);
        EXPECT_EQ(psPrint(*d, 0, 0), c.secondPrints);
        if (!c.secondPrints) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QStringLiteral("该单据已经打印过，不能重复打印,只有管理员权限可重复打印!"));
            // Another window on the same bill reads the mark from the table and refuses too.
            auto again = env.open(31);
            // A second editor loads the same bill, so its refusal rests on the FlagE stored in the
            // table, not on the first window's state.
            ASSERT_TRUE(again->FindOrder(3));
            msg.answer(lw::vbOK);
            EXPECT_FALSE(psPrint(*again, 0, 0));
            // The template design is still open to him.
            EXPECT_TRUE(psPrint(*again, 1, 0));
        }
        if (frmPreview::HasShared())
            frmPreview::Shared().close();
    }
    gDicPerm.clear();
    gPrintOne = oldOne;
    gPrintExec = oldExec;
}

void scenarioEditorPrintMergedAndGrouped(BillEditorEnv &env)
{
    QTemporaryDir dir;
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    const int oldExec = gPrintExec;
    gPrintExec = 0;
    auto d = env.open(31);
    ASSERT_TRUE(d);
    psTemplate(dir, *d);
    // Four lines are saved: G2 1 at 5, G1 2 at 10, G2 3 at 5 and G2 4 at 6. Merging by goods and
    // price gives G1 2, G2 1+3=4 at 5 and G2 4 at 6, listed by code.
    psSaved(*d, {psLine(QStringLiteral("G2"), QStringLiteral("1"), QStringLiteral("5")),
                 psLine(QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("10")),
                 psLine(QStringLiteral("G2"), QStringLiteral("3"), QStringLiteral("5")),
                 psLine(QStringLiteral("G2"), QStringLiteral("4"), QStringLiteral("6"))});
    struct Case {
        const char *name;
        int merge;
        bool group;
        QStringList rows;   // CLCode|Amount
    } cases[] = {
        {"as entered", 0, false, {"G2|1", "G1|2", "G2|3", "G2|4"}},
        {"merged per goods and price, by code", 1, false, {"G1|2", "G2|4", "G2|4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        d->OptionBox(QStringLiteral("chkPrintGroup"))->setChecked(c.group);
        ASSERT_TRUE(psPrint(*d, 0, c.merge));
        EXPECT_EQ(psRows(d->LastPrint().lines.get(), {QStringLiteral("CLCode"), QStringLiteral("Amount")}), c.rows);
    }
    // Merged lines carry their sums per goods and price.
    ASSERT_TRUE(psPrint(*d, 0, 1));
    QStringList merged = psRows(d->LastPrint().lines.get(), {QStringLiteral("CLCode"), QStringLiteral("Price"), QStringLiteral("SumP")});
    // Sorted before the comparison, so the order of the two G2 lines does not matter. The sums are
    // 2×10=20, 4×5=20 and 4×6=24.
    merged.sort();
    EXPECT_EQ(merged, (QStringList{QStringLiteral("G1|10|20"), QStringLiteral("G2|5|20"), QStringLiteral("G2|6|24")}));
    // By category: every line carries its group and one group's lines stand together.
    d->OptionBox(QStringLiteral("chkPrintGroup"))->setChecked(true);
    ASSERT_TRUE(psPrint(*d, 0, 0));
    // With grouping on, the lines are ordered by group name and then by entry order. All four
    // lines stay, and each carries a GroupName field.
    EXPECT_TRUE(d->LastPrint().lineSql.contains(QStringLiteral("Order By V.GroupName, J.OrderNo"))) << d->LastPrint().lineSql.toStdString();
    EXPECT_EQ(d->LastPrint().lines->RecordCount(), 4);
    EXPECT_TRUE(d->LastPrint().lines->HasField(QStringLiteral("GroupName")));
    // The size matrix: the grid's lines through the print work table, in grid order.
    d->chkPrintCM()->setChecked(true);
    // With the size matrix on, the printed lines keep the grid's entry order, unmerged.
    ASSERT_TRUE(psPrint(*d, 0, 0));
    EXPECT_EQ(psRows(d->LastPrint().lines.get(), {QStringLiteral("CLCode"), QStringLiteral("Amount")}),
              (QStringList{QStringLiteral("G2|1"), QStringLiteral("G1|2"), QStringLiteral("G2|3"), QStringLiteral("G2|4")}));
    d->chkPrintCM()->setChecked(false);
    // A missing and a damaged template get their messages.
    QFile::remove(d->TemplatePath());
    {
        ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // With the template file removed, the print fails and names the report file as not
        // existing.
        EXPECT_FALSE(psPrint(*d, 0, 0));
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("报表文件[")) && msg.last().text.contains(QStringLiteral("不存在")));
    }
    {
        QFile f(d->TemplatePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file exists but is not a template, so the message changes from "not existing" to
        // "cannot open".
        f.write("not a template");
        f.close();
        ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(psPrint(*d, 0, 0));
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("无法打开"))) << msg.last().text.toStdString();
    }
    if (frmPreview::HasShared())
        frmPreview::Shared().close();
    // Puts back the print rule that was switched off for this scenario.
    gPrintExec = oldExec;
}

} // namespace lwtest
