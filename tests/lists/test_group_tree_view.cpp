// The department tree of the account template as a window shows it: the root and the shipped departments
// with codes, a deeper level behind a placeholder, check boxes as the permission manager shows them, and
// a drop highlight. With LW_SHOT_DIR set, the views are also saved as pictures for a look by eye.
#include "../db/QtPrint.h"
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlIcons.h"
#include "fields/dialogs/dlgInputDB.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "platform/ui/KeyedTree.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

void saveTreeShot(lw::KeyedTree &tree, const char *name)
{
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    tree.grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

TEST(GroupTreeView, DepartmentsOfTheTemplate)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    env.exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Code, Name, OrderNo) Values (7, 3, '0201', '会计组', 0), "
                            "(8, 7, '020101', '出纳', 0)"));
    lw::KeyedTree tree;
    tree.setTreeTag(QStringLiteral("Sys_UGroup"));
    tree.setImageList({lwcore::IconForKey(QStringLiteral("GroupEdit")), lwcore::IconForKey(QStringLiteral("Open"))});
    QObject::connect(&tree, &lw::KeyedTree::nodeExpand, [&](QTreeWidgetItem *item) {
        bool sc = true;
        QString cond;
        mdlIndex::LoadIndex(&tree, gDbAdo, item, 0, sc, QString(), cond);
    });
    tree.resize(260, 240);
    tree.show();
    bool showCode = true;
    QString cond;
    mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, showCode, QString(), cond);
    tree.setNodeExpanded(tree.node(QStringLiteral("1K")), true);
    QStringList texts;
    for (int i = 1; i <= tree.nodeCount(); ++i)
        texts << tree.nodeAt(i)->text(0);
    EXPECT_EQ(texts, (QStringList{"|所有", "01|办公室", "02|财务部", QString(), "03|设备部", "04|仓储部"}))
        << "the root's code is empty; 财务部 holds a placeholder for its sub-groups";
    EXPECT_TRUE(tree.node(QStringLiteral("3K"))->childIndicatorPolicy() != QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(tree.node(QStringLiteral("3K"))->childCount(), 1);
    QApplication::processEvents();
    saveTreeShot(tree, "departments");

    // The deeper level opens on demand.
    tree.setNodeExpanded(tree.node(QStringLiteral("3K")), true);
    EXPECT_EQ(tree.node(QStringLiteral("7K"))->text(0), QStringLiteral("0201|会计组"));
    EXPECT_TRUE(tree.containsKey(mdlIndex::GetTmpNodeKey(QStringLiteral("7K"))));

    // As the permission manager shows it: check boxes, no propagation; and a drop target.
    tree.setCheckBoxes(true);
    mdlIndex::SetSelectNodeIndex(&tree, QStringLiteral("3,5"));
    tree.setDropHighlight(tree.node(QStringLiteral("4K")));
    QApplication::processEvents();
    EXPECT_EQ(mdlIndex::GetSelectNodeIndex(&tree), QStringLiteral("3,5"));
    saveTreeShot(tree, "departments-checked");

    // The group dialog as adding below 财务部 opens it: its caption, the parent's code proposed, no name.
    lwfields::dlgInputDB dlg;
    dlg.Init(QStringLiteral("分组维护"), QStringLiteral("02"), QString());
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("分组维护"));
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    if (!dir.isEmpty())
        dlg.grab().save(dir + QStringLiteral("/group-dialog.png"));
    dlg.reject();
}

} // namespace
