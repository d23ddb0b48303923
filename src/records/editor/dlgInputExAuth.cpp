// The record editor's lower area (the lines and approval tabs) and its approval page: the flows open to
// the submitter, the steps of the chosen flow, the record's approval history and the decision, and the
// hand-over of a submission or decision to the approval workflow.
#include "records/editor/dlgInputEx.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "fields/dialogs/dlgInput.h"
#include "fields/mdlControlPanes.h"
#include "grid/mdlGridLoad.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/EditorApproval.h"
#include "records/browser/RecordListSql.h"
#include "workflow/mdlDocAuth.h"
#include "records/editor/EditorEvents.h"
#include "core/mdlSystemProgress.h"
#include "users/mdlSystemPerm.h"
#include "records/dialog/mdlDocPickers.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Reads an integer column of the current row, or 0 when the record set has no such column. A
// record type whose table lacks the approval columns therefore loads as record 0, flow 0, step 0.
int authInt(Recordset &rs, const char *name)
{
    const QString n = QString::fromLatin1(name);
    return rs.HasField(n) ? rs.Value(n).toInt() : 0;
}

// The text counterpart of authInt: an empty string when the column is absent, so a missing
// AuthStatus or NextAuthMan shows as no status and no current approver.
QString authText(Recordset &rs, const char *name)
{
    const QString n = QString::fromLatin1(name);
    return rs.HasField(n) ? rs.Text(n) : QString();
}

// Applies the lower area's height once, at the first size of the splitter that is a real one.
class LowerHeightOnResize : public QObject {
public:
    // The filter is a child of the editor, so it is deleted with it even if no large enough resize
    // ever comes. That ownership is also what keeps the raw m_editor pointer valid while the
    // filter lives.
    explicit LowerHeightOnResize(dlgInputEx *editor) : QObject(editor), m_editor(editor) {}
    // On the first Resize with a height above 200 (the same threshold ApplyLowerArea checks), the
    // filter removes itself and posts ApplyLowerHeight through a zero-delay timer so the splitter
    // finishes its layout first. It then schedules its own deletion. It always returns false, so
    // the splitter still handles every event itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast is unchecked, so this filter may only be installed on a widget; ApplyLowerArea
        // installs it on the splitter elcTop.
        auto *splitter = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Resize && splitter->height() > 200) {
            splitter->removeEventFilter(this);
            QTimer::singleShot(0, m_editor, [editor = m_editor] { editor->ApplyLowerHeight(); });
            deleteLater();
        }
        return false;
    }

private:
    dlgInputEx *m_editor;
};

} // namespace

// The key under which the splitter position is stored, one per grid type: grid type 5106 gives
// "dlgInputExelcTop5106". Each record type therefore keeps its own division between header and
// tabs.
QString dlgInputEx::LowerAreaName() const
{
    return QStringLiteral("dlgInputEx") + QStringLiteral("elcTop") + QString::number(mlngGridType);
}

