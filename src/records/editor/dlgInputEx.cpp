/*
 * Runs the record entry dialog. Init or InitEx store the caller's mode, record type, parent and
 * record set. The first show (or the first save) runs Open once, which builds the dynamic fields
 * and reads the record into them while field events are off. ProcSave checks the input and asks
 * its questions before writing anything. It then does one transaction: take free codes, write the
 * row through SerialControls(false), carry follow-ups, roll-ups and approval listing, and commit.
 * After that it refreshes the caller's grid row. Audit and execute flip flag columns directly,
 * field events route to the editor rule functions, and closing asks to save and stores
 * per-record-type settings.
 */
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

// The prefix and number format of a code column of a new record: the record type's for its code and
// bill number, none and the type's digits (or eight) for the bar code.
void codeRule(const QString &column, const QString &typePrefix, const QString &typeFormat, QString *prefix, QString *format)
{
    // Bar codes get no prefix. A type format that parses as a whole number, such as "000000", is
    // reused as the digit mask; any other format, such as one with letters, gives eight zeros.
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

// The dialog's object name, also the start of its check-code registry key.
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
    // The name is looked up as given. Only "Amount" gets a second try under "AmountDJ", and with
    // no item set every name yields null.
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

// The value's leading whole number as an int, 0 when the text has none; used for the ID columns
// read from the record set.
int editorLong(const QVariant &v)
{
    return int(lwconv::leadingLongOrZero(lwconv::fieldText(v)));
}

// Names the group tables whose records get the duplicate check of IsValidCrm, compared without
// case. The listed tables set force 0, so a duplicate may be kept after a question; sys_ugroup
// sets force 1, so a duplicate is refused. Any other table gets no check and leaves force as it
// was.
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

// The fixed widgets all exist once construction ends; the record's own fields are built later by
// Open, on first show or first save.
dlgInputEx::dlgInputEx(QWidget *parent) : QDialog(parent)
{
    setObjectName(kEditorName);
    buildForm();
}

dlgInputEx::~dlgInputEx() = default;

// Builds the fixed frame: the tool bar with its drop-down menus, the detail line with the pick
// button, the scrolled field frame, and the bottom bar. Each part is wired to its handler.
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
    // Submit, audit and execute start hidden, as do the two status labels and the pick button
    // below; the form decides later which of them this record type uses.
    actSubmit->setVisible(false);
    // The audit caption comes from gAuditCaption when it is set. The audit handler compares the
    // button text against it to tell audit from reversal, so the two must stay equal.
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
    lblFlag->setObjectName(QStringLiteral("lblFlag"));
    lblFlag->setVisible(false);
    lblExec = new QLabel(QStringLiteral("未执行"), this);
    lblExec->setObjectName(QStringLiteral("lblExec"));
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
    cmdSelObj->setObjectName(QStringLiteral("cmdSelObj"));
    cmdSelObj->setVisible(false);
    detail->addWidget(txtDetail, 1);
    detail->addWidget(cmdSelObj);
    root->addLayout(detail);

    scrFields = new QScrollArea(this);
    // The field frame keeps its own size instead of following the scroll area, so a form larger
    // than the window scrolls.
    scrFields->setWidgetResizable(false);
    frameParent = new QWidget;
    frameParent->setObjectName(QStringLiteral("frameParent"));
    scrFields->setWidget(frameParent);
    // elcTop, not scrFields, joins the layout: the scroll area is handed to buildLowerArea, so
    // elcTop has to be set by the time it returns.
    buildLowerArea(scrFields);
    root->addWidget(elcTop, 1);

    auto *bottom = new QHBoxLayout;
    chkAddType = new QCheckBox(QStringLiteral("连续增加"), this);
    chkAddType->setObjectName(QStringLiteral("chkAddType"));
    chkCheckCode = new QCheckBox(QStringLiteral("编码校验"), this);
    chkCheckCode->setObjectName(QStringLiteral("chkCheckCode"));
    chkCheckCode->setVisible(false);
    cmbFile = new QComboBox(this);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    bottom->addWidget(chkAddType);
    bottom->addWidget(chkCheckCode);
    bottom->addStretch(1);
    cmdAddLike = new QPushButton(QStringLiteral("复制增加"), this);
    cmdAddLike->setObjectName(QStringLiteral("cmdAddLike"));
    cmdAddLike->setVisible(false);
    bottom->addWidget(cmdAddLike);
    bottom->addWidget(cmbFile);
    root->addLayout(bottom);

    connect(actOK, &QAction::triggered, this, [this] { ProcSave(true); });
    connect(actCancel, &QAction::triggered, this, [this] { CancelEdit(); });
    connect(actSubmit, &QAction::triggered, this, [this] { SaveAuthInfo(); });
    // The button text picks the direction: text equal to gAuditCaption audits (1), any other text
    // reverses (0).
    connect(actAudit, &QAction::triggered, this, [this] { ProcAudit(actAudit->text() == gAuditCaption ? 1 : 0); });
    // The same rule for execute: the caption "执行" executes (1), any other caption reverses (0).
    connect(actExec, &QAction::triggered, this, [this] { ProcExec(actExec->text() == QStringLiteral("执行") ? 1 : 0); });
    connect(cmdSelObj, &QPushButton::clicked, this, [this] {
        // The object picker comes with the record browser's picker mode; its choice arrives through
        // SetControlText for "objid".
        mstrCurField = QStringLiteral("objid");
        const auto &pick = mdlControl::Pickers().masterRecord;
        if (!pick || !pick(this, mstrTableGroup, ObjectAssetCondition()))
            mdlSystem::ShowNotProvided(cmdSelObj->text());
    });
    // Kept as the text "1" or "0"; the save's duplicate-code question is asked only for "1" when
    // adding.
    connect(chkCheckCode, &QCheckBox::clicked, this, [this](bool on) { mstrCheckCode = on ? QStringLiteral("1") : QStringLiteral("0"); });
    connect(cmdAddLike, &QPushButton::clicked, this, [this] { AddLike(); });
    // The chosen report file is remembered by its index per record type, under a key that ends in
    // the grid type, e.g. dlgInputExcmbFile6003.
    connect(cmbFile, &QComboBox::activated, this, [this](int index) {
        mstrRptFileName = cmbFile->itemText(index);
        mdlReg::SetRegSetting(QStringLiteral("dlgInputExcmbFile") + QString::number(mlngGridType), index);
    });
    connect(actPrint, &QAction::triggered, this, [this] { ProcPrint(); });
    connect(actDesign, &QAction::triggered, this, [this] { ProcDesign(); });
    resize(760, 560);
}

