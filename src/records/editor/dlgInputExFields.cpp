// The record editor's fields: the run-time controls built from the record type's field rows, the form's mode
// (new, change, view) and which fields it locks, and the values moved between the fields and the record's row,
// with the fields that need more than a plain copy (group lists, passwords, short codes, the maker and the
// approval state, the link to the parent record).
#include "records/editor/dlgInputEx.h"

#include "records/browser/RecordListSql.h"
#include "records/editor/CardRules.h"
#include "workflow/mdlDocAuth.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlString.h"
#include "core/mdlSystemProgress.h"
#include "fields/ControlItem.h"
#include "fields/mdlControlBinding.h"
#include "fields/mdlControlBuilders.h"
#include "fields/mdlControlFillIns.h"
#include "fields/mdlControlLists.h"
#include "fields/mdlControlPickers.h"
#include "fields/mdlControlReactions.h"
#include "fields/mdlControlRules.h"
#include "fields/mdlRptFieldKind.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridLoad.h"
#include "lists/mdlIndex.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/EditorApproval.h"
#include "records/editor/EditorCodes.h"
#include "records/editor/EditorLines.h"
#include "records/editor/EditorRules.h"
#include "records/editor/mdlRptRecords.h"
#include "records/frmDocument.h"
#include "records/mdlDocRecords.h"
#include "records/mdlDocServices.h"
#include "reports/ZJFFields.h"
#include "reports/clsZJF.h"
#include "reports/mdlRptStats.h"
#include "reports/printing/mdlRptVoucher.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlUserAdmin.h"