// Builds the approval page. On the left are the flow choice, the steps grid and the history grid,
// which share the height 1:2. On the right is the decision box. The two columns take the width
// 3:2. The connections at the end tie the flow, decision, next-approver and history controls to
// the editor.
void dlgInputEx::buildAuthPage()
{
    pageAuth = new QWidget;
    pageAuth->setObjectName(QStringLiteral("pageAuth"));
    auto *h = new QHBoxLayout(pageAuth);
    h->setContentsMargins(2, 2, 2, 2);

    auto *left = new QVBoxLayout;
    auto *flowRow = new QHBoxLayout;
    lblFlow = new QLabel(QStringLiteral("流程选择"), pageAuth);
    lblFlow->setObjectName(QStringLiteral("lblFlow"));
    cmbFlow = new QComboBox(pageAuth);
    cmbFlow->setObjectName(QStringLiteral("cmbFlow"));
    flowRow->addWidget(lblFlow);
    flowRow->addWidget(cmbFlow, 1);
    left->addLayout(flowRow);
    lblFlowInfo = new QLabel(QStringLiteral("流程信息"), pageAuth);
    lblFlowInfo->setObjectName(QStringLiteral("lblFlowInfo"));
    left->addWidget(lblFlowInfo);
    grdAuthStep = new lw::ui::FlexGrid(pageAuth);
    grdAuthStep->setObjectName(QStringLiteral("grdAuthStep"));
    left->addWidget(grdAuthStep, 1);
    lblAuthed = new QLabel(QStringLiteral("已审核步骤"), pageAuth);
    lblAuthed->setObjectName(QStringLiteral("lblAuthed"));
    left->addWidget(lblAuthed);
    grdAuth = new lw::ui::FlexGrid(pageAuth);
    grdAuth->setObjectName(QStringLiteral("grdAuth"));
    grdAuth->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(grdAuth, 2);
    h->addLayout(left, 3);

    frameAuth = new QGroupBox(pageAuth);
    frameAuth->setObjectName(QStringLiteral("frameAuth"));
    auto *g = new QGridLayout(frameAuth);
    lblAuthStatus = new QLabel(QStringLiteral("流程状态"), frameAuth);
    lblAuthStatus->setObjectName(QStringLiteral("lblAuthStatus"));
    lblStepNo = new QLabel(QStringLiteral("流程步骤"), frameAuth);
    lblStepNo->setObjectName(QStringLiteral("lblStepNo"));
    lblAuthManList = new QLabel(QStringLiteral("本阶段审核人"), frameAuth);
    lblAuthManList->setObjectName(QStringLiteral("lblAuthManList"));
    txtAuthManList = new QLineEdit(frameAuth);
    txtAuthManList->setReadOnly(true);
    lblAuthManListNext = new QLabel(QStringLiteral("下阶段审核人"), frameAuth);
    lblAuthManListNext->setObjectName(QStringLiteral("lblAuthManListNext"));
    txtNextAuthManList = new QLineEdit(frameAuth);
    txtNextAuthManList->setObjectName(QStringLiteral("txtNextAuthManList"));
    cmdSelAuth = new QPushButton(QStringLiteral("..."), frameAuth);
    cmdSelAuth->setObjectName(QStringLiteral("cmdSelAuth"));
    cmdSelAuth->setFixedWidth(28);
    lblAuthResult = new QLabel(QStringLiteral("审核结果"), frameAuth);
    lblAuthResult->setObjectName(QStringLiteral("lblAuthResult"));
    cmbAuthResult = new QComboBox(frameAuth);
    cmbAuthResult->setObjectName(QStringLiteral("cmbAuthResult"));
    lblAuthsug = new QLabel(QStringLiteral("审核意见"), frameAuth);
    lblAuthsug->setObjectName(QStringLiteral("lblAuthsug"));
    cmbAuthNote = new QLineEdit(frameAuth);
    cmbAuthNote->setObjectName(QStringLiteral("cmbAuthNote"));
    // This default text stays unless LoadAuthInfo receives a non-empty authingCaption from the
    // panel layout.
    lblAuthing = new QLabel(QStringLiteral("当前正在审核 如果不通过会自动返回上一个审核步骤"), frameAuth);
    lblAuthing->setObjectName(QStringLiteral("lblAuthing"));
    lblAuthing->setWordWrap(true);
    int r = 0;
    g->addWidget(lblAuthStatus, r++, 0, 1, 3);
    g->addWidget(lblStepNo, r++, 0, 1, 3);
    g->addWidget(lblAuthManList, r, 0);
    g->addWidget(txtAuthManList, r++, 1, 1, 2);
    g->addWidget(lblAuthManListNext, r, 0);
    g->addWidget(txtNextAuthManList, r, 1);
    g->addWidget(cmdSelAuth, r++, 2);
    g->addWidget(lblAuthResult, r, 0);
    g->addWidget(cmbAuthResult, r++, 1, 1, 2);
    g->addWidget(lblAuthsug, r, 0);
    g->addWidget(cmbAuthNote, r++, 1, 1, 2);
    g->addWidget(lblAuthing, r++, 0, 1, 3);
    // The stretch on the row after the last field keeps the fields packed at the top of the box.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    h->addWidget(frameAuth, 2);

    // activated fires only on a user's choice, not on LoadAuthInfo's setCurrentIndex. A chosen
    // flow becomes mlngFlowID and its steps are reloaded; SaveAuthInfo reads the combo again
    // before submitting.
    connect(cmbFlow, &QComboBox::activated, this, [this](int) {
        mlngFlowID = cmbFlow->currentData().toInt();
        LoadAuthStep(grdAuthStep);
    });
    connect(cmbAuthResult, &QComboBox::textActivated, this, [this](const QString &text) {
        const QString proposed = lweditor::AuthNoteFor(text, cmbAuthNote->text());
        // What the approver wrote is replaced by the proposed note only when he says so.
        if (lweditor::AuthNoteReplacesTyped(cmbAuthNote->text(), proposed)
            && lw::MsgBox(QStringLiteral("审核意见中已有输入的内容“%1”，要改为“%2”吗？").arg(cmbAuthNote->text(), proposed),
                          lw::vbYesNo | lw::vbQuestion | lw::vbDefaultButton2)
                   != lw::vbYes)
            return;
        // Reached when no typed note would be replaced, or when the approver answered Yes to the
        // replacement question.
        cmbAuthNote->setText(proposed);
    });
    // Target 2 routes the users the picker hands back to the next-approver box. The target is
    // reset to 0 once ShowUserSel returns, so a later picker is not sent there.
    connect(cmdSelAuth, &QPushButton::clicked, this, [this] {
        mlngUserSelTarget = 2;
        mdlDoc::ShowUserSel(this, 1);
        mlngUserSelTarget = 0;
    });
    // Right-clicking the history grid opens the pop-up menu in mode 1, the approval grid's mode;
    // mode 0 belongs to the lines grid.
    connect(grdAuth, &QWidget::customContextMenuRequested, this, [this](const QPoint &) { ShowPopupMenu(1); });
    connect(grdAuth, &lw::ui::FlexGrid::beforeEdit, this, &dlgInputEx::grdAuth_BeforeEdit);
    connect(grdAuth, &lw::ui::FlexGrid::cellButtonClick, this, &dlgInputEx::grdAuth_CellButtonClick);
}

