// The demo's wage months in the wage list (April and May closed, June open): a closed month keeps its lines
// on every path that would change them (delete, a deletion of several lines, a move to another month, a
// batch edit, an import, the payroll wizard's jobs), and the same paths work on an open month. The list's
// "工资月份" opens the payroll wizard's open mode and lists the month opened there.
#include "RecordsEnv.h"

#include "exchange/ImpPreview.h"
#include "exchange/ImpWriter.h"
#include "exchange/ReImport.h"
#include "grid/mdlGridEditList.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/BrowserCommands.h"
#include "records/commands/RegisterRecordCommands.h"
#include "records/frmDocument.h"
#include "workflow/dlgWzdGZ.h"

#include <QAction>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

constexpr int kApril = 1, kMay = 2, kJune = 3;
const QString kAprilClosed = QStringLiteral(
    "工资表【2026年4月】已经结账，不能修改！如需修改，请先在月末处理中反结账。");

class WageMonthsDemo : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        RecordsEnv::SetUp();
        m_previous = gDbAdo;
        demo = std::make_shared<Quarrydb11>();
        demo->SetDbType(0);
        demo->SetDataSource(demoDir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
        ASSERT_TRUE(demo->OpenDb()) << demo->GetLastError().toStdString();
        gDbAdo = demo;
        mdlSystem::registerDeleteOpeners();
        w.reset(frmDocument::Open(8));
        ASSERT_TRUE(w);
        ASSERT_EQ(w->GetTableName().toUpper(), QStringLiteral("GZ_GZDETAIL"));
        ASSERT_EQ(lines(kApril), 40);
        ASSERT_EQ(lines(kJune), 40);
    }
    void TearDown() override
    {
        w.reset();
        mdlGridEx::BatchEditDialog() = m_batchEdit;
        gDbAdo = m_previous;
        demo->CloseDb();
        RecordsEnv::TearDown();
    }
    QString value(const QString &sql, const QVariantList &params = {})
    {
        const auto rs = demo->OpenRsParams(sql, params);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<none>");
    }
    int lines(int sheet)
    {
        return value(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=?"), {sheet}).toInt();
    }
    // The first `n` lines of a month, by id.
    QList<int> firstLines(int sheet, int n)
    {
        QList<int> ids;
        const auto rs = demo->OpenRsParams(QStringLiteral("Select ID From GZ_GZDetail Where ObjID=? Order By ID"),
                                           {sheet});
        for (; rs && !rs->IsEOF() && ids.size() < n; rs->MoveNext())
            ids << rs->Fields(0).Value().toInt();
        return ids;
    }
    // The month listed (a click on its group), and the rows of `ids` selected in it.
    QList<int> listAndSelect(int sheet, const QList<int> &ids)
    {
        QTreeWidgetItem *node = w->treeGroup->node(QString::number(sheet) + QLatin1Char('K'));
        w->treeGroup->selectNode(node);
        w->treeGroup_NodeClick(node);
        const int idCol = w->grdPage->colIndex(u"ID");
        QList<int> rows;
        for (int id : ids)
            if (const int r = w->grdPage->findRow(QString::number(id), w->grdPage->fixedRows(), idCol); r >= 0)
                rows << r;
        if (!rows.isEmpty()) {
            w->grdPage->setRow(rows.first());
            w->grdPage->setRowSel(rows.first());
            for (int r : rows)
                w->grdPage->setIsSelected(r, true);
        }
        return rows;
    }

    lwtest::TempDataDir demoDir;
    std::shared_ptr<Quarrydb11> demo;
    std::unique_ptr<frmDocument> w;

private:
    std::shared_ptr<Quarrydb11> m_previous;
    mdlGridEx::BatchEditOpener m_batchEdit = mdlGridEx::BatchEditDialog();
};

