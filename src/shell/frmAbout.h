#pragma once
// frmAbout: the about box: caption "关于 " + the application title, the version ("版本：x.y.z "), the
// support line from kvsys.ini, the product picture and a legal notice; "关闭" closes it.
// Threading: UI thread. Errors: none.
#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    void Form_Load();
    int ShowModal();
    void cmdClose_Click();

    QLabel *lblVersion = nullptr;
    QLabel *lblTelePhone = nullptr;
    QLabel *picSoft = nullptr;
    QLabel *lblNotice = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    void done(int r) override;
};
