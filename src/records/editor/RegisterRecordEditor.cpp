#include "records/editor/RegisterRecordEditor.h"

#include "core/Registry.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/BrowserCommands.h"
#include "records/editor/mdlRptRecords.h"
#include "records/frmDocument.h"
#include "fields/clsProp.h"
#include "platform/ui/DialogHub.h"
#include "users/mdlSystemPerm.h"

#include <QObject>

#include <algorithm>

namespace {

int recordArgInt(const QVariantList &args, int i)
{
    return i < args.size() && args[i].isValid() ? int(lwconv::leadingLongOrZero(args[i].toString())) : 0;
}

QString recordArgText(const QVariantList &args, int i)
{
    return i < args.size() && args[i].isValid() ? args[i].toString() : QString();
}

// A main-window command that adds one record and lets the active window have the id too. The record is
// added under the right of its list (`msgId`); the "新增" box the rights editor shows for the command
// itself (新增维修记录 and the like) must allow it as well, or the box would govern nothing.
bool addRecordCommand(int command, int gridType, const char *table, int msgId, int parent)
{
    if (mdlSystem::IsNotValidOperMsg(command, 2))
        return false;
    mdlRpt::AddEditArgs a;
    a.operType = 2;
    a.parentId = parent;
    a.gridType = gridType;
    a.tableName = QString::fromLatin1(table);
    a.msgId = msgId;
    mdlRpt::ObjectAddEdit(a);
    return false;
}

// Add (2) or change (3) a row of the browser's current property tab: the record editor on the tab's record
// type, with the browser's current record as the parent; the current record and its list row follow a save.
bool propTabRecordCommand(frmDocument *doc, int operation)
{
    const lwrecords::BrowserState &m = doc->state();
    if (m.mcurPropPage < 0 || m.mcurPropPage >= doc->mColProp.size())
        return false;
    const lwfields::clsProp tab = doc->mColProp[m.mcurPropPage];
    if (tab.OrderType != 0) {
        mdlSystem::ShowNotProvided(operation == 2 ? QStringLiteral("增加") : QStringLiteral("修改")); // bills: the bill editor
        return false;
    }
    mdlRpt::AddEditArgs a;
    a.operType = operation;
    a.parentId = m.mlngCurID;
    a.grid = doc->grdProp;
    a.gridType = tab.GridType;
    a.tableName = tab.TableName;
    a.objDetail = doc->GetDetailInfo();
    a.rsParent = doc->mAdoRs;
    a.msgId = mdlSystem::GetPropPermID(tab.ControlType, tab.GridType);
    a.owner = doc;
    if (a.gridType == 0 || a.tableName.isEmpty() || a.parentId <= 0)
        return false;
    if (operation == 3 && (!doc->grdProp || doc->grdProp->row() < doc->grdProp->fixedRows()))
        return false;
    const bool saved = mdlRpt::ObjectAddEdit(a) == 1;
    if (saved)
        doc->RefreshAfterPropChange(tab.TableName);
    return saved;
}

// The browser's record commands with fixed arguments: a new issue (17, screen 6073 under command 1813) or a
// new return (18 and 19, screen 6027 under command 1814) of assets, on no list row and in no group; and the
// change of a member's card (20033): the list's current member on the card-change screen 3008, with no
// command right of its own (the list's right was the one to see the card).
bool fixedRecordCommand(frmDocument *doc, int id)
{
    mdlRpt::AddEditArgs a;
    a.owner = doc;
    if (id == 17 || id == 18 || id == 19) {
        a.operType = 2;
        a.gridType = id == 17 ? 6073 : 6027;
        a.tableName = QStringLiteral("Equip_IOM");
        a.msgId = id == 17 ? 1813 : 1814;
        return mdlRpt::ObjectAddEdit(a) == 1;
    }
    if (doc->CurrentRecordId() <= 0) {
        lw::MsgBox(QStringLiteral("请先选定要换卡的会员！"), lw::vbExclamation);
        return false;
    }
    a.operType = 3;
    // No group chosen (-1) is no group here: as the editor's object id -1 would offer an object picker.
    a.parentId = std::max(doc->GetCurGroupIndex(), 0);
    a.grid = doc->grdPage;
    a.gridType = 3008;
    a.tableName = doc->GetTableName();
    a.objDetail = doc->GetDetailInfo();
    a.tableGroup = doc->GetTableGroup();
    a.msgId = 0;
    return mdlRpt::ObjectAddEdit(a) == 1;
}

// A record command of a record browser window: add (1134), add a child (12), add a copy (1135), change (1136),
// the scrapping data of 1151 (mode 3 on the scrapping screen given as the call's argument), or one of the
// commands with fixed arguments above. The browser has tested the right; the editor opens on the window's
// table and refreshes its list row after a save.
bool browserRecordCommand(const lwrecords::OpenerCall &call)
{
    auto *doc = static_cast<frmDocument *>(call.window);
    if (!doc || !call.row)
        return false;
    if (call.row->id == 1124 || call.row->id == 1125)
        return propTabRecordCommand(doc, call.row->id == 1124 ? 2 : 3);
    if (call.row->id == 17 || call.row->id == 18 || call.row->id == 19 || call.row->id == 20033)
        return fixedRecordCommand(doc, call.row->id);
    mdlRpt::AddEditArgs a;
    switch (call.row->id) {
    case 1134:
        a.operType = 2;
        break;
    case 12:
        a.operType = 2;
        a.addChild = 1;
        break;
    case 1135:
        a.operType = 8;
        break;
    case 1136:
        a.operType = 3;
        break;
    case 1151:
        a.operType = call.mode;
        break;
    default:
        mdlSystem::ShowNotProvided(QString::fromUtf8(call.row->caption));
        return false;
    }
    if (doc->GetListTable() == QLatin1String("OrderList")) {
        mdlSystem::ShowNotProvided(QString::fromUtf8(call.row->caption)); // bills open in the bill editor
        return false;
    }
    a.parentId = doc->GetCurGroupIndex() < 0 ? 0 : doc->GetCurGroupIndex();
    a.grid = doc->grdPage;
    a.gridType = call.row->id == 1151 && !call.args.isEmpty() ? call.args.first().toInt() : doc->GetGridTye();
    a.tableName = doc->GetTableName();
    a.tableGroup = doc->GetTableGroup();
    // The scrapping has tested the delete right of the list already; its editor asks for no second one.
    a.msgId = call.row->id == 1151 ? 0 : doc->GetMsgID();
    a.owner = doc;
    return mdlRpt::ObjectAddEdit(a) == 1;
}

} // namespace