// Every path that would change the lines of a closed month is refused with the month named and changes
// nothing; the same path on the open June goes through.
TEST_F(WageMonthsDemo, AClosedMonthKeepsItsLinesOnEveryPath)
{
    const QList<int> april = firstLines(kApril, 2);
    const QList<int> june = firstLines(kJune, 3);
    ASSERT_EQ(april.size(), 2);
    ASSERT_EQ(june.size(), 3);
    const auto del = [this](int sheet, const QList<int> &ids) {
        listAndSelect(sheet, ids);
        w->tbrTop_ButtonClick(QStringLiteral("Delete"));
    };
    // The drop of the list's rows on another month of the tree.
    const auto drop = [this](int from, const QList<int> &ids, int to) {
        const QList<int> rows = listAndSelect(from, ids);
        w->DropRowsOnGroup(w->grdPage, rows, w->treeGroup->node(QString::number(to) + QLatin1Char('K')));
    };
    const auto batchEdit = [this](int sheet, const QList<int> &ids, const QString &field, const QString &value) {
        listAndSelect(sheet, ids);
        mdlGridEx::BatchEditDialog() = [field, value](const mdlGridEx::BatchEditRequest &) {
            mdlGridEx::BatchEditAnswer a;
            a.confirmed = true;
            a.fieldEntry = field + QStringLiteral("|x");
            a.shown = value;
            return a;
        };
        mdlGridEx::GridBatchEdit(w->grdPage, demo, w->GetTableName(), w->GetTableGroup());
    };
    const auto import = [this](int sheet) {
        CalcParmDic fields;
        for (const char *key : {"EmpID", "JBGZ"}) {
            clsCalcParm p;
            p.Key = QString::fromLatin1(key);
            p.name = p.Key;
            fields.Add(p.Key, p);
        }
        lw::ui::FlexGrid grid;
        lwexchange::ResetPreview(&grid);
        grid.setCols(3);
        grid.setRows(3);
        for (int c = 1; c <= 2; ++c) {
            grid.setTextMatrix(0, c, c == 1 ? QStringLiteral("EmpID") : QStringLiteral("JBGZ"));
            grid.setTextMatrix(1, c, grid.textMatrix(0, c));
        }
        grid.setTextMatrix(2, 1, QStringLiteral("1"));
        grid.setTextMatrix(2, 2, QStringLiteral("5000"));
        lwexchange::SetColKeys(&grid, fields);
        lwexchange::ImportTarget t;
        t.table = QStringLiteral("GZ_GZDetail");
        t.groupId = sheet;
        const auto res = lwexchange::WriteRecords(*demo, &grid, lwexchange::RowsToImport(&grid, true),
                                                  lwexchange::ImportOptions(), t, nullptr, {});
        if (!res.ok)
            lw::MsgBox(res.error);
    };
    const auto wizard = [](const std::function<void(dlgWzdGZ &)> &act) {
        dlgWzdGZ d;
        d.Init(0);
        d.Form_Load();
        act(d);
    };
    const auto selectSheet = [](dlgWzdGZ &d, int sheet) {
        const int idCol = d.grdPage->colIndex(u"ID");
        const int r = d.grdPage->findRow(QString::number(sheet), d.grdPage->fixedRows(), idCol);
        d.grdPage->setRow(r);
        d.grdPage->setRowSel(r);
    };
    const auto linesOf = [this](const QList<int> &ids) {
        QStringList out;
        for (int id : ids)
            out << value(QStringLiteral("Select ObjID || ':' || Coalesce(JBGZ, '') || ':' || Coalesce(OrderNo, '') "
                                        "From GZ_GZDetail Where ID=?"),
                         {id});
        return out.join(QLatin1Char(' '));
    };

    const struct Case {
        const char *name;
        std::function<void()> act;
        QList<int> answers; // the questions the path asks, answered in turn
        QString told; // the last message; empty: none
        int april, june, may; // the months' lines after
        QList<int> watched; // lines whose month and basic pay are compared before and after
        bool unchanged; // they are unchanged
    } cases[] = {
        {"删除 of an April line", [&] { del(kApril, {april[0]}); }, {}, kAprilClosed, 40, 40, 40, april, true},
        {"删除 of several April lines", [&] { del(kApril, april); }, {}, kAprilClosed, 40, 40, 40, april, true},
        {"an April line dragged onto June",
         [&] { drop(kApril, {april[0]}, kJune); },
         {},
         kAprilClosed,
         40,
         40,
         40,
         april,
         true},
        {"a June line dragged onto April",
         [&] { drop(kJune, {june[0]}, kApril); },
         {},
         kAprilClosed,
         40,
         40,
         40,
         june,
         true},
        {"批量修改 of April's basic pay",
         [&] { batchEdit(kApril, april, QStringLiteral("JBGZ"), QStringLiteral("1")); },
         {},
         kAprilClosed,
         40,
         40,
         40,
         april,
         true},
        {"批量修改 moving June lines into April",
         [&] { batchEdit(kJune, {june[0]}, QStringLiteral("ObjID"), QString::number(kApril)); },
         {},
         kAprilClosed,
         40,
         40,
         40,
         june,
         true},
        {"按照当前排序生产新序号 in April",
         [&] {
             listAndSelect(kApril, {april[0]});
             w->WinCmdMsg(3);
         },
         {},
         QStringLiteral("序号未能更新：") + kAprilClosed,
         40,
         40,
         40,
         april,
         true},
        {"下项 moving an April line",
         [&] {
             listAndSelect(kApril, {april[0]});
             w->tbrTop_ButtonClick(QStringLiteral("Next"));
         },
         {},
         QStringLiteral("记录的位置未能改变：") + kAprilClosed,
         40,
         40,
         40,
         april,
         true},
        {"an import into April",
         [&] { import(kApril); },
         {},
         kAprilClosed + QStringLiteral("\r没有导入任何记录。"),
         40,
         40,
         40,
         {},
         true},
        {"the wizard deleting April",
         [&] {
             wizard([&](dlgWzdGZ &d) {
                 selectSheet(d, kApril);
                 d.ProcAddDelSheet(4);
             });
         },
         {},
         kAprilClosed,
         40,
         40,
         40,
         april,
         true},
        {"the wizard rebuilding April's lines",
         [&] {
             wizard([&](dlgWzdGZ &d) {
                 QString why;
                 if (!d.InitGZZTInfo(kApril, 1, &why))
                     lw::MsgBox(why);
             });
         },
         {},
         kAprilClosed,
         40,
         40,
         40,
         april,
         true},
        // The same paths on the open June.
        {"删除 of a June line", [&] { del(kJune, {june[2]}); }, {lw::vbYes}, QString(), 40, 39, 40, {}, true},
        {"批量修改 of June's basic pay",
         [&] { batchEdit(kJune, {june[1]}, QStringLiteral("JBGZ"), QStringLiteral("1")); },
         {},
         QString(),
         40,
         39,
         40,
         {june[1]},
         false},
        {"an import into June", [&] { import(kJune); }, {}, QString(), 40, 40, 40, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = linesOf(c.watched);
        lw::ScriptedMsgBox box;
        for (int a : c.answers)
            box.answer(a);
        if (!c.told.isEmpty())
            box.answer(lw::vbOK);
        c.act();
        if (c.told.isEmpty()) {
            EXPECT_EQ(box.count(), c.answers.size()) << (box.count() ? box.last().text.toStdString() : std::string());
        } else {
            EXPECT_EQ(box.count() ? box.last().text : QString(), c.told);
        }
        EXPECT_EQ(lines(kApril), c.april);
        EXPECT_EQ(lines(kJune), c.june);
        EXPECT_EQ(lines(kMay), c.may);
        EXPECT_EQ(linesOf(c.watched) == before, c.unchanged) << linesOf(c.watched).toStdString();
    }
    // A closed month opened in the wizard with a line gone is not offered the staff it lacks.
    ASSERT_TRUE(demo->ExecParams(QStringLiteral("Delete From GZ_GZDetail Where ID=?"), {april[1]}));
    {
        lw::ScriptedMsgBox box;
        wizard([&](dlgWzdGZ &d) {
            selectSheet(d, kApril);
            EXPECT_TRUE(d.ProcOpenFile());
        });
        EXPECT_EQ(box.count(), 0);
    }
    EXPECT_EQ(lines(kApril), 39);
}

// A line's year and month are its month's: a batch edit of them is refused and changes nothing (it once
// left a June line saying April, a closed month, while it stayed in June).
TEST_F(WageMonthsDemo, ABatchEditKeepsALinesMonth)
{
    const QList<int> june = firstLines(kJune, 2);
    ASSERT_EQ(june.size(), 2);
    const auto stored = [this](int id) {
        return value(QStringLiteral("Select ObjID || '|' || GZYear || '|' || GZMonth || '|' || GZYearMonth || '|' || GZDate "
                                    "From GZ_GZDetail Where ID=?"),
                     {id});
    };
    const QString before0 = stored(june[0]), before1 = stored(june[1]);
    ASSERT_TRUE(before0.startsWith(QStringLiteral("3|2026|6|202606|"))) << before0.toStdString();
    struct Case {
        const char *field, *value;
    } cases[] = {{"GZMonth", "4"}, {"GZYear", "2025"}, {"GZYearMonth", "202604"}, {"GZDate", "2026-04-01"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        listAndSelect(kJune, june);
        const QString field = QString::fromLatin1(c.field), typed = QString::fromLatin1(c.value);
        mdlGridEx::BatchEditDialog() = [field, typed](const mdlGridEx::BatchEditRequest &) {
            mdlGridEx::BatchEditAnswer a;
            a.confirmed = true;
            a.fieldEntry = field + QStringLiteral("|月份");
            a.shown = typed;
            return a;
        };
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        EXPECT_FALSE(mdlGridEx::GridBatchEdit(w->grdPage, demo, w->GetTableName(), w->GetTableGroup()));
        ASSERT_EQ(box.count(), 1);
        EXPECT_TRUE(box.last().text.contains(QStringLiteral("不能直接修改，没有修改任何行"))) << box.last().text.toStdString();
        EXPECT_EQ(stored(june[0]), before0);
        EXPECT_EQ(stored(june[1]), before1);
    }
}

// The record's ID is never batch edited: over several lines it collides on the key, on one it orphans what
// refers to the line. The list does not offer it, and an answer naming it is refused.
TEST_F(WageMonthsDemo, ABatchEditNeverChangesALinesId)
{
    const QList<int> june = firstLines(kJune, 2);
    ASSERT_EQ(june.size(), 2);
    for (const QList<int> &ids : {june, june.mid(0, 1)}) {
        SCOPED_TRACE(ids.size());
        listAndSelect(kJune, ids);
        mdlGridEx::BatchEditRequest asked;
        mdlGridEx::BatchEditDialog() = [&asked](const mdlGridEx::BatchEditRequest &req) {
            asked = req;
            mdlGridEx::BatchEditAnswer a;
            a.confirmed = true;
            a.fieldEntry = QStringLiteral("ID|编号");
            a.shown = QStringLiteral("999999");
            return a;
        };
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        EXPECT_FALSE(mdlGridEx::GridBatchEdit(w->grdPage, demo, w->GetTableName(), w->GetTableGroup()));
        ASSERT_FALSE(asked.fields.isEmpty());
        for (const QString &f : std::as_const(asked.fields))
            EXPECT_NE(f.section(QLatin1Char('|'), 0, 0).toUpper(), QStringLiteral("ID")) << f.toStdString();
        ASSERT_EQ(box.count(), 1);
        EXPECT_TRUE(box.last().text.contains(QStringLiteral("是记录的编号"))) << box.last().text.toStdString();
        EXPECT_EQ(value(QStringLiteral("Select Count(*) From GZ_GZDetail Where ID In (?, ?)"), {june[0], june[1]}),
                  QStringLiteral("2"));
        EXPECT_EQ(lines(kJune), 40);
    }
}

// The wage list has no name, code or bar code column: finding rows that share one says so instead of failing
// to load the list, and the list keeps its rows.
TEST_F(WageMonthsDemo, FindingSameValuesSaysWhyTheListHasNoSuchColumn)
{
    struct Case {
        int command;
        const char16_t *says;
    } cases[] = {{10, u"这个列表没有名称列（Name）"}, {9, u"这个列表没有编码列（Code）"},
                 {11, u"这个列表没有条形码列（BarCode）"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        listAndSelect(kJune, {});
        const int rows = w->grdPage->rows();
        ASSERT_GT(rows, w->grdPage->fixedRows());
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->WinCmdMsg(c.command);
        ASSERT_EQ(box.count(), 1);
        EXPECT_TRUE(box.last().text.contains(QString::fromUtf16(c.says))) << box.last().text.toStdString();
        EXPECT_FALSE(box.last().text.contains(QStringLiteral("无法加载"))) << box.last().text.toStdString();
        EXPECT_EQ(w->grdPage->rows(), rows);
    }
}

// Every path that changes a wage item of June's lines computes their gross (应发工资), deductions (扣款合计)
// and net (实发工资) again by the entry form's rule, in the same unit of work; the list shows the new figures. A
// computed figure is not typed over by a batch edit.
TEST_F(WageMonthsDemo, ChangedItemsComputeTheirLinesFiguresOnEveryPath)
{
    const QList<int> june = firstLines(kJune, 3);
    ASSERT_EQ(june.size(), 3);
    const auto batchEdit = [this](const QList<int> &ids, const QString &field, const QString &value) {
        listAndSelect(kJune, ids);
        mdlGridEx::BatchEditDialog() = [field, value](const mdlGridEx::BatchEditRequest &) {
            mdlGridEx::BatchEditAnswer a;
            a.confirmed = true;
            a.fieldEntry = field + QStringLiteral("|") + field;
            a.shown = value;
            return a;
        };
        mdlGridEx::GridBatchEdit(w->grdPage, demo, w->GetTableName(), w->GetTableGroup());
    };
    // An import of one row (employee, basic pay, deduction) into June: a new line of the month.
    const auto import = [this](const QString &pay, const QString &deduction) {
        const QStringList keys{QStringLiteral("EmpID"), QStringLiteral("JBGZ"), QStringLiteral("KK")};
        CalcParmDic fields;
        for (const QString &key : keys) {
            clsCalcParm p;
            p.Key = key;
            p.name = key;
            fields.Add(p.Key, p);
        }
        lw::ui::FlexGrid grid;
        lwexchange::ResetPreview(&grid);
        grid.setCols(4);
        grid.setRows(3);
        const QStringList row{QStringLiteral("2"), pay, deduction};
        for (int c = 1; c <= 3; ++c) {
            grid.setTextMatrix(0, c, keys.at(c - 1));
            grid.setTextMatrix(1, c, keys.at(c - 1));
            grid.setTextMatrix(2, c, row.at(c - 1));
        }
        lwexchange::SetColKeys(&grid, fields);
        lwexchange::ImportTarget t;
        t.table = QStringLiteral("GZ_GZDetail");
        t.groupId = kJune;
        const auto res = lwexchange::WriteRecords(*demo, &grid, lwexchange::RowsToImport(&grid, true),
                                                  lwexchange::ImportOptions(), t, nullptr, {});
        EXPECT_TRUE(res.ok) << res.error.toStdString();
        return res.firstId;
    };
    // Items | gross | deductions | net of a line as stored.
    const auto figures = [this](qint64 id) {
        return value(QStringLiteral("Select JBGZ || '+' || JJ || '+' || BT || '-' || KK || '-' || SDS || '|' || "
                                    "YFGZ || '|' || Sum || '|' || SJ From GZ_GZDetail Where ID=?"),
                     {id});
    };
    const auto shown = [this](int id) {
        const int r = w->grdPage->findRow(QString::number(id), w->grdPage->fixedRows(), w->grdPage->colIndex(u"ID"));
        QStringList out;
        for (const char16_t *key : {u"YFGZ", u"Sum", u"SJ"})
            out << QString::number(w->grdPage->textMatrix(r, w->grdPage->colIndex(key)).toDouble(), 'f', 0);
        return out.join(QLatin1Char('|'));
    };
    ASSERT_EQ(figures(june[0]), QStringLiteral("9100+1700+300-0-183|11100|183|10917"));

    // 批量修改 of the basic pay of three lines, then of a deduction.
    {
        lw::ScriptedMsgBox box;
        batchEdit(june, QStringLiteral("JBGZ"), QStringLiteral("5000"));
        EXPECT_EQ(box.count(), 0) << (box.count() ? box.last().text.toStdString() : std::string());
    }
    const struct {
        int id;
        const char *stored;
        const char *listed;
    } afterPay[] = {
        {june[0], "5000+1700+300-0-183|7000|183|6817", "7000|183|6817"},
        {june[1], "5000+2300+300-100-249|7600|349|7251", "7600|349|7251"},
        {june[2], "5000+2300+300-0-279|7600|279|7321", "7600|279|7321"},
    };
    for (const auto &c : afterPay) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(figures(c.id), QString::fromUtf8(c.stored));
        EXPECT_EQ(shown(c.id), QString::fromUtf8(c.listed));
    }
    batchEdit({june[0]}, QStringLiteral("KK"), QStringLiteral("200"));
    EXPECT_EQ(figures(june[0]), QStringLiteral("5000+1700+300-200-183|7000|383|6617"));

    // A computed figure typed over is refused and nothing changes.
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        batchEdit({june[1]}, QStringLiteral("SJ"), QStringLiteral("99999"));
        EXPECT_EQ(box.count() ? box.last().text : QString(),
                  QStringLiteral("批量修改：【SJ】由工资项目计算得出，不能直接修改，没有修改任何行。"));
    }
    EXPECT_EQ(figures(june[1]), QStringLiteral("5000+2300+300-100-249|7600|349|7251"));

    // An import: the new line's figures follow the items it brings.
    const qint64 added = import(QStringLiteral("6000"), QStringLiteral("50"));
    ASSERT_GT(added, 0);
    EXPECT_EQ(figures(added).section(QLatin1Char('|'), 1), QStringLiteral("6000|50|5950"));

    // A re-import of an exported line into June: the figures the file carries give way to its items'.
    lwexchange::SourceTable file;
    file.cols = QStringList{QStringLiteral("ID"),   QStringLiteral("ObjID"), QStringLiteral("EmpID"),
                            QStringLiteral("JBGZ"), QStringLiteral("KK"),    QStringLiteral("YFGZ"),
                            QStringLiteral("Sum"),  QStringLiteral("SJ")};
    file.rows = {{1, kJune, 3, 7000, 20, 1, 2, 3}};
    const auto back = lwexchange::ReImportTables(*demo, {{QStringLiteral("GZ_GZDetail"), file}}, QString(),
                                                 QStringLiteral("GZ_GZDetail"), {});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(figures(1 + back.offsets.value(QStringLiteral("GZ_GZDetail"))).section(QLatin1Char('|'), 1),
              QStringLiteral("7000|20|6980"));
}

// "工资月份" on the wage list opens the payroll wizard's open mode; the month opened there is listed, a
// month just started included. Without the wizard's right the wizard does not open.
TEST_F(WageMonthsDemo, TheWageMonthButtonOpensTheWizardAndListsTheMonthOpened)
{
    QAction *button = nullptr;
    for (QAction *a : w->tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("GZMonth"))
            button = a;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("工资月份"));
    EXPECT_TRUE(button->isVisible());

    // A month started as the wizard starts one (its lines from the staff and the default sheet June).
    const int july = 4;
    {
        dlgWzdGZ d;
        d.Init(0);
        d.Form_Load();
        d.askYearMonth = [](int *year, int *month) {
            *year = 2026;
            *month = 7;
            return true;
        };
        ASSERT_TRUE(d.ProcAddDelSheet(2));
        ASSERT_EQ(value(QStringLiteral("Select ID From GZ_GZZT Where GZYear=2026 And GZMonth=7")),
                  QString::number(july));
    }
    EXPECT_EQ(lines(july), 40);
    // Each line of the new month names its employee and month and carries the figures of his line in the
    // default month June, gross, deductions and net included, as the list shows them.
    const QString line = QStringLiteral(
        "Select EmpCode || '|' || EmpMan || '|' || Department || '|' || ZTID || '|' || GZYear || '|' || "
        "GZMonth || '|' || GZYearMonth || '|' || JBGZ || '|' || KK || '|' || YFGZ || '|' || Sum || '|' "
        "|| SJ From GZ_GZDetail Where ObjID=? And EmpID=1");
    const QString june = value(line, {kJune});
    ASSERT_TRUE(june.startsWith(QStringLiteral("E001|"))) << june.toStdString();
    EXPECT_EQ(value(line, {july}),
              QString(june).replace(QStringLiteral("|2026|6|202606|"), QStringLiteral("|2026|7|202607|")));
    int asked = 0;
    lwrecords::SetBrowserOpener(QStringLiteral("dlgWzdGZ.OpenMonth"), [&](const lwrecords::OpenerCall &call) {
        ++asked;
        EXPECT_EQ(call.window, w.get());
        return static_cast<frmDocument *>(call.window)->ShowGroup(july);
    });
    w->tbrTop_ButtonClick(QStringLiteral("GZMonth"));
    EXPECT_EQ(asked, 1);
    ASSERT_NE(w->treeGroup->currentItem(), nullptr);
    EXPECT_EQ(w->treeGroup->currentItem()->text(0), QStringLiteral("2026年7月"));
    EXPECT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 40);
    EXPECT_FALSE(w->ShowGroup(999));
}

} // namespace
