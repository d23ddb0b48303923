#include "records/editor/dlgInputEx.h"
#include "records/browser/RecordListSql.h"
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
QString editorErrorText(const DbError &e)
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

// The prefix and number format of a code column of a new record: the record type's for its code and
// bill number, none and the type's digits (or eight) for the bar code.
void codeRule(const QString &column, const QString &typePrefix, const QString &typeFormat, QString *prefix, QString *format)
{
    if (column.compare(QLatin1String("BarCode"), Qt::CaseInsensitive) == 0) {
        bool numeric = false;
        typeFormat.toLongLong(&numeric);
        *prefix = QString();
        *format = numeric ? typeFormat : QStringLiteral("00000000");
        return;
    }
    *prefix = typePrefix;
    *format = typeFormat;
}

} // namespace

namespace {

const QString kEditorName = QStringLiteral("dlgInputEx");

// The entry fields seen by the depreciation calculator. The asset card names its quantity "AmountDJ";
// a form without an "Amount" field links that one instead.
class EditorZJFFields : public IZJFFields {
public:
    explicit EditorZJFFields(lwfields::ControlItems *items) : m_items(items) {}
    bool HasField(const QString &name) const override { return item(name) != nullptr; }
    QString FieldText(const QString &name) const override
    {
        lwfields::ControlItem *i = item(name);
        return i ? i->Text() : QString();
    }
    void SetFieldText(const QString &name, const QString &text) override
    {
        if (lwfields::ControlItem *i = item(name))
            i->SetText(text);
    }

private:
    lwfields::ControlItem *item(const QString &name) const
    {
        if (!m_items)
            return nullptr;
        lwfields::ControlItem *i = m_items->GetItem(name);
        if (!i && name.compare(QLatin1String("Amount"), Qt::CaseInsensitive) == 0)
            i = m_items->GetItem(QStringLiteral("AmountDJ"));
        return i;
    }
    lwfields::ControlItems *m_items;
};

int editorLong(const QVariant &v)
{
    return int(lwconv::leadingLongOrZero(lwconv::fieldText(v)));
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isGroupTableWithDuplicates(const QString &group, int *force)
{
    static const char *const accept[] = {"pub_cusgroup", "rs_empgroup", "pub_vengroup", "ht_group", "equip_group", "pub_cjgroup"};
    const QString g = group.toLower();
    for (const char *a : accept)
        if (g == QLatin1String(a)) {
            *force = 0;
            return true;
        }
    if (g == QLatin1String("sys_ugroup")) {
        *force = 1;
        return true;
    }
    return false;
}

} // namespace

dlgInputEx::dlgInputEx(QWidget *parent) : QDialog(parent)
{
    setObjectName(kEditorName);
    buildForm();
}

dlgInputEx::~dlgInputEx() = default;

void dlgInputEx::buildForm()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    actOK = tbrTop->addAction(QStringLiteral("保存"));
    actOK->setObjectName(QStringLiteral("OK"));
    actSubmit = tbrTop->addAction(QStringLiteral("提交"));
    actSubmit->setObjectName(QStringLiteral("BatchSubmit"));
    actSubmit->setVisible(false);
    actAudit = tbrTop->addAction(gAuditCaption.isEmpty() ? QStringLiteral("审核") : gAuditCaption);
    actAudit->setObjectName(QStringLiteral("Audit"));
    actAudit->setVisible(false);
    actExec = tbrTop->addAction(QStringLiteral("执行"));
    actExec->setObjectName(QStringLiteral("Exec"));
    actExec->setVisible(false);
    actPrint = tbrTop->addAction(QStringLiteral("打印"));
    actPrint->setObjectName(QStringLiteral("Print"));
    actPrint->setToolTip(QStringLiteral("打印预览单据"));
    actDesign = tbrTop->addAction(QStringLiteral("设计"));
    actDesign->setObjectName(QStringLiteral("Design"));
    actDesign->setToolTip(QStringLiteral("设计输入表格形式"));
    // Drop-down entries: caption and key; the key reaches ProcTopMenu.
    auto addMenu = [this](QAction *button, std::initializer_list<std::pair<const char *, const char *>> entries) {
        auto *menu = new QMenu(this);
        for (const auto &[caption, key] : entries)
            menu->addAction(QString::fromUtf8(caption))->setObjectName(QString::fromLatin1(key));
        button->setMenu(menu);
        if (auto *tool = qobject_cast<QToolButton *>(tbrTop->widgetForAction(button)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
        connect(menu, &QMenu::triggered, this, [this](QAction *entry) { ProcTopMenu(entry->objectName()); });
    };
    addMenu(actPrint, {{"直接打印", "PrintDirect"}, {"报表设置", "PrintSet"}});
    addMenu(actDesign, {{"导出设计样式", "styleexp"}, {"导入设计样式", "styleimp"}, {"设置校验字段", "SetField"},
                        {"设置保密字段", "setcryptfield"}, {"设置严管字段", "setfieldstrict"}});
    actCancel = tbrTop->addAction(QStringLiteral("取消"));
    actCancel->setObjectName(QStringLiteral("Cancel"));
    lblFlag = new QLabel(QStringLiteral("未审核"), this);
    lblFlag->setVisible(false);
    lblExec = new QLabel(QStringLiteral("未执行"), this);
    lblExec->setVisible(false);
    auto *top = new QHBoxLayout;
    top->addWidget(tbrTop, 1);
    top->addWidget(lblFlag);
    top->addWidget(lblExec);
    root->addLayout(top);

    auto *detail = new QHBoxLayout;
    txtDetail = new QLineEdit(this);
    txtDetail->setReadOnly(true);
    txtDetail->setVisible(false);
    cmdSelObj = new QPushButton(QStringLiteral("选择设备"), this);
    cmdSelObj->setVisible(false);
    detail->addWidget(txtDetail, 1);
    detail->addWidget(cmdSelObj);
    root->addLayout(detail);

    scrFields = new QScrollArea(this);
    scrFields->setWidgetResizable(false);
    frameParent = new QWidget;
    frameParent->setObjectName(QStringLiteral("frameParent"));
    scrFields->setWidget(frameParent);
    buildLowerArea(scrFields);
    root->addWidget(elcTop, 1);

    auto *bottom = new QHBoxLayout;
    chkAddType = new QCheckBox(QStringLiteral("连续增加"), this);
    chkCheckCode = new QCheckBox(QStringLiteral("编码校验"), this);
    chkCheckCode->setVisible(false);
    cmbFile = new QComboBox(this);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    bottom->addWidget(chkAddType);
    bottom->addWidget(chkCheckCode);
    bottom->addStretch(1);
    cmdAddLike = new QPushButton(QStringLiteral("复制增加"), this);
    cmdAddLike->setVisible(false);
    bottom->addWidget(cmdAddLike);
    bottom->addWidget(cmbFile);
    root->addLayout(bottom);

    connect(actOK, &QAction::triggered, this, [this] { ProcSave(true); });
    connect(actCancel, &QAction::triggered, this, [this] { CancelEdit(); });
    connect(actSubmit, &QAction::triggered, this, [this] { SaveAuthInfo(); });
    connect(actAudit, &QAction::triggered, this, [this] { ProcAudit(actAudit->text() == gAuditCaption ? 1 : 0); });
    connect(actExec, &QAction::triggered, this, [this] { ProcExec(actExec->text() == QStringLiteral("执行") ? 1 : 0); });
    connect(cmdSelObj, &QPushButton::clicked, this, [this] {
        // The object picker comes with the record browser's picker mode; its choice arrives through
        // SetControlText for "objid".
        mstrCurField = QStringLiteral("objid");
        const auto &pick = mdlControl::Pickers().masterRecord;
        if (!pick || !pick(this, mstrTableGroup))
            mdlSystem::ShowNotProvided(cmdSelObj->text());
    });
    connect(chkCheckCode, &QCheckBox::clicked, this, [this](bool on) { mstrCheckCode = on ? QStringLiteral("1") : QStringLiteral("0"); });
    connect(cmdAddLike, &QPushButton::clicked, this, [this] { AddLike(); });
    connect(cmbFile, &QComboBox::activated, this, [this](int index) {
        mstrRptFileName = cmbFile->itemText(index);
        mdlReg::SetRegSetting(QStringLiteral("dlgInputExcmbFile") + QString::number(mlngGridType), index);
    });
    connect(actPrint, &QAction::triggered, this, [this] { ProcPrint(); });
    connect(actDesign, &QAction::triggered, this, [this] { ProcDesign(); });
    resize(760, 560);
}

void dlgInputEx::Init(int lngOperType, int lngGridType, int lParentID, lw::ui::FlexGrid *grid,
                      const std::shared_ptr<Recordset> &rs, const QString &strObjDetail,
                      const std::shared_ptr<Recordset> &rsParent, const QString &tableGroup, int lMsgID)
{
    mlngOperType = lngOperType;
    mlngGridType = lngGridType;
    mlngObjID = lParentID;
    mstrObjDetail = strObjDetail;
    mRsParent = rsParent;
    mGrdParent = grid;
    if (rs)
        mAdoRs = rs->Clone();
    mRet = 2;
    mbEnableEvent = false;
    mbShowNav = true;
    mstrTableGroup = tableGroup;
    mlngMsgID = lMsgID;
    mbSaved = false;
    mlngSoftID = gSoftID;
    mlngPropType = 0;
    switch (lngGridType) {
    case 4051:
    case 4082:
    case 6003:
    case 6028:
        mlngPropType = 6;
        break;
    case 4054:
        mlngPropType = 7;
        break;
    case 6022:
        SetSub(QStringLiteral("Equip_JYJLD"), 6023, QStringLiteral("v_Equip_JYJH"), QStringLiteral("DateN"), false);
        break;
    case 6026:
        mlngPropType = 6;
        SetSub(QStringLiteral("Equip_SYD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), false);
        break;
    case 6027:
    case 6073:
        mlngPropType = 6;
        SetSub(QStringLiteral("Equip_IOD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), false);
        break;
    case 6053:
        mlngPropType = 6;
        SetSub(QStringLiteral("Equip_DBD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), false);
        break;
    default:
        break;
    }
    if ((lngGridType == 6003 || lngGridType == 6028) && lngOperType == 3 && mAdoRs && !mAdoRs->IsEOF()
        && mAdoRs->HasField(QStringLiteral("RelID")))
        mlngRelID = editorLong(mAdoRs->Value(QStringLiteral("RelID")));
    if (lngOperType == 5)
        mlngAuthMode = 1;
}

bool dlgInputEx::InitEx(int lngOperType, int lngGridType, int lParentID, QTreeWidget *trvView,
                        const std::shared_ptr<Recordset> &rs, int lMsgID)
{
    mlngOperType = lngOperType;
    mlngGridType = lngGridType;
    mlngObjID = lParentID;
    mTrvView = trvView;
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("InitEx"), QString::number(lngGridType), QStringLiteral("没有记录集"));
        return false;
    }
    mAdoRs = rs->Clone();
    mRet = 2;
    mbEnableEvent = false;
    mbShowNav = true;
    mbOpenedEx = true;
    mlngMsgID = lMsgID;
    mlngSoftID = gSoftID;
    mbSaved = false;
    return true;
}

void dlgInputEx::SetSub(const QString &tableSub, int gridTypeC, const QString &tableRel, const QString &dateCode, bool showNav)
{
    mbShowNav = showNav;
    mlngGridTypeC = gridTypeC;
    mstrTableSub = tableSub;
    mstrTableSubView = QStringLiteral("v_") + tableSub;
    mstrTableRel = tableRel;
    mstrDateCode = dateCode;
}

QString dlgInputEx::GetRelPath() const
{
    if (mRsParent && mRsParent->RecordCount() > 0 && !mRsParent->IsEOF() && mRsParent->HasField(QStringLiteral("Code")))
        return mstrParentPath + QStringLiteral("\\") + mRsParent->Text(QStringLiteral("Code"));
    return mstrParentPath;
}

bool dlgInputEx::IsHasStartFlow()
{
    if (mlngNeedAuth != 1 || mlngAuthMode != 0)
        return true;
    mlngFlowID = mdlDoc::GetFlowIDByUser(gCurUserName, mlngGridType);
    if (mlngFlowID != 0)
        return true;
    lw::MsgBox(QStringLiteral("用户") + gCurUserName + QStringLiteral("无发起流程权限，请联系管理员开通"), lw::vbExclamation);
    return false;
}

std::shared_ptr<Quarrydb11> dlgInputEx::db() const
{
    return mDbAdo ? mDbAdo : gDbAdo;
}

lwfields::ControlItem *dlgInputEx::field(const QString &name) const
{
    return mCtrlItems ? mCtrlItems->GetItem(name) : nullptr;
}

void dlgInputEx::setFieldText(const QString &name, const QString &text)
{
    if (lwfields::ControlItem *i = field(name))
        i->SetText(text);
}

void dlgInputEx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_opened)
        Open();
}

bool dlgInputEx::Open()
{
    if (m_opened)
        return m_openResult;
    m_opened = true;
    mbModified = false;
    mbCancelled = false;
    txtDetail->setText(mstrObjDetail);
    InitDynamicControl();
    PrepareScrapEntry();
    LoadRptFileList();
    mdlReg::LoadFormPosEx(this, mstrTableName + QString::number(mlngGridType), false);
    const bool selObj = mlngObjID == -1 || mlngObjID == -2 || mlngObjID == -3 || mlngShowSelObjEx == 1;
    if (selObj) {
        const QString g = mstrTableGroup;
        QString caption;
        if (g == QLatin1String("HTB") || g == QLatin1String("HT_Group") || g == QLatin1String("HT_SB"))
            caption = QStringLiteral("选择合同项目");
        else if (g == QLatin1String("RS_EmpGroup") || g == QLatin1String("RS_Employee"))
            caption = QStringLiteral("选择人员");
        else if (g == QLatin1String("EquipMent"))
            caption = QStringLiteral("选择设备");
        cmdSelObj->setText(caption);
        cmdSelObj->setVisible(!caption.isEmpty());
        txtDetail->setVisible(true);
    }
    if (mlngObjID == -3)
        actOK->setVisible(false);
    if (!IsHasStartFlow() && (mlngOperType == 2 || mlngOperType == 8)) {
        m_openResult = false;
        return false;
    }
    if (!SerialControls(true)) {
        m_openResult = false;
        mbEnableEvent = true;
        return false;
    }
    InitFormMode();
    SetCtrlLockState();
    initRemarkBoxes();
    mbModified = false;
    mbEnableEvent = true;
    m_openResult = true;
    return true;
}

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
    chkAddType->setChecked(editorLong(mdlReg::GetRegSetting(QStringLiteral("AddType") + QString::number(mlngGridType), 0)) != 0);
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
    const int check = editorLong(mdlReg::GetRegSetting(kEditorName + QStringLiteral("CheckCode") + QString::number(mlngGridType), 1));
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
                setFieldText(QStringLiteral("BookInDate"), nowText());
                BuildAutoCode();
                for (const char *n : {"AuthResult", "AuthStatus", "AuthMan", "NextAuthMan"})
                    setFieldText(QString::fromLatin1(n), QString());
                setFieldText(QStringLiteral("AuthStepNo"), QStringLiteral("0"));
            }
            LoadPwdControl();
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
            mlngID = editorLong(mAdoRs->Value(QStringLiteral("ID")));
        }
        if (!mdlControl::SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), false))
            return false;
        SaveSpecialField(*mAdoRs);
        mAdoRs->Update();
        return true;
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("SerialControls"), QStringLiteral("|"), e.text());
        m_saveError = e;
        // Another user's change is asked about by the save after its rollback (AskAfterConflict).
        if (!bLoad && e.category() != DbError::Category::Conflict)
            lw::MsgBox(QStringLiteral("保存失败，本次录入未写入：%1").arg(editorErrorText(e)), lw::vbExclamation);
        return false;
    }
}

