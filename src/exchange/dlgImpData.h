#pragma once
// dlgImpData ("导入记录"): the import dialog shared by every import command. The user picks the kind of
// source (an Excel workbook, a database file, a CSV file), the file and, for a workbook or a database
// file, one sheet or table; the preview grid shows it with the mapping row below the header, in which each
// source column is given a target field of the caller's grid type (columns whose title equals a field's
// caption are mapped at once). "导入" checks the preview and hands it to the record writer, the
// property-row writer or the goods-line copy into the caller's grid, then shows the new rows in the
// caller's grid and says what was imported. The window stays open for the next file.
//
// One window serves one import at a time: a second import command re-initialises it for its caller, and
// while a run is writing every import command (and the dialog's own) is refused.
//
// Threading: UI thread. Errors: unreadable sources, an empty preview, no mapped column and a failed run
// are told to the user; a failed run keeps nothing; nothing throws.
#include "lists/CalcParmDic.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QAction;
namespace lw::ui {
class FlexGrid;
}

class dlgImpData : public QDialog {
    Q_OBJECT
public:
    explicit dlgImpData(QWidget *parent = nullptr);
    ~dlgImpData() override;

    // The shared window (nullptr when none is open).
    static dlgImpData *Shared();
    static dlgImpData *SharedOrNew(QWidget *parent);
    // Whether a run is writing now.
    static bool Running();

    void Init(QWidget *frmP, int lngParentID, int lngGridType, const QString &strTableGroup, const QString &strTable,
              lw::ui::FlexGrid *grid, const QString &strCaption, int lImpType);
    void InitEx(QWidget *frmP, lw::ui::FlexGrid *grid, int lngGridType, const QString &strTable, int lObjID,
                const QString &strField);
    // A code list shown as a tree: the entries go in with ObjID the list's id `listId` (top level).
    void InitTree(QWidget *frmP, QWidget *tree, int lngGridType, const QString &strTable, int listId);

    // Opens the file in txtFile: lMode 1 reads a workbook's first sheet with the title row matched and removed.
    void LoadImpFile(int lMode);
    // Reads a sheet or table of the open file into the preview.
    bool FillTable(const QString &sTable);
    bool FillTableEx(int iSheetNumber, const QString &strFile);
    // Automatic matching of the preview's columns to the fields; lMode 1 also removes the sheet's title row.
    void ProcAutoMatch(int lMode);
    // Every data column's key from its header text.
    void ProcSetColKey();
    // The import command; true when rows were written.
    bool ProcImpData();
    void ProcCancel();
    void tbrTop_ButtonClick(const QString &key);

    // ---- state (also for tests)
    int ModalResult = 2;
    bool mbInseting = false;
    int mlngGridType = 0;
    int mlngGroupID = 0;
    int mlngParentID = 0;
    int mlngImpType = 0;
    int mbTreeMode = 0;
    int mlngObjID = 0;
    QString mstrTable;
    QString mstrTableGroup;
    QString mstrCaption;
    QString mstrField;
    QString mstrFieldList;
    CalcParmDic mdicField;
    QPointer<QWidget> mfrmParent;
    QPointer<lw::ui::FlexGrid> mgrdParent;
    // The outcome of the last run (for tests and the closing message).
    QString mLastSummary;
    int mLastImported = 0;

    QRadioButton *optDbType[3] = {};
    QLineEdit *txtFile = nullptr;
    QComboBox *cmbSheet = nullptr;
    lw::ui::FlexGrid *grdTbl = nullptr;
    QLabel *lblGroup = nullptr;
    QComboBox *cmbGroup = nullptr;
    QCheckBox *chkAutoGroup = nullptr;
    QCheckBox *chkCheck = nullptr;
    QCheckBox *chkCheckName = nullptr;
    QCheckBox *chkCodeAuto = nullptr;
    QCheckBox *chkDftDate = nullptr;
    QCheckBox *chkImpCol = nullptr;
    QCheckBox *chkImpRowPos = nullptr;
    QRadioButton *optRang[2] = {};
    QAction *actImport = nullptr;

    // Escape: a loaded preview is thrown away only when the user says so.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The writers of one run: records (also a code list shown as a tree) and property rows.
    bool importLines();
    bool ProcInsDataEx(const QList<int> &rows, const CalcParmDic &groups);
    bool ProcImpProp(const QList<int> &rows);
    bool runWriter(const QList<int> &rows, const CalcParmDic *groups);
    // The sheet names through the workbook class, when the file's own list gave none.
    QStringList sheetsByWorkbook(const QString &path);
    void initCommon(int lngGridType, bool withNone);
    void loadGroups();
    void saveSettings();
    void cmdBrow_Click();
    void cmbSheet_Click();
    int dbType() const;
    // The reading of a source, the file's and its sheet's.
    void loadImpFileNow(int lMode);
    bool loadCsv(const QString &path, int encoding);
    // A refused or empty source leaves no preview of an earlier file behind.
    void refuseSource(const QString &why);
    // After a reader: false (and the source refused) when it gave no source column.
    bool previewHasColumns();
    // The fields the entry form of the grid type will not save empty.
    QList<QPair<QString, QString>> requiredFields() const;
    // Whether the list's entry form refuses a name that another record has.
    bool namesAreUnique() const;
    QString barCodeFormat() const;
    // Runs one command of the window; an error in it is logged and told, never ends the program.
    bool guarded(const char *procedure, bool clearOnError, const std::function<void()> &fn);
    bool m_loadingSheets = false;
    // Every row of the loaded file is written: closing the window then throws nothing away.
    bool m_loadImported = false;
    // The separator of the CSV file's fields (a comma unless the user took the one its lines use).
    QChar m_csvSeparator = u',';
};
