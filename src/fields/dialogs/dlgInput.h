#pragma once
// The general input dialog: one modal window that asks for one thing by mode (a password, a user and
// password, a shift time, a field and a value for a batch change, fields to export, a billing method,
// a review opinion, an approval flow, a permission template, ticked entries of a list). The mode
// decides title, prompt, which controls show and what they hold; the dialog checks nothing the user
// enters. The caller reads mRet (1 OK, 2 Cancel) and then the dialog's controls, and closes it.
// The field list's last choice is remembered per grid type (setting dlgInputcmbField<gridtype>); each
// mode keeps its own window placement (dlgInputdlgInput<mode>).
// Threading: UI thread only. Errors: lists that cannot be filled stay empty (logged by their fillers);
// the dialog shows no message of its own.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Quarrydb11;

namespace lwfields {

class dlgInput : public QDialog {
    Q_OBJECT
public:
    explicit dlgInput(QWidget *parent = nullptr);
    ~dlgInput() override;

    int mRet = 0;

    void SetGridType(int gridType) { m_gridType = gridType; }
    void Init(int mode, const QString &message = QString(), const QString &groupTable = QString());
    void LoadEx(int mode);
    void RegLoadCmbField();

    // Field-list choice in modes 3 and 9: fills the value list from the chosen key.
    void cmbField_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    int mode() const { return m_mode; }
    int gridType() const { return m_gridType; }
    QString fieldSettingName() const;

    QLabel *lblInput = nullptr;
    QComboBox *cmbField = nullptr;
    QLineEdit *txtEdit = nullptr;
    QComboBox *cmbEdit = nullptr;
    QListWidget *lstBox = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The keys ticked in lstBox (text before the first "|"), and their item numbers.
    QStringList CheckedKeys() const;
    QList<qint64> CheckedIds() const;
    // The item number (row id) of cmbEdit's chosen item, 0 when none is chosen.
    qint64 EditItemId() const;

    void done(int result) override;

private:
    void place(QWidget *w, int left, int top, int width, int height);
    void applyListLayout();
    void fillChecks(const QString &sql, bool fromSys, bool gridColumns);
    void fillFlows();
    int m_mode = 0;
    QString m_message;
    QString m_groupTable;
    int m_gridType = 0;
    bool m_placementLoaded = false;
};

// Whether a flow's user list (names separated by commas) names the user as a whole name, or
// everybody ("[所有人]").
bool FlowListNamesUser(const QString &userListPerm, const QString &userName);

// The approval flows of record type `gridType` that `userName` may start, in the order users choose among
// them (StepS, then ID); empty when there is none. A read that fails is logged and sets *ok false.
struct FlowChoice {
    qint64 id = 0;
    QString name;
};
QList<FlowChoice> FlowsOpenToUser(Quarrydb11 &db, int gridType, const QString &userName, bool *ok = nullptr);

} // namespace lwfields