// Stores the caller's mode and context and touches no field; a clone of the caller's set is kept
// as the record. mRet starts at 2, the nothing-saved value that CancelEdit and closeEvent keep,
// and a save sets it to 1.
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
    // Some grid types choose a property type and a detail table. For example, 6026 gives property
    // type 6, detail table Equip_SYD with view v_Equip_SYD, detail grid type 6028, related view
    // v_EquipMent and date column BookInDate, with navigation hidden.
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
    // For types 6003 and 6028 under operation 3, RelID is kept from the current row. It is read
    // only when the set has a current row and that column.
    if ((lngGridType == 6003 || lngGridType == 6028) && lngOperType == 3 && mAdoRs && !mAdoRs->IsEOF()
        && mAdoRs->HasField(QStringLiteral("RelID")))
        mlngRelID = editorLong(mAdoRs->Value(QStringLiteral("RelID")));
    // Operation type 5 sets approval mode 1, which IsHasStartFlow treats as needing no flow check.
    if (lngOperType == 5)
        mlngAuthMode = 1;
}

// Like Init, but for a caller that shows a tree instead of a grid. Without a record set it logs
// and returns false. mbOpenedEx keeps the save from writing back to a parent grid.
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

// The detail view is always "v_" plus the detail table, e.g. Equip_IOD gives v_Equip_IOD.
void dlgInputEx::SetSub(const QString &tableSub, int gridTypeC, const QString &tableRel, const QString &dateCode, bool showNav)
{
    mbShowNav = showNav;
    mlngGridTypeC = gridTypeC;
    mstrTableSub = tableSub;
    mstrTableSubView = QStringLiteral("v_") + tableSub;
    mstrTableRel = tableRel;
    mstrDateCode = dateCode;
}

// Appends the parent row's Code after a backslash: path "A\B" and code "C" give "A\B\C". With no
// parent row, no current row or no Code column, the path comes back unchanged.
QString dlgInputEx::GetRelPath() const
{
    if (mRsParent && mRsParent->RecordCount() > 0 && !mRsParent->IsEOF() && mRsParent->HasField(QStringLiteral("Code")))
        return mstrParentPath + QStringLiteral("\\") + mRsParent->Text(QStringLiteral("Code"));
    return mstrParentPath;
}