void dlgInputEx::buildLowerArea(QWidget *header)
{
    elcTop = new QSplitter(Qt::Vertical, this);
    elcTop->setObjectName(QStringLiteral("elcTop"));
    // Neither pane can be dragged down to nothing, so the header and the tabs both stay reachable.
    elcTop->setChildrenCollapsible(false);
    elcTop->addWidget(header);
    TabProp = new QTabWidget;
    TabProp->setObjectName(QStringLiteral("TabProp"));
    initLinesPage();
    TabProp->addTab(pageBox, QStringLiteral("明细记录"));
    elcTop->addWidget(TabProp);
    // A taller window gives its room to the lines; the header keeps the height of its fields.
    elcTop->setStretchFactor(0, 0);
    elcTop->setStretchFactor(1, 1);
    // The tabs start hidden; ApplyLowerArea shows them only for record types that use lines or
    // approval.
    TabProp->setVisible(false);
}

// Idempotent. The page is appended after the lines tab, so it is always tab index 1, the index
// ApplyLowerArea and setTabVisible rely on.
void dlgInputEx::EnsureAuthPage()
{
    // Built only for records that take part in approval: most records never show it.
    if (pageAuth)
        return;
    buildAuthPage();
    TabProp->addTab(pageAuth, QStringLiteral("审批流程"));
}

