// The bill finder's printing: the refusals (no bill chosen, a master-detail template for the overlay print,
// a missing template for the list print), the progress display switched off on every way out, and the
// preview opened on the template of the listed type.
#include "BillEditorEnv.h"

#include "bills/finder/FinderQuery.h"
#include "bills/finder/dlgFindOrder.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "platform/print/ReportSheet.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/frmPreview.h"
#include "reports/printing/mdlRpt.h"
#include "users/mdlSystemPerm.h"

#include <QCheckBox>
#include <QComboBox>

#include <QDateTimeEdit>
#include <QDir>
#include <QTemporaryDir>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// A template of the listed type whose first cell is `kind` ("1": master-detail).
void fpTemplate(const QString &folder, const QString &name, const char *kind)
{
    lwprint::ReportSheet s;
    s.setRowCount(4);
    s.setColCount(4);
    s.setCellText(1, 1, QString::fromLatin1(kind));
    s.setCellText(3, 1, QStringLiteral("[CLCode]"));
    QDir().mkpath(folder);
    ASSERT_TRUE(s.saveTemplateFile(QDir(folder).filePath(name + QStringLiteral(".tab"))));
}

struct FpProgress {
    int on = 0, off = 0;
    mdlSystem::ProgressHooks old;
    FpProgress()
    {
        mdlSystem::ProgressHooks h;
        h.on = [this](const QString &) { ++on; };
        h.off = [this] { ++off; };
        h.value = [](int) {};
        h.status = [](const QString &) {};
        old = mdlSystem::SetProgressHooks(h);
    }
    ~FpProgress() { mdlSystem::SetProgressHooks(old); }
};

TEST(FinderPrint, OverlayAndListPrintRefusalsAndPreview)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    QTemporaryDir rpt;
    const QString saved = gDftPathRpt;
    gDftPathRpt = rpt.path();
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, TotalPrice, FlagE, CheckFlag) "
                                        "Values (7, 'CG-7', 31, '2026-03-10', '供应商甲', 10, 0, 0)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Amount, IOType, EditFlag) "
                                        "Values (70, 'CG-7', 1, 'G1', 1, 1, 0)")));
    // The user may use every command.
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    auto f = std::make_unique<dlgFindOrder>();
    f->Init(nullptr, 31);
    f->LoadForm();
    f->dtpStart()->setDate(QDate(2026, 3, 1));
    f->dtpEnd()->setDate(QDate(2026, 3, 31));
    f->chkShowWSF()->setChecked(false);
    f->chkShowDel()->setChecked(false);
    f->cmbAudit()->setCurrentIndex(0);
    f->cmbUserID()->setCurrentText(QString());
    f->cmbType()->setCurrentIndex(f->cmbType()->findData(31));
    ASSERT_TRUE(f->LoadRsOrderToGrid());
    const QString folder = QFileInfo(f->PrintTemplatePath()).absolutePath();
    const QString name = QFileInfo(f->PrintTemplatePath()).completeBaseName();

    struct Case {
        const char *what;
        const char *kind;     // the template's first cell; nullptr: no template
        const char *command;
        bool select;
        bool shown;
        const char *message;  // the last message, nullptr: none
    } cases[] = {
        {"list print without a template", nullptr, "PrintList", false, false, "]不存在，请选择相应的报表文件！"},
        {"overlay print without a template", nullptr, "PrintAll", false, false, "]不存在，请在样式设计中选择相应的报表文件！"},
        {"set-up without a template", nullptr, "PrintSet", false, false, "]不存在，请在样式设计中选择相应的报表文件！"},
        {"nothing chosen", "5", "PrintSel", false, false, "请选中要打印的单据！"},
        {"a master-detail template", "1", "PrintAll", false, false, "系统检测到该报表为主从报表，套打只能打印分组报表形式报表！"},
        {"the set-up takes a master-detail template", "1", "PrintSet", false, true, nullptr},
        {"a grouped template, the chosen bill", "5", "PrintSel", true, true, nullptr},
        {"the tool button prints every bill", "5", "PrintPreview", false, true, nullptr},
        {"the list print", "1", "PrintList", false, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        if (c.kind)
            fpTemplate(folder, name, c.kind);
        lw::ui::FlexGrid &g = *f->grdPage();
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            g.setIsSelected(r, c.select);
        if (frmPreview::HasShared())
            frmPreview::Shared().hide();
        lw::ScriptedMsgBox msg;
        if (c.message)
            msg.answer(lw::vbOK);
        FpProgress progress;
        f->RunCommand(QString::fromLatin1(c.command));
        EXPECT_EQ(progress.on, progress.off);
        EXPECT_EQ(frmPreview::HasShared() && frmPreview::Shared().isVisible(), c.shown);
        if (c.message) {
            EXPECT_TRUE(msg.count() > 0 && msg.last().text.endsWith(QString::fromUtf8(c.message)));
        }
        else
            EXPECT_EQ(msg.count(), 0) << (msg.count() ? msg.last().text.toStdString() : std::string());
        if (c.shown) {
            EXPECT_EQ(frmPreview::Shared().FileName(), f->PrintTemplatePath());
        }
    }
    if (frmPreview::HasShared())
        frmPreview::Shared().close();
    gDftPathRpt = saved;
}

