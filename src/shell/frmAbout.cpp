/*
 * Builds the about dialog's widgets and fixed-size layout in the constructor; Form_Load fills the
 * texts that depend on the running program. ShowModal runs Form_Load and then exec, and done
 * stores the window placement however the dialog ends.
 */
#include "shell/frmAbout.h"

#include "core/mdlRegPos.h"
#include "shell/mdlIcons.h"
#include "shell/mdlShellTools.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSystemIni.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    picSoft = new QLabel(this);
    picSoft->setObjectName(QStringLiteral("picSoft"));
    // The product picture is the "Equip" icon drawn at 64 by 64 pixels.
    picSoft->setPixmap(lwshell::IconForKey(QStringLiteral("Equip")).pixmap(64, 64));
    auto *title = new QLabel(mdlSoftParm::AppTitle(), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    // The title font is one and a half times the label's default size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblTelePhone = new QLabel(this);
    lblTelePhone->setObjectName(QStringLiteral("lblTelePhone"));
    lblNotice = new QLabel(QStringLiteral("本软件受著作权法保护。未经 Korvane软件 书面许可，不得复制、修改或分发本软件的全部或部分内容。"),
                           this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    lblNotice->setStyleSheet(QStringLiteral("color: #555;"));
    cmdClose = new QPushButton(QStringLiteral("关闭"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &frmAbout::cmdClose_Click);

    auto *text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(lblVersion);
    text->addWidget(lblTelePhone);
    auto *top = new QHBoxLayout;
    top->addWidget(picSoft, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto *frame = new QVBoxLayout(this);
    frame->addLayout(top);
    frame->addSpacing(8);
    frame->addWidget(lblNotice);
    frame->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized. The notice's fixed 400-pixel width
    // gives its word wrap a width to break at.
    frame->setSizeConstraint(QLayout::SetFixedSize);
    lblNotice->setFixedWidth(400);
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("关于 ") + mdlSoftParm::AppTitle());
    // The version is shown after its label, followed by a trailing space.
    lblVersion->setText(QStringLiteral("版本：") + mdlSoftParm::VersionText() + QLatin1Char(' '));
    picSoft->show();
    lblTelePhone->setText(lwshell::AboutContactText());
    mdlReg::LoadFormPos(this);
}

int frmAbout::ShowModal()
{
    // The texts are filled just before the dialog shows, so every ShowModal call reads current
    // values.
    Form_Load();
    return exec();
}

void frmAbout::cmdClose_Click()
{
    accept();
}

void frmAbout::done(int r)
{
    // Accept, reject and Escape all pass through done, so the placement is stored before the
    // dialog closes.
    mdlReg::SaveFormPos(this);
    QDialog::done(r);
}
