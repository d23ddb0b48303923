#pragma once
// The record commands that open the record editor (add, add a copy, change, approve, view; execute a
// plan row; open a found record), the edit-right test of a record in approval and the frame of the
// roll-up dispatcher that the editor's save runs inside its unit of work.
//
// Roll-ups are keyed by the upper-cased main table name; a table without a branch does nothing. A
// branch returns false (with a reason) to roll the whole save back.
//
// The editor is made through a factory that tests replace with a recording editor.
//
// Threading: UI thread only. Errors: a refused right shows the permission warning and returns 0; a record
// set that cannot be opened is logged under "mdlDoc" and the editor still opens; nothing throws.
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Quarrydb11;
class Recordset;
class QWidget;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

struct RollUpContext {
    QString table;   // main table of the record type
    int objId = 0;   // the object the record belongs to
    int recordId = 0;
    int gridType = 0;
};
using RollUpBranch = std::function<bool(const RollUpContext &ctx, QString *why)>;
// Registers (or, with an empty function, removes) the branch of a table.
void SetRollUpBranch(const QString &table, RollUpBranch branch);
bool UpdateRelDataByTable(const RollUpContext &ctx, QString *why = nullptr);
void ResetRollUpsForTests();

// Recomputes the stored quantities of one asset from its movements (the asset area provides it); the
// editor's follow-ups call it after a movement record's lines are stored, once per distinct asset. Without
// one the grid's asset hook (mdlGridEx::gCalcEquipSBAmountHook, which the record browser installs) is used;
// without either the quantities are left as they are and one line per save goes to the error log.
using AssetQuantityRecalc = std::function<bool(int assetId, int gridType, QString *why)>;
void SetAssetQuantityRecalc(AssetQuantityRecalc recalc);
bool RecalcAssetQuantities(const QList<int> &assetIds, int gridType, QString *why);

// True when the user may change the record while it is in approval: the record must exist and be
// neither audited nor past its first approval step, unless the user holds operation 5 of the command.
bool IsCanEditObject(int msgId, int id, const QString &tableName);

// What the add and edit commands hand the editor, in the order of the command's arguments.
struct AddEditArgs {
    int operType = 2;
    int parentId = 0;
    lw::ui::FlexGrid *grid = nullptr;
    int gridType = 0;
    QString tableName;
    QString objDetail;
    std::shared_ptr<Recordset> rsParent;
    QString tableGroup;
    int msgId = 0;
    std::shared_ptr<Quarrydb11> db;
    int addChild = 0;
    int relId = 0;
    int needAuth = 0;
    int id = 0;
    int showSelObj = -1; // the caller's wish from a record browser; -1 none
    QWidget *owner = nullptr;
};

// One opening of the editor, as the commands drive it; returns mRet. The program's runs the real dialog
// modally; tests install a recording one.
struct EditorOpening {
    int operType = 0;
    int gridType = 0;
    int parentId = 0;
    lw::ui::FlexGrid *grid = nullptr;
    std::shared_ptr<Recordset> rs;
    QString objDetail;
    std::shared_ptr<Recordset> rsParent;
    QString tableGroup;
    int msgId = 0;
    std::shared_ptr<Quarrydb11> db;
    int needAuth = 0;
    int pid = 0;
    int relId = 0;
    int showSelObj = -1;
    QWidget *owner = nullptr;
    int savedId = 0; // set by the runner: the ID of the saved record (0 when none)
};
using EditorRunner = std::function<int(EditorOpening &opening)>;
void SetEditorRunnerForTests(EditorRunner runner);

int ObjectAddEdit(const AddEditArgs &args);
int ObjectAddExec(lw::ui::FlexGrid *grdPlan, const QString &strTableName, int lngParentID, const QString &strObjDetail);
int ObjectEditFind(lw::ui::FlexGrid *grdFind, const std::shared_ptr<Quarrydb11> &db, int lngMsgID);

} // namespace mdlRpt
