#pragma once
// dlgSysSet: 系统选项, the administrator's options of the installation in one modeless window: a tree of
// pages on the left ("0K" 常规选项: "01K" 进销存设置, "02K" 文件设置, "03K" 颜色设置, "04K" 操作设置; "1K" 高级选项:
// "07K" 版本设置, "08K" 打印设置 for product codes 21 and 22 only), the page on the right, and 应用 / 确定 /
// 取消. A page is shown by the tree alone; its container page is the number of its key's leading digits
// minus one. The page last shown is remembered as the setting "SysKey".
// Values: program settings (kvcfg.ini or the registry stand-in, read back into memory by LoadSysSetting),
// system parameters (Pub_ParmSet of the account set, read back by LoadPubParmSet), the connection of
// kvsys.ini (the version page) and the colour table.
// Apply writes, in this order: the connection texts; the program settings of every page in one checked
// write (all or none); the colour table; the group printers (product 22); the parameters, in their fixed
// order, in one transaction; then reads settings and parameters back. What cannot be stored is named in a
// message, the dialog stays open, and nothing of that store is half-written.
// A load that stops early (a stored value that names no option, a failing read) says what failed and keeps
// 应用 and 确定 disabled, so that designed defaults never overwrite stored values; 取消 closes.
// Other subsystems add pages through AddPageProvider (the hospitality billing page).
//
// Threading: UI thread. Errors: shown as messages, logged (source the dialog).
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class dlgSysSetVersionPage;

namespace lw {
class KeyedTree;
}
namespace lw::ui {
class FlexGrid;
}

// A page another subsystem adds to the dialog.
class dlgSysSetPage {
public:
    virtual ~dlgSysSetPage() = default;
    // The page's key in the form "NNK" (the container page is NN - 1) and its tree caption.
    virtual QString pageKey() const = 0;
    virtual QString caption() const = 0;
    virtual QWidget *widget() = 0;
    // Fills the page; false with `why` when a value could not be read.
    virtual bool load(QString *why) = 0;
    // Adds the program settings the page stores to `settings` (written with the others, all or none).
    virtual void collectSettings(QList<QPair<QString, QVariant>> &settings) = 0;
    // Writes the page's parameters inside the dialog's parameter transaction; false with `why` on failure.
    virtual bool saveParms(QString *why) = 0;
};

class dlgSysSet : public QDialog {
    Q_OBJECT
public:
    using PageProvider = std::function<std::unique_ptr<dlgSysSetPage>(QWidget *parent)>;
    static void AddPageProvider(PageProvider provider);

    explicit dlgSysSet(QWidget *parent = nullptr);
    ~dlgSysSet() override;

    // The one open dialog, or nullptr.
    static dlgSysSet *OpenInstance();
    // Opens the single modeless dialog (or brings it forward) on `pageKey` (empty: the stored page).
    static void ShowSysSet(QWidget *owner, const QString &pageKey = QString());

    int ModalResult = 0;
    QString mstrCurSysKey;
    bool IsChangeColor = false;
    bool IsChangeGrid = false;
    bool IsChangeShow = false;
    bool IsChangeCmbList = false;

    // With a key: that page, stored as "SysKey" at once. Empty: the stored page.
    void Init(const QString &pageKey);
    void SetParm(const QVariant &unused, const QString &pageKey);

    // The load; false when the administrator rule refused (the dialog closes) — a stopped load is true
    // with LoadFailed() set.
    bool Form_Load();
    bool LoadFailed() const { return m_loadFailed; }
    QString LoadFailure() const { return m_loadFailure; }
    // Fills every page; false (with the reason) when a stored value names no option or a read failed.
    bool InitSetting(QString *why);
    // Apply; false with the reason when something could not be stored (what was stored before stays).
    bool Apply(QString *why);
    // Writes every page; the second half of Apply.
    bool SaveSysSetting(QString *why);
    // The parameters in their order, in one transaction; the dictionary read back after a rollback.
    bool SaveParmSetting(QString *why);
    // Shows the page of a node (a group node does nothing).
    void SelectPage(const QString &key);
    // The container page of a key ("07K" gives 6), -1 for a group or malformed key.
    static int PageIndexOfKey(const QString &key);