void dlgInputEx::LoadSpecialControl()
{
    const bool hasRow = mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF();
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
        const int objId = editorLong(mAdoRs->Value(QStringLiteral("ObjID")));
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
        mlngID = editorLong(mAdoRs->Value(QStringLiteral("ID")));
    if (mAdoRs->HasField(QStringLiteral("CheckFlag")))
        mlngCheckFlag = editorLong(mAdoRs->Value(QStringLiteral("CheckFlag")));
    if (mlngShowExec == 1 && mAdoRs->HasField(QStringLiteral("FlagE")))
        mlngFlagE = editorLong(mAdoRs->Value(QStringLiteral("FlagE")));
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
        if (QComboBox *cmb = group->cmbBox())
            for (int i = 0; i < cmb->count(); ++i)
                if (editorLong(cmb->itemData(i)) == mlngObjID && mlngObjID != 0)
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
                        if (editorLong(cmb->itemData(i)) == gCurGroupID && gCurGroupID != 0)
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
        setFieldText(QStringLiteral("AuthDate"), nowText());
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
                 && (mlngOperType == 2 || mlngOperType == 8 || editorLong(f.Value()) <= 0))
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
            rs.Fields(QStringLiteral("SName")).SetValue(mdlString::GetPyCode(rs.Text(QStringLiteral("Name"))));
    }
    // GroupName is the stored copy of the group's name (bills and reports read it from the record).
    if (rs.HasField(QStringLiteral("GroupName")) && rs.HasField(QStringLiteral("GroupID")) && !field(QStringLiteral("GroupName"))
        && SqlQuote::isPlainName(mstrTableGroup)) {
        const qint64 group = editorLong(rs.Value(QStringLiteral("GroupID")));
        auto g = group > 0 ? db()->OpenRsParams(QStringLiteral("Select Name From %1 Where ID=?").arg(mstrTableGroup), {group}) : nullptr;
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
        const int chosen = editorLong(txtDetail->property("Tag"));
        rs.Fields(QStringLiteral("ObjID")).SetValue(chosen > 0 ? chosen : std::max(mlngObjID, 0));
    }
}

