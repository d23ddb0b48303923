// frmGoods: the goods exchange file (.mtl) on the group tool bar: "打开" shows a file's catalogue in the
// window, "另存为商品库" exports the window's catalogue into a file, "导入商品库" replaces the account set's
// catalogue by a file's (administrators only, after a question). The copying is GoodsExchange.h.
#include "goods/frmGoods.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "goods/GoodsExchange.h"
#include "goods/mdlMtl.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "startup/mdlSystemDb.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

// The data-file password of the program's exchange files (a file made elsewhere may carry it).
const QString kMtlPassword = QStringLiteral("mqlurt_907381");

// Shows the wait cursor for as long as the object lives and restores it when the scope ends,
// including early returns. The blocks below close that scope before any message box, so the box
// gets the normal cursor.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Returns true only when the chosen file is opened and the window is switched to it. It returns
// false on a cancelled dialog, a file that fails the check, a refused BOM question or an open
// error, and in each of these cases the window keeps its current database.
bool frmGoods::ProcOpenDBFile()
{
    QString kind = QStringLiteral("mtl");
    const QString path = mdlFile::ShowOpenFileDlg(mdlMtl::MtlTemplatePath(), kind, false);
    if (path.isEmpty())
        return false;
    // An empty result means the file has the catalogue tables. Any other text is the reason it
    // failed, and that text is both logged and shown.
    const QString bad = lwgoods::CheckMtlFile(path, lwgoods::MtlCatalogueTables());
    if (!bad.isEmpty()) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcOpenDBFile"), path, bad);
        lw::MsgBox(bad, lw::vbExclamation);
        return false;
    }
    // Asked before mDbAdo is replaced, because unsaved bill-of-materials edits belong to the
    // database the window is leaving; Cancel stops the switch.
    if (!ConfirmDropBom())
        return false;
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(path);
    db->SetPassword(kMtlPassword);
    if (!db->OpenDb()) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcOpenDBFile"), path, db->GetLastError());
        lw::MsgBox(QStringLiteral("无法打开商品交换文件【%1】：%2").arg(QDir::toNativeSeparators(path), db->GetLastError()),
                   lw::vbExclamation);
        return false;
    }
    // From here every statement of the window goes to the file, until the window closes.
    mDbAdo = db;
    mstrMtlFile = path;
    // Builds the group view inside the file's database, using the window's own table and view
    // names, before the tree is reloaded from it.
    mdlSystem::CreateGroupView(mDbAdo, mstrTableGroup, mstrTableName, mstrViewName, QStringLiteral("GroupID"));
    treeGroup->removeAllNodes();
    treeGroup->setTreeTag(mstrTableGroup);
    bool showCode = mbShowCode != 0;
    QString extra;
    mdlIndex::LoadIndex(treeGroup, mDbAdo, nullptr, 0, showCode, QString(), extra);
    // A top-level node whose text starts with '|' is shown without that character, for example
    // "|Root" becomes "Root".
    for (int i = 0; i < treeGroup->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *top = treeGroup->topLevelItem(i); top->text(0).startsWith(QLatin1Char('|')))
            top->setText(0, top->text(0).mid(1));
    if (lblStatus)
        lblStatus->setText(QStringLiteral("商品交换文件：") + QDir::toNativeSeparators(path));
    return true;
}

// Needs an open database, since the export reads the window's current catalogue. The counts filled
// by the export are shown only after a successful write.
bool frmGoods::ProcSaveDBFile()
{
    if (!mDbAdo)
        return false;
    const QString path = mdlSoftParm::ShowSaveFileDlg(mdlFile::JoinPath(gDftPathOutput, QStringLiteral("导出商品库.mtl")),
                                                      QStringLiteral("mtl"), QString());
    if (path.isEmpty())
        return false;
    lwgoods::MtlCounts n;
    QString why;
    bool ok = false;
    {
        BusyPointer busy;
        ok = lwgoods::ExportGoodsFile(*mDbAdo, path, &n, &why);
    }
    if (!ok) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcSaveDBFile"), path, why);
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    if (lblStatus)
        lblStatus->setText(QStringLiteral("已导出 %1 个分类、%2 个商品、%3 行物料清单、%4 张图片")
                               .arg(n.groups).arg(n.goods).arg(n.bomLines).arg(n.pictures));
    lw::MsgBox(QStringLiteral("保存成功!"), lw::vbExclamation);
    return true;
}

// Either permission check failing refuses the import before any file is chosen.
bool frmGoods::ProcImpMtlFile()
{
    if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1)) {
        lw::MsgBox(QStringLiteral("需要有管理员操作权限才能执行此操作，在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"),
                   lw::vbExclamation);
        return false;
    }
    if (!mDbAdo)
        return false;
    QString kind = QStringLiteral("mtl");
    const QString path = mdlFile::ShowOpenFileDlg(gDftPathOutput + QLatin1Char('/'), kind, false);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QString why = lwgoods::CheckMtlFile(path, lwgoods::MtlCatalogueTables());
    // goods is -1 when the check failed, so the check's message in why is kept. A count of 0 gets
    // its own message. Only a positive count reaches the question.
    const int goods = why.isEmpty() ? lwgoods::MtlGoodsCount(path, &why) : -1;
    if (goods == 0)
        why = QStringLiteral("商品交换文件【%1】中没有商品，商品资料未改动！").arg(QDir::toNativeSeparators(path));
    if (goods <= 0) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcImpMtlFile"), path, why);
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    if (!lw::AskYesNo(QStringLiteral("导入将用文件【%1】中的 %2 个商品替换现有的全部商品分类、商品资料和物料清单，确定要导入吗？")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(goods),
                      QString(), true))
        return false;
    lwgoods::MtlCounts n;
    bool ok = false;
    {
        BusyPointer busy;
        // Pictures of the imported goods go to the program's photo folder. The replacement is done
        // entirely by ImportGoodsFile.
        ok = lwgoods::ImportGoodsFile(*mDbAdo, path, gDftPathPhoto, &n, &why);
    }
    if (!ok) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcImpMtlFile"), path, why);
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    // Nothing here reloads the tree or grids, so the window still shows the catalogue from before
    // the import.
    lw::MsgBox(QStringLiteral("导入成功，请退出该界面后，再重新开启！"), lw::vbExclamation);
    return true;
}