// Only a record that needs approval (mlngNeedAuth 1) in approval mode 0 must have a flow. The
// user's flow for this grid type is then looked up and kept in mlngFlowID; with none, the user is
// told and false is returned.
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

// A connection of this dialog, when one is set, is used instead of the global one.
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

// A caller that only shows the dialog still gets its fields built and filled here; a save before
// any show opens it the same way.
void dlgInputEx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_opened)
        Open();
}

// Runs once, and later calls return the first result. The steps run in order: build the dynamic
// fields, prepare scrap entry, load report files, restore the window position, set up the object
// picker, then check flow rights. Only after that is the record read into the fields, before the
// mode and locks are applied.
bool dlgInputEx::Open()
{
    if (m_opened)
        return m_openResult;
    // Set before any step, so a failed open is not run again: later calls return the stored false.
    m_opened = true;
    mbModified = false;
    mbCancelled = false;
    txtDetail->setText(mstrObjDetail);
    InitDynamicControl();
    PrepareScrapEntry();
    LoadRptFileList();
    mdlReg::LoadFormPosEx(this, mstrTableName + QString::number(mlngGridType), false);
    // Parent id -1, -2 or -3, or the show-select flag, shows the detail line and a pick button
    // whose caption follows the group table. A group table not listed here leaves the button
    // hidden.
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
    // For -3, Save is also hidden. A save then ends at once with success, and closing never asks
    // to save.
    if (mlngObjID == -3)
        actOK->setVisible(false);
    // IsHasStartFlow runs for every operation, since it may set mlngFlowID, but it blocks only
    // adding (2 or 8).
    if (!IsHasStartFlow() && (mlngOperType == 2 || mlngOperType == 8)) {
        m_openResult = false;
        return false;
    }
    // Events stay off while the record fills the fields, so no change rule fires on loading. They
    // are switched back on even when the fill fails.
    if (!SerialControls(true)) {
        m_openResult = false;
        mbEnableEvent = true;
        return false;
    }
    InitFormMode();
    SetCtrlLockState();
    initRemarkBoxes();
    // Reset after the fill, so only the user's own edits count as changes for the closing
    // question.
    mbModified = false;
    mbEnableEvent = true;
    m_openResult = true;
    return true;
}

// ---- the save sequence ----------------------------------------------------------------------------