#include <QSet>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
namespace {

// What the user reads of a failed write: for the engine's refusals a Chinese sentence that says what to
// do (the engine's own text is in the error log); the layer's own messages as they are.
QString fieldsErrorText(const DbError &e)
{
    using C = DbError::Category;
    switch (e.category()) {
    case C::Connect:
    case C::Constraint:
    case C::Busy:
    case C::Timeout:
    case C::DiskFull:
    case C::Cancelled:
    case C::Syntax:
    case C::Unsupported:
    case C::MissingTable:
    case C::MissingField:
    case C::ReadOnly:
    case C::Conflict:
        return e.userText();
    default:
        return e.text();
    }
}

const QString kFieldsEditorName = QStringLiteral("dlgInputEx");

int fieldsLong(const QVariant &v)
{
    return int(lwconv::leadingLongOrZero(lwconv::fieldText(v)));
}

QString fieldsNowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void dlgInputEx::InitDynamicControl()
{
    const std::shared_ptr<Quarrydb11> cfg = gDbSys ? gDbSys : gDbAdo;
    if (!cfg) {
        lw::MsgBox(QStringLiteral("系统无相关设置配置，请检查系统文件或者重新配置！【配置数据库未打开】"), lw::vbExclamation);
        return;
    }
    const QString typeSql = QStringLiteral("Select * From DBTblList Where ID= ?");
    auto def = cfg->OpenRsParams(typeSql, {mlngGridType});
    if (!def) {
        mdlFile::SaveErrorLog(this, QStringLiteral("InitDynamicControl"), typeSql, cfg->GetLastError());
        if (mlngObjID != -3)
            lw::MsgBox(QStringLiteral("系统无相关设置配置，请检查系统文件或者重新配置！【记录类型 %1 的定义(DBTblList)】").arg(mlngGridType),
                       lw::vbExclamation);
        return;
    }
    mstrRelField = QStringLiteral("PID");
    if (!def->IsEOF()) {
        auto text = [&def](const char *name) {
            const QString n = QString::fromLatin1(name);
            return def->HasField(n) ? lwconv::fieldText(def->Value(n)) : QString();
        };
        auto has = [&def](const char *name) { return def->HasField(QString::fromLatin1(name)); };
        // Yes/No columns (AutoCode, NeedAuth, ShowExec ...) read as 1 when set.
        auto number = [&def, &text](const char *name) {
            const QString n = QString::fromLatin1(name);
            if (def->HasField(n) && def->Value(n).typeId() == QMetaType::Bool)
                return def->Value(n).toBool() ? 1 : 0;
            return int(lwconv::leadingLongOrZero(text(name)));
        };
        mstrTableName = text("tblName");
        if (!text("TableGroup").isEmpty())
            mstrTableGroup = text("TableGroup");
        mstrCaption = text("Caption");
        mstrParentPath = text("ParentPath");
        mstrRptFileName = text("RptFileName");
        mbAutoCode = number("AutoCode") != 0;
        mstrPreCode = text("PreCode");
        mstrDateField = text("DateField");
        mstrFormat = text("Format");
        if (has("NeedAuth"))
            mlngNeedAuth = number("NeedAuth");
        // An account set that keeps no approval flow for the type saves its records as before: the approval
        // requirement takes effect once a flow of the type is set up.
        if (mlngNeedAuth == 1 && db() && !lweditor::TypeHasFlows(*db(), mlngGridType))
            mlngNeedAuth = 0;
        if (gSysVer >= 1) {
            if (has("TableView"))
                mstrTableView = text("TableView");
            if (has("TableSub") && !text("TableSub").isEmpty()) {
                if (text("TableSub") != mstrTableSub)
                    mstrTableSubView = QStringLiteral("v_") + text("TableSub");
                mstrTableSub = text("TableSub");
            }
            if (has("TableSubView") && !text("TableSubView").isEmpty())
                mstrTableSubView = text("TableSubView");
            if (has("DateCode"))
                mstrDateCode = text("DateCode");
            if (has("TableRel"))
                mstrTableRel = text("TableRel");
            if (has("GridTypeC"))
                mlngGridTypeC = number("GridTypeC");
            if (has("TGField"))
                mstrTGField = text("TGField");
            if (has("RelField") && !text("RelField").trimmed().isEmpty())
                mstrRelField = text("RelField").trimmed();
            if (has("PropType"))
                mlngPropType = number("PropType");
            if (has("MsgID") && number("MsgID") > 0)
                mlngMsgID = number("MsgID");
        }
        if (gSysVer > 3) {
            if (has("ShowSelObj"))
                mlngShowSelObjEx = number("ShowSelObj");
            if (has("GridTypeG"))
                mlngGridTypeG = number("GridTypeG");
            if (has("ShowExec"))
                mlngShowExec = number("ShowExec");
        }
    }
    if (mlngShowSelObj == 1)
        mlngShowSelObjEx = 1;
    // The dictionaries of the dictionary editor share one screen; the tree names the table of the one shown.
    if (mlngGridType == 12 && mTrvView) {
        const auto *keyed = qobject_cast<const lw::KeyedTree *>(mTrvView.data());
        mstrTableName = keyed ? keyed->treeTag().toString() : mTrvView->property("Tag").toString();
    }
    if (mlngObjID == -3)
        setWindowTitle(mstrCaption + QStringLiteral("查看"));
    if (mstrTableName == QLatin1String("Equip_DBM"))
        mstrTableGroup = QStringLiteral("equip_group");
    // The scrapping entry is a screen over the asset card itself (the browser opens it on the card's row):
    // its save, its duplicate checks and the caller's refreshed list row are the card's, whatever table
    // the type's definition names for the scrapped copies.
    if (mlngGridType == kScrapEntryType)
        mstrTableName = QStringLiteral("EquipMent");

    const QString fieldSql = QStringLiteral(
        "SELECT DBTblList.*, DBTblField.* FROM DBTblList INNER JOIN DBTblField ON DBTblList.ID = DBTblField.ObjID "
        " Where DBTblField.ObjID=? Order By Row,Col");
    auto rows = cfg->OpenRsParams(fieldSql, {mlngGridType});
    if (!rows || rows->IsEOF()) {
        if (!rows)
            mdlFile::SaveErrorLog(this, QStringLiteral("InitDynamicControl"), fieldSql, cfg->GetLastError());
        if (mlngObjID != -3)
            lw::MsgBox(QStringLiteral("系统无相关设置配置，请检查系统文件或者重新配置！【记录类型 %1 的字段定义(DBTblField)】")
                           .arg(mlngGridType),
                       lw::vbExclamation);
        return;
    }
    mCtrlItems = std::make_unique<lwfields::ControlItems>();
    mCtrlItems->SetForm(this, frameParent);
    mdlControl::InitControls(mCtrlItems.get(), rows.get(), QStringLiteral("记录类型 %1").arg(mlngGridType));
    mbHasDefinitions = mCtrlItems->Count() > 0;
    frameParent->adjustSize();
    QSize need = frameParent->childrenRect().size() + QSize(16, 16);
    frameParent->resize(need);
    mCtrlItems->setEventHandler([this](lwfields::FieldEvent &e) { onFieldEvent(e); });

    QString caption = windowTitle();
    if (!mstrCaptionFlag.isEmpty())
        caption = mstrCaption + QStringLiteral("_") + mstrCaptionFlag;
    else if (mlngOperType == 2 || mlngOperType == 8 || ScrapEntryIsNew())
        caption = mstrCaption + QStringLiteral("_增加");
    else if (mlngOperType == 3)
        caption = mstrCaption + QStringLiteral("_修改");
    else if (mlngOperType == 5)
        caption = mstrCaption + QStringLiteral("_审批");
    setWindowTitle(caption);
}

void dlgInputEx::InitFormMode()
{
    if (mlngGridTypeC > 0) {
        mdlGridEx::InitGrid(grdPage, mlngGridTypeC, true, 0);
        mdlGridEx::InitGridComboList(grdPage, mlngGridTypeC, false);
        grdPage->setEditable(1);
        initLineButtons();
        if (mlngOperType == 3 || mlngOperType == 5)
            LoadProp();
        // Room for the lines below the fields, as much as the screen has (the fields scroll).
        const QRect area = lw::ui::FitArea(this);
        const QMargins frame = lw::ui::FitFrameMargins(this);
        int h = std::max(height(), 720);
        if (area.isValid())
            h = std::min(h, area.height() - frame.top() - frame.bottom());
        resize(width(), h);
    }
    lblTXM->setVisible(mlngPropType > 0 && mlngGridType != 6022);
    txtBarCode->setVisible(mlngPropType > 0 && mlngGridType != 6022);
    if (GoodsLinesPage()) // one bar code or goods code per Enter; only asset pages read "code,quantity"
        txtBarCode->setPlaceholderText(QStringLiteral("扫描或输入条码、编码，回车加入"));
    chkAddType->setChecked(fieldsLong(mdlReg::GetRegSetting(QStringLiteral("AddType") + QString::number(mlngGridType), 0)) != 0);
    chkAddType->setVisible(mlngOperType != 3 && mlngGridType != kScrapEntryType);
    // A stored record can be taken as the pattern of a new one. An issue record files other kinds of
    // movement through the same button, shown when such a kind is chosen.
    cmdAddLike->setVisible(mlngOperType == 3 && mlngGridType != 6027 && mlngGridType != kScrapEntryType);
    if (mlngGridType == 6027)
        cmdAddLike->setText(QStringLiteral("入库确定"));
    if (tbrProp) {
        static const QList<int> noAdd{5036, 5101, 6022, 6027, 6053, 6073, 6093};
        tbrProp->findChild<QToolButton *>(QStringLiteral("Add"))->setVisible(mlngGridType == 4051 || mlngPropType != 6 || !noAdd.contains(mlngGridType));
        tbrProp->findChild<QToolButton *>(QStringLiteral("Sel"))->setVisible(!mstrTableRel.isEmpty());
        tbrProp->setEnabled(mlngAuthMode != 1);
    }
    const int check = fieldsLong(mdlReg::GetRegSetting(kFieldsEditorName + QStringLiteral("CheckCode") + QString::number(mlngGridType), 1));
    chkCheckCode->setChecked(check != 0);
    mstrCheckCode = QStringLiteral("1");
    const QString dftList = mstrTableGroup == QLatin1String("Pub_CusGroup")
                                ? QStringLiteral("Code|Name|QQ|MobileTel|Phone|CorpWebUrl")
                                : QString();
    mstrFieldList = mdlSystem::GetParmValue(QStringLiteral("fieldlist") + mstrTableName, dftList);
    mstrFieldCrypt = mdlSystem::GetParmValue(QStringLiteral("fieldcrypt") + QString::number(mlngGridType), QString());
    mstrFieldStrict = mdlSystem::GetParmValue(QStringLiteral("fieldstrict") + QString::number(mlngGridType), QString());
    if (mlngGridType == 5101)
        actPrint->setVisible(false);
    // The audit switch: the type's id must be a whole entry of the product's list.
    const QStringList checkList = gSoftParmCheckList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    bool audit = false;
    for (const QString &entry : checkList)
        if (entry.trimmed() == QString::number(mlngGridType))
            audit = true;
    actAudit->setVisible(audit);
    lblFlag->setVisible(audit);
    if (audit) {
        lblFlag->setText(mlngCheckFlag == 1 ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        actAudit->setText(mlngCheckFlag == 0 ? gAuditCaption : gUnAuditCaption);
    }
    if (mlngShowExec == 1) {
        actExec->setVisible(true);
        lblExec->setVisible(true);
        lblExec->setText(mlngFlagE == 0 ? QStringLiteral("未执行") : QStringLiteral("已执行"));
        actExec->setText(mlngFlagE == 0 ? QStringLiteral("执行") : QStringLiteral("反执行"));
    }
    if (width() < 620)
        resize(660, height());
    if (mlngAuthMode > 0 || mlngNeedAuth == 1) {
        if (mlngAuthMode == 1 || gPrintFlagAuth == 1) {
            actPrint->setVisible(false);
            cmbFile->setVisible(false);
        }
        LoadAuthInfo();
        mdlSystem::LoadCmbList(cmbAuthResult, QStringLiteral("AuthResult"), true, 0);
        cmbAuthResult->setCurrentIndex(-1);
        if (mlngAuthMode == 1 && tbrProp)
            tbrProp->setEnabled(false);
    }
    ApplyLowerArea();
    if (mlngObjID == -3)
        actOK->setVisible(false);
}

void dlgInputEx::SetCtrlLockState()
{
    if (!mCtrlItems)
        return;
    if (field(QStringLiteral("Pwd")) && field(QStringLiteral("PwdEx")))
        setFieldText(QStringLiteral("PwdEx"), field(QStringLiteral("Pwd"))->Text());
    if (mdlSystem::IsNotValidOper(mlngMsgID, 5))
        actAudit->setVisible(false);
    auto listed = [](const QString &list) { return list.split(QLatin1Char('|'), Qt::SkipEmptyParts); };
    // Strictly controlled columns: filled in a new record by anybody, changed later only with operation 10.
    if (mlngOperType != 2 && mlngOperType != 8 && !mstrFieldStrict.isEmpty() && mdlSystem::IsNotValidOper(mlngMsgID, 10))
        for (const QString &name : listed(mstrFieldStrict))
            if (lwfields::ControlItem *i = field(name.trimmed()))
                i->SetEnabled(false);
    // Confidential columns: masked, or hidden where they cannot be masked, without operation 6.
    if (!mstrFieldCrypt.isEmpty() && mdlSystem::IsNotValidOper(mlngMsgID, 6))
        for (const QString &name : listed(mstrFieldCrypt))
            if (lwfields::ControlItem *i = field(name.trimmed())) {
                i->SetEnabled(false);
                if (QLineEdit *box = i->txtBox())
                    box->setEchoMode(QLineEdit::Password);
                else
                    i->SetVisible(false);
            }
    if (mlngGridType == 4108)
        for (const char *n : {"ZCIOType", "JCState"})
            if (lwfields::ControlItem *i = field(QString::fromLatin1(n)))
                i->SetEnabled(false);
    if ((mlngGridType == 5101 || mlngGridType == 5106) && field(QStringLiteral("EquipType")) && mCtrlItems->Enalble()) {
        const QString kind = field(QStringLiteral("EquipType"))->Text();
        lwfields::ControlItem *t1 = field(QStringLiteral("EquipType1"));
        lwfields::ControlItem *t2 = field(QStringLiteral("EquipType2"));
        if (kind == QStringLiteral("固定资产")) {
            if (t1) {
                t1->SetEnabled(false);
                t1->SetText(QString());
            }
            if (t2)
                t2->SetEnabled(true);
        } else if (kind == QStringLiteral("库存物资")) {
            if (t1)
                t1->SetEnabled(true);
            if (t2) {
                t2->SetEnabled(false);
                t2->SetText(QString());
            }
        }
    }
}

// ---- moving the record between the fields and its record set ----------------------------------------

bool dlgInputEx::SerialControls(bool bLoad)
{
    if (!mCtrlItems)
        return false;
    try {
        if (bLoad) {
            LoadSpecialControl();
            if (mlngOperType == 2 && !PreLoadSerialControl())
                return false;
            if (mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF()) {
                if (!mdlControl::SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), true))
                    return false;
            }
            if (mlngOperType == 8) {
                if (mlngGridType == 6020 && field(QStringLiteral("BarCode")))
                    setFieldText(QStringLiteral("BarCode"), lweditor::NextCode(db(), mstrTableName, QStringLiteral("BarCode"), mstrPreCode, mstrFormat, QDate::currentDate()));
                if (mlngGridType == 6080) {
                    if (field(QStringLiteral("BarCode")))
                        setFieldText(QStringLiteral("BarCode"), lweditor::NextCode(db(), mstrTableName, QStringLiteral("BarCode"), QString(), mstrFormat, QDate::currentDate()));
                    if (field(QStringLiteral("GBCode")))
                        setFieldText(QStringLiteral("GBCode"), lweditor::NextCode(db(), mstrTableName, QStringLiteral("GBCode"), QString(), mstrFormat, QDate::currentDate()));
                }
                setFieldText(QStringLiteral("BookInDate"), fieldsNowText());
                BuildAutoCode();
                for (const char *n : {"AuthResult", "AuthStatus", "AuthMan", "NextAuthMan"})
                    setFieldText(QString::fromLatin1(n), QString());
                setFieldText(QStringLiteral("AuthStepNo"), QStringLiteral("0"));
                ClearCopiedPassword();
            } else {
                LoadPwdControl();
            }
            if (mlngGridType == kScrapEntryType)
                PresetScrapping();
            return true;
        }
        // Save: a new row for an add or a copy, the loaded row otherwise.
        if (!mAdoRs) {
            lw::MsgBox(QStringLiteral("保存失败：记录无法打开。"), lw::vbExclamation);
            return false;
        }
        if (mlngOperType == 2 || mlngOperType == 8) {
            mAdoRs->AddNew();
            const qint64 id = db()->NextId(mstrTableName);
            if (id <= 0)
                throw DbError(DbError::Category::Other, QStringLiteral("无法取得新记录的编号：%1").arg(db()->GetLastError()));
            mlngID = int(id);
            if (mAdoRs->HasField(QStringLiteral("ID")))
                mAdoRs->Fields(QStringLiteral("ID")).SetValue(mlngID);
            if (field(QStringLiteral("FilePath")) && mAdoRs->HasField(QStringLiteral("RelPath")))
                mAdoRs->Fields(QStringLiteral("RelPath")).SetValue(GetRelPath());
        } else {
            if (mAdoRs->IsEOF() && mAdoRs->IsBOF()) {
                lw::MsgBox(QStringLiteral("保存失败：该记录已不存在（可能已被其他用户删除）。"), lw::vbExclamation);
                return false;
            }
            mAdoRs->MoveFirst();
            mlngID = fieldsLong(mAdoRs->Value(QStringLiteral("ID")));
        }
        const bool userRow = mstrTableName.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0
            && mAdoRs->HasField(QStringLiteral("GroupID"));
        const bool adding = mlngOperType == 2 || mlngOperType == 8;
        const QString departmentWas = userRow && !adding ? mAdoRs->Text(QStringLiteral("GroupID")) : QString();
        if (!mdlControl::SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), false))
            return false;
        SaveSpecialField(*mAdoRs);
        // A user's department is a real department or none. A new user added while the list stands on the
        // department tree's root was filed by the list's place, not by a choice: he starts without one, and a
        // stored user without one keeps none. A stored user's department is checked when it changes, so a user
        // an older build filed in the root stays editable.
        if (userRow && (adding || mAdoRs->Text(QStringLiteral("GroupID")) != departmentWas)) {
            Field department = mAdoRs->Fields(QStringLiteral("GroupID"));
            bool root = false;
            QString why = mdlUserAdmin::DepartmentRefusal(*db(), lwconv::leadingLongOrZero(department.Text()), nullptr,
                                                          &root);
            // The form proposes the list's place for a user without a department: on the root that is no choice.
            if (root && (adding || lwconv::leadingLongOrZero(departmentWas) == 0)) {
                department.SetValue(0);
                why.clear();
            }
            if (!why.isEmpty()) {
                lw::MsgBox(QStringLiteral("不能保存：") + why + QStringLiteral("。"), lw::vbExclamation);
                return false;
            }
        }
        ApplyWageTotals(*mAdoRs);
        mAdoRs->Update();
        return true;
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("SerialControls"), QStringLiteral("|"), e.text());
        m_saveError = e;
        // Another user's change is asked about by the save after its rollback (AskAfterConflict).
        if (!bLoad && e.category() != DbError::Category::Conflict)
            lw::MsgBox(QStringLiteral("保存失败，本次录入未写入：%1").arg(fieldsErrorText(e)), lw::vbExclamation);
        return false;
    }
}

