/*
 * Asks for a code and a name in a fixed-size window whose controls are placed in twips and
 * converted to pixels. Init fills both boxes, sets Modal to 2 so that any close other than OK
 * reads as cancelled, and restores the placement. OK refuses a blank name; otherwise it stores
 * both texts trimmed and sets Modal to 1. Every close passes through done, which stores the
 * placement before closing.
 */
#include "fields/dialogs/dlgInputDB.h"

#include "core/mdlRegPos.h"
#include "platform/ui/DialogHub.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lwfields {

dlgInputDB::dlgInputDB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInputDB"));
    setWindowTitle(QStringLiteral("新建帐套"));
    auto at = [this](QWidget *w, int l, int t, int wd, int h) {
        w->setGeometry(mdlReg::TwipsToPixels(this, l), mdlReg::TwipsToPixels(this, t), mdlReg::TwipsToPixels(this, wd),
                       mdlReg::TwipsToPixels(this, h));
    };
    auto *lblCode = new QLabel(QStringLiteral("代号"), this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    txtCode = new QLineEdit(this);
    auto *lblName = new QLabel(QStringLiteral("名称"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    txtName = new QLineEdit(this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    at(lblCode, 240, 240, 1095, 330);
    at(txtCode, 1560, 240, 2655, 330);
    at(lblName, 240, 960, 1095, 330);
    at(txtName, 1560, 960, 2655, 330);
    at(cmdCancel, 2640, 1560, 945, 330);
    at(cmdOK, 840, 1560, 945, 330);
    // A larger font or a skin that pads its buttons needs more than the drawn width: each button grows
    // about its centre to what its caption needs, so "确定(Y)" never shows as "确定(Y".
    for (QPushButton *b : {cmdOK, cmdCancel}) {
        // Example: a button drawn 63 pixels wide whose caption needs 75 moves 6 pixels left and
        // becomes 75 wide, so it stays centred where it was drawn; a button already wide enough is
        // left alone.
        const int need = b->sizeHint().width();
        if (b->width() < need)
            b->setGeometry(b->x() - (need - b->width()) / 2, b->y(), need, b->height());
    }
    setFixedSize(mdlReg::TwipsToPixels(this, 4470), mdlReg::TwipsToPixels(this, 2040));
    setTabOrder(txtCode, txtName);
    setTabOrder(txtName, cmdCancel);
    setTabOrder(cmdCancel, cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &dlgInputDB::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgInputDB::cmdCancel_Click);
}

void dlgInputDB::Init(const QString &caption, const QString &code, const QString &name)
{
    m_caption = caption;
    mstrCode = code;
    mstrName = name;
    // Set here rather than only by Cancel, since the close box and Escape reach done without
    // touching Modal.
    Modal = 2;
    txtCode->setText(code);
    txtName->setText(name);
    setWindowTitle(caption);
    mdlReg::LoadFormPos(this);
    txtCode->setFocus();
}

void dlgInputDB::cmdOK_Click()
{
    // A name of blanks would make a nameless group: it counts as empty.
    if (txtName->text().trimmed().isEmpty()) {
        lw::MsgBox(QStringLiteral("名称不能为空!"), lw::vbExclamation);
        txtName->setFocus();
        return;
    }
    // Stored only after the check passes, so a refused OK leaves mstrCode and mstrName as Init
    // gave them.
    mstrCode = txtCode->text().trimmed();
    mstrName = txtName->text().trimmed();
    Modal = 1;
    done(QDialog::Accepted);
}

void dlgInputDB::cmdCancel_Click()
{
    Modal = 2;
    done(QDialog::Rejected);
}

void dlgInputDB::done(int result)
{
    // Runs for OK, Cancel, Escape and the close box alike, since each of them ends in done.
    mdlReg::SaveFormPos(this);
    QDialog::done(result);
}

} // namespace lwfields
