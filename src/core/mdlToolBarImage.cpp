/*
 * Keyed tool-bar buttons: each button's QAction carries its image key in the dynamic property
 * "Key". AddToolBarButton sets the key and picture when a button is created. InitToolBarImage sets
 * the pictures of a whole bar that already has keyed buttons, then applies the interface texts.
 * SetToolBarByMsgID swaps the first button for one record type only.
 */
#include "core/mdlToolBarImage.h"

#include "core/mdlIcons.h"
#include "core/mdlRegPos.h"

#include <QAction>
#include <QToolBar>

namespace mdlSystem {

QAction *AddToolBarButton(QToolBar *toolBar, const char *key, const char *caption)
{
    // The caption is read as UTF-8 and the key as Latin-1, so keys are expected to be plain ASCII.
    QAction *a = toolBar->addAction(QString::fromUtf8(caption));
    a->setProperty("Key", QString::fromLatin1(key));
    const QIcon icon = lwcore::IconForKey(QString::fromLatin1(key));
    if (!icon.isNull())
        a->setIcon(icon);
    return a;
}

void InitToolBarImage(QToolBar *toolBar)
{
    if (!toolBar)
        return;
    for (QAction *a : toolBar->actions()) {
        if (a->isSeparator())
            continue;
        const QString key = a->property("Key").toString();
        if (key.isEmpty())
            continue;
        const QIcon icon = lwcore::IconForKey(key);
        if (!icon.isNull())
            a->setIcon(icon);
    }
    // The interface texts are applied after the pictures, under the entry "ToolBar" for every bar.
    mdlReg::InitFormLan(toolBar, QStringLiteral("ToolBar"), QStringLiteral("ToolBar"));
}

void SetToolBarByMsgID(int msgId, QToolBar *toolBar)
{
    if (msgId != 5076 || !toolBar)
        return;
    const QList<QAction *> actions = toolBar->actions();
    if (actions.isEmpty())
        return;
    QAction *first = actions.first();
    // The new button is parented to the tool bar, so it is deleted with it. It gets no picture
    // here unless InitToolBarImage runs afterwards.
    auto *button = new QAction(QStringLiteral("资产计提"), toolBar);
    button->setProperty("Key", QStringLiteral("ZCJT"));
    toolBar->insertAction(first, button);
    // The old first button is only taken off the bar, not deleted; it stays alive as a child of
    // its owner.
    toolBar->removeAction(first);
}

} // namespace mdlSystem