bool dlgInputEx::ProcSave(bool bHide)
{
    // A save before the first show still builds and fills the form first.
    if (!m_opened)
        Open();
    // Grid type 5101 only warns; the save goes on.
    if (mlngGridType == 5101)
        lw::MsgBox(QStringLiteral("注意：流程选择不能保存！"), lw::vbExclamation);
    // The audited check needs the label to be visible, so a record type that never shows the label
    // is not blocked by its flag.
    if (lblFlag->isVisibleTo(this) && mlngCheckFlag == 1) {
        lw::MsgBox(QStringLiteral("单据记录已审核，不能再修改！"), lw::vbExclamation);
        return false;
    }
    // Operation 8 is checked with the rights of operation 2.
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, mlngOperType == 8 ? 2 : mlngOperType))
        return false;
    // Parent id -3 writes nothing and leaves mRet and mbSaved as they are, yet reports success.
    if (mlngObjID == -3)
        return true;
    if (!mCtrlItems) {
        lw::MsgBox(QStringLiteral("系统无相关设置配置，请检查系统文件或者重新配置！【记录类型 %1 的字段定义(DBTblField)】")
                       .arg(mlngGridType),
                   lw::vbExclamation);
        return false;
    }
    // Field validity, edit rights, wage lines and entry rules run on every call, even after
    // mbSaved, before anything is written.
    if (!mdlControl::IsValidData(mCtrlItems.get()))
        return false;
    if (!CheckEditRight())
        return false;
    if (!CheckWageLine())
        return false;
    if (!PrepareEntryRules())
        return false;
    // Once a save that was not continuous has set mbSaved, further calls skip every question and
    // write and only repeat the ending, such as hiding the dialog.
    if (!mbSaved) {
        lwfields::ControlItem *pwd = field(QStringLiteral("Pwd"));
        lwfields::ControlItem *pwdEx = field(QStringLiteral("PwdEx"));
        if (pwd && pwdEx && pwd->Text() != pwdEx->Text()) {
            lw::MsgBox(QStringLiteral("两次密码输入不一致！"), lw::vbExclamation);
            return false;
        }
        if (lwfields::ControlItem *group = field(QStringLiteral("GroupID"))) {
            // A group combo with no selection (index -1) blocks the save and takes the focus.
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
        // Only for the group tables that isGroupTableWithDuplicates names, and only with a table
        // name: force 1 refuses a duplicate, force 0 asks.
        if (!mstrTableName.isEmpty() && isGroupTableWithDuplicates(mstrTableGroup, &force)
            && !IsValidCrm(mCtrlItems.get(), mstrTableName, force))
            return false;
        // For HT_SFB, a received amount above the planned one needs a yes: SSMoney 120 with
        // YSMoney 100 asks, 100 with 120 passes.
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
        // Skipped whenever Code has a proposal, which ConfirmTypedCodes and TakeFreeCodes handle.
        // Otherwise, with the code check on, a code the table already has needs a yes to go on.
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
        // Starts the unit of work on the dialog's connection. A failed start ends the save before
        // anything is written, naming the cause through dbCause.
        DbTransaction tx(*conn);
        if (!tx.ok()) {
            lw::MsgBox(QStringLiteral("保存失败，本次录入未写入：%1").arg(dbCause(*conn, QStringLiteral("ProcSave"), QStringLiteral("BEGIN"))),
                       lw::vbExclamation);
            return false;
        }
        // Kept so a failure can restore the record ID, which the steps inside the unit may change.
        const int savedId = mlngID;
        bool rowWritten = false;  // the form's write succeeded (a later step failed)
        // Every failure after the start goes through here: roll back, restore the ID, drop the
        // pending requisition, and cancel the set's pending edit. An empty reason shows no
        // message, for steps that have shown their own.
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
        // A new record takes its free codes first, under a table lock held to the commit, so the
        // form's write stores the final codes.
        if (adding && !TakeFreeCodes(&lineWhy))
            return failStep(lineWhy, QStringLiteral("取得编码"));
        // A user written here keeps the users' name rule, and a rename reaches his approvals, as in the
        // user tree.
        const bool userRow = mstrTableName.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0;
        // The stored name before the edit, read only for a changed Sys_Users row with a current
        // row; it stays empty otherwise.
        QString userWas;
        if (userRow && !adding && mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF()
            && mAdoRs->HasField(QStringLiteral("Name")))
            userWas = mAdoRs->Text(QStringLiteral("Name"));
        // A name kept as it was is not checked again (a user of an older build keeps his name).
        if (lwfields::ControlItem *typed = userRow ? field(QStringLiteral("Name")) : nullptr;
            typed && (adding || typed->Text() != userWas || userWas.trimmed().isEmpty()))
            if (const QString refusal = mdlUserAdmin::UserNameRefusal(conn, adding ? 0 : mlngID, typed->Text());
                !refusal.isEmpty())
                return fail(refusal);
        // Cleared so that only a conflict met by this write decides whether the conflict question
        // is asked.
        m_saveError = DbError();
        if (!SerialControls(false)) {
            fail(QString()); // the form's step has shown its own message
            // Asked after the rollback, so the re-read that the question may start sees the row as
            // the other user stored it.
            if (m_saveError.category() == DbError::Category::Conflict)
                AskAfterConflict();
            return false;
        }
        // From here on, a failure of a changed row also reads the row again, because the set now
        // holds values the rollback removes.
        rowWritten = true;
        QString userIs;
        if (userRow && mAdoRs->HasField(QStringLiteral("Name"))) {
            userIs = mAdoRs->Text(QStringLiteral("Name"));
            // Only a rename of an existing user whose old name is known is carried on; a failure
            // rolls back the whole save.
            if (!adding && !userWas.isEmpty() && !mdlUserAdmin::CarryRename(conn, userWas, userIs, &lineWhy))
                return failStep(lineWhy, QStringLiteral("用户改名"));
        }
        // The follow-ups run in this order: detail lines, scrap card, roll-ups, asset and plan
        // values, approval listing. Any failure rolls back all of them together with the row.
        if (mlngGridTypeC > 0 && !SaveProp(&lineWhy))
            return failStep(lineWhy, QStringLiteral("明细保存"));
        if (mlngGridType == kScrapEntryType && !ScrapAssetCard(&lineWhy))
            return failStep(lineWhy, QStringLiteral("资产报废"));
        // Grid types 4077 and 4106 roll up with record id 0, all others with the saved record's
        // id.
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
            // The row is read inside the transaction, so the approval request holds the values
            // being committed. A missing row also fails the save.
            if (!row || row->IsEOF() || !mdlDoc::AddEditAuthList(mlngGridType, mstrCaption, mstrTableName, *row))
                return failStep(QString(), QStringLiteral("审批申请登记"));
        }
        if (!tx.commit()) {
            // The server's own wording goes to the log; the user reads whether the record was saved, was not,
            // or cannot be known yet (then a second save could store it twice).
            const DbError cut = conn->LastError();
            mdlFile::SaveErrorLog(this, QStringLiteral("ProcSave"), QStringLiteral("COMMIT"), cut.text());
            fail(QString());
            lw::MsgBox(cut.failedSaveText(QStringLiteral("保存失败，本次录入未写入：")), lw::vbExclamation);
            return false;
        }
        // The administrator renamed himself: the program goes on under the new name.
        if (userRow && !adding && mlngID == gCurUserID && !userIs.isEmpty())
            gCurUserName = userIs;
        // Only a dialog opened through Init writes the row back to the caller's grid. A new record
        // (operation 2 or 8), or a save whose scrap picked a card, gets a new grid row.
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
    // Reached by a full save and by a repeated call after mbSaved; both count as saved for the
    // caller.
    mRet = 1;
    m_savedOnce = true;
    mbSaved = true;
    // Continuous add applies to every operation except 3. The dialog stays open, mbSaved is
    // cleared so the next press writes again, and fresh codes are proposed.
    const bool continuous = chkAddType->isChecked() && mlngOperType != 3;
    if (continuous) {
        mbSaved = false;
        // When adding, the copied password is cleared; for operation 2 alone, the set also moves
        // to its last row first.
        if (mlngOperType == 2 || mlngOperType == 8) {
            // The next OK adds another record from the entered values.
            if (mAdoRs && !mAdoRs->IsEOF() && mlngOperType == 2)
                mAdoRs->MoveLast();
            ClearCopiedPassword();
        }
        BuildAutoCode();
    } else if (bHide) {
        // Without continuous add, the dialog hides and reports Accepted, and done is called only
        // in a modal run. The closing question passes false so that closeEvent ends the dialog
        // itself.
        hide();
        setResult(QDialog::Accepted);
        if (isModal())
            done(QDialog::Accepted);
    }
    mbModified = false;
    return true;
}