// ---- the save sequence ----------------------------------------------------------------------------

bool dlgInputEx::ProcSave(bool bHide)
{
    if (!m_opened)
        Open();
    if (mlngGridType == 5101)
        lw::MsgBox(QStringLiteral("注意：流程选择不能保存！"), lw::vbExclamation);
    if (lblFlag->isVisibleTo(this) && mlngCheckFlag == 1) {
        lw::MsgBox(QStringLiteral("单据记录已审核，不能再修改！"), lw::vbExclamation);
        return false;
    }
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, mlngOperType == 8 ? 2 : mlngOperType))
        return false;
    if (mlngObjID == -3)
        return true;
    if (!mCtrlItems) {
        lw::MsgBox(QStringLiteral("系统无相关设置配置，请检查系统文件或者重新配置！【记录类型 %1 的字段定义(DBTblField)】")
                       .arg(mlngGridType),
                   lw::vbExclamation);
        return false;
    }
    if (!mdlControl::IsValidData(mCtrlItems.get()))
        return false;
    if (!CheckEditRight())
        return false;
    if (!PrepareEntryRules())
        return false;
    if (!mbSaved) {
        lwfields::ControlItem *pwd = field(QStringLiteral("Pwd"));
        lwfields::ControlItem *pwdEx = field(QStringLiteral("PwdEx"));
        if (pwd && pwdEx && pwd->Text() != pwdEx->Text()) {
            lw::MsgBox(QStringLiteral("两次密码输入不一致！"), lw::vbExclamation);
            return false;
        }
        if (lwfields::ControlItem *group = field(QStringLiteral("GroupID"))) {
            if (group->cmbBox() && group->cmbBox()->currentIndex() < 0) {
                lw::MsgBox(QStringLiteral("请选定分组！"), lw::vbExclamation);
                group->SetFocus();
                return false;
            }
        }
        // A typed code that is taken: one question, before anything else is asked or written.
        const bool adding = mlngOperType == 2 || mlngOperType == 8;
        if (adding && !ConfirmTypedCodes())
            return false;
        int force = 0;
        if (!mstrTableName.isEmpty() && isGroupTableWithDuplicates(mstrTableGroup, &force)
            && !IsValidCrm(mCtrlItems.get(), mstrTableName, force))
            return false;
        if (mstrTableName.compare(QLatin1String("HT_SFB"), Qt::CaseInsensitive) == 0 && field(QStringLiteral("SSMoney"))
            && field(QStringLiteral("YSMoney"))) {
            const double ss = lwconv::leadingNumber(field(QStringLiteral("SSMoney"))->Text());
            const double ys = lwconv::leadingNumber(field(QStringLiteral("YSMoney"))->Text());
            if (ys < ss
                && lw::MsgBox(QStringLiteral("实际收款[%1]大于收付款计划金额[%2]，是否强制执行本次操作？").arg(ss).arg(ys),
                              lw::vbQuestion | lw::vbYesNo)
                       != lw::vbYes)
                return false;
        }
        if (adding && mstrCheckCode == QLatin1String("1") && !m_proposedCodes.contains(QStringLiteral("Code"))) {
            if (lwfields::ControlItem *code = field(QStringLiteral("Code"))) {
                if (mdlSystem::IsExistRs(mstrTableName, code->Text(), QStringLiteral("Code"))
                    && lw::MsgBox(QStringLiteral("编码[%1]已存在，是否继续增加？").arg(code->Text()), lw::vbQuestion | lw::vbYesNo)
                           != lw::vbYes)
                    return false;
            }
        }
        // What the follow-ups must ask or refuse comes before the unit of work.
        if (!PrepareFollowUps())
            return false;
        // The record, its roll-ups and follow-ups: one unit of work.
        lw::WaitCursor wait;
        const std::shared_ptr<Quarrydb11> conn = db();
        DbTransaction tx(*conn);
        if (!tx.ok()) {
            lw::MsgBox(QStringLiteral("保存失败：%1").arg(conn->GetLastError()), lw::vbExclamation);
            return false;
        }
        const int savedId = mlngID;
        bool rowWritten = false;  // the form's write succeeded (a later step failed)
        auto fail = [&](const QString &why) {
            tx.rollback();
            mlngID = savedId;
            m_requisition.reset();
            // An edit that failed to be written is dropped in memory (no statement), so a retry starts from
            // the row as read.
            if (mAdoRs) {
                try {
                    mAdoRs->CancelUpdate();
                } catch (const DbError &e) {
                    mdlFile::SaveErrorLog(this, QStringLiteral("ProcSave"), QStringLiteral("CancelUpdate"), e.text());
                }
            }
            // A changed row that was written and then rolled back: the set holds the values the database
            // no longer has, so the row is read again.
            if (rowWritten && mAdoRs && !adding && mlngID > 0 && lwrecords::IsPlainName(mstrTableName)) {
                if (auto again = conn->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"),
                                                    {mlngID});
                    again && !again->IsEOF())
                    mAdoRs = again;
            }
            if (!why.isEmpty())
                lw::MsgBox(QStringLiteral("保存失败，本次录入未写入：%1").arg(why), lw::vbExclamation);
            return false;
        };
        // The steps after the form report their failure through `why` and show nothing themselves: a step
        // that failed without a reason is still named, so the user never gets a save that silently ends.
        auto failStep = [&](const QString &why, const QString &step) {
            return fail(why.isEmpty() ? step + QStringLiteral("失败，原因已记入错误日志") : why);
        };
        QString lineWhy;
        if (adding && !TakeFreeCodes(&lineWhy))
            return failStep(lineWhy, QStringLiteral("取得编码"));
        m_saveError = DbError();
        if (!SerialControls(false)) {
            fail(QString()); // the form's step has shown its own message
            if (m_saveError.category() == DbError::Category::Conflict)
                AskAfterConflict();
            return false;
        }
        rowWritten = true;
        if (mlngGridTypeC > 0 && !SaveProp(&lineWhy))
            return failStep(lineWhy, QStringLiteral("明细保存"));
        if (mlngGridType == kScrapEntryType && !ScrapAssetCard(&lineWhy))
            return failStep(lineWhy, QStringLiteral("资产报废"));
        const mdlRpt::RollUpContext ctx{mstrTableName, mlngObjID,
                                        (mlngGridType == 4077 || mlngGridType == 4106) ? 0 : mlngID, mlngGridType};
        QString why;
        if (!mdlRpt::UpdateRelDataByTable(ctx, &why))
            return failStep(why, QStringLiteral("汇总更新"));
        if (!CalcProp(&why))
            return failStep(why, QStringLiteral("资产和计划的更新"));
        // A record that must pass an approval flow is listed among the approval requests with what it holds now.
        if (mlngNeedAuth == 1 && lwrecords::IsPlainName(mstrTableName)) {
            const auto row = conn->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"),
                                                {mlngID});
            if (!row || row->IsEOF() || !mdlDoc::AddEditAuthList(mlngGridType, mstrCaption, mstrTableName, *row))
                return failStep(QString(), QStringLiteral("审批申请登记"));
        }
        if (!tx.commit()) {
            const QString reason = conn->GetLastError();
            return failStep(reason, QStringLiteral("提交"));
        }
        if (!mbOpenedEx)
            SaveData(mlngOperType == 2 || mlngOperType == 8 || m_scrapPickedCard);
        // Open asset lists show what the save changed without being reopened.
        frmDocument::RefreshRowsEverywhere(QStringLiteral("EquipMent"), TouchedAssets());
        ShowFollowUpResults();
        // The code shown was taken by another user's save meanwhile: the user learns the one stored.
        if (adding && !m_renumbered.isEmpty())
            lw::MsgBox(QStringLiteral("保存成功。") + m_renumbered.join(QLatin1Char('\n')), lw::vbInformation);
        m_renumbered.clear();
    }
    mRet = 1;
    m_savedOnce = true;
    mbSaved = true;
    const bool continuous = chkAddType->isChecked() && mlngOperType != 3;
    if (continuous) {
        mbSaved = false;
        if (mlngOperType == 2 || mlngOperType == 8) {
            // The next OK adds another record from the entered values.
            if (mAdoRs && !mAdoRs->IsEOF() && mlngOperType == 2)
                mAdoRs->MoveLast();
        }
        BuildAutoCode();
    } else if (bHide) {
        hide();
        setResult(QDialog::Accepted);
        if (isModal())
            done(QDialog::Accepted);
    }
    mbModified = false;
    return true;
}

