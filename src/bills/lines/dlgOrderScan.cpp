// The bill editor's import of a list of scanned item codes: one goods line per code, each carrying its own
// code as its bar code, with the codes refused (empty, already on the bill or booked, not booked in or
// already out) written to a scan log in the log folder, which is opened when it names any.
#include "bills/editor/dlgOrder.h"

#include "bills/BillStore.h"
#include "bills/clsOrder.h"
#include "bills/lines/ScanImport.h"
#include "bills/lines/dlgImpBarCode.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridRows.h"
#include "grid/mdlGridTotals.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>

#include <cmath>
#include <exception>
#include <vector>

namespace {

void scanLog(const char *procedure, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QString::fromLatin1(procedure), QString(), what);
}


} // namespace

dlgImpBarCode *dlgOrder::ImpBarCodeWindow() const
{
    return m_impBarCode.data();
}

void dlgOrder::ProcImpBarCodeList()
{
    // Importing makes lines: the add right of the window's command, and a bill that takes lines.
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 2))
        return;
    if (m_type.PropType != mdlBillEditor::PropGoods || m_type.ChildGridType == 0 || lineStateRefused())
        return;
    mdlSystem::ProgressScope progress(QStringLiteral("开始导入卡号"));
    try {
        if (!m_impBarCode)
            m_impBarCode = new dlgImpBarCode(this);
        m_impBarCode->show();
        m_impBarCode->activateWindow();
    } catch (const std::exception &e) {
        scanLog("ProcImpBarCodeList", QString::fromUtf8(e.what()));
    }
}