// Checks what the user may change. For operation 3 this is approval editability and the owner
// rules; for detail records it is that assets were referenced.
bool dlgInputEx::CheckEditRight()
{
    // For operation 3 the ID is refreshed from the current row. A record that needs approval must
    // also still be editable according to IsCanEditObject.
    if (mlngOperType == 3) {
        if (mAdoRs && !mAdoRs->IsEOF())
            mlngID = editorLong(mAdoRs->Value(QStringLiteral("ID")));
        if (mlngNeedAuth == 1 && !mdlRpt::IsCanEditObject(mlngMsgID, mlngID, mstrTableName))
            return false;
    }
    // The owner rule guards changes of another user's record; a copy is a new record of its maker.
    if (mlngOperType == 3) {
        // For grid type 4048, a user without the operation 5 right may change the record only when
        // named as PrjManager, FZMan or JSMan.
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
            // 5122 skips the owner rule. Every other type refuses another owner's record to a user
            // without the operation 5 right, and an empty owner name never blocks.
            if (!mstrOwnerName.isEmpty() && mstrOwnerName != gCurUserName && mdlSystem::IsNotValidOper(mlngMsgID, 5)) {
                lw::MsgBox(QStringLiteral("只有具审核权限能够修改其他人的信息，无审核权限只能修改自己的信息！ "), lw::vbExclamation);
                return false;
            }
        }
    }
    // A detail record of property type 6 needs at least one row under the fixed header rows:
    // fixedRows 1 with rows 1 is refused.
    if (mlngGridTypeC > 0 && mlngPropType == 6 && grdPage && grdPage->rows() <= grdPage->fixedRows()) {
        lw::MsgBox(QStringLiteral("还未引用资产，请先引用再保存！"), lw::vbExclamation);
        return false;
    }
    return true;
}

// Turns the open record into the template of a new one. Operation becomes 2, the copied password
// is cleared and fresh codes are proposed, while the other fields keep their values.
void dlgInputEx::AddLike()
{
    mlngOperType = 2;
    ClearCopiedPassword();
    setWindowTitle(mstrCaption + QStringLiteral("_增加类似"));
    BuildAutoCode();
    actOK->setEnabled(true);
}

