#pragma once
// dlgExport ("导出向导"): where an export goes: the kind of file (an Excel workbook, a SQLite database file,
// comma-separated text), the folder (a list of the last eight, remembered) and the file name. The dialog
// writes nothing; it checks the name, asks before an existing file is replaced and remembers the folder
// list, the chosen folder (ImpExpcmbFilePath) and the kind (ExportType). The caller calls Init, shows it
// modally, reads the results when mRet is 1 and deletes it.
//
// Threading: UI thread. Errors: an empty name, no kind chosen or a file not to be replaced keep the
// dialog open with its message; nothing throws.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class dlgExport : public QDialog {
    Q_OBJECT
public:
    explicit dlgExport(QWidget *parent = nullptr);

    // mode 1 is the export; the caption is the stem of the suggested name.
    void Init(int mode, QWidget *caller, const QString &caption);

    int mRet = 0;              // 1 OK, 2 Cancel, 0 closed otherwise
    int mlngExportType = 0;    // 0 Excel, 1 database file, 2 CSV
    QString mstrFileName;      // as typed
    QString mstrPath;          // the folder
    int mlImpExpType = 0;
    int mlRangType = 0;
    // The full name of the target OK accepted (folder, base name and the kind's extension).
    QString TargetPath() const;
    bool TidyExcel() const;

    QListWidget *lstType = nullptr;
    QPlainTextEdit *lblNote = nullptr;
    QCheckBox *chkExcelType = nullptr;
    QComboBox *cmbFilePath = nullptr;
    QLineEdit *txtFileName = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdBrowse_Click();
    void cmdOpen_Click();
    void lstType_Click();

private:
    QLabel *lblType = nullptr;
    QString m_caption;
    QWidget *m_caller = nullptr;
};