void dlgInputEx::ApplyLowerArea()
{
    // LowerAreaFor decides from the lines grid type, the approval mode and the need-auth flag
    // whether the tabs show, which tabs are usable and which one is current.
    const lweditor::LowerArea a = lweditor::LowerAreaFor(mlngGridTypeC, mlngAuthMode, mlngNeedAuth);
    TabProp->setVisible(a.shown);
    if (!a.shown)
        return;
    if (a.authTab)
        EnsureAuthPage();
    // A page that cannot be used is hidden rather than shown dead.
    TabProp->setTabVisible(0, a.linesTab);
    // Tab 1 exists only once EnsureAuthPage has run, so it is touched only then.
    if (pageAuth)
        TabProp->setTabVisible(1, a.authTab);
    TabProp->setCurrentIndex(a.current);
    // The splitter has its height only once the shown window is laid out: the first real size applies it.
    if (elcTop->height() > 200)
        ApplyLowerHeight();
    else
        elcTop->installEventFilter(new LowerHeightOnResize(this));
}

// Worked example: with a splitter height of 600, fields 250 tall and a frame width of 1, header =
// min(250+2+2, 360) = 254 and tabs = 346. With a height of 300, header = min(254, 180) = 180 and
// tabs = max(120, 160) = 160. Before layout the total is taken as 420.
void dlgInputEx::ApplyLowerHeight()
{
    // The header as tall as its fields (at most three fifths), the tabs below take the rest; a height the
    // user left is restored over it.
    const int total = elcTop->height() > 200 ? elcTop->height() : 420;
    const int header = std::min(frameParent->height() + 2 * scrFields->frameWidth() + 2, total * 3 / 5);
    elcTop->setSizes({header, std::max(total - header, 160)});
    // A stored position for this record type's key is restored over the computed sizes; the
    // computed sizes apply when none is stored.
    mdlControl::RegLoadSaveElasticPos(LowerAreaName(), elcTop, 4, 1);
}

// Saves only while the tabs are visible, so a record type without the lower area does not
// overwrite the stored division with the sizes of a hidden splitter.
void dlgInputEx::SaveLowerArea()
{
    if (TabProp && TabProp->isVisibleTo(this))
        mdlControl::RegSaveElasticPos(LowerAreaName(), elcTop, 4, 1, 1);
}

// Does nothing before the approval page exists, because txtNextAuthManList is still null. In
// submission mode (mlngAuthMode 0) the next approvers are cleared, since they belonged to the
// previous flow.
void dlgInputEx::LoadAuthStep(lw::ui::FlexGrid *grid)
{
    if (!grid || !txtNextAuthManList)
        return;
    if (mlngAuthMode == 0)
        txtNextAuthManList->clear();
    mdlGridEx::InitGrid(grid, 8165, true, 0);
    // The steps of mlngFlowID in StepNo order. On a failed read the grid stays initialised and
    // empty, and the cause goes to the error log.
    auto rs = db()->OpenRsParams(QStringLiteral("Select * From OA_FlowStep Where ObjID = ? Order By StepNo"), {mlngFlowID});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadAuthStep"), QString(), db()->GetLastError());
        return;
    }
    mdlGridEx::LoadGridByRs(grid, rs, true, 0, false);
}