// Proposes the next free codes and records each one in m_proposedCodes, which later tells a kept
// proposal from a typed code. Code and BillCode follow mbAutoCode, with Code skipped for type
// 6020; BarCode is proposed whenever its field exists. Returns the bill code, or empty without
// auto codes or a bill code field.
QString dlgInputEx::BuildAutoCode()
{
    const QDate today = QDate::currentDate();
    // Cleared first, so a column that gets no proposal this time is treated as typed.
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

// True only when the field still shows its proposal after trimming; a field that was edited or is
// absent counts as typed.
bool dlgInputEx::isProposedCode(const QString &column) const
{
    const auto it = m_proposedCodes.constFind(column);
    if (it == m_proposedCodes.constEnd())
        return false;
    const lwfields::ControlItem *item = field(column);
    return item && item->Text().trimmed() == it.value();
}

// For each proposed column whose field now holds a different, non-empty code that the table
// already has, offers the next free code. A No puts the focus there and stops the save. An
// accepted code becomes the new proposal, so the save may renumber it once more.
bool dlgInputEx::ConfirmTypedCodes()
{
    // A table name that is not plain skips the check entirely.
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

// Renumbers only the columns that still show their proposal, with the table locked. When the fresh
// number differs from the one shown, for example 0005 shown and 0006 free, a note for the user is
// kept in m_renumbered.
bool dlgInputEx::TakeFreeCodes(QString *why)
{
    QStringList columns;
    for (auto it = m_proposedCodes.cbegin(); it != m_proposedCodes.cend(); ++it)
        if (isProposedCode(it.key()))
            columns << it.key();
    // Cleared even when nothing is renumbered, so an earlier save's notes never show again.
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
        // The connection's last error is checked after each number, so a failed look-up is not
        // taken for a free code.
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

// Names the record by its caption and the first non-empty of Code and BillCode. Retry reads the
// row again by ID, makes it the record, keeps the typed values in the form, and lists what the
// other user changed. Cancel leaves everything as it is.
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
    // Without a plain table name or an ID above 0 there is nothing to read again, and this is
    // reported as a failed read.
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

// Compares the row this form read with `now` for the form's own fields, each name once and without
// case, skipping names either set lacks. Values are compared trimmed, with null and empty both
// shown as （空）, and each line reads caption: old → new. A database error is logged and the lines
// found so far are returned.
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
        // The item list is numbered from 1 to Count.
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
            // A caption item reads as empty: the label's own text is the name the user sees on the form.
            QString caption;
            if (const lwfields::ControlItem *label = mCtrlItems->GetLableItem(name))
                if (const auto *l = qobject_cast<const QLabel *>(label->mCtrl()))
                    caption = l->text().trimmed().remove(QLatin1Char('*'));
            // Trailing colons, plain or full-width, are cut after the stars are removed, so "*名称："
            // becomes "名称".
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

// Reads the saved record again, through its view, through a join with its group table, or from the
// table itself, and writes it into the caller's grid. An unknown group column or a failed read is
// logged, and the grid is left alone.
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
        // The join adds the group's Code and Name under names that follow the column: objid gives
        // ObjCode and ObjName, groupid and permid give GroupCode and GroupName.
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
        // The group table fills the first placeholder and the record table the second.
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
    // Marks the edit cancelled, so closing does not ask to save; done is called only in a modal
    // run.
    mbCancelled = true;
    mbModified = false;
    hide();
    if (isModal())
        done(QDialog::Rejected);
}

// Checks each column listed in mstrFieldList, separated by "|", for another record with the same
// trimmed value. Line breaks are removed from the field and the text written back; a changed
// record leaves itself out by ID. With force 1 a duplicate is refused, otherwise the user may go
// on. A column name other than letters, digits and underscores is not queried, and it stops the
// save.
bool dlgInputEx::IsValidCrm(lwfields::ControlItems *items, const QString &strTableName, int lForce)
{
    if (!items)
        return true;
    const QStringList names = mstrFieldList.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The global connection is used here, not the dialog's.
    const std::shared_ptr<Quarrydb11> conn = gDbAdo;
    const bool adding = mlngOperType == 2 || mlngOperType == 8;
    for (const QString &raw : names) {
        const QString name = raw.trimmed();
        lwfields::ControlItem *item = items->GetItem(name);
        if (!item)
            continue;
        // A new record's code columns are checked by ConfirmTypedCodes and numbered by the save.
        bool numbered = false;
        // Compared without case against the proposed columns, and skipped only when adding.
        for (auto it = m_proposedCodes.cbegin(); it != m_proposedCodes.cend(); ++it)
            numbered = numbered || it.key().compare(name, Qt::CaseInsensitive) == 0;
        if (adding && numbered)
            continue;
        QString text = item->Text().trimmed();
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        // The cleaned text is written back even when it ends up empty, and an empty value is then
        // not checked.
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

// The columns, right and messages of one flag command: audit and execute differ only in these.
struct StateCommand {
    const char *flag, *date, *man;
    int operation;
    const char *unsupported, *unsaved, *twice, *done, *undone, *on, *off;
};

const StateCommand kAuditCommand{"CheckFlag", "AuthDate", "AuthMan", 5, "不支持审核操作！", "还未保存不能审核！", "已经审核不能再审核！",
                                 "单据审核成功！", "单据反审核成功！", "已审核", "未审核"};
const StateCommand kExecCommand{"FlagE", "FKDate", "ExecMan", 6, "不支持执行操作！", "还未保存不能执行！", "已经执行不能再执行！",
                                "单据执行成功！", "单据反执行成功！", "已执行", "未执行"};

// Sets a record's flag together with today's date and the user, or clears all three. First it
// checks the right, that the flag column can be read, and that the record was saved. The state
// afterwards is read back from the database and shown in the label.
bool runStateCommand(dlgInputEx &d, const StateCommand &c, int on, int &state, QLabel *label, const QString &table, int id)
{
    if (mdlSystem::IsNotValidOperMsg(d.mlngMsgID, c.operation))
        return false;
    const std::shared_ptr<Quarrydb11> conn = gDbAdo;
    const QString flag = QString::fromLatin1(c.flag);
    auto rs = conn->OpenRsParams(QStringLiteral("Select %1 From %2 Where ID=?").arg(flag, table), {id});
    // A flag column that cannot be read is taken to mean the record type has no such command.
    if (!rs) {
        lw::MsgBox(QString::fromUtf8(c.unsupported), lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    if (rs->IsEOF()) {
        lw::MsgBox(QString::fromUtf8(c.unsaved), lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    // Setting a flag that is already set is refused, while clearing one that is already clear goes
    // ahead.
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
    // A read-back that fails leaves the requested value as the state.
    state = after && !after->IsEOF() ? int(lwconv::leadingLongOrZero(after->Fields(0).Text())) : on;
    label->setText(QString::fromUtf8(state ? c.on : c.off));
    lw::MsgBox(QString::fromUtf8(on ? c.done : c.undone), lw::vbInformation, mdlSoftParm::AppTitle());
    return true;
}

} // namespace

// The clicked caption is kept for the log before the caption is switched. After a change, the
// record's Code and Name are logged, the caption is switched, and the caller's grid row is
// refreshed.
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

// After a change, the caption is switched between "执行" and "反执行" and the caller's grid row is
// refreshed.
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
        // The key rule decides whether an employee look-up, the shared Enter rule or a value
        // recalculation follows, and which key is passed on.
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
            // Enter is dropped once the focus moves, so it does not also reach the field.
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
    // Change and validate rules run only while events are on, so loading and the recalculation's
    // own writes do not start them.
    if (!mbEnableEvent || !event.item || (event.kind != FieldEventKind::Change && event.kind != FieldEventKind::Validate))
        return;
    // Rules chain through the fields they write; a chain deeper than a few steps is a loop.
    if (m_ruleDepth >= 4)
        return;
    // Each nested rule call adds one; from depth 4 on, further events are dropped until the outer
    // calls return.
    ++m_ruleDepth;
    EditorZJFFields fields(mCtrlItems.get());
    lweditor::RuleResult r;
    if (event.kind == FieldEventKind::Change) {
        r = lweditor::ApplyChangeRule(fields, event.item->FieldName, event.item->ControlType);
    } else {
        lweditor::RuleContext ctx;
        ctx.hasParentRow = mRsParent && mRsParent->RecordCount() > 0;
        // Under operation 3 the record's own run hours are left out of the total; other operations
        // pass 0.
        ctx.otherRunHours = [this] { return runHours(mlngOperType == 3 ? mlngID : 0); };
        r = lweditor::ApplyValidateRule(fields, event.item->FieldName, event.item->ControlType, ctx);
        if (r.recalcValues)
            CalcEquipValue(event.item);
        if (!r.message.isEmpty())
            lw::MsgBox(r.message, lw::vbOKOnly);
        event.cancel = r.cancel;
    }
    // A rule error is logged and does not mark the form changed; any rule that runs without error
    // marks it.
    if (!r.error.isEmpty())
        mdlFile::SaveErrorLog(this, event.kind == FieldEventKind::Change ? QStringLiteral("mCtrlItems_Change") : QStringLiteral("mCtrlItems_Validate"),
                              event.item->FieldName, r.error);
    else
        mbModified = true;
    --m_ruleDepth;
    // The wage totals are refreshed after every change or validate rule that ran, with or without
    // an error.
    ShowWageTotals(event.item->FieldName);
}

// Takes a picker's choice and routes it by mstrCurField. A pending user selection goes to
// AppendSelUser, no field makes a line, contract and project fields load their row, object fields
// set the parent, and other fields get the text. Every path that changes the form marks it
// changed.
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
        // The object id is taken from picked once UpdateCtrlByHTB has run.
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
        // Without a group table only the id is kept. With one, a row that is missing ends here
        // without marking the form changed.
        if (!mstrTableGroup.isEmpty()) {
            auto rs = db()->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(mstrTableGroup), {id});
            if (!rs || rs->IsEOF())
                return;
            mRsParent = rs;
            // objid stores the id, and objname stores the row's Name, or the picked text when the
            // row has no Name.
            if (item)
                item->SetText(cur == QLatin1String("objid") ? QString::number(id)
                                                            : (rs->HasField(QStringLiteral("Name")) ? rs->Text(QStringLiteral("Name")) : text));
            ShowObjectName();
            txtDetail->setProperty("Tag", QString::number(id));
            txtDetail->setText(code.isEmpty() ? text : code + QStringLiteral(" ") + text);
            txtDetail->setVisible(true);
        }
        // The scrap card is taken whether or not a group table was read.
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
        // Picking an employee also copies his current department, looked up by name, into
        // DepartMent and NewDepartMent.
        if (auto rs = db()->OpenRsParams(QStringLiteral("Select NewDepartMent From RS_Employee Where Name=?"), {text}); rs && !rs->IsEOF()) {
            setFieldText(QStringLiteral("DepartMent"), rs->Text(QStringLiteral("NewDepartMent")));
            setFieldText(QStringLiteral("NewDepartMent"), rs->Text(QStringLiteral("NewDepartMent")));
        }
    } else {
        item->SetText(text);
    }
    mbModified = true;
}

// Unlike SetControlText, a pending user selection does not stop the field update here.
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

// Loads the record into rs only when the caller passed none and the table name is plain. The
// result is always an empty QVariant.
QVariant dlgInputEx::UpdateObjectState(const QString &table, int id, std::shared_ptr<Recordset> &rs)
{
    if (!rs && lwrecords::IsPlainName(table))
        rs = db()->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(table), {id});
    return QVariant();
}

// True when the form has at least one of the two goods fields.
bool dlgInputEx::SetMtl(lwfields::PickedGoods &goods)
{
    setFieldText(QStringLiteral("CLCode"), goods.code);
    setFieldText(QStringLiteral("CLName"), goods.name);
    return field(QStringLiteral("CLCode")) || field(QStringLiteral("CLName"));
}

// The object's run hours for the current month, leaving out one record. It is 0 without an object
// or when the calculation gives no value.
double dlgInputEx::runHours(int excludeId)
{
    if (mlngObjID <= 0)
        return 0;
    return mdlRpt::CalcEquipTJ(QStringLiteral("ljyzhours"), mlngObjID, QDate::currentDate().year(), QDate::currentDate().month(), excludeId)
        .value_or(0);
}

// Loads the depreciation calculator from the fields, sets the changed value, and writes the
// results back with events off, so their change rules do not run again. An original value with
// UseYears also sets DayRent to value / (years × 360): 36000 over 5 years gives 20.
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
        // Any other field changes nothing.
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

// Asks to save only for a changed form that was not cancelled and whose parent id is not -3;
// Cancel or a failed save keeps the window open. Then the add-type and check-code choices, detail
// column widths, window position and lower area are stored per grid type. The dialog ends Accepted
// when any save succeeded during its life.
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
    // Keys end with the grid type, e.g. AddType6003.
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

// Logs the connection's last error under proc and context, and returns the text meant for the
// user, or a note that the cause is in the log.
QString dlgInputEx::dbCause(const Quarrydb11 &conn, const QString &proc, const QString &context) const
{
    mdlFile::SaveErrorLog(this, proc, context, conn.GetLastError());
    const QString why = conn.LastError().userText();
    return why.isEmpty() ? QStringLiteral("原因已记入错误日志。") : why;
}
