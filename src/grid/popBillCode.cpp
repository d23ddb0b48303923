/*
 * Frameless modal dialog around one grid from which the user chooses a row; the outcome lands in
 * ModalResult, 1 for chosen and 2 for cancelled. Enter, a double-click, or a button-1 press while
 * IsDblClick is false end it with 1; Escape or closing the window end it with 2.
 */
#include "grid/popBillCode.h"

#include "platform/ui/flexgrid/FlexGrid.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace mdlGridEx {

popBillCode::popBillCode(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("popBillCode"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    lay->addWidget(grdPage);
    // The design size of the list: about 8,200 by 3,500 twips.
    resize(547, 233);
    // True by default, so a single click only moves the selection.
    IsDblClick = true;
    // The list keeps the focus; its keys reach the window through the filter.
    grdPage->installEventFilter(this);
    // Only child widgets present now, such as the grid's inner widgets, are filtered; ones created
    // later are not.
    for (QWidget *w : grdPage->findChildren<QWidget *>())
        w->installEventFilter(this);
    connect(grdPage, &lw::ui::FlexGrid::dblClick, this, &popBillCode::grdPage_DblClick);
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this,
            [this](int button, int, int, int) { grdPage_MouseDown(button); });
}

// hide() always runs; done() is called only while the dialog is modal.
void popBillCode::finish(int result)
{
    ModalResult = result;
    hide();
    if (isModal())
        done(result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void popBillCode::KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        finish(1);
    else if (keyAscii == 27)
        finish(2);
}

void popBillCode::grdPage_DblClick()
{
    finish(1);
}

void popBillCode::grdPage_MouseDown(int button)
{
    // With IsDblClick false, a button-1 press chooses at once.
    if (button == 1 && !IsDblClick)
        finish(1);
}

void popBillCode::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        KeyPress(13);
        return;
    case Qt::Key_Escape:
        KeyPress(27);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool popBillCode::eventFilter(QObject *watched, QEvent *e)
{
    // Enter and Escape are consumed here so the grid never handles them itself.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            KeyPress(13);
            return true;
        }
        if (key == Qt::Key_Escape) {
            KeyPress(27);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void popBillCode::closeEvent(QCloseEvent *e)
{
    // Closing the window counts as cancel.
    ModalResult = 2;
    QDialog::closeEvent(e);
}

} // namespace mdlGridEx
