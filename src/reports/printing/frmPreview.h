#pragma once
// frmPreview: the one window through which the program previews, prints, saves as PDF, exports to
// Excel and designs its print templates. View 0 is the preview of the filled report (Qt's print
// preview widget over the shared page painter), view 1 the template designer.
//
// Role: callers use the shared instance in this order: Init, then SetDirectToPrint or SetExportExcel
//       when they print at once or export, then SetParms, then Show. Loading opens the template
//       (OpenRptFile), fills a copy of it with the caller's record sets or grid (BuildRptData; the
//       template and the caller's data are never changed by a preview), puts in the parameters and
//       shows the view. Print goes through the print dialog of the dialog hub to the printer chosen
//       for the job; "保存为PDF" writes the same pages to a PDF file.
// Threading: UI thread. Errors: failures are logged with mdlFile::SaveErrorLog; a missing template,
//       a failed export, a printer that cannot print and an unwritable PDF are told to the user.
#include "platform/print/PrintTarget.h"
#include "platform/print/ReportControl.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QImage>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QTabWidget;
class QTableView;
class QToolBar;
class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace lwreports {
class SheetDesignModel;
class dlgSheetQuery;
struct SheetFieldChoice;
}
class QMenu;
class Quarrydb11;

using RptParms = QHash<QString, QString>;

class frmPreview : public QWidget {
public:
    explicit frmPreview(QWidget *parent = nullptr);
    ~frmPreview() override;

    // The shared instance (created on first use, owned by the program).
    static frmPreview &Shared();
    static bool HasShared();

    QByteArray mvRptBuf;

    void Init(int lPriViewType, const QString &sFileName, const QString &sDBSource,
              std::shared_ptr<Recordset> rs, std::shared_ptr<Recordset> rsSub);
    void SetDirectToPrint(int lDirectToPrint) { mlngDirectToPrint = lDirectToPrint; }
    void SetExportExcel(int lngExportExcel, const QString &strExcelFile);
    void AddParm(const QString &sKey, const QString &sValue);
    // The dictionary object itself is kept (the window adds "rpttitle" to it for grid templates).
    void SetParms(std::shared_ptr<RptParms> dicParms, const QString &strTitle, lw::ui::FlexGrid *grid);
    void SetFileName(const QString &sFileName) { mstrFileName = sFileName; }
    // A picture (a chart) printed instead of a template, fitted to the page.
    void SetPrintPicture(const QImage &picture);
    // Binds data handed over directly (record-set snapshots), as the callers without a record set do.
    void SetTables(std::shared_ptr<const lwprint::BoundTable> main, std::shared_ptr<const lwprint::BoundTable> sub);

    // Loads the window (opens the template and builds its view) and shows it. Modal for the callers
    // that wait for it.
    void Show(bool modal = false);
    bool OpenRptFile(const QString &sFileName, int &lOpentype, bool bReOpenFile = false);
    void PrintPreviewEx(bool previewMode, int lOpentype, int unused = 0);
    static QString MergeText(const QString &text);
    // A template file of our own (".tab" in any capitals); a workbook opened as a template is not one.
    static bool IsTemplateFile(const QString &path);
    // Where the save dialogs of PDF and Excel output start: the document's title in the user's documents.
    QString ProposedOutputPath(const QString &ext) const;

    bool BuildRptData(int view);
    // The account set the template's own query runs on (templates of kind 1001 and 1003): the one set
    // here, else the open account set. The query's failure or refusal is kept and shown in the status.
    void SetQueryDatabase(std::shared_ptr<Quarrydb11> db) { m_queryDb = std::move(db); }
    std::shared_ptr<Quarrydb11> QueryDatabase() const;
    QString LastQueryError() const { return m_lastQueryError; }
    // Opens the designer's database wizard (window-modal, deleted on close): the query the user confirms
    // becomes the template's own query, marked as a design change.
    lwreports::dlgSheetQuery *DatabaseWizard();
    void BindRptRecordsets();
    bool BuildRptDataFromGrid(lw::ui::FlexGrid *grid);

    // Print through the print dialog (printer, copies, page range); false when cancelled or failed.
    bool PrintWithDialog();
    // Print without a dialog to the printer chosen for the program's next job.
    bool PrintDirect();
    bool SaveAsPdf(const QString &path = QString());
    bool ExportExcel(const QString &path);
    bool PageSetup();

    // The template being shown or designed, and the filled copy that the preview draws.
    lwprint::ReportControl &ExcelRpt() { return m_rpt; }
    const lwprint::ReportControl &Filled() const { return m_filled; }
    int CurrentView() const;
    void SwitchView(int view);   // the tab switch
    bool DesignChanged() const { return mbDesignChanged; }
    void SetDesignChanged(bool changed) { mbDesignChanged = changed; }
    QString FileName() const { return mstrFileName; }
    QString LastPrintError() const { return m_lastPrintError; }
    // Where the last jobs went (printer name or PDF path), for the status line and the tests.
    const QList<lwprint::PrintTarget> &Jobs() const { return m_jobs; }
    void RefreshDesign();