TEST(FinderPrint, PeriodCompanyItemsAndLineStatement)
{
    EXPECT_EQ(mdlBillFinder::PrintStartText(QStringLiteral("2026-03-01")), QStringLiteral("2026-03-01 00:00:00"));
    EXPECT_EQ(mdlBillFinder::PrintStartText(QStringLiteral("2026-03-01 08:00")), QStringLiteral("2026-03-01 08:00"));
    EXPECT_EQ(mdlBillFinder::PrintEndText(QDate(2026, 3, 31)), QStringLiteral("2026-03-31 23:59:59"));
    // A code met twice in another letter case keeps the first text; the print goes on.
    mdlRpt::Parms parms{{QStringLiteral("billman"), QStringLiteral("张三")}};
    mdlRpt::AddCompanyParms(parms, {{QStringLiteral("Tel"), QStringLiteral("1")}, {QStringLiteral("TEL"), QStringLiteral("2")},
                                    {QStringLiteral("Addr"), QStringLiteral("路")}});
    EXPECT_EQ(parms.value(QStringLiteral("l_tel")), QStringLiteral("1"));
    EXPECT_EQ(parms.value(QStringLiteral("l_addr")), QStringLiteral("路"));
    EXPECT_EQ(parms.value(QStringLiteral("billman")), QStringLiteral("张三"));
    EXPECT_EQ(parms.size(), 3);
    // Codes are bound, each once, in the order chosen.
    const mdlBillFinder::BoundSql q = mdlBillFinder::OverlayLinesSql({QStringLiteral("B'2"), QStringLiteral("A1"), QStringLiteral("B'2")});
    EXPECT_EQ(q.sql, QStringLiteral("Select * From v_cjio Where BillCode In (?,?) Order By BillCode,OrderNo"));
    EXPECT_EQ(q.params, (QVariantList{QStringLiteral("B'2"), QStringLiteral("A1")}));
}

// The company items as every print reads them from the account set: entry order decides, not the
// order the engine happens to return, and a duplicate in another letter case never replaces the first.
TEST(FinderPrint, CompanyItemsOfTheAccountSetKeepTheFirstEntry)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Account sets from before the code became unique may hold one code in two letter cases.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Index ux_Sys_Info_Code")));
    struct Case {
        const char *what;
        QList<std::tuple<int, const char *, const char *>> rows;  // ID, Code, Cont, inserted in this order
        QStringList expect;                                        // key=value, sorted
    } cases[] = {
        {"plain", {{1, "CorpName", "甲公司"}, {2, "Tel", "1"}}, {"l_corpname=甲公司", "l_tel=1"}},
        {"a later duplicate in capitals", {{1, "Tel", "1"}, {2, "TEL", "2"}, {3, "Addr", "路"}}, {"l_addr=路", "l_tel=1"}},
        {"entered in another order than stored", {{9, "tel", "后"}, {4, "Tel", "先"}}, {"l_tel=先"}},
        {"an empty text", {{1, "Fax", nullptr}}, {"l_fax="}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Sys_Info")));
        for (const auto &[id, code, cont] : c.rows)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Info (ID, Code, Cont) Values (?, ?, ?)"),
                                 {id, QString::fromUtf8(code), cont ? QVariant(QString::fromUtf8(cont)) : QVariant()}));
        QStringList got;
        const mdlRpt::Parms parms = mdlRpt::SysInfoParms();
        for (auto it = parms.cbegin(); it != parms.cend(); ++it)
            got << it.key() + QLatin1Char('=') + it.value();
        got.sort();
        EXPECT_EQ(got, c.expect);
    }
}

} // namespace
