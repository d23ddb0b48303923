#pragma once
// frmSplash: the start-up picture shown while the start-up chain runs: the company name, the application
// title, the version and "系统正在初始化，请稍候...". A double click on the picture closes it early.
// frmAbout: the about box ("关于 " + title) with the version, the support numbers and a legal notice.
// Threading: UI thread. Errors: the splash's load passes over every failing step.
#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    void Form_Load();
    void imgSplash_DblClick();

    QLabel *lblSoftCorp = nullptr;
    QLabel *lblTilte = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *imgSplash = nullptr;
    QWidget *picSplash = nullptr;

    // "版本：" + version.
    static QString VersionLabel();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