bool dlgInputEx::CheckEditRight()
{
    if (mlngOperType == 3) {
        if (mAdoRs && !mAdoRs->IsEOF())
            mlngID = editorLong(mAdoRs->Value(QStringLiteral("ID")));
        if (mlngNeedAuth == 1 && !mdlRpt::IsCanEditObject(mlngMsgID, mlngID, mstrTableName))
            return false;
    }
    // The owner rule guards changes of another user's record; a copy is a new record of its maker.
    if (mlngOperType == 3) {
        if (mlngGridType == 4048) {
            if (mdlSystem::IsNotValidOper(mlngMsgID, 5)) {
                bool own = false;
                for (const char *n : {"PrjManager", "FZMan", "JSMan"})
                    if (lwfields::ControlItem *i = field(QString::fromLatin1(n)); i && i->Text() == gCurUserName)
                        own = true;
                if (!own) {
                    lw::MsgBox(QStringLiteral("只有具有项目管理审核权限能够修改项目信息，或者自己建立的项目能够修改自己的项目！ "),
                               lw::vbExclamation);
                    return false;
                }
            }
        } else if (mlngGridType != 5122) {
            if (!mstrOwnerName.isEmpty() && mstrOwnerName != gCurUserName && mdlSystem::IsNotValidOper(mlngMsgID, 5)) {
                lw::MsgBox(QStringLiteral("只有具审核权限能够修改其他人的信息，无审核权限只能修改自己的信息！ "), lw::vbExclamation);
                return false;
            }
        }
    }
    if (mlngGridTypeC > 0 && mlngPropType == 6 && grdPage && grdPage->rows() <= grdPage->fixedRows()) {
        lw::MsgBox(QStringLiteral("还未引用资产，请先引用再保存！"), lw::vbExclamation);
        return false;
    }
    return true;
}

void dlgInputEx::AddLike()
{
    mlngOperType = 2;
    setWindowTitle(mstrCaption + QStringLiteral("_增加类似"));
    BuildAutoCode();
    actOK->setEnabled(true);
}

QString dlgInputEx::BuildAutoCode()
{
    const QDate today = QDate::currentDate();
    m_proposedCodes.clear();
    if (mbAutoCode) {
        for (const QString &column : {QStringLiteral("Code"), QStringLiteral("BillCode")}) {
            if (!field(column) || (mlngGridType == 6020 && column == QLatin1String("Code")))
                continue;
            const QString code = lweditor::NextCode(db(), mstrTableName, column, mstrPreCode, mstrFormat, today);
            setFieldText(column, code);
            m_proposedCodes.insert(column, code);
        }
    }
    if (field(QStringLiteral("BarCode"))) {
        QString prefix, format;
        codeRule(QStringLiteral("BarCode"), mstrPreCode, mstrFormat, &prefix, &format);
        const QString code = lweditor::NextCode(db(), mstrTableName, QStringLiteral("BarCode"), prefix, format, today);
        setFieldText(QStringLiteral("BarCode"), code);
        m_proposedCodes.insert(QStringLiteral("BarCode"), code);
    }
    lwfields::ControlItem *bill = field(QStringLiteral("BillCode"));
    return (mbAutoCode && bill) ? bill->Text() : QString();
}