void dlgInputEx::LoadAuthInfo()
{
    EnsureAuthPage();
    try {
        const bool approve = mlngAuthMode > 0;
        int recordId = 0;
        QString status, current, submitter = gCurUserName;
        mlngFlowID = 0;
        // Values come from the loaded row only when there is one and the operation type is not 8.
        // Otherwise the record id stays 0 and the submitter is the current user.
        if (mAdoRs && !mAdoRs->IsEOF() && mlngOperType != 8) {
            recordId = authInt(*mAdoRs, "ID");
            mlngFlowID = authInt(*mAdoRs, "FlowID");
            status = authText(*mAdoRs, "AuthStatus");
            current = authText(*mAdoRs, "NextAuthMan");
            if (!authText(*mAdoRs, "BillMan").isEmpty())
                submitter = authText(*mAdoRs, "BillMan");
        }
        m_authSubmitter = submitter;
        // The step and status seen here travel with a decision in the hand-over request, so a
        // record that another user moved on since can be detected and refused.
        m_authSeenKnown = mAdoRs && !mAdoRs->IsEOF() && mlngOperType != 8;
        m_authSeenStep = m_authSeenKnown ? authInt(*mAdoRs, "AuthStepNo") : 0;
        m_authSeenStatus = status;
        // The flows open to the submitter, read once: the first of them is the flow of a record without one.
        bool flowsRead = true;
        const QList<lwfields::FlowChoice> flows =
            gDbAdo ? lwfields::FlowsOpenToUser(*gDbAdo, mlngGridType, submitter, &flowsRead) : QList<lwfields::FlowChoice>();
        if (!flowsRead)
            lw::MsgBox(QStringLiteral("审批流程未能读取，原因已记入错误日志。"), lw::vbExclamation);
        // A record without a flow is shown with the first flow open to its submitter; with no open
        // flows, mlngFlowID stays 0.
        if (mlngFlowID == 0 && !flows.isEmpty())
            mlngFlowID = int(flows.first().id);
        const int maxStep = mdlDoc::GetFlowMaxStepNo(mlngFlowID);
        // The record's place in its flow: the step of its newest decision with who must act now; before any
        // decision, step 0 with the approvers of the first step.
        QString stepName;
        // GetLastAuthStep may overwrite `current` through the pointer with the approvers who must
        // act now.
        const int step = mdlDoc::GetLastAuthStep(recordId, mlngGridType, mlngFlowID, &stepName, &current);
        // The history grid is reinitialised even for a new record (id 0), so no earlier record's
        // history remains in it.
        mdlGridEx::InitGrid(grdAuth, 95, true, 0);
        if (recordId > 0) {
            const std::shared_ptr<Quarrydb11> conn = db();
            auto hist = conn->OpenRsParams(QStringLiteral("Select * From OA_AuthStep Where DBID = ? And FlowID = ? And ObjID = ? "
                                                          "Order By ID"),
                                           {mlngGridType, mlngFlowID, recordId});
            if (!hist)
                mdlFile::SaveErrorLog(this, QStringLiteral("LoadAuthInfo"), QString(), conn->GetLastError());
            else
                mdlGridEx::LoadGridByRs(grdAuth, hist, true, 0, false);
        }

        cmbFlow->clear();
        for (const lwfields::FlowChoice &f : flows)
            cmbFlow->addItem(f.name, int(f.id));
        // findData gives -1 when the record's flow is not among the open ones. The combo is then
        // left unselected, and SaveAuthInfo refuses a submission with "还未选定流程".
        cmbFlow->setCurrentIndex(cmbFlow->findData(mlngFlowID));
        LoadAuthStep(grdAuthStep);

        lblAuthStatus->setText(status.isEmpty() ? QStringLiteral("流程状态") : QStringLiteral("流程状态：") + status);
        txtAuthManList->setText(current);
        // AuthPanelLayout turns the mode, status, step, last step, lines grid type and the
        // missing-flow flag into the panel's captions and what is shown or enabled.
        const lweditor::AuthPanelState s =
            lweditor::AuthPanelLayout({approve, status, step, maxStep, mlngGridTypeC, mlngFlowID == 0});
        actSubmit->setText(s.submitCaption);
        // Deciding a step is this window's "审核" here: the final pass marks the record audited, so the
        // plain audit button would be a second "审核" that skips the flow.
        if (approve && actAudit)
            actAudit->setVisible(false);
        actSubmit->setVisible(s.submitShown);
        actSubmit->setEnabled(s.submitEnabled);
        // This only disables OK, never re-enables it, so an earlier disabling stays in force.
        if (!s.okEnabled)
            actOK->setEnabled(false);
        if (!s.okCaption.isEmpty())
            actOK->setText(s.okCaption);
        cmbFlow->setEnabled(s.flowEnabled);
        for (QWidget *w : std::initializer_list<QWidget *>{lblAuthResult, cmbAuthResult, lblAuthsug, cmbAuthNote})
            w->setVisible(s.decisionShown);
        lblAuthManList->setText(s.decisionShown ? QStringLiteral("本阶段审核人:") + current : QStringLiteral("本阶段审核人"));
        // The step shown is kept in the label's Tag property.
        lblStepNo->setProperty("Tag", s.stepShown);
        if (!s.stepCaption.isEmpty())
            lblStepNo->setText(s.stepCaption);
        else
            lblStepNo->setText(QStringLiteral("流程步骤：") + mdlDoc::GetFlowStepName(mlngFlowID, s.stepShown));
        if (!s.authingCaption.isEmpty())
            lblAuthing->setText(s.authingCaption);
        txtNextAuthManList->setVisible(s.nextShown);
        cmdSelAuth->setVisible(s.nextShown);
        lblAuthManListNext->setVisible(s.nextShown || !s.nextCaption.isEmpty());
        if (!s.nextCaption.isEmpty())
            lblAuthManListNext->setText(s.nextCaption);
        // The proposed next approvers are those of the step after the shown one, resolved for the
        // submitter.
        if (s.nextShown)
            txtNextAuthManList->setText(mdlDoc::GetFlowStepAuthManList(mlngFlowID, s.stepShown + 1, submitter));
        if (tbrProp)
            tbrProp->setEnabled(s.linesEnabled);
        if (s.printShown) {
            actPrint->setVisible(true);
            // The strictly controlled fields stay as approved.
            if (mCtrlItems)
                for (const QString &name : mstrFieldStrict.split(QLatin1Char('|'), Qt::SkipEmptyParts))
                    if (lwfields::ControlItem *i = field(name.trimmed()))
                        i->SetEnabled(false);
        }
    } catch (const std::exception &e) {
        // Any std::exception is logged under the editor's name, and the panel is left as far as it
        // had been filled.
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadAuthInfo"), QString(), QString::fromUtf8(e.what()));
    }
}

