#pragma once
// Asks for a code ("代号") and a name ("名称"): group maintenance ("分组维护"), the account-set wizard and
// the project database name. The caller calls Init, shows the dialog modally and reads Modal (1 OK,
// 2 cancelled), mstrCode and mstrName (trimmed). The placement is kept under the form's name.
// Threading: UI thread only. Errors: a name that is empty or only blanks is refused with
// "名称不能为空!" and the dialog stays open; the code may be empty.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lwfields {

class dlgInputDB : public QDialog {
    Q_OBJECT
public:
    explicit dlgInputDB(QWidget *parent = nullptr);

    int Modal = 0;
    QString mstrName;
    QString mstrCode;

    void Init(const QString &caption, const QString &code, const QString &name);
    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit *txtCode = nullptr;
    QLineEdit *txtName = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void done(int result) override;

private:
    QString m_caption;
};

} // namespace lwfields