int dlgOrder::GridImpMtlByBarCode(lw::ui::FlexGrid *src)
{
    if (!src || m_type.PropType != mdlBillEditor::PropGoods || m_type.ChildGridType == 0 || m_locked)
        return 0;
    const int inOut = m_type.InOutType;
    const QString customer = mcOrder ? mcOrder->Customer : QString();
    const QString goodsCode = m_txtCLCode ? m_txtCLCode->text().trimmed() : QString();
    const double typedPrice = m_txtPrice ? lwconv::leadingNumber(lwconv::halfWidth(m_txtPrice->text())) : 0.0;
    std::shared_ptr<clsMtl> model = std::make_shared<clsMtl>();
    model->Code = goodsCode;
    // Items booked in (or moved without a direction) need their goods: the goods of the manual frame's box.
    if (inOut == 1 || inOut == 0) {
        std::shared_ptr<clsMtl> goods;
        try {
            if (!goodsCode.isEmpty())
                goods = mdlMtl::GetMtlFromDBByCode(goodsCode, m_type.BusinessType, customer, QStringLiteral("Code"));
        } catch (const std::exception &e) {
            scanLog("GridImpMtlByBarCode", QString::fromUtf8(e.what()));
        }
        if (!goods || goods->Code.isEmpty()) {
            lw::MsgBox(QStringLiteral("请先选择商品，再扫描条码！"), lw::vbExclamation);
            return 0;
        }
        // Each code is one item unless the amount box says otherwise.
        const double amount = m_txtAmount ? lwconv::leadingNumber(lwconv::halfWidth(m_txtAmount->text())) : 0.0;
        goods->SetAmount(amount != 0 ? amount : 1);
        model = goods;
    }
    if (typedPrice != 0)
        model->UpdatePrice(typedPrice);
    mMtl = model;
    QList<int> rows;
    for (int i = 0; i < src->selectedRows(); ++i)
        if (src->selectedRow(i) >= src->fixedRows())
            rows << src->selectedRow(i);
    if (rows.isEmpty())
        return 0;
    mdlSystem::ProgressScope progress(QStringLiteral("开始导入卡号"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    lw::ui::FlexGrid &g = *m_grdPage;
    const int srcCode = src->colIndex(u"BarCode");
    const int barCol = g.colIndex(u"BarCode");
    QSet<QString> onBill;
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        if (barCol >= 0 && !g.textMatrix(r, barCol).isEmpty())
            onBill.insert(g.textMatrix(r, barCol));
        if (const auto m = g.rowData(r).object<clsMtl>(); m && !m->BarCode.isEmpty())
            onBill.insert(m->BarCode);
    }
    const QString table = m_type.TablePropName;
    // The booked codes of the whole list in a few grouped reads. When they cannot be read nothing can be
    // checked: the import stops before making any line and says why (guessing "nothing booked" would take
    // in codes booked already, or refuse every code of an issue as never booked).
    mdlBillLines::BookedCodes booked;
    if (inOut != 0) {
        QStringList wanted;
        for (const int r : rows) {
            const QString code = srcCode >= 0 ? src->textMatrix(r, srcCode).trimmed() : QString();
            if (!code.isEmpty() && !onBill.contains(code))
                wanted << code;
        }
        // A code listed twice is read once: its sums must not count twice.
        wanted.removeDuplicates();
        QStringList lineColumns;
        if (inOut == -1) {
            QStringList shown;
            for (int c = 0; c < g.cols(); ++c)
                shown << g.colKey(c);
            lineColumns = mdlBillLines::ScanLineColumns(shown);
        }
        QString readError;
        Quarrydb11 *db = mdlJxc::billDb();
        if (!db)
            readError = QStringLiteral("数据库未连接");
        if (!wanted.isEmpty()
            && (!db || !mdlBillLines::ReadBookedCodes(*db, table, wanted, lineColumns, booked, &readError))) {
            scanLog("GridImpMtlByBarCode", readError);
            QApplication::restoreOverrideCursor();
            lw::MsgBox(QStringLiteral("无法读取已入库的条码，没有导入任何记录。\n原因：") + readError,
                       lw::vbExclamation);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return 0;
        }
    }
    const mdlBillLines::ScanLookups lookups = mdlBillLines::LookupsOf(booked);
    // The lines are made in memory first and go into the grid together, with one write plan and the
    // totals once at the end.
    std::vector<std::shared_ptr<clsMtl>> made;
    made.reserve(std::size_t(rows.size()));
    std::vector<int> numbered; // the preview rows the made lines came from
    numbered.reserve(std::size_t(rows.size()));
    QString refusals;
    QString failure;
    int shown = -1;
    try {
        for (int i = 0; i < rows.size(); ++i) {
            const int r = rows.at(i);
            const QString code = srcCode >= 0 ? src->textMatrix(r, srcCode).trimmed() : QString();
            std::shared_ptr<clsMtl> bookedLine;
            const mdlBillLines::ScanRefusal why = mdlBillLines::CheckScannedCode(code, inOut, onBill, lookups,
                                                                                 &bookedLine);
            if (why != mdlBillLines::ScanRefusal::None) {
                refusals += mdlBillLines::ScanRefusalText(why, r, code) + QStringLiteral("\r\n");
                continue;
            }
            std::shared_ptr<clsMtl> line = inOut == -1 && bookedLine ? bookedLine : mMtl->Clone();
            if (typedPrice != 0)
                line->UpdatePrice(typedPrice);
            line->BarCode = code;
            line->ID = NextTempLineId();
            line->IsSaved = false;
            made.push_back(std::move(line));
            onBill.insert(code);
            src->setTextMatrix(r, 0, QString::number(r));
            numbered.push_back(r);
            // The progress bar hears of each new percent, and the window repaints with it.
            if (const int pct = int(std::lround(double(made.size()) * 100.0 / double(rows.size()))); pct != shown) {
                shown = pct;
                mdlSystem::ProgressValue(pct);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The lines made so far go into the grid, after the current row as each new row would.
    if (!made.empty()) {
        lw::ui::FlexRedrawGuard quiet(g);
        const int first = mdlGridEx::GridAddRow(m_grdPage, true);
        const int height = g.rowHeight(first);
        const int count = int(made.size());
        if (first == g.rows() - 1) {
            g.setRows(g.rows() + count - 1);
        } else {
            for (int k = 1; k < count; ++k)
                g.addItem(QString(), first + k);
        }
        for (int k = 1; k < count; ++k)
            if (g.rowHeight(first + k) != height)
                g.setRowHeight(first + k, height);
        g.setRow(first + count - 1);
        if (!mdlMtl::UpdateMtlsToGrid(g, made, first)) {
            // Rows without their lines would be saved as nothing: they go, and no code counts as imported.
            for (int k = count - 1; k >= 0; --k)
                g.removeItem(first + k);
            for (const int r : numbered)
                src->setTextMatrix(r, 0, QString());
            made.clear();
            failure = QStringLiteral("明细行无法写入表格") + (failure.isEmpty() ? QString() : QStringLiteral("；") + failure);
        }
    }
    afterLinesChanged();
    const int madeCount = int(made.size());
    if (!failure.isEmpty()) {
        // The lines made stay (the preview numbers their rows); no scan log, since the list was not gone
        // through to its end.
        scanLog("GridImpMtlByBarCode", failure);
        QApplication::restoreOverrideCursor();
        lw::MsgBox(QStringLiteral(
                       "导入卡号时出错，导入在中途停止：%1\n已导入%2条记录（预览中已编号的行），其余的条码没有导入。")
                       .arg(failure)
                       .arg(madeCount),
                   lw::vbExclamation);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return madeCount;
    }
    // The scan log: every refused code, written anew for each import.
    const QString folder = gDftPathLog.isEmpty() ? QDir(mdlFile::AppPath()).filePath(QStringLiteral("Log")) : gDftPathLog;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(mdlBillLines::ScanLogName(QDateTime::currentDateTime()));
    QFile file(path);
    QString unwritten;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write((refusals + QStringLiteral("\r\n")).toUtf8()) >= 0 && file.flush()) {
        file.close();
        m_lastScanLog = path;
        // Where no program opens it, the message names the file instead.
        if (!refusals.isEmpty() && !lw::shellOpen(path))
            unwritten = QStringLiteral("\n被拒绝的条码见扫描日志：") + path;
    } else {
        // The lines are made; the refused codes must not vanish without a word.
        scanLog("GridImpMtlByBarCode",
                QStringLiteral("扫描日志无法写入：") + path + QStringLiteral(" ") + file.errorString());
        if (!refusals.isEmpty())
            unwritten = QStringLiteral("\n被拒绝的条码无法写入扫描日志（") + path + QStringLiteral("）：")
                + file.errorString();
    }
    QApplication::restoreOverrideCursor();
    lw::MsgBox(QStringLiteral("成功导入%1条记录!").arg(madeCount) + unwritten,
               unwritten.isEmpty() || file.error() == QFileDevice::NoError ? lw::vbInformation : lw::vbExclamation);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return madeCount;
}