void dlgInputEx::LoadSpecialControl()
{
    const bool hasRow = mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF();
    // A user's name box holds what the store keeps of it.
    if (mstrTableName.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0)
        if (lwfields::ControlItem *name = field(QStringLiteral("Name")); name && name->txtBox())
            name->txtBox()->setMaxLength(mdlUserAdmin::UserNameMax(db()));
    if (hasRow && mlngOperType == 3)
        LoadPwdControl();
    lwfields::ControlItem *group = field(QStringLiteral("GroupID"));
    if (group && !group->IsLoadList && !mstrTableGroup.isEmpty() && group->cmbBox()) {
        static const char *const permTables[] = {"pub_cusgroup", "equip_group", "mem_group", "ht_group", "rs_empgroup", "sys_ugroup"};
        QString filter;
        const QString g = mstrTableGroup.toLower();
        for (const char *t : permTables)
            if (g == QLatin1String(t) && mlngGridType != 6082)
                filter = mdlSystem::GetGroupPermSql(mstrTableGroup, QStringLiteral("ID"), 0, 0, 0);
        const QString sql = filter.isEmpty()
                                ? QStringLiteral("Select * From %1  Order By ParentID,OrderNo").arg(mstrTableGroup)
                                : QStringLiteral("Select * From %1 Where %2  Order By ParentID, OrderNo").arg(mstrTableGroup, filter);
        const std::shared_ptr<Quarrydb11> listDb = (g == QLatin1String("pub_cjgroup") && mDbAdo) ? mDbAdo : gDbAdo;
        lwlists::LoadComboListBySql(group->cmbBox(), listDb, sql, QStringLiteral("Name"), QString(), false);
        // No group is chosen until the record's own (or a new record's default) is: a list that fell on its
        // first entry would move a record whose group the user may not see, or has none, into that group.
        group->cmbBox()->setCurrentIndex(-1);
        group->IsLoadList = true;
    }
    if (!hasRow)
        return;
    auto openParent = [this](int id) {
        if (id > 0 && !mstrTableGroup.isEmpty()) {
            auto rs = db()->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(mstrTableGroup), {id});
            if (rs && !rs->IsEOF())
                mRsParent = rs;
            else if (!rs)
                mdlFile::SaveErrorLog(this, QStringLiteral("LoadSpecialControl"), mstrTableGroup, db()->GetLastError());
        }
    };
    if (mAdoRs->HasField(QStringLiteral("ObjID"))) {
        const int objId = fieldsLong(mAdoRs->Value(QStringLiteral("ObjID")));
        if (objId != 0 || mlngObjID <= 0)
            mlngObjID = objId;
        openParent(mlngObjID);
        if (lwfields::ControlItem *name = field(QStringLiteral("ObjName")))
            if (mRsParent && !mRsParent->IsEOF() && mRsParent->HasField(QStringLiteral("Name")))
                name->SetText(mRsParent->Text(QStringLiteral("Name")));
        if (mlngShowSelObjEx == 1 || (mlngObjID > 0 && mlngGridTypeG > 0)) {
            txtDetail->setProperty("Tag", QString::number(mlngObjID));
            if (mRsParent && !mRsParent->IsEOF() && mRsParent->HasField(QStringLiteral("Name")))
                txtDetail->setText(mRsParent->Text(QStringLiteral("Name")));
        }
    }
    if (mAdoRs->HasField(QStringLiteral("XMID")))
        if (lwfields::ControlItem *xm = field(QStringLiteral("XMName")))
            xm->SetTag(lwconv::leadingNumber(mAdoRs->Text(QStringLiteral("XMID"))));
    if (mAdoRs->HasField(QStringLiteral("BillMan")))
        mstrOwnerName = mAdoRs->Text(QStringLiteral("BillMan"));
    if (mlngGridType == 4002 && mAdoRs->HasField(QStringLiteral("HTSFType")))
        if (lwfields::ControlItem *sfk = field(QStringLiteral("SFKName")))
            sfk->SetTag(lwconv::leadingNumber(mAdoRs->Text(QStringLiteral("HTSFType"))));
    if (mAdoRs->HasField(QStringLiteral("ID")))
        mlngID = fieldsLong(mAdoRs->Value(QStringLiteral("ID")));
    if (mAdoRs->HasField(QStringLiteral("CheckFlag")))
        mlngCheckFlag = fieldsLong(mAdoRs->Value(QStringLiteral("CheckFlag")));
    if (mlngShowExec == 1 && mAdoRs->HasField(QStringLiteral("FlagE")))
        mlngFlagE = fieldsLong(mAdoRs->Value(QStringLiteral("FlagE")));
}