// The order matters: the choice, the approver's right and the resubmission rule are checked, and
// the hand-over's presence is confirmed, all before anything is saved. Only then is the record
// saved and handed over.
bool dlgInputEx::SaveAuthInfo()
{
    EnsureAuthPage();
    const bool approve = mlngAuthMode > 0;
    if (approve) {
        if (cmbAuthResult->currentText().trimmed().isEmpty()) {
            lw::MsgBox(QStringLiteral("请选择审核意见！"), lw::vbExclamation);
            cmbAuthResult->setFocus();
            return false;
        }
    } else {
        // With no flow selected the index is -1, which gives flow 0 and the refusal.
        const int flow = cmbFlow->currentIndex() >= 0 ? cmbFlow->currentData().toInt() : 0;
        if (flow < 1) {
            lw::MsgBox(QStringLiteral("还未选定流程!"), lw::vbOKOnly);
            return false;
        }
        mlngFlowID = flow;
    }
    if (approve && !mdlDoc::IsHasAuthPerm(txtAuthManList->text(), m_authSubmitter))
        return false;
    // The resubmission rule applies only to an already stored record (mlngID > 0) of a type with
    // need-auth 1.
    if (!approve && mlngNeedAuth == 1 && mlngID > 0 && !mdlDoc::IsCanSubmitAuth(mlngID, mlngGridType)) {
        lw::MsgBox(QString::fromUtf16(mdlDoc::kAuthResubmitRefused), lw::vbExclamation);
        return false;
    }
    // The hand-over is a callable that may be empty; an empty one means submission is not
    // provided.
    const lweditor::AuthHandOver &handOver = lweditor::GetAuthHandOver();
    if (!handOver) {
        // Nothing is saved when the submission cannot follow: the record stays as the user left it.
        mdlSystem::ShowNotProvided(actSubmit->text());
        return false;
    }
    // The record is saved before the hand-over. A hand-over that fails afterwards leaves the saved
    // record stored; only the approval step is not recorded.
    if (!ProcSave(false))
        return false;
    lweditor::AuthHandOverRequest req;
    req.caption = mstrCaption;
    req.flowId = mlngFlowID;
    req.gridType = mlngGridType;
    req.table = mstrTableName;
    req.recordId = mlngID;
    req.decision = approve ? cmbAuthResult->currentText() : QString();
    req.note = cmbAuthNote->text();
    req.nextAuthMen = txtNextAuthManList->text();
    req.seenKnown = m_authSeenKnown;
    req.seenStep = m_authSeenStep;
    req.seenStatus = m_authSeenStatus;
    QString why;
    if (!handOver(req, &why)) {
        mdlFile::SaveErrorLog(this, QStringLiteral("SaveAuthInfo"), QString(), why);
        // On a conflict the row is read again by ID, only when the table name is a plain name and
        // the record has an id, and the panel is refilled from it.
        if (why == QString::fromUtf16(lweditor::kAuthHandOverConflict)) {
            // Another user decided meanwhile: show where the record stands now.
            if (const auto again = lwrecords::IsPlainName(mstrTableName) && mlngID > 0
                                       ? db()->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName
                                                                + QStringLiteral(" Where ID=?"),
                                                            {mlngID})
                                       : nullptr;
                again && !again->IsEOF()) {
                mAdoRs = again;
                LoadAuthInfo();
            }
        }
        // The message comes after the reload, so the user reads it over the record's current
        // state.
        if (!why.isEmpty())
            lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    // On success the caller's grid gets the saved row in its current row. The dialog is then
    // hidden and marked accepted, and done() is called only when it runs modally.
    SaveData(false);
    hide();
    setResult(QDialog::Accepted);
    if (isModal())
        done(QDialog::Accepted);
    return true;
}

