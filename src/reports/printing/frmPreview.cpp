/*
 * Runs the window that previews, prints, exports and designs report templates, around two report
 * controls. m_rpt is the template, edited in tab 1 through a sheet model; m_filled is a copy that
 * is filled with data and drawn in tab 0. Init stores the caller's view type, file and data and
 * resets the per-run flags. Show runs FormLoad, which calls OpenRptFile; that loads the file,
 * keeps a byte snapshot in mvRptBuf and calls PrintPreviewEx. PrintPreviewEx either redraws the
 * designer or rebuilds m_filled through BuildRptData and recalculates it. Printing, PDF and Excel
 * output all read m_filled and calculate it first when needed.
 */
#include "reports/printing/frmPreview.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlRegPos.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlAccountDb.h"
#include "platform/print/ReportPainter.h"
#include "platform/print/SheetQuery.h"
#include "platform/print/SheetGridCopy.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/SheetDesignView.h"
#include "reports/printing/clsPrint.h"
#include "reports/printing/mdlRpt.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Instance handed out by Shared(). The destructor clears it, so the next Shared() call builds a
// fresh window instead of returning a dangling one.
frmPreview *gSharedPreview = nullptr;

// Tag for error-log entries: "tabRpt" gives "frmPreview.tabRpt".
QString previewSource(const char *what)
{
    return QStringLiteral("frmPreview.") + QLatin1String(what);
}

} // namespace

// Builds the widgets top to bottom. The three design tool bars are placed here but filled by
// BuildDesignBars. The closing AdjustRptChange(0) hides them, so a new window starts as a preview.
frmPreview::frmPreview(QWidget *parent) : QWidget(parent, Qt::Window)
{
    lwprint::installFontSubstitutes();
    lwprint::installPrintDialogs();
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("报表预览"));
    resize(900, 680);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_tbPreview = new QToolBar(this);
    m_tbPreview->setObjectName(QStringLiteral("tbPreview"));
    m_tbPreview->addAction(QStringLiteral("打印"), this, [this] { PrintWithDialog(); })->setObjectName(QStringLiteral("Print"));
    m_tbPreview->addAction(QStringLiteral("保存为PDF"), this, [this] { SaveAsPdf(); })->setObjectName(QStringLiteral("SavePdf"));
    // An empty path means the save dialog was cancelled, and nothing is exported. The failure
    // reason is read from m_filled, because ExportExcel writes the filled copy and not the
    // template.
    m_tbPreview->addAction(QStringLiteral("导出Excel"), this, [this] {
        const QString path = lw::GetSaveFileName(QStringLiteral("导出Excel"), QStringLiteral("Excel文件|*.xlsx"),
                                                 ProposedOutputPath(QStringLiteral("xlsx")), QStringLiteral("xlsx"));
        if (path.isEmpty())
            return;
        if (!ExportExcel(path)) {
            lw::MsgBox(QStringLiteral("导出Excel文件失败：") + m_filled.outputError(), lw::vbExclamation);
            return;
        }
        m_status->setText(QStringLiteral("已导出为【%1】").arg(path));
        if (lw::AskYesNo(QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！")))
            lw::shellOpen(path);
    })->setObjectName(QStringLiteral("ExportExcel"));
    m_tbPreview->addAction(QStringLiteral("页面设置"), this, [this] { PageSetup(); })->setObjectName(QStringLiteral("PageSetup"));
    m_tbPreview->addSeparator();
    m_tbPreview->addAction(QStringLiteral("放大"), this, [this] { m_preview->zoomIn(); });
    m_tbPreview->addAction(QStringLiteral("缩小"), this, [this] { m_preview->zoomOut(); });
    m_tbPreview->addAction(QStringLiteral("适合宽度"), this, [this] { m_preview->fitToWidth(); });
    m_tbPreview->addSeparator();
    m_tbPreview->addAction(QStringLiteral("关闭"), this, [this] { close(); });
    m_chkMainSub = new QCheckBox(QStringLiteral("是否为主从"), this);
    m_chkMainSub->setObjectName(QStringLiteral("chkMainSub"));
    // Connected to clicked rather than toggled, so the setChecked in OpenRptFile never runs
    // chkMainSub_Click. Only a user click writes the flag into the sheet.
    connect(m_chkMainSub, &QCheckBox::clicked, this, [this] { chkMainSub_Click(); });
    m_tbPreview->addWidget(m_chkMainSub);
    layout->addWidget(m_tbPreview);

    m_tbDesign = new QToolBar(this);
    m_tbDesign->setObjectName(QStringLiteral("tbToolBar"));
    m_tbRptEx = new QToolBar(this);
    m_tbRptEx->setObjectName(QStringLiteral("tbRptEx"));
    m_tbToolBarEx = new QToolBar(this);
    m_tbToolBarEx->setObjectName(QStringLiteral("tbToolBarEx"));
    layout->addWidget(m_tbDesign);
    layout->addWidget(m_tbRptEx);
    layout->addWidget(m_tbToolBarEx);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabRpt"));
    // Has no Qt parent, so the destructor deletes it by hand. The embedded preview and the preview
    // dialog opened by PrintPreviewEx both paint onto this same printer.
    m_previewPrinter = new QPrinter(QPrinter::HighResolution);
    m_preview = new QPrintPreviewWidget(m_previewPrinter, m_tabs);
    // PaintRequested draws only once m_filled has been calculated, so the preview stays blank
    // until PrintPreviewEx has built the data.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { PaintRequested(p); });
    m_design = new QTableView(m_tabs);
    m_design->setObjectName(QStringLiteral("ExcelRpt"));
    // The model edits m_rpt directly. Its edit callback sets mbDesignChanged, which later decides
    // whether a tab switch or a reopen asks to save.
    m_model = new lwreports::SheetDesignModel(&m_rpt, this);
    m_model->onEdited = [this] { mbDesignChanged = true; };
    m_design->setModel(m_model);
    m_design->setItemDelegate(new lwreports::SheetDesignDelegate(m_design));
    m_design->setShowGrid(true);
    m_design->setGridStyle(Qt::DotLine);
    m_design->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built afresh on each right click and deletes itself when closed, so no menu
    // object outlives its popup.
    connect(m_design, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click on a cell outside the selection makes that cell the current one first.
        const QModelIndex at = m_design->indexAt(pos);
        if (at.isValid() && !m_design->selectionModel()->isSelected(at))
            m_design->setCurrentIndex(at);
        QMenu *menu = BuildContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_design->viewport()->mapToGlobal(pos));
    });
    connect(m_design->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SelectionChanged(); });
    m_tabs->addTab(m_preview, QStringLiteral("预览"));
    m_tabs->addTab(m_design, QStringLiteral("设计"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) { onTabChanged(i); });
    layout->addWidget(m_tabs, 1);
    BuildDesignBars();
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    AdjustRptChange(0);
}