bool dlgInputEx::isProposedCode(const QString &column) const
{
    const auto it = m_proposedCodes.constFind(column);
    if (it == m_proposedCodes.constEnd())
        return false;
    const lwfields::ControlItem *item = field(column);
    return item && item->Text().trimmed() == it.value();
}

bool dlgInputEx::ConfirmTypedCodes()
{
    if (!lwrecords::IsPlainName(mstrTableName))
        return true;
    for (auto it = m_proposedCodes.cbegin(); it != m_proposedCodes.cend(); ++it) {
        const QString column = it.key();
        lwfields::ControlItem *item = field(column);
        const QString typed = item ? item->Text().trimmed() : QString();
        if (!item || typed.isEmpty() || typed == it.value())
            continue; // a proposal is renumbered by the save itself
        const std::optional<bool> taken = lweditor::CodeIsTaken(db(), mstrTableName, column, typed);
        if (!taken || !*taken)
            continue; // unreadable: the save's own unique check still guards the table
        QString prefix, format;
        codeRule(column, mstrPreCode, mstrFormat, &prefix, &format);
        const QString next = lweditor::NextCode(db(), mstrTableName, column, prefix, format, QDate::currentDate());
        const QString caption = lweditor::CodeColumnCaption(column);
        if (lw::MsgBox(QStringLiteral("%1「%2」已被其他记录使用，不能重复。\n是否改用下一个空闲的%1「%3」保存？")
                           .arg(caption, typed, next),
                       lw::vbQuestion | lw::vbYesNo)
            != lw::vbYes) {
            item->SetFocus();
            return false;
        }
        setFieldText(column, next);
        m_proposedCodes.insert(column, next);
    }
    return true;
}

bool dlgInputEx::TakeFreeCodes(QString *why)
{
    QStringList columns;
    for (auto it = m_proposedCodes.cbegin(); it != m_proposedCodes.cend(); ++it)
        if (isProposedCode(it.key()))
            columns << it.key();
    m_renumbered.clear();
    if (columns.isEmpty() || !lwrecords::IsPlainName(mstrTableName))
        return true;
    // Held to the commit: a second user saving at the same moment waits here and then finds this code.
    const std::shared_ptr<Quarrydb11> conn = db();
    if (!conn->LockTableForWork(mstrTableName)) {
        mdlFile::SaveErrorLog(this, QStringLiteral("TakeFreeCodes"), mstrTableName, conn->GetLastError());
        if (why)
            *why = QStringLiteral("无法取得新的编码：") + conn->LastError().userText();
        return false;
    }
    for (const QString &column : std::as_const(columns)) {
        QString prefix, format;
        codeRule(column, mstrPreCode, mstrFormat, &prefix, &format);
        const QString next = lweditor::NextCode(conn, mstrTableName, column, prefix, format, QDate::currentDate());
        if (!conn->GetLastError().isEmpty()) {
            if (why)
                *why = QStringLiteral("无法取得新的编码：") + conn->LastError().userText();
            return false;
        }
        if (const QString shown = m_proposedCodes.value(column); next != shown)
            m_renumbered << QStringLiteral("%1「%2」已被其他用户同时使用，本记录改用%1「%3」保存。")
                                .arg(lweditor::CodeColumnCaption(column), shown, next);
        setFieldText(column, next);
        m_proposedCodes.insert(column, next);
    }
    return true;
}

void dlgInputEx::AskAfterConflict()
{
    QString code;
    for (const char *column : {"Code", "BillCode"})
        if (const lwfields::ControlItem *item = field(QString::fromLatin1(column)); item && code.isEmpty())
            code = item->Text().trimmed();
    const QString record = (mstrCaption.isEmpty() ? QStringLiteral("这条记录") : mstrCaption)
        + (code.isEmpty() ? QString() : QStringLiteral("「%1」").arg(code));
    const int answer = lw::MsgBoxCaptioned(
        QStringLiteral("%1已被其他用户修改或删除，您这次的修改没有保存。\n\n"
                       "刷新：重新读取这条记录，您输入的内容保留在窗口中，可以再保存一次。\n"
                       "取消：不保存，回到编辑窗口。")
            .arg(record),
        lw::vbRetryCancel | lw::vbExclamation, {QStringLiteral("刷新"), QStringLiteral("取消")});
    if (answer != lw::vbRetry)
        return; // nothing runs: the form keeps what was typed
    const std::shared_ptr<Quarrydb11> conn = db();
    auto again = lwrecords::IsPlainName(mstrTableName) && mlngID > 0
        ? conn->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"), {mlngID})
        : nullptr;
    if (!again) {
        mdlFile::SaveErrorLog(this, QStringLiteral("AskAfterConflict"), mstrTableName, conn->GetLastError());
        lw::MsgBox(QStringLiteral("%1未能重新读取：%2").arg(record, conn->LastError().userText()), lw::vbExclamation);
        return;
    }
    if (again->IsEOF()) {
        lw::MsgBox(QStringLiteral("%1已被其他用户删除，不能再保存修改。").arg(record), lw::vbExclamation);
        return;
    }
    // What the other user stored is shown before the user saves again over it.
    const QStringList changes = OtherUsersChanges(*again);
    // The record as stored now; the form still shows what the user typed, which the next save writes.
    mAdoRs = again;
    mdlSystem::ShowStatusText(QStringLiteral("已重新读取%1，您输入的内容保留在窗口中，可以再保存一次。").arg(record));
    lw::MsgBox(changes.isEmpty()
                   ? QStringLiteral("已重新读取%1。其他用户没有改动本窗口中显示的内容；您输入的内容保留在窗口中，可以再保存一次。").arg(record)
                   : QStringLiteral("已重新读取%1。其他用户保存了以下改动（原值 → 现在的值）：\n  %2\n\n"
                                    "窗口中仍是您输入的内容；再次保存会用它们替换其他用户的这些值。如要保留其他用户的值，请先在窗口中改过来。")
                         .arg(record, changes.join(QStringLiteral("\n  "))),
               lw::vbInformation);
}

QStringList dlgInputEx::OtherUsersChanges(Recordset &now)
{
    QStringList changes;
    if (!mAdoRs || !mCtrlItems || mAdoRs->IsEOF())
        return changes;
    auto names = [](Recordset &rs) {
        QSet<QString> out;
        for (int i = 0; i < rs.FieldCount(); ++i)
            out.insert(rs.Fields(i).Name().toLower());
        return out;
    };
    auto shown = [](const QVariant &v) {
        const QString t = v.isNull() ? QString() : v.toString().trimmed();
        return t.isEmpty() ? QStringLiteral("（空）") : t;
    };
    try {
        // The row as the form read it: the failed write's pending values are dropped first.
        mAdoRs->CancelUpdate();
        const QSet<QString> before = names(*mAdoRs);
        const QSet<QString> after = names(now);
        QSet<QString> seen;
        for (int i = 1; i <= mCtrlItems->Count(); ++i) {
            const lwfields::ControlItem *item = mCtrlItems->Item(i);
            const QString name = item ? item->FieldName.trimmed() : QString();
            if (name.isEmpty() || seen.contains(name.toLower()) || !before.contains(name.toLower())
                || !after.contains(name.toLower()))
                continue;
            seen.insert(name.toLower());
            const QVariant was = mAdoRs->Value(name);
            const QVariant is = now.Value(name);
            if (shown(was) == shown(is))
                continue;
            QString caption;
            if (const lwfields::ControlItem *label = mCtrlItems->GetLableItem(name))
                caption = label->Text().trimmed().remove(QLatin1Char('*'));
            while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
                caption.chop(1);
            if (caption.isEmpty())
                caption = name;
            changes << QStringLiteral("%1：%2 → %3").arg(caption, shown(was), shown(is));
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("OtherUsersChanges"), mstrTableName, e.text());
    }
    return changes;
}