    // The controls, for tests and the pages.
    lw::KeyedTree *tvwNav = nullptr;
    QStackedWidget *tabMain = nullptr;
    QLabel *lblCaption = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    // 01K
    QHash<QString, QCheckBox *> chkParm; // by parameter code
    QCheckBox *chkAutoCKTip = nullptr;
    QLineEdit *txtAmountLen = nullptr;
    QLineEdit *txtMoneyLen = nullptr;
    QButtonGroup *optPriceCalc = nullptr;
    QLineEdit *txtCess = nullptr;
    QComboBox *cmbBarCodeMode = nullptr;
    // 02K
    lw::ui::FlexGrid *grdPath = nullptr;
    QCheckBox *chkUseServerShare = nullptr;
    QLineEdit *txtServerSharePath = nullptr;
    QCheckBox *chkFileSaveToDB = nullptr;
    // 03K
    QComboBox *cmbFontSize = nullptr;
    lw::ui::FlexGrid *grdColor = nullptr;
    QPushButton *cmdBackColor = nullptr;
    QPushButton *cmdResetColor = nullptr;
    // 04K
    QButtonGroup *optKeyEnter = nullptr;
    QCheckBox *chkKeyDownAppend = nullptr;
    QCheckBox *chkAutoLog = nullptr;
    QCheckBox *chkShowSysIcon = nullptr;
    QCheckBox *chkShowRemind = nullptr;
    QCheckBox *chkShowRemindMinutes = nullptr;
    QLineEdit *txtRemindMinutes = nullptr;
    QLineEdit *txtZDDays = nullptr;
    QLineEdit *txtWHDays = nullptr;
    QCheckBox *chkUseZRDaysLY = nullptr;
    QCheckBox *chkUseZRDaysWH = nullptr;
    QComboBox *cmbDftCK = nullptr;
    QComboBox *cmbCurDept = nullptr;
    QComboBox *cmbDftPriceType = nullptr;
    QCheckBox *chkAutoCKTip2 = nullptr;
    // 07K
    dlgSysSetVersionPage *pageVersion = nullptr;
    // 08K
    QCheckBox *chkPrintAfter = nullptr;
    QComboBox *cmbPrinterPre = nullptr;
    QComboBox *cmbPrinterAfter = nullptr;
    QGroupBox *fraPrintByType = nullptr;
    QCheckBox *chkPrintByType = nullptr;
    lw::ui::FlexGrid *grdGroupPrint = nullptr;

    // The folder choice of a row of the folder grid (the setting is stored at once). For the work folder the
    // account sets are found in the new folder, moved there at the next start, or a new set is chosen; the
    // administrator is asked which. False when the folder stays as it was.
    bool ChooseFolder(int row, const QString &folder);
    // A folder typed into a row: kept (and stored as a choice) when it is a full path that exists or can be
    // made; false with *why naming the row otherwise.
    bool TypedFolder(int row, const QString &typed, QString *why);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTrade(QWidget *page);
    void buildFiles(QWidget *page);
    void buildColors(QWidget *page);
    void buildOperation(QWidget *page);
    void buildPrinting(QWidget *page);
    void loadFolders();
    void loadGroupPrinters();
    bool saveGroupPrinters(QString *why);
    void collectSettings(QList<QPair<QString, QVariant>> &settings) const;
    void setLoadFailed(const QString &why);
    bool printPageBuilt() const;

    bool m_loadFailed = false;
    QString m_loadFailure;
    bool m_unloaded = false;
    std::vector<std::unique_ptr<dlgSysSetPage>> m_extraPages;
};