// The printer is deleted here because it has no parent; the widgets go with their parents.
frmPreview::~frmPreview()
{
    if (gSharedPreview == this)
        gSharedPreview = nullptr;
    delete m_previewPrinter;
}

// Created lazily with no parent. WA_DeleteOnClose is switched off, so closing only hides the
// window, and the same instance is reused by later calls.
frmPreview &frmPreview::Shared()
{
    if (!gSharedPreview) {
        gSharedPreview = new frmPreview();
        gSharedPreview->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *gSharedPreview;
}

bool frmPreview::HasShared()
{
    return gSharedPreview != nullptr;
}

// Resets the per-run state: bound tables, the loaded, export and direct-print flags, the design
// and picture flags, and the job list. mdicParms, mstrTitle, the source grid and m_queryDb are
// left as they were. SetDirectToPrint and SetExportExcel must therefore come after Init, or their
// values are zeroed.
void frmPreview::Init(int lPriViewType, const QString &sFileName, const QString &sDBSource,
                      std::shared_ptr<Recordset> rs, std::shared_ptr<Recordset> rsSub)
{
    mlngViewType = lPriViewType;
    mstrFileName = sFileName;
    mstrDBSource = sDBSource;
    mrsMain = std::move(rs);
    mrsSub = std::move(rsSub);
    m_tableMain.reset();
    m_tableSub.reset();
    mlngLoaded = 0;
    mlngExportExcel = 0;
    mlngDirectToPrint = 0;
    mbDesignChanged = false;
    mbPrintPicture = false;
    m_jobs.clear();
}

// Keeps the picture PNG-encoded together with its pixel size. PrintPreviewEx builds a sheet from
// these in place of the template while mbPrintPicture is set.
void frmPreview::SetPrintPicture(const QImage &picture)
{
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    m_picturePng = png.data();
    m_pictureSize = picture.size();
    mbPrintPicture = true;
}

void frmPreview::SetExportExcel(int lngExportExcel, const QString &strExcelFile)
{
    mlngExportExcel = lngExportExcel;
    mstrExcelFile = strExcelFile;
}

// Keys are lower-cased, so "RptTitle" and "rpttitle" name one entry, and a later insert replaces
// the earlier value. The dictionary is created on first use.
void frmPreview::AddParm(const QString &sKey, const QString &sValue)
{
    if (!mdicParms)
        mdicParms = std::make_shared<RptParms>();
    mdicParms->insert(sKey.toLower(), sValue);
}

// Replaces the dictionary pointer, so entries added earlier through AddParm are no longer used.
// The grid is held in a QPointer and reads as null once the grid is destroyed.
void frmPreview::SetParms(std::shared_ptr<RptParms> dicParms, const QString &strTitle, lw::ui::FlexGrid *grid)
{
    mdicParms = std::move(dicParms);
    mstrTitle = strTitle;
    mgrdSource = grid;
}

// Tables set here take precedence over the record sets in BindRptRecordsets. Init clears them, so
// this must follow Init.
void frmPreview::SetTables(std::shared_ptr<const lwprint::BoundTable> main, std::shared_ptr<const lwprint::BoundTable> sub)
{
    m_tableMain = std::move(main);
    m_tableSub = std::move(sub);
}

// In an Excel export, or a direct print in preview mode, the work is done inside FormLoad's
// OpenRptFile and the window is never shown. Modality is set only while the window is hidden,
// because Qt applies a modality change when the window is shown.
void frmPreview::Show(bool modal)
{
    FormLoad();
    if (mlngExportExcel == 1 || (mlngDirectToPrint != 0 && mlngViewType == 0))
        return;   // done while loading: nothing to show
    const bool wasVisible = isVisible();
    if (!wasVisible)
        setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    if (wasVisible) {   // the shared window, already open: bring it forward
        raise();
        activateWindow();
    }
}

// Opens the template into a copy of mlngViewType. OpenRptFile takes the view by reference and can
// rewrite it (-1 becomes the current tab), and the copy keeps the caller's value intact.
void frmPreview::FormLoad()
{
    mdlReg::LoadFormPos(this);
    // The window's items of the sheet's context menu, added once.
    if (!m_menuAdded) {
        m_menuAdded = true;
        struct Item {
            const char *caption;
            const char *script;
            int kind;
        };
        // Kind 1 is a command, 2 the wrap check item and 3 a separator, following the PopupItem
        // rule in the header.
        static const Item kItems[] = {
            {"", "", 3},
            {"设置取数向导", "OnStatWizard", 1},
            {"1", "1", 3},
            {"设置单元字体", "OnChooseFont", 1},
            {"设置单元时间格式", "OnSetCellExcelFormat", 1},
            {"设置单元数字显示格式", "OnSetCellShowStyle", 1},
            {"设置单元条形码", "OnSetCellBarCodeType", 1},
            {"", "", 3},
            {"设置用户自定义数值", "OnSetCellUserValue", 1},
            {"设置用户自定义字符串", "OnSetCellUserStringValue", 1},
            {"设置文字自动换行", "AutoWrap", 2},
        };
        BeginCustomMenu(QStringLiteral("自定义测试"), 6000, 20000);
        const QModelIndex cur = m_design->currentIndex();
        // The model's indexes count from 0 and the sheet's cells from 1, hence the +1 on row and
        // column. Without a current index the wrap item starts unticked.
        const bool wrap = cur.isValid() && m_rpt.cell(cur.row() + 1, cur.column() + 1).wrap;
        for (const Item &i : kItems)
            AddPopupMenuItem(QString::fromUtf8(i.caption), QString::fromLatin1(i.script), i.kind, i.kind == 2 && wrap);
    }
    int view = mlngViewType;
    OpenRptFile(mstrFileName, view, false);
    // Set only after the first open. The warning in chkMainSub_Click and the delayed close after a
    // direct print both test it.
    mlngLoaded = 1;
}

void frmPreview::closeEvent(QCloseEvent *event)
{
    // Clears the design flag without saving, so the next run of the shared window starts without a
    // pending save prompt.
    mdlReg::SaveFormPos(this);
    mbDesignChanged = false;
    QWidget::closeEvent(event);
}

void frmPreview::AdjustRptChange(int view)
{
    // Only views 0 and 1 change the bars and title; any other value, such as an unresolved -1,
    // leaves them as they are.
    if (view != 0 && view != 1)
        return;
    m_tbDesign->setVisible(view == 1);
    m_tbRptEx->setVisible(view == 1);
    m_tbToolBarEx->setVisible(view == 1);
    setWindowTitle(view == 1 ? QStringLiteral("报表设计") : QStringLiteral("报表预览"));
}

bool frmPreview::OpenRptFile(const QString &sFileName, int &lOpentype, bool)
{
    lw::WaitCursor wait;
    // -1 means "the tab now shown", and the resolved index is written back to the caller.
    if (lOpentype == -1)
        lOpentype = m_tabs->currentIndex();
    AdjustRptChange(lOpentype);
    // Asks to save only when all of these hold: the template is modified, it is a known .tab file,
    // there is a design change and the target is the designer. An opened workbook is never written
    // back.
    if (m_rpt.isModified() && !mstrFileName.isEmpty() && IsTemplateFile(mstrFileName) && mbDesignChanged
        && lOpentype == 1) {
        if (lw::MsgBox(QStringLiteral("报表已经修改,是否保存更改?"), lw::vbYesNo | lw::vbQuestion) == lw::vbYes) {
            if (m_rpt.saveTemplateFile(mstrFileName))
                mbDesignChanged = false;
            else
                mdlFile::SaveErrorLog(previewSource("tabRpt"), QStringLiteral("OpenRptFile"), QString(), m_rpt.lastError());
        }
    }
    // Without a file, only a picture can be shown. The call still returns false.
    if (sFileName.isEmpty()) {
        if (mbPrintPicture)
            PrintPreviewEx(false, lOpentype, 0);
        return false;
    }
    if (!QFileInfo::exists(sFileName)) {
        lw::MsgBox(QStringLiteral("报表文件") + sFileName + QStringLiteral("不存在!") + QChar(13)
                       + QStringLiteral("请拷贝相应的文件拷贝到报表格式目录下"),
                   lw::vbInformation);
        return false;
    }
    // The suffix is compared upper-cased, so "a.Tab" opens as a template. Any suffix other than
    // TAB or XLS is refused with a message and a log entry.
    const QString ext = QFileInfo(sFileName).suffix().toUpper();
    bool opened = false;
    QString why;
    if (ext == QLatin1String("TAB") || ext == QLatin1String("XLS")) {
        opened = ext == QLatin1String("TAB") ? m_rpt.openTemplateFile(sFileName) : m_rpt.openExcelFile(sFileName, 0);
        why = m_rpt.lastError();
    } else {
        why = QStringLiteral("不支持的报表文件类型【%1】").arg(sFileName);
    }
    if (!opened) {
        mdlFile::SaveErrorLog(previewSource("tabRpt"), QStringLiteral("OpenRptFile"), QString::number(m_tabs->currentIndex()),
                              QStringLiteral("打开报表文件出错!") + why);
        lw::MsgBox(QStringLiteral("打开报表文件出错!") + QChar(13) + why, lw::vbExclamation);
        return false;
    }
    // mstrFileName changes only after a successful open, so a failed open keeps the previous file
    // for later save prompts.
    mstrFileName = sFileName;
    {
        const QSignalBlocker block(m_chkMainSub);
        // The value of cell (1,1) is the master-detail flag that BindRptRecordsets reads; 1 ticks
        // the box.
        m_chkMainSub->setChecked(int(m_rpt.getCellValue(1, 1)) == 1);
    }
    // The template option is a property of the sheet: opening never rewrites the file.
    m_rpt.saveToBuffer(mvRptBuf);
    RefreshDesign();
    {
        // Blocked so that onTabChanged does not run a second preview. m_shownTab is set by hand to
        // stay in step with the tab.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(lOpentype == 1 ? 1 : 0);
        m_shownTab = m_tabs->currentIndex();
    }
    PrintPreviewEx(false, lOpentype, 0);

    if (mlngExportExcel == 1 && lOpentype == 0) {
        if (ExportExcel(mstrExcelFile)) {
            if (lw::MsgBox(QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"),
                           lw::vbYesNo | lw::vbQuestion) == lw::vbYes) {
                lw::shellOpen(mstrExcelFile);
                mbDesignChanged = false;
            }
        } else {
            // The window stays hidden during an export: the failure is told, not swallowed.
            lw::MsgBox(QStringLiteral("导出Excel文件失败：") + m_filled.outputError(), lw::vbExclamation);
        }
    }
    // Hidden after printing, then closed a second later. The timer checks the flags again when it
    // fires, because the shared window may have been set up again in that second.
    if (lOpentype == 0 && mlngDirectToPrint != 0 && mlngExportExcel != 1) {
        PrintDirect();
        hide();
        QTimer::singleShot(1000, this, [this] {
            if (mlngLoaded == 1 && mlngViewType == 0)
                close();
        });
    }
    return true;
}

void frmPreview::PrintPreviewEx(bool previewMode, int lOpentype, int)
{
    // View 1 reloads the snapshot unless there are unsaved design edits, which would otherwise be
    // lost, and then redraws the designer. View 0 builds the preview; any other view does nothing.
    if (lOpentype == 1) {
        if (!mvRptBuf.isEmpty() && !mbDesignChanged)
            m_rpt.loadFromBuffer(mvRptBuf);
        RefreshDesign();
        return;
    }
    if (lOpentype != 0)
        return;
    if (mbPrintPicture) {
        // An empty sheet carrying the picture, as large as the page allows.
        lwprint::ReportSheet sheet;
        sheet.setRowCount(25);
        sheet.setColCount(2);
        sheet.pageSetup().templateOption = false;
        const lwprint::PageSetup &pg = sheet.page();
        const QSizeF paper = lwprint::paperSizePx(pg);
        // Margins are treated as millimetres at 96 px per inch, about 3.78 px per mm. For example,
        // 20 mm left and right take about 151 px off the paper width.
        const double mm = 96.0 / 25.4;
        const QSizeF room(paper.width() - (pg.marginLeft + pg.marginRight) * mm,
                          paper.height() - (pg.marginTop + pg.marginBottom) * mm);
        // Scales up or down to the largest size with the same aspect ratio that fits. For example,
        // 800×400 into a room of 700×1000 gives 700×350.
        const QSizeF size = QSizeF(m_pictureSize).scaled(room, Qt::KeepAspectRatio);
        sheet.pictures().push_back(lwprint::SheetPicture{m_picturePng, 0, 0, size.width(), size.height()});
        // Assigns only the ReportSheet part of m_filled. clearBinding then drops any data bound by
        // an earlier run.
        static_cast<lwprint::ReportSheet &>(m_filled) = sheet;
        m_filled.clearBinding();
        m_filled.calculateReport();
        m_preview->updatePreview();
        return;
    }
    mdlSystem::ProgressOn(QStringLiteral("正在加载报表数据，请稍侯！"));
    // BuildRptData returns true on every path, so this branch always runs. The final ProgressOff
    // closes whichever progress phase is still open.
    if (BuildRptData(0)) {
        mdlRpt::CalcRptUserValue(m_filled, mdicParms ? *mdicParms : RptParms());
        mdlSystem::ProgressValue(30);
        m_filled.calculateReport();
        mdlSystem::ProgressValue(50);
        mdlSystem::ProgressOff();
        mdlSystem::ProgressOn(QStringLiteral("正在设置报表格式，请稍候！"));
        // The status shows, in this order of priority: the template query's error, then fields
        // missing from the data, then the page count.
        if (!m_lastQueryError.isEmpty())
            m_status->setText(m_lastQueryError);
        else if (!m_filled.result().missingFields.isEmpty())
            m_status->setText(QStringLiteral("模板引用了数据中没有的字段：") + m_filled.result().missingFields.join(QStringLiteral("，")));
        else
            m_status->setText(QStringLiteral("共%1页").arg(m_filled.pageCount()));
        m_preview->updatePreview();
        // The dialog shares m_previewPrinter, paints through the same PaintRequested and deletes
        // itself on close.
        if (previewMode) {
            auto *dlg = new QPrintPreviewDialog(m_previewPrinter, this);
            dlg->setAttribute(Qt::WA_DeleteOnClose);
            dlg->setWindowTitle(gSoftBrand + QStringLiteral("打印预览"));
            connect(dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { PaintRequested(p); });
            dlg->open();
        }
        mdlSystem::ProgressValue(100);
    }
    mdlSystem::ProgressOff();
}

QString frmPreview::ProposedOutputPath(const QString &ext) const
{
    // The document's own title names the file; the template's name only when it has none. Output goes
    // among the user's documents, not into the program's template folder.
    QString base = mdicParms ? mdicParms->value(QStringLiteral("rpttitle")).trimmed() : QString();
    if (base.isEmpty())
        base = mstrTitle.trimmed();
    if (base.isEmpty())
        base = QFileInfo(mstrFileName).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("报表");
    // Characters that file names cannot hold become "_". For example, the title "Sales: Q1/East"
    // becomes "Sales_ Q1_East.pdf".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\r\\n\\t]"));
    base.replace(unsafe, QStringLiteral("_"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the platform reports no usable documents folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(base + QLatin1Char('.') + ext);
}

bool frmPreview::IsTemplateFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0;
}

QString frmPreview::MergeText(const QString &text)
{
    return lwprint::mergeText(text);
}

// The kind of template is chosen by the text of cell (1,1): 1001 or 1003 runs the template's own
// query, 1000 copies the source grid, and anything else binds the caller's record sets.
bool frmPreview::BuildRptData(int)
{
    // The preview fills a copy: the template stays as designed and a second build starts afresh.
    static_cast<lwprint::ReportSheet &>(m_filled) = static_cast<const lwprint::ReportSheet &>(m_rpt);
    m_filled.clearBinding();
    const QString code = m_filled.getCellText(1, 1);
    m_lastQueryError.clear();
    if (code == QLatin1String("1001") || code == QLatin1String("1003")) {
        // These templates take no data from the caller; their own query, when they have one, fills
        // the detail zone from the account set.
        const QString sql = m_filled.dataQuery();
        if (sql.isEmpty())
            return true;
        std::shared_ptr<Quarrydb11> db = QueryDatabase();
        std::shared_ptr<lwprint::BoundTable> table;
        if (!db)
            m_lastQueryError = QStringLiteral("账套没有打开，无法执行模板的查询");
        else
            table = lwprint::runSheetQuery(*db, sql, &m_lastQueryError);
        // A failed or refused query is logged and kept for the status line. No table is bound, and
        // the template previews without rows.
        if (!table) {
            mdlFile::SaveErrorLog(this, QStringLiteral("BuildRptData"), mstrFileName, m_lastQueryError);
            return true;   // the template still previews, without rows
        }
        m_filled.bindTables(nullptr, table);
        return true;
    }
    if (code == QLatin1String("1000")) {
        BuildRptDataFromGrid(mgrdSource);
        return true;
    }
    BindRptRecordsets();
    return true;
}

// A database set through SetQueryDatabase wins. Otherwise the global connection is used while an
// account set is open, else null.
std::shared_ptr<Quarrydb11> frmPreview::QueryDatabase() const
{
    if (m_queryDb)
        return m_queryDb;
    return mdlAccountDb::IsAccountOpen() ? gDbAdo : nullptr;
}

void frmPreview::BindRptRecordsets()
{
    // Snapshots from SetTables take precedence; record sets are snapshotted only when no table was
    // given.
    std::shared_ptr<const lwprint::BoundTable> main = m_tableMain, sub = m_tableSub;
    if (!main && mrsMain)
        main = lwprint::snapshotRecordset(*mrsMain);
    if (!sub && mrsSub)
        sub = lwprint::snapshotRecordset(*mrsSub);
    // The main table is bound only for a master-detail template (cell (1,1) = 1) that has main
    // data. Otherwise only the detail table is bound.
    if (int(m_filled.getCellValue(1, 1)) != 1 || !main)
        m_filled.bindTables(nullptr, sub);
    else
        m_filled.bindTables(main, sub);
}

bool frmPreview::BuildRptDataFromGrid(lw::ui::FlexGrid *grid)
{
    // Returns false for no grid, including one already destroyed through the QPointer, and for an
    // empty grid. BuildRptData does not check this result.
    if (!grid)
        return false;
    mdlSystem::ProgressOn(QStringLiteral("开始从网格导入数据"));
    bool ok = false;
    if (grid->rows() > 0) {
        // The window's title goes into the parameters as "rpttitle", creating the dictionary when
        // there is none, so grid reports carry it.
        if (!mstrTitle.isEmpty()) {
            if (!mdicParms)
                mdicParms = std::make_shared<RptParms>();
            mdicParms->insert(QStringLiteral("rpttitle"), mstrTitle);
        }
        ok = lwprint::copyGridToSheet(m_filled, *grid, [](int p) { mdlSystem::ProgressValue(p); });
    }
    mdlSystem::ProgressOff();
    return ok;
}

void frmPreview::PaintRequested(QPrinter *printer)
{
    if (!m_filled.isCalculated())
        return;
    QString error;
    // Any error text from painting stays local; the preview draws what it can.
    lwprint::printReport(m_filled.result(), m_filled.layout(), *printer, &error);
}

bool frmPreview::sendJob(const lwprint::PrintTarget &target)
{
    m_lastPrintError.clear();
    // Calculates on demand, so printing works even when the window was never shown.
    if (!m_filled.isCalculated())
        PrintPreviewEx(false, 0);
    // A failure is shown and kept for LastPrintError. Only successful targets are appended to
    // m_jobs.
    if (!lwprint::printTo(m_filled, target)) {
        m_lastPrintError = m_filled.outputError();
        lw::MsgBox(m_lastPrintError, lw::vbExclamation);
        return false;
    }
    m_jobs.append(target);
    m_status->setText(target.pdfPath.isEmpty() ? QStringLiteral("已发送到打印机【%1】").arg(target.printerName)
                                               : QStringLiteral("已保存为【%1】").arg(target.pdfPath));
    return true;
}

bool frmPreview::PrintWithDialog()
{
    lw::PrintSettings initial;
    // Starts from the program's current printer and falls back to the system default when none is
    // set.
    initial.printerName = clsPrint::Instance().CurrentTarget().printerName;
    if (initial.printerName.isEmpty())
        initial.printerName = lwprint::systemDefaultPrinter();
    initial.maxPage = m_filled.pageCount();
    const auto chosen = lw::AskPrintSettings(QStringLiteral("打印"), initial);
    if (!chosen)
        return false;
    lwprint::PrintTarget t;
    t.printerName = chosen->printerName;
    // A non-empty output file from the dialog becomes pdfPath, and the status then reports a saved
    // file instead of a printer.
    t.pdfPath = chosen->outputFile;
    t.copies = chosen->copies;
    t.fromPage = chosen->fromPage;
    t.toPage = chosen->toPage;
    return sendJob(t);
}

bool frmPreview::PrintDirect()
{
    return sendJob(clsPrint::Instance().CurrentTarget());
}

bool frmPreview::SaveAsPdf(const QString &path)
{
    QString target = path;
    // Without a path the user is asked, starting at ProposedOutputPath; cancelling returns false.
    // The target carries no printer name, only pdfPath.
    if (target.isEmpty()) {
        target = lw::GetSaveFileName(QStringLiteral("保存为PDF"), QStringLiteral("PDF文件|*.pdf"),
                                     ProposedOutputPath(QStringLiteral("pdf")), QStringLiteral("pdf"));
        if (target.isEmpty())
            return false;
    }
    lwprint::PrintTarget t;
    t.pdfPath = target;
    return sendJob(t);
}

bool frmPreview::ExportExcel(const QString &path)
{
    if (!m_filled.isCalculated())
        PrintPreviewEx(false, 0);
    // On failure the reason stays in m_filled.outputError() for the caller's message, as the
    // export action uses it.
    if (!m_filled.exportExcelFile(path)) {
        mdlFile::SaveErrorLog(previewSource("ExcelRpt"), QStringLiteral("ExportExcelFile"), path, m_filled.outputError());
        return false;
    }
    return true;
}

bool frmPreview::PageSetup()
{
    // Reads and edits the template's page settings, not m_filled's. BuildRptData copies m_rpt, so
    // the next preview picks up the change.
    const lwprint::PageSetup &pg = m_rpt.page();
    lw::PrintSettings s;
    s.paper = pg.paper;
    s.orientation = pg.orientation;
    s.marginLeft = pg.marginLeft;
    s.marginTop = pg.marginTop;
    s.marginRight = pg.marginRight;
    s.marginBottom = pg.marginBottom;
    const auto chosen = lw::AskPageSetup(QStringLiteral("页面设置"), s);
    if (!chosen)
        return false;
    lwprint::PageSetup &out = m_rpt.pageSetup();
    // A negative paper value from the dialog keeps the current paper.
    if (chosen->paper >= 0)
        out.paper = chosen->paper;
    out.orientation = chosen->orientation;
    out.marginLeft = chosen->marginLeft;
    out.marginTop = chosen->marginTop;
    out.marginRight = chosen->marginRight;
    out.marginBottom = chosen->marginBottom;
    mbDesignChanged = true;
    // In the preview the pages are rebuilt at once; in the designer the change waits for the next
    // switch.
    if (CurrentView() == 0)
        PrintPreviewEx(false, 0);
    return true;
}

int frmPreview::CurrentView() const
{
    return m_tabs->currentIndex();
}

void frmPreview::SwitchView(int view)
{
    m_tabs->setCurrentIndex(view);
}

void frmPreview::onTabChanged(int index)
{
    // currentChanged reports only the new index, so m_shownTab keeps the tab that was shown
    // before.
    const int old = m_shownTab;
    m_shownTab = index;
    if (old == index || mstrFileName.isEmpty())
        return;
    // When leaving the designer with unsaved edits, Yes saves the file and refreshes the snapshot.
    // A failed save is shown and returns before the bars and preview are switched. No reverts
    // m_rpt to the snapshot.
    if (mbDesignChanged && old == 1 && m_rpt.isModified()) {
        if (lw::MsgBox(QStringLiteral("报表已经修改,是否保存更改?"), lw::vbYesNo | lw::vbQuestion) == lw::vbYes) {
            if (!m_rpt.saveTemplateFile(mstrFileName)) {
                mdlFile::SaveErrorLog(this, QStringLiteral("tabRpt_Switch"), QString(), m_rpt.lastError());
                lw::MsgBox(m_rpt.lastError(), lw::vbExclamation);
                return;
            }
            m_rpt.saveToBuffer(mvRptBuf);
            mbDesignChanged = false;
        } else if (!mvRptBuf.isEmpty()) {
            m_rpt.loadFromBuffer(mvRptBuf);
            RefreshDesign();
        }
    }
    AdjustRptChange(index);
    PrintPreviewEx(false, index, 0);
}

void frmPreview::chkMainSub_Click()
{
    // The warning appears only once the template is loaded.
    if (mlngLoaded == 1)
        lw::MsgBox(QStringLiteral("对于一般的打印单个出库单，入库单等应设置为主从报表，就是一条主表记录和一个从表记录，切勿随意更改！"),
                   lw::vbExclamation);
    // Writes 1 or 0 into cell (1,1), the same cell that BindRptRecordsets tests.
    m_rpt.setRangeValue(1, 1, 1, 1, m_chkMainSub->isChecked() ? 1 : 0);
    mbDesignChanged = true;
    RefreshDesign();
}

void frmPreview::RefreshDesign()
{
    // The selection outlives the reload, so that the next command acts on the same cells.
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    const bool had = SelectionRange(r1, c1, r2, c2);
    m_model->reload();
    lwreports::applySheetLayout(m_design, m_rpt);
    // The selection is restored only when its top-left cell still exists, with the bottom-right
    // corner clipped to the sheet. For example, rows 3–12 on a sheet now 10 rows long become rows
    // 3–10.
    if (had && m_rpt.isValid(r1, c1))
        SelectRange(r1, c1, std::min(r2, m_rpt.getRowCount()), std::min(c2, m_rpt.getColCount()));
    // Called even when nothing was restored, so the buttons, font boxes and wrap tick follow the
    // reloaded cells.
    SelectionChanged();
}