void dlgInputEx::ClearCopiedPassword()
{
    setFieldText(QStringLiteral("Pwd"), QString());
    setFieldText(QStringLiteral("PwdEx"), QString());
    m_loadedPwdStored.clear();
    m_pwdLoadedPlain = false;
}

void dlgInputEx::LoadPwdControl()
{
    // The stored form is decoded on every load of a stored row, so a save never encodes it twice.
    if (!mAdoRs || mAdoRs->IsEOF() || mAdoRs->IsBOF() || !mAdoRs->HasField(QStringLiteral("Pwd")))
        return;
    m_loadedPwdStored = mAdoRs->Text(QStringLiteral("Pwd"));
    const QString plain = mdlString::DecodePwd(m_loadedPwdStored);
    setFieldText(QStringLiteral("Pwd"), plain);
    setFieldText(QStringLiteral("PwdEx"), plain);
    m_pwdLoadedPlain = true;
}

bool dlgInputEx::PreLoadSerialControl()
{
    setFieldText(QStringLiteral("BillMan"), gCurUserName);
    setFieldText(QStringLiteral("EmpMan"), gCurUserName);
    setFieldText(QStringLiteral("DepartMent"), gCurUserDept);
    if (field(QStringLiteral("LJYZHours")))
        setFieldText(QStringLiteral("LJYZHours"), lweditor::NumberText(runHours(0)));
    if (mlngGridType == 6060)
        setFieldText(QStringLiteral("PeriodUnit"), QStringLiteral("小时"));
    if (lwfields::ControlItem *group = field(QStringLiteral("GroupID"))) {
        if (mlngObjID == 0)
            mlngObjID = mdlIndex::GetDftDeptID(mstrTableGroup).value_or(0);
        // A new card opened on the category tree's root proposes no category: the root is none.
        const bool rootCategory = mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0
            && mlngObjID > 0 && !lweditor::CardCategoryProblem(*db(), mlngObjID).isEmpty();
        if (QComboBox *cmb = group->cmbBox(); cmb && !rootCategory)
            for (int i = 0; i < cmb->count(); ++i)
                if (fieldsLong(cmb->itemData(i)) == mlngObjID && mlngObjID != 0)
                    cmb->setCurrentIndex(i);
    }
    setFieldText(QStringLiteral("ObjID"), QString::number(mlngObjID));
    ShowObjectName();
    BuildAutoCode();
    // Dating fields of a new record start today.
    if (!mstrDateField.isEmpty())
        if (lwfields::ControlItem *d = field(mstrDateField))
            d->SetValue(QDate::currentDate());
    if (mlngOperType == 2 || mlngOperType == 8) {
        switch (mlngGridType) {
        case 4077:
            setFieldText(QStringLiteral("JCState"), QStringLiteral("进行中"));
            break;
        case 4108:
            setFieldText(QStringLiteral("ZCIOType"), QStringLiteral("出库"));
            setFieldText(QStringLiteral("JCState"), QStringLiteral("进行中"));
            break;
        case 6003:
            ApplyRepairState(); // no end date until the repair is finished
            break;
        case 5008:
        case 6008:
        case 5107:
        case 6053:
        case 6082:
            // A change of an asset starts from where the card is now. The asset card's change tab (5107)
            // names its department field OldUseDepartMent, a transfer opened from a card OldDepartMent;
            // each field is filled where the screen has it.
            if (mRsParent && !mRsParent->IsEOF() && !mRsParent->IsBOF()) {
                auto from = [this](const char *col) {
                    const QString c = QString::fromLatin1(col);
                    return mRsParent->HasField(c) ? mRsParent->Text(c) : QString();
                };
                setFieldText(QStringLiteral("OldDepartMent"), from("UseDepartMent"));
                setFieldText(QStringLiteral("OldUseDepartMent"), from("UseDepartMent"));
                setFieldText(QStringLiteral("OldEmpMan"), from("BGMan"));
                setFieldText(QStringLiteral("OldBGMan"), from("BGMan"));
                setFieldText(QStringLiteral("OldAddress"), from("Address"));
                setFieldText(QStringLiteral("OldTeam"), from("UseTeam"));
            }
            break;
        case 5101:
        case 5106:
            // A new asset starts in the hands of the user's group: its group chosen, the user's department
            // using it, the group's leader keeping it. The choice is made on the form only: the record's
            // owner (the card a detail row belongs to, the group chosen in the list) stays as the caller
            // gave it.
            if (lwfields::ControlItem *group = field(QStringLiteral("GroupID"))) {
                group->SetText(gCurDeptName);
                if (QComboBox *cmb = group->cmbBox())
                    for (int i = 0; i < cmb->count(); ++i)
                        if (fieldsLong(cmb->itemData(i)) == gCurGroupID && gCurGroupID != 0)
                            cmb->setCurrentIndex(i);
            }
            setFieldText(QStringLiteral("UseDepartMent"), gCurDeptName);
            setFieldText(QStringLiteral("DepartMent"), gCurGroupName);
            setFieldText(QStringLiteral("BGMan"), gCurGroupLeader);
            break;
        case 6085: {
            // The approval of an object is due at its next step; an object whose flow is through is not
            // approved again.
            int step = 0;
            const QString name = mdlSystem::GetNextFlowStep(mlngGridType, mlngObjID, mstrTableName, step);
            if (name.isEmpty()) {
                lw::MsgBox(QStringLiteral("已经审核完毕，无需再审核！"), lw::vbOKOnly);
                return false;
            }
            setFieldText(QStringLiteral("FlowCurNo"), QString::number(step));
            setFieldText(QStringLiteral("FlowCurStep"), name);
            break;
        }
        case 7002:
            // A move of an employee starts from the employee's current department and post.
            if (mRsParent && !mRsParent->IsEOF() && !mRsParent->IsBOF()) {
                if (mRsParent->HasField(QStringLiteral("NewDepartMent")))
                    setFieldText(QStringLiteral("OldDepartMent"), mRsParent->Text(QStringLiteral("NewDepartMent")));
                if (mRsParent->HasField(QStringLiteral("HeadShip")))
                    setFieldText(QStringLiteral("OldHeadShip"), mRsParent->Text(QStringLiteral("HeadShip")));
            }
            break;
        default:
            break;
        }
        setFieldText(QStringLiteral("AuthMan"), gCurUserName);
        setFieldText(QStringLiteral("AuthDate"), fieldsNowText());
    }
    return true;
}