// User-list columns, matched in any letter case, get "..." as their combo list, which makes the
// cell edit through a button; other columns are left as they are.
void dlgInputEx::grdAuth_BeforeEdit(int, int col, bool *)
{
    try {
        const QString key = grdAuth->colKey(col).toLower();
        if (key == QLatin1String("authmanlist") || key == QLatin1String("uselist") || key == QLatin1String("uselistperm"))
            grdAuth->setComboList(QStringLiteral("..."));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdAuth_BeforeEdit"), QString(), QString::fromUtf8(e.what()));
    }
}

// Target 3 together with the noted row and column tells SetControlText which history cell receives
// each picked employee.
void dlgInputEx::grdAuth_CellButtonClick(int row, int col)
{
    try {
        // Any letter case: the button is offered on "AuthManList" as the layouts spell it, and must not be dead.
        if (grdAuth->colKey(col).toLower() != QLatin1String("authmanlist"))
            return;
        // The picker hands each employee back through SetControlText; they go into this cell.
        m_authPickRow = row;
        m_authPickCol = col;
        mlngUserSelTarget = 3;
        mdlDoc::ShowEmpSel(this, 1);
        mlngUserSelTarget = 0;
        m_authPickRow = m_authPickCol = -1;
    } catch (const std::exception &e) {
        // The target and the cell are reset on failure too, so a later picker is not routed into a
        // stale cell.
        mlngUserSelTarget = 0;
        m_authPickRow = m_authPickCol = -1;
        mdlFile::SaveErrorLog(this, QStringLiteral("grdAuth_CellButtonClick"), QString(), QString::fromUtf8(e.what()));
    }
}