namespace mdlRpt {

bool AddEditArgsFromCall(const QVariantList &args, AddEditArgs &a)
{
    if (args.size() < 5)
        return false;
    a.operType = recordArgInt(args, 0);
    a.parentId = recordArgInt(args, 1);
    if (args.size() > 2 && args[2].canConvert<QObject *>())
        a.grid = qobject_cast<lw::ui::FlexGrid *>(args[2].value<QObject *>());
    a.gridType = recordArgInt(args, 3);
    a.tableName = recordArgText(args, 4);
    a.objDetail = recordArgText(args, 5);
    a.tableGroup = recordArgText(args, 7);
    a.msgId = recordArgInt(args, 8);
    const QString db = recordArgText(args, 9);
    if (db == QLatin1String("gDbSys"))
        a.db = gDbSys;
    a.addChild = recordArgInt(args, 10);
    a.relId = recordArgInt(args, 11);
    a.needAuth = recordArgInt(args, 12);
    a.id = recordArgInt(args, 13);
    return a.gridType != 0 && !a.tableName.isEmpty();
}

} // namespace mdlRpt

namespace mdlSystem {

void registerRecordEditor()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    r.addWindowOpener(QStringLiteral("mdlRpt.ObjectAddEdit"), [](const lwcore::WindowRequest &request) -> QString {
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member != QLatin1String("ObjectAddEdit"))
                continue;
            mdlRpt::AddEditArgs a;
            if (!mdlRpt::AddEditArgsFromCall(call.args, a))
                return QStringLiteral("ObjectAddEdit: 参数不全");
            mdlRpt::ObjectAddEdit(a);
            return {};
        }
        return QStringLiteral("ObjectAddEdit: 没有调用");
    });
    lwrecords::SetBrowserOpener(QStringLiteral("mdlRpt.ObjectAddEdit"), browserRecordCommand);
    r.addCommand(1205, [](const lwcore::CommandRequest &req) {
        if (req.caption == QStringLiteral("设备出库"))
            return addRecordCommand(1205, 6027, "Equip_IOM", 217338, 0);
        return addRecordCommand(1205, 6073, "Equip_IOM", 221338, 0);
    });
    r.addCommand(1207, [](const lwcore::CommandRequest &) { return addRecordCommand(1207, 6026, "Equip_SYM", 218138, 0); });
    r.addCommand(1208, [](const lwcore::CommandRequest &) { return addRecordCommand(1208, 6003, "Equip_WX", 218038, -1); });
}

} // namespace mdlSystem
