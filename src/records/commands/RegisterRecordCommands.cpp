#include "records/commands/RegisterRecordCommands.h"

#include "core/mdlSystemProgress.h"
#include "records/browser/BrowserCommands.h"
#include "records/commands/mdlRptDelete.h"
#include "records/dialog/RegisterRecordDialog.h"
#include "records/frmDocument.h"
#include "records/rollups/RollUps.h"

namespace {

// 1137 and the tool-bar key "delete": the selected records with their dependants, tabs included.
bool browserDeleteCommand(const lwrecords::OpenerCall &call)
{
    auto *doc = static_cast<frmDocument *>(call.window);
    if (!doc)
        return false;
    mdlRpt::ObjectDel(doc->GetGridTye(), doc->GetMsgID(), doc->grdPage, doc->GetTableName(), true, &doc->mColProp,
                      QString());
    return true;
}

// 1138 and the key "delnull": the listed records without a name.
bool browserDeleteNullCommand(const lwrecords::OpenerCall &call)
{
    auto *doc = static_cast<frmDocument *>(call.window);
    if (!doc)
        return false;
    const int removed = mdlDoc::ObjectDelNull(doc->grdPage, doc->GetTableName(), QStringLiteral("Name"), doc->GetGridTye());
    // A failure has been told; the count tells the user the command ran, also when nothing was empty.
    if (removed >= 0)
        mdlSystem::ShowStatusText(removed == 0 ? QStringLiteral("列表中没有名称为空的记录")
                                               : QStringLiteral("已删除%1条名称为空的记录").arg(removed));
    return true;
}

} // namespace

namespace mdlSystem {

void registerDeleteOpeners()
{
    lwrecords::SetBrowserOpener(QStringLiteral("mdlRpt.ObjectDel"), browserDeleteCommand);
    lwrecords::SetBrowserOpener(QStringLiteral("mdlDoc.ObjectDelNull"), browserDeleteNullCommand);
}

void registerRecordCommands()
{
    registerDeleteOpeners();
    mdlControl::RegisterRollUps();
    registerRecordDialog();
}

} // namespace mdlSystem
