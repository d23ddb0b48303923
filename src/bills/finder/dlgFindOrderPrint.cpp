// The bill finder's printing: the list of the bills as listed (with the date range, the user and the
// company items as parameters), the lines of the chosen bills through a grouped template, and the
// template opened for setting up. The preview is the program's shared one, shown beside the finder.
#include "bills/finder/dlgFindOrder.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcPrint.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/print/ReportLayout.h"
#include "platform/print/ReportSheet.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/frmPreview.h"
#include "reports/printing/mdlRpt.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

void finderPrintLog(const char *procedure, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QString::fromLatin1(procedure), QString(), what);
}

QString finderReportFolder()
{
    return gDftPathRpt.isEmpty() ? QDir(mdlFile::AppPath()).filePath(QStringLiteral("Report")) : gDftPathRpt;
}

} // namespace

QString dlgFindOrder::PrintTemplatePath() const
{
    // <report folder>/<folder of the type>/<base name of its template>.tab, as the bill editor prints.
    QString base = QFileInfo(mstrRptFileName).completeBaseName();
    if (base.isEmpty())
        base = mstrParentPath;
    return QDir(finderReportFolder()).filePath(mstrParentPath + QLatin1Char('/') + base + QStringLiteral(".tab"));
}

bool dlgFindOrder::ProcPrintPreview(int viewType)
{
    try {
        // The list prints through the type's list template when it ships one (the grid's columns below the
        // period), else through the type's own template.
        QString path = PrintTemplatePath();
        const QString listPath = QDir(finderReportFolder())
                                     .filePath(mstrParentPath + QLatin1Char('/') + QFileInfo(path).completeBaseName()
                                               + QStringLiteral("清单.tab"));
        if (QFileInfo::exists(listPath))
            path = listPath;
        if (!QFileInfo::exists(path)) {
            lw::MsgBox(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请选择相应的报表文件！"), lw::vbExclamation);
            return false;
        }
        const QString start = mdlBillFinder::PrintStartText(m_dtpStart->date().toString(QStringLiteral("yyyy-MM-dd")));
        const QString end = mdlBillFinder::PrintEndText(m_dtpEnd->date());
        auto parms = std::make_shared<RptParms>();
        parms->insert(QStringLiteral("begindate"), start);
        parms->insert(QStringLiteral("enddate"), end);
        parms->insert(QStringLiteral("billman"), gCurUserName);
        // The company items; a code met twice keeps its first text and the print goes on.
        const mdlRpt::Parms company = mdlRpt::SysInfoParms();
        for (auto it = company.cbegin(); it != company.cend(); ++it)
            if (!parms->contains(it.key()))
                parms->insert(it.key(), it.value());

        // The one-row parameter record: the period and the user; it is never stored.
        auto head = std::make_shared<lwprint::BoundTable>();
        head->fields = {QStringLiteral("BeginDate"), QStringLiteral("EndDate"), QStringLiteral("BillMan")};
        head->rows.push_back({QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              QDateTime::fromString(end, QStringLiteral("yyyy-MM-dd HH:mm:ss")), gCurUserName});
        std::shared_ptr<lwprint::BoundTable> list;
        if (gDbAdo) {
            mdlBillFinder::BoundSql q{mstrSql, m_sqlParams};
            if (q.sql.isEmpty())
                q = mdlBillFinder::BuildFinderSql(CurrentFilter());
            auto rs = gDbAdo->OpenRsParams(q.sql, q.params);
            if (!rs) {
                // A blank list would look like a month without bills.
                const QString why = gDbAdo->GetLastError();
                finderPrintLog("ProcPrintPreview", why);
                lw::MsgBox(QStringLiteral("读取单据清单失败：") + why, lw::vbExclamation);
                return false;
            }
            list = lwprint::snapshotRecordset(*rs);
        }
        frmPreview &preview = frmPreview::Shared();
        preview.Init(viewType, path, gDbAdo ? gDbAdo->GetConnectString() : QString(), nullptr, nullptr);
        preview.SetTables(head, list);
        // A list template titles the grid with the listed type.
        preview.SetParms(parms, m_cmbType->currentText() + QStringLiteral("清单"), m_grdPage);
        preview.Show(false);
        return true;
    } catch (const std::exception &e) {
        finderPrintLog("ProcPrintPreview", QString::fromUtf8(e.what()));
        return false;
    }
}

bool dlgFindOrder::PrintOrderList(lw::ui::FlexGrid *grid, int selectAll, int kind)
{
    if (!grid)
        return false;
    try {
        const QString path = PrintTemplatePath();
        if (!QFileInfo::exists(path)) {
            // The shared preview cannot open a missing file and would show the previous print instead.
            lw::MsgBox(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"),
                       lw::vbExclamation);
            return false;
        }
        mdlSystem::ProgressScope progress(QStringLiteral("开始套打"));
        if (selectAll == 1)
            for (int r = grid->fixedRows(); r < grid->rows(); ++r)
                grid->setIsSelected(r, true);
        frmPreview &preview = frmPreview::Shared();
        const QString connection = gDbAdo ? gDbAdo->GetConnectString() : QString();
        if (kind == 1) {
            preview.Init(1, path, connection, nullptr, nullptr);
            preview.Show(false);
            return true;
        }
        lwprint::ReportSheet sheet;
        if (sheet.openTemplateFile(path) && sheet.cell(1, 1).text.trimmed() == QLatin1String("1")) {
            lw::MsgBox(QStringLiteral("系统检测到该报表为主从报表，套打只能打印分组报表形式报表！"), lw::vbExclamation);
            return false;
        }
        QStringList codes;
        const int codeCol = grid->colIndex(u"Code");
        for (int i = 0; i < grid->selectedRows(); ++i)
            if (codeCol >= 0 && grid->selectedRow(i) >= grid->fixedRows())
                codes << grid->textMatrix(grid->selectedRow(i), codeCol);
        if (codes.isEmpty()) {
            lw::MsgBox(QStringLiteral("请选中要打印的单据！"), lw::vbExclamation);
            return false;
        }
        const mdlBillFinder::BoundSql q = mdlBillFinder::OverlayLinesSql(codes);
        std::shared_ptr<Recordset> lines = gDbAdo ? gDbAdo->OpenRsParams(q.sql, q.params) : nullptr;
        if (!lines) {
            finderPrintLog("PrintOrderList", gDbAdo ? gDbAdo->GetLastError() : QStringLiteral("没有打开的账套"));
            lw::MsgBox(QStringLiteral("单据明细读取失败：") + (gDbAdo ? gDbAdo->GetLastError() : QStringLiteral("没有打开的账套")),
                       lw::vbExclamation);
            return false;
        }
        auto parms = std::make_shared<RptParms>();
        mdlJxc::BuildRptParm(*parms, clsOrder(), mlngOrderType, QString());
        preview.Init(0, path, connection, nullptr, lines);
        preview.SetParms(parms, QString(), nullptr);
        preview.Show(false);
        return true;
    } catch (const std::exception &e) {
        finderPrintLog("PrintOrderList", QString::fromUtf8(e.what()));
        return false;
    }
}