void dlgInputEx::SaveData(bool newRow)
{
    if (!mGrdParent)
        return;
    const std::shared_ptr<Quarrydb11> conn = db();
    std::shared_ptr<Recordset> rs;
    QString sql;
    if (!mstrTableView.isEmpty()) {
        sql = QStringLiteral("Select * From %1 Where ID=?").arg(mstrTableView);
    } else if (!mstrTGField.isEmpty() && !mstrTableGroup.isEmpty()) {
        const QString tg = mstrTGField.toLower();
        QString prefix;
        if (tg == QLatin1String("objid"))
            prefix = QStringLiteral("Select G.Code As ObjCode,G.Name As ObjName, M.* From %1 As G RIGHT Join %2 As M On G.ID=M.ObjID ");
        else if (tg == QLatin1String("groupid"))
            prefix = QStringLiteral("Select G.Code As GroupCode,G.Name As GroupName, M.* From %1 As G RIGHT Join %2 As M On G.ID=M.GroupID ");
        else if (tg == QLatin1String("permid"))
            prefix = QStringLiteral("Select G.Code As GroupCode,G.Name As GroupName, M.* From %1 As G RIGHT Join %2 As M On G.ID=M.PermID ");
        if (prefix.isEmpty()) {
            mdlFile::SaveErrorLog(this, QStringLiteral("SaveData"), mstrTGField, QStringLiteral("未知的分组列"));
            return;
        }
        sql = prefix.arg(mstrTableGroup, mstrTableName) + QStringLiteral(" Where M.ID=?");
    } else {
        sql = QStringLiteral("Select * From %1 Where ID=?").arg(mstrTableName);
    }
    rs = conn->OpenRsParams(sql, {mlngID});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("SaveData"), sql, conn->GetLastError());
        return;
    }
    // A new record gets a new row of the caller's list; a changed one is the list's current row (never the
    // header: a list without a current data row is left as it is).
    int row = mGrdParent->row();
    if (newRow) {
        row = mGrdParent->rows();
        mGrdParent->setRows(row + 1);
    } else if (row < mGrdParent->fixedRows() || row >= mGrdParent->rows()) {
        return;
    }
    mdlGridEx::RefreshGridRowByRs(mGrdParent, rs, row);
}

void dlgInputEx::CancelEdit()
{
    // A save earlier in this window (continuous add) stays a save for the caller.
    mRet = m_savedOnce ? 1 : 2;
    mbCancelled = true;
    mbModified = false;
    hide();
    if (isModal())
        done(QDialog::Rejected);
}

bool dlgInputEx::IsValidCrm(lwfields::ControlItems *items, const QString &strTableName, int lForce)
{
    if (!items)
        return true;
    const QStringList names = mstrFieldList.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const std::shared_ptr<Quarrydb11> conn = gDbAdo;
    const bool adding = mlngOperType == 2 || mlngOperType == 8;
    for (const QString &raw : names) {
        const QString name = raw.trimmed();
        lwfields::ControlItem *item = items->GetItem(name);
        if (!item)
            continue;
        // A new record's code columns are checked by ConfirmTypedCodes and numbered by the save.
        bool numbered = false;
        for (auto it = m_proposedCodes.cbegin(); it != m_proposedCodes.cend(); ++it)
            numbered = numbered || it.key().compare(name, Qt::CaseInsensitive) == 0;
        if (adding && numbered)
            continue;
        QString text = item->Text().trimmed();
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        item->SetText(text);
        if (text.isEmpty())
            continue;
        // Column names come from the parameter the design menu writes; values are bound.
        bool plain = !name.isEmpty();
        for (const QChar c : name)
            if (!(c.isLetterOrNumber() || c == u'_'))
                plain = false;
        QString sql = QStringLiteral("Select %1 From %2 Where %1 =?").arg(name, strTableName);
        QVariantList params{text};
        if (!adding && mlngID > 0) {
            sql += QStringLiteral(" And ID<>?");
            params << mlngID;
        }
        std::shared_ptr<Recordset> rs = plain ? conn->OpenRsParams(sql, params) : nullptr;
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("IsValidCrm"), QStringLiteral("strsql=") + sql,
                                  plain ? conn->GetLastError() : QStringLiteral("无效的列名"));
            // The cause is named (a lost connection, a set restored meanwhile), not the check that met it;
            // the window stays open with what was typed.
            const QString caption = lweditor::CodeColumnCaption(name);
            const QString cause = plain && conn ? conn->LastError().userText() : QString();
            lw::MsgBox(cause.isEmpty()
                           ? QStringLiteral("无法检查【%1】是否重复（设置的检查列无效，原因已记入错误日志），未保存。").arg(caption)
                           : QStringLiteral("未保存：%1\n\n（保存前检查【%2】是否重复时发现。）您输入的内容仍在窗口中，"
                                            "如不能再保存，请先把它另外记下。").arg(cause, caption),
                       lw::vbExclamation);
            return false;
        }
        if (rs->IsEOF())
            continue;
        const QString found = rs->Fields(0).Text();
        if (lForce == 1) {
            lw::MsgBox(QStringLiteral("%1[%2]资料已经存在,不能保存，请修改后再保存!").arg(name, found), lw::vbExclamation);
            item->SetFocus();
            return false;
        }
        if (lw::MsgBox(QStringLiteral("%1[%2]资料已经存在，是否继续录入？").arg(name, found), lw::vbQuestion | lw::vbYesNo) != lw::vbYes) {
            item->SetFocus();
            return false;
        }
    }
    return true;
}

// ---- audit and execute ----------------------------------------------------------------------------