    QTabWidget *tabRpt() const { return m_tabs; }
    QCheckBox *chkMainSub() const { return m_chkMainSub; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    QTableView *designView() const { return m_design; }

    // The designer's commands by the keys of their tool-bar buttons ("Bold", "DrawLine" with the item of
    // its list, "SetPageFooterRows" ...); false when the command did nothing.
    bool DesignCommand(const QString &key, int item = -1);
    // The designer's selection (first and last row and column, from 1); false without one.
    bool SelectionRange(int &r1, int &c1, int &r2, int &c2) const;
    void SelectRange(int r1, int c1, int r2, int c2);
    void ApplyFont(const QString &family, double points);
    QComboBox *cmbLineStyle() const { return m_cmbLineStyle; }
    QComboBox *cmbFontName() const { return m_cmbFontName; }
    QComboBox *cmbFontSize() const { return m_cmbFontSize; }
    // The tool-bar button of a designer key ("Bold", "insert cell" ...), nullptr when there is none.
    QAction *DesignAction(const QString &key) const { return m_keyActions.value(key); }

    // The sheet's context menu in the designer: the sheet's own clipboard and cell entries, then the
    // window's items. An item's script is the designer key that it runs; kind 1 a command, 2 a check
    // item, 3 a separator.
    struct PopupItem {
        QString caption;
        QString script;
        int kind = 1;
        bool checked = false;
    };
    void BeginCustomMenu(const QString &name, int firstId, int lastId);
    void AddPopupMenuItem(const QString &caption, const QString &script, int kind, bool checked);
    void RemovePopupMenuItem(const QString &caption);
    const QList<PopupItem> &PopupItems() const { return m_popupItems; }
    // The menu as it is shown at a right click (the caller owns it).
    QMenu *BuildContextMenu();
    // The current cell changed: the buttons and font boxes show its format and the wrap item its tick.
    void SelectionChanged();
    // The fields the template's data offer to the data wizard: of the main record (main) or of the
    // detail records, the caller's data first, then those the template already names.
    QStringList TemplateFields(bool main) const;
    // The cell text of a data-wizard choice, or empty with the reason.
    QString FieldCellText(const lwreports::SheetFieldChoice &choice, QString *error) const;

    // The shared routine of the preview and of the preview dialog: paints every page on the printer.
    void PaintRequested(QPrinter *printer);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormLoad();
    void BuildDesignBars();
    void AdjustRptChange(int view);
    void chkMainSub_Click();
    void ApplyCellFont(const lwprint::SheetFont &font);
    void GrowRowsForFont(int r1, int r2, double points);
    void onTabChanged(int index);
    bool sendJob(const lwprint::PrintTarget &target);

    lwprint::ReportControl m_rpt;      // the template (design view)
    lwprint::ReportControl m_filled;   // the copy filled for the preview
    QString mstrTitle;
    QString mstrFileName;
    int mlngViewType = 0;
    bool mbDesignChanged = false;
    std::shared_ptr<Recordset> mrsMain, mrsSub;
    std::shared_ptr<Quarrydb11> m_queryDb;
    QString m_lastQueryError;
    std::shared_ptr<const lwprint::BoundTable> m_tableMain, m_tableSub;
    QString mstrDBSource;
    std::shared_ptr<RptParms> mdicParms;
    int mlngExportExcel = 0;
    QString mstrExcelFile;
    QPointer<lw::ui::FlexGrid> mgrdSource;
    int mlngDirectToPrint = 0;
    bool mbPrintPicture = false;
    QByteArray m_picturePng;
    QSize m_pictureSize;
    int mlngLoaded = 0;
    int m_shownTab = 0;
    bool m_switching = false;
    QString m_lastPrintError;
    QList<lwprint::PrintTarget> m_jobs;

    QTabWidget *m_tabs = nullptr;
    QCheckBox *m_chkMainSub = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
    QPrinter *m_previewPrinter = nullptr;
    QTableView *m_design = nullptr;
    lwreports::SheetDesignModel *m_model = nullptr;
    QToolBar *m_tbPreview = nullptr;
    QToolBar *m_tbDesign = nullptr;      // tbToolBar
    QToolBar *m_tbRptEx = nullptr;
    QToolBar *m_tbToolBarEx = nullptr;
    QComboBox *m_cmbLineStyle = nullptr;
    QComboBox *m_cmbFontName = nullptr;
    QComboBox *m_cmbFontSize = nullptr;
    QLabel *m_status = nullptr;
    QHash<QString, QAction *> m_keyActions;
    QString m_menuName;
    QList<PopupItem> m_popupItems;
    bool m_menuAdded = false;
};
