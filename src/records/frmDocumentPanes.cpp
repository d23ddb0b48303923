// The record browser's layout: the window's placement and the pane sizes applied when it is first shown, and
// which panes a record type shows.
#include "records/frmDocument.h"

#include "core/mdlRegPos.h"
#include "fields/mdlControlPanes.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/PaneWidths.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

void frmDocument::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_panesApplied)
        return;
    m_panesApplied = true;
    // In the workspace the main window's F3 reaches the active browser; a second binding of the key in the
    // same window would make it ambiguous, so that neither would fire.
    m_f3->setEnabled(!qobject_cast<QMdiSubWindow *>(parentWidget()));
    // The placement the user left this record type in; a browser seen for the first time fills the workspace.
    if (QWidget *frame = placementFrame()) {
        auto *sub = qobject_cast<QMdiSubWindow *>(frame);
        if (sub)
            sub->setProperty(mdlReg::kPlacementNameProperty, objectName());
        int state = 2;
        const bool stored = mdlReg::HasFormPos(frame, placementSuffix(), &state);
        if (sub && (!stored || state == 2)) {
            sub->showMaximized();
        } else if (sub) {
            // A size of the user's own, once the workspace has activated the window (which maximizes it
            // while its neighbour is maximized).
            QTimer::singleShot(0, this, [this] {
                auto *frameNow = qobject_cast<QMdiSubWindow *>(placementFrame());
                if (!frameNow)
                    return;
                if (frameNow->isMaximized())
                    frameNow->showNormal();
                mdlReg::LoadFormPosEx(frameNow, placementSuffix(), false);
            });
        } else if (stored) {
            mdlReg::LoadFormPosEx(frame, placementSuffix(), false);
        }
    }
    QTimer::singleShot(0, this, [this] {
        const int w = std::max(elcMain->width(), 400);
        const int h = std::max(elcRight->height(), 300);
        elcMain->setSizes({lw::ui::BrowserTreeDefaultWidth(w), w - lw::ui::BrowserTreeDefaultWidth(w)});
        elcRight->setSizes({h * 3 / 5, h - h * 3 / 5});
        elcLeft->setSizes({elcLeft->height() * 3 / 5, elcLeft->height() * 2 / 5});
        applyPanes();
    });
}

void frmDocument::applyPanes()
{
    const QString form = m.hostFormName;
    const QString grid = QString::number(m.mlngGridType);
    QWidget *left = elcMain->widget(0);
    left->setVisible(m.mbShowNav);
    if (m.mbShowNav)
        mdlControl::RegLoadSaveElasticPos(form + grid + QStringLiteral("elcMain"), elcMain, 5, 0);
    // A record type without property tabs has nothing to show under its list: the list takes the room.
    elcRight->widget(1)->setVisible(m.mbShowProp && !(mColPropM.isEmpty() && mColProp.isEmpty()));
    if (elcRight->widget(1)->isVisibleTo(elcRight))
        m.mlngElcState = mdlControl::RegLoadSaveElasticPos(form + grid + QStringLiteral("elcRight"), elcRight, 4, 1) == 1 ? 0 : 1;
    // An approval window and a window asked to hide it show no group tree.
    const bool groupTree = m.mlngHideTreeGroup != 1 && m.mlngNeedAuth != 1;
    treeGroup->setVisible(groupTree);
    tbrGroup->setVisible(groupTree && !m.mstrTableGroup.isEmpty());
    chkSqlUnion->setVisible(groupTree);
    if (m.mlngNeedAuth < 1)
        mdlControl::RegLoadSaveElasticPos(form + grid + QStringLiteral("elcLeft") + QString::number(m.mlngNeedAuth)
                                              + QStringLiteral("N") + QString::number(m.mlngAuthState) + QStringLiteral("S"),
                                          elcLeft, 4, 0);
}

QWidget *frmDocument::placementFrame() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return isWindow() ? const_cast<frmDocument *>(this) : nullptr;
}

QString frmDocument::placementSuffix() const
{
    // A browser opened for a caller keeps its placement apart from the same record type opened alone.
    return QString::number(m.mlngGridType) + m.mfrmParent;
}