namespace {

struct StateCommand {
    const char *flag, *date, *man;
    int operation;
    const char *unsupported, *unsaved, *twice, *done, *undone, *on, *off;
};

const StateCommand kAuditCommand{"CheckFlag", "AuthDate", "AuthMan", 5, "不支持审核操作！", "还未保存不能审核！", "已经审核不能再审核！",
                                 "单据审核成功！", "单据反审核成功！", "已审核", "未审核"};
const StateCommand kExecCommand{"FlagE", "FKDate", "ExecMan", 6, "不支持执行操作！", "还未保存不能执行！", "已经执行不能再执行！",
                                "单据执行成功！", "单据反执行成功！", "已执行", "未执行"};

bool runStateCommand(dlgInputEx &d, const StateCommand &c, int on, int &state, QLabel *label, const QString &table, int id)
{
    if (mdlSystem::IsNotValidOperMsg(d.mlngMsgID, c.operation))
        return false;
    const std::shared_ptr<Quarrydb11> conn = gDbAdo;
    const QString flag = QString::fromLatin1(c.flag);
    auto rs = conn->OpenRsParams(QStringLiteral("Select %1 From %2 Where ID=?").arg(flag, table), {id});
    if (!rs) {
        lw::MsgBox(QString::fromUtf8(c.unsupported), lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    if (rs->IsEOF()) {
        lw::MsgBox(QString::fromUtf8(c.unsaved), lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    if (on == 1 && state == 1) {
        lw::MsgBox(QString::fromUtf8(c.twice), lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    const QString sql = on == 1 ? QStringLiteral("Update %1 Set %2=1, %3=?, %4=? Where ID=?").arg(table, flag, QString::fromLatin1(c.date), QString::fromLatin1(c.man))
                                : QStringLiteral("Update %1 Set %2=0, %3=Null, %4='' Where ID=?").arg(table, flag, QString::fromLatin1(c.date), QString::fromLatin1(c.man));
    const QVariantList params = on == 1 ? QVariantList{QDate::currentDate(), gCurUserName, id} : QVariantList{id};
    if (!conn->ExecParams(sql, params)) {
        mdlFile::SaveErrorLog(&d, on ? QStringLiteral("ProcAudit") : QStringLiteral("ProcExec"), sql, conn->GetLastError());
        lw::MsgBox(QStringLiteral("无法完成此操作"), lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    // The state as stored now.
    auto after = conn->OpenRsParams(QStringLiteral("Select %1 From %2 Where ID=?").arg(flag, table), {id});
    state = after && !after->IsEOF() ? int(lwconv::leadingLongOrZero(after->Fields(0).Text())) : on;
    label->setText(QString::fromUtf8(state ? c.on : c.off));
    lw::MsgBox(QString::fromUtf8(on ? c.done : c.undone), lw::vbInformation, mdlSoftParm::AppTitle());
    return true;
}

} // namespace

void dlgInputEx::ProcAudit(int lngAudit)
{
    const QString clicked = actAudit->text();
    if (!runStateCommand(*this, kAuditCommand, lngAudit, mlngCheckFlag, lblFlag, mstrTableName, mlngID))
        return;
    QString code, name;
    if (mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF()) {
        if (mAdoRs->HasField(QStringLiteral("Code")))
            code = mAdoRs->Text(QStringLiteral("Code"));
        if (mAdoRs->HasField(QStringLiteral("Name")))
            name = mAdoRs->Text(QStringLiteral("Name"));
    }
    mdlJxc::AddLogInfoEx(code, name, mstrCaption + QStringLiteral(":") + clicked, false);
    actAudit->setText(mlngCheckFlag ? gUnAuditCaption : gAuditCaption);
    SaveData(false);
}

void dlgInputEx::ProcExec(int lngExec)
{
    if (!runStateCommand(*this, kExecCommand, lngExec, mlngFlagE, lblExec, mstrTableName, mlngID))
        return;
    actExec->setText(mlngFlagE ? QStringLiteral("反执行") : QStringLiteral("执行"));
    SaveData(false);
}

// ---- field events --------------------------------------------------------------------------------

void dlgInputEx::onFieldEvent(lwfields::FieldEvent &event)
{
    using lwfields::FieldEventKind;
    // Keys run whether or not the field events are switched on; the fields they write raise their own
    // change rules.
    if (event.item && event.kind == FieldEventKind::KeyPress) {
        EditorZJFFields fields(mCtrlItems.get());
        const lweditor::KeyPressResult k = lweditor::ApplyKeyPressRule(fields, event.item->FieldName, event.item->ControlType,
                                                                       event.item->DateType, event.keyAscii);
        if (k.lookupEmployee)
            mdlControl::UpdateCtrlByEmpCode(mCtrlItems.get(), event.item->Text());
        if (k.sharedEnterRule)
            mdlControl::CtrlItems_KeyPress(mCtrlItems.get(), event.item, event.keyAscii);
        if (k.recalcValues)
            CalcEquipValue(event.item);
        event.keyAscii = k.keyAscii;
        if (k.moveNext) {
            // After the key has been handled, so a look-up that moved the focus is followed by one step.
            QTimer::singleShot(0, this, [this] { focusNextChild(); });
            if (event.keyAscii == 13)
                event.keyAscii = 0;
        }
        return;
    }
    if (event.item && event.kind == FieldEventKind::KeyUp) {
        EditorZJFFields fields(mCtrlItems.get());
        lweditor::ApplyKeyUpRule(fields, event.item->FieldName);
        return;
    }
    if (event.item && event.kind == FieldEventKind::Click) {
        OnFieldClick(event.item);
        return;
    }
    if (event.item && event.kind == FieldEventKind::GotFocus) {
        OnFieldGotFocus(event.item);
        return;
    }
    if (!mbEnableEvent || !event.item || (event.kind != FieldEventKind::Change && event.kind != FieldEventKind::Validate))
        return;
    // Rules chain through the fields they write; a chain deeper than a few steps is a loop.
    if (m_ruleDepth >= 4)
        return;
    ++m_ruleDepth;
    EditorZJFFields fields(mCtrlItems.get());
    lweditor::RuleResult r;
    if (event.kind == FieldEventKind::Change) {
        r = lweditor::ApplyChangeRule(fields, event.item->FieldName, event.item->ControlType);
    } else {
        lweditor::RuleContext ctx;
        ctx.hasParentRow = mRsParent && mRsParent->RecordCount() > 0;
        ctx.otherRunHours = [this] { return runHours(mlngOperType == 3 ? mlngID : 0); };
        r = lweditor::ApplyValidateRule(fields, event.item->FieldName, event.item->ControlType, ctx);
        if (r.recalcValues)
            CalcEquipValue(event.item);
        if (!r.message.isEmpty())
            lw::MsgBox(r.message, lw::vbOKOnly);
        event.cancel = r.cancel;
    }
    if (!r.error.isEmpty())
        mdlFile::SaveErrorLog(this, event.kind == FieldEventKind::Change ? QStringLiteral("mCtrlItems_Change") : QStringLiteral("mCtrlItems_Validate"),
                              event.item->FieldName, r.error);
    else
        mbModified = true;
    --m_ruleDepth;
}

void dlgInputEx::SetControlText(const QString &code, const QString &text, qint64 id)
{
    if (mlngUserSelTarget > 0) {
        AppendSelUser(mlngUserSelTarget, code, text);
        return;
    }
    const QString cur = mstrCurField.toLower();
    if (cur.isEmpty()) {
        // No field: the chosen record becomes a line.
        InsertSBByID(code, text, id);
        return;
    }
    lwfields::ControlItem *item = field(mstrCurField);
    if (cur == QLatin1String("htcode") || cur == QLatin1String("projname") || cur == QLatin1String("xmname")) {
        // A contract or a project: its row fills the fields that copy it; a contract is also the record's
        // object.
        const bool contract = cur != QLatin1String("xmname");
        auto rs = db()->OpenRsParams(contract ? QStringLiteral("Select * From HTB Where ID=?")
                                              : QStringLiteral("Select * From HT_XMB Where ID=?"),
                                     {id});
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("SetControlText"), mstrCurField, db()->GetLastError());
            return;
        }
        if (rs->IsEOF())
            return;
        mRsParent = rs;
        qint64 picked = id;
        if (contract) {
            mdlControl::UpdateCtrlByHTB(mCtrlItems.get(), QString(), picked);
            mlngObjID = int(picked);
        } else {
            mdlControl::UpdateCtrlByHTXMB(mCtrlItems.get(), QString(), picked);
        }
        mbModified = true;
        return;
    }
    if (cur == QLatin1String("objid") || cur == QLatin1String("objname")) {
        mlngObjID = int(id);
        // A contract as the object fills the contract's own fields first.
        if (mlngGridType >= 4001 && mlngGridType <= 4998 && mlngGridType != 4261) {
            qint64 contract = id;
            mdlControl::UpdateCtrlByHTB(mCtrlItems.get(), QString(), contract);
        }
        if (!mstrTableGroup.isEmpty()) {
            auto rs = db()->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(mstrTableGroup), {id});
            if (!rs || rs->IsEOF())
                return;
            mRsParent = rs;
            if (item)
                item->SetText(cur == QLatin1String("objid") ? QString::number(id)
                                                            : (rs->HasField(QStringLiteral("Name")) ? rs->Text(QStringLiteral("Name")) : text));
            ShowObjectName();
            txtDetail->setProperty("Tag", QString::number(id));
            txtDetail->setText(code.isEmpty() ? text : code + QStringLiteral(" ") + text);
            txtDetail->setVisible(true);
        }
        TakeScrapCard(int(id));
        mbModified = true;
        return;
    }
    if (!item)
        return;
    if (cur == QLatin1String("authmanlist") || cur == QLatin1String("userlistsee") || cur == QLatin1String("userlistperm")) {
        // A user is listed once: whole names are compared ("张三" is not in "张三丰").
        item->SetText(lweditor::AppendListName(item->Text(), text));
    } else if (cur == QLatin1String("groupid") || cur == QLatin1String("usedepartment")) {
        if (item->ControlType == 1 && item->cmbBox()) {
            item->SetText(text);
            for (int i = 0; i < item->cmbBox()->count(); ++i)
                if (lwconv::leadingLongOrZero(item->cmbBox()->itemData(i).toString()) == id) {
                    item->cmbBox()->setCurrentIndex(i);
                    break;
                }
        } else if (item->ControlType == 0) {
            item->SetText(text);
            item->SetTag(id);
        }
    } else if (cur == QLatin1String("empman")) {
        item->SetText(text);
        if (auto rs = db()->OpenRsParams(QStringLiteral("Select NewDepartMent From RS_Employee Where Name=?"), {text}); rs && !rs->IsEOF()) {
            setFieldText(QStringLiteral("DepartMent"), rs->Text(QStringLiteral("NewDepartMent")));
            setFieldText(QStringLiteral("NewDepartMent"), rs->Text(QStringLiteral("NewDepartMent")));
        }
    } else {
        item->SetText(text);
    }
    mbModified = true;
}

void dlgInputEx::SetSelGroup(int groupId, const QString &text, const QString &groupTable)
{
    if (mlngUserSelTarget > 0)
        AppendSelUser(mlngUserSelTarget, QString(), text);
    const QString cur = mstrCurField.toLower();
    lwfields::ControlItem *item = field(mstrCurField);
    if (cur.isEmpty() || !item)
        return;
    if (cur == QLatin1String("usedepartment")) {
        // The department's name as the group table keeps it; a group no longer there leaves the field.
        if (!lwrecords::IsPlainName(groupTable))
            return;
        const auto rs = db()->OpenRsParams(QStringLiteral("Select Name From %1 Where ID=?").arg(groupTable), {groupId});
        if (!rs || rs->IsEOF()) {
            if (!rs)
                mdlFile::SaveErrorLog(this, QStringLiteral("SetSelGroup"), groupTable, db()->GetLastError());
            return;
        }
        item->SetText(rs->Text(QStringLiteral("Name")));
    } else if (cur == QLatin1String("authmanlist") || cur == QLatin1String("userlistsee") || cur == QLatin1String("userlistperm")) {
        item->SetText(lweditor::AppendListName(item->Text(), text));
    } else {
        item->SetText(text);
    }
    mbModified = true;
}

QVariant dlgInputEx::UpdateObjectState(const QString &table, int id, std::shared_ptr<Recordset> &rs)
{
    if (!rs && lwrecords::IsPlainName(table))
        rs = db()->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(table), {id});
    return QVariant();
}

bool dlgInputEx::SetMtl(lwfields::PickedGoods &goods)
{
    setFieldText(QStringLiteral("CLCode"), goods.code);
    setFieldText(QStringLiteral("CLName"), goods.name);
    return field(QStringLiteral("CLCode")) || field(QStringLiteral("CLName"));
}

double dlgInputEx::runHours(int excludeId)
{
    if (mlngObjID <= 0)
        return 0;
    return mdlRpt::CalcEquipTJ(QStringLiteral("ljyzhours"), mlngObjID, QDate::currentDate().year(), QDate::currentDate().month(), excludeId)
        .value_or(0);
}

void dlgInputEx::CalcEquipValue(lwfields::ControlItem *item)
{
    if (!item || !mCtrlItems)
        return;
    EditorZJFFields fields(mCtrlItems.get());
    clsZJF zjf;
    zjf.SerialControls(fields, false);
    const QString n = item->FieldName.toLower();
    const double v = lwconv::leadingNumber(item->Text());
    if (n == QLatin1String("originvalue")) {
        zjf.SetOriginValue(v);
        if (lwfields::ControlItem *rent = field(QStringLiteral("DayRent"))) {
            const double years = field(QStringLiteral("UseYears")) ? lwconv::leadingNumber(field(QStringLiteral("UseYears"))->Text()) : 0;
            if (years > 0)
                rent->SetText(QString::number(v / (years * 360), 'g', 15));
        }
    } else if (n == QLatin1String("endvalue")) {
        zjf.SetEndValue(v);
    } else if (n == QLatin1String("jrate")) {
        zjf.SetJRate(v);
    } else if (n == QLatin1String("amount") || (n == QLatin1String("amountdj") && !field(QStringLiteral("Amount")))) {
        zjf.SetAmount(v);
    } else if (n == QLatin1String("price")) {
        zjf.SetPrice(v);
    } else {
        return;
    }
    const bool was = mbEnableEvent;
    mbEnableEvent = false;
    zjf.SerialControls(fields, true);
    mbEnableEvent = was;
}

// ---- closing ---------------------------------------------------------------------------------------

void dlgInputEx::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the box that has the focus (the bar-code box takes a line, a field moves on): it
    // must never press a button of the form, such as "选择设备", behind the user's back.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void dlgInputEx::reject()
{
    // Escape and the window's close button go through the closing question.
    close();
}

void dlgInputEx::closeEvent(QCloseEvent *event)
{
    if (mbModified && !mbCancelled && mlngObjID != -3) {
        const int answer = lw::MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNoCancel);
        if (answer == lw::vbCancel) {
            event->ignore();
            return;
        }
        if (answer == lw::vbYes && !ProcSave(false)) {
            event->ignore();
            return;
        }
    }
    mdlReg::SetRegSetting(QStringLiteral("AddType") + QString::number(mlngGridType), chkAddType->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(kEditorName + QStringLiteral("CheckCode") + QString::number(mlngGridType), chkCheckCode->isChecked() ? 1 : 0);
    if (grdPage && mlngGridTypeC > 0)
        mdlGridEx::SaveGridColWidth(grdPage, mlngGridTypeC);
    mdlReg::SaveFormPosEx(this, mstrTableName + QString::number(mlngGridType));
    SaveLowerArea();
    if (!m_savedOnce)
        mRet = 2;
    event->accept();
    QDialog::done(m_savedOnce ? QDialog::Accepted : QDialog::Rejected);
}