void dlgInputEx::SaveSpecialField(Recordset &rs)
{
    bool hasPwd = false, hasSName = false, hasBillMan = false, hasAuthStatus = false, hasBillCode = false, hasRelID = false,
         hasIsMain = false;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        Field f = rs.Fields(i);
        const QString n = f.Name().toLower();
        if (n == QLatin1String("objid") && mlngObjID > 0)
            f.SetValue(mlngObjID);
        else if (n == QLatin1String("pwd"))
            hasPwd = true;
        else if (n == QLatin1String("sname"))
            hasSName = true;
        else if (n == QLatin1String("billman"))
            hasBillMan = true;
        else if (n == QLatin1String("authstatus"))
            hasAuthStatus = true;
        else if (n == QLatin1String("billcode"))
            hasBillCode = true;
        else if (n == QLatin1String("relid"))
            hasRelID = true;
        else if (n == QLatin1String("ismain"))
            hasIsMain = true;
        else if (n == QLatin1String("groupid") && !field(QStringLiteral("GroupID")) && mlngObjID > 0
                 && (mlngOperType == 2 || mlngOperType == 8 || fieldsLong(f.Value()) <= 0))
            f.SetValue(mlngObjID); // a stored record keeps its group: the list's open node is not its group
        else if (n == QLatin1String("xmid") && field(QStringLiteral("XMName")))
            f.SetValue(field(QStringLiteral("XMName"))->Tag());
        else if (n == QLatin1String("htsftype") && mlngGridType == 4002 && !field(QStringLiteral("HTSFType"))
                 && field(QStringLiteral("SFKName")))
            f.SetValue(field(QStringLiteral("SFKName"))->Tag());
        if (mdlRpt::IsDateType(f.Type()) && !field(f.Name()) && lwconv::fieldText(f.Value()).isEmpty()) {
            if (n == QLatin1String("billdate") || n == QLatin1String("lrdate") || n == QLatin1String("bookindate")
                || n == QLatin1String("jddate"))
                f.SetValue(QDateTime::currentDateTime());
            else
                f.SetValue(QVariant());
        }
    }
    if (hasSName) {
        // A short code the user leaves empty is the name's pinyin initials, as lists search by it.
        lwfields::ControlItem *s = field(QStringLiteral("SName"));
        const QString typed = s ? s->Text().trimmed() : QString();
        if (!typed.isEmpty())
            rs.Fields(QStringLiteral("SName")).SetValue(typed);
        else if (rs.HasField(QStringLiteral("Name")))
            rs.Fields(QStringLiteral("SName"))
                .SetValue(mdlString::ShortCodeOf(rs.Text(QStringLiteral("Name")), rs.Fields(QStringLiteral("SName")).DefinedSize()));
    }
    // GroupName is the stored copy of the group's name (bills and reports read it from the record).
    // It is read from the record's own group table, never from a table a picker of the entry lists.
    const QString groupTable = m_ownGroupTable.value_or(mstrTableGroup);
    if (rs.HasField(QStringLiteral("GroupName")) && rs.HasField(QStringLiteral("GroupID")) && !field(QStringLiteral("GroupName"))
        && !groupTable.isEmpty() && SqlQuote::isPlainName(groupTable)) {
        const qint64 group = fieldsLong(rs.Value(QStringLiteral("GroupID")));
        auto g = group > 0 ? db()->OpenRsParams(QStringLiteral("Select Name From %1 Where ID=?").arg(groupTable), {group}) : nullptr;
        if (g && !g->IsEOF())
            rs.Fields(QStringLiteral("GroupName")).SetValue(g->Text(QStringLiteral("Name")));
    }
    if (hasPwd) {
        if (lwfields::ControlItem *p = field(QStringLiteral("Pwd"))) {
            // An untouched loaded password keeps its stored form; anything typed is stored encoded.
            const QString typed = p->Text();
            if (m_pwdLoadedPlain && typed == mdlString::DecodePwd(m_loadedPwdStored) && (mlngOperType == 3 || mlngOperType == 5))
                rs.Fields(QStringLiteral("Pwd")).SetValue(m_loadedPwdStored);
            else
                rs.Fields(QStringLiteral("Pwd")).SetValue(mdlString::EncodePwd(typed));
        }
    }
    if (hasAuthStatus && rs.Text(QStringLiteral("AuthStatus")).isEmpty()) {
        lwfields::ControlItem *a = field(QStringLiteral("AuthStatus"));
        rs.Fields(QStringLiteral("AuthStatus")).SetValue(a ? a->Text() : QStringLiteral("未提交/未通过"));
    }
    if (mlngPID != 0 && mlngOperType != 3 && rs.HasField(QStringLiteral("ParentID")))
        rs.Fields(QStringLiteral("ParentID")).SetValue(mlngPID);
    // A new user at the top of the user tree would be a folder: nobody could log in as him and no list of
    // users would show him. He is filed below the users' folder.
    if ((mlngOperType == 2 || mlngOperType == 8) && mstrTableName.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0
        && rs.HasField(QStringLiteral("ParentID")) && fieldsLong(rs.Value(QStringLiteral("ParentID"))) <= 0) {
        const int folder = mdlUserAdmin::UserFolderID(db());
        if (folder <= 0)
            throw DbError(DbError::Category::Other, QStringLiteral("无法确定用户所在的分组：%1").arg(db()->GetLastError()));
        rs.Fields(QStringLiteral("ParentID")).SetValue(folder);
    }
    if (mlngRelID != 0 && hasRelID)
        rs.Fields(QStringLiteral("RelID")).SetValue(mlngRelID);
    if (hasBillMan && rs.Text(QStringLiteral("BillMan")).isEmpty() && !field(QStringLiteral("BillMan")))
        rs.Fields(QStringLiteral("BillMan")).SetValue(gCurUserName);
    if (hasBillCode && rs.Text(QStringLiteral("BillCode")).isEmpty() && !field(QStringLiteral("BillCode")))
        rs.Fields(QStringLiteral("BillCode")).SetValue(
            lweditor::NextCode(db(), mstrTableName, QStringLiteral("BillCode"), mstrPreCode, mstrFormat, QDate::currentDate()));
    if (mlngGridType == 5106 && hasIsMain) {
        rs.Fields(QStringLiteral("AmountDJ")).SetValue(rs.Value(QStringLiteral("Amount")));
        rs.Fields(QStringLiteral("IsMain")).SetValue(1);
    } else if ((mlngGridType == 5101 || mlngGridType == 5301) && rs.HasField(QStringLiteral("AmountDJ"))) {
        rs.Fields(QStringLiteral("AmountDJ")).SetValue(rs.Value(QStringLiteral("Amount")));
    } else if (mlngGridType == 5115) {
        rs.Fields(QStringLiteral("AuthMan")).SetValue(gCurUserName);
        rs.Fields(QStringLiteral("AuthTime")).SetValue(QDateTime::currentDateTime());
    }
    if (mlngShowSelObjEx == 1 && rs.HasField(QStringLiteral("ObjID"))) {
        // The object chosen with the select button; a record added for a given object (from its list or
        // one of its tabs) keeps that object while none was chosen, rather than losing it.
        const int chosen = fieldsLong(txtDetail->property("Tag"));
        rs.Fields(QStringLiteral("ObjID")).SetValue(chosen > 0 ? chosen : std::max(mlngObjID, 0));
    }
}
