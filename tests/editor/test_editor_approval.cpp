// The record editor's lower area and approval page: which tabs a record type shows, how the panel is laid
// out for a record's place in its flow, the flows a user may start, and the hand-over of a submission or a
// decision (refused without a flow or a decision, nothing saved while the workflow cannot take it).
#include "EditorEnv.h"
#include "UnnamedCaptions.h"

#include "fields/ControlItem.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "core/mdlRegLan.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/EditorApproval.h"
#include "records/dialog/mdlDocPickers.h"
#include "records/editor/dlgInputEx.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

TEST(EditorApprovalRules, LowerAreaTabs)
{
    struct Case {
        const char *name;
        int gridTypeC, authMode, needAuth;
        bool shown, lines, auth;
        int current;
    } cases[] = {
        {"no lines, no approval: header only", 0, 0, 0, false, false, false, 0},
        {"lines only", 6028, 0, 0, true, true, false, 0},
        {"approval without lines opens on the approval page", 0, 0, 1, true, false, true, 1},
        {"approving a record without lines", 0, 1, 0, true, false, true, 1},
        {"lines and approval", 6028, 0, 1, true, true, true, 0},
        {"need-approval values other than 1 are no approval", 6028, 0, 2, true, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const lweditor::LowerArea a = lweditor::LowerAreaFor(c.gridTypeC, c.authMode, c.needAuth);
        EXPECT_EQ(a.shown, c.shown);
        EXPECT_EQ(a.linesTab, c.lines);
        EXPECT_EQ(a.authTab, c.auth);
        EXPECT_EQ(a.current, c.current);
    }
}

TEST(EditorApprovalRules, PanelByPlaceInTheFlow)
{
    struct Case {
        const char *name;
        bool approve;
        const char *status;
        int step, maxStep;
        bool finished;
        int shown;
        const char *stepCaption, *nextCaption, *submitCaption, *okCaption;
        bool submitShown, submitEnabled, okEnabled, linesEnabled, flowEnabled, nextShown;
    } cases[] = {
        {"new record, submit", false, "", 0, 2, false, 0, "完善数据", "", "提交", "保存", true, true, true, true, true, false},
        {"refused record may be submitted again", false, "未提交/未通过", 0, 2, false, 0, "完善数据", "", "提交", "保存", true, true,
         true, true, true, false},
        {"waiting at step 1", false, "等待办理", 1, 3, false, 1, "", "", "提交", "", true, false, true, false, false, true},
        {"waiting at step 2: no more saving", false, "等待办理", 2, 3, false, 2, "", "", "提交", "", true, false, false, false, false,
         true},
        {"approve the last step", true, "等待办理", 1, 2, false, 2, "", "终审", "审核", "", true, true, false, false, false, false},
        {"approve a middle step", true, "等待办理", 0, 3, false, 1, "", "", "提交", "", true, true, false, false, false, true},
        {"flow ended", true, "办理审结", 2, 2, true, 2, "审批状态提示：", "", "提交", "", false, false, false, false, false, false},
        {"no flow open: ended at once", false, "", 0, 0, true, 0, "审批状态提示：", "", "提交", "", false, false, true, false, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const lweditor::AuthPanelState s =
            lweditor::AuthPanelLayout({c.approve, QString::fromUtf8(c.status), c.step, c.maxStep, 0});
        EXPECT_EQ(s.finished, c.finished);
        EXPECT_EQ(s.stepShown, c.shown);
        EXPECT_EQ(s.stepCaption, QString::fromUtf8(c.stepCaption));
        EXPECT_EQ(s.nextCaption, QString::fromUtf8(c.nextCaption));
        EXPECT_EQ(s.submitCaption, QString::fromUtf8(c.submitCaption));
        EXPECT_EQ(s.okCaption, QString::fromUtf8(c.okCaption));
        EXPECT_EQ(s.submitShown, c.submitShown);
        EXPECT_EQ(s.submitEnabled, c.submitEnabled);
        EXPECT_EQ(s.okEnabled, c.okEnabled);
        EXPECT_EQ(s.linesEnabled, c.linesEnabled);
        EXPECT_EQ(s.flowEnabled, c.flowEnabled);
        EXPECT_EQ(s.nextShown, c.nextShown);
        EXPECT_EQ(s.decisionShown, c.approve && !c.finished);
    }
    // A settlement's lines stay printable after its flow ended.
    EXPECT_TRUE(lweditor::AuthPanelLayout({true, QStringLiteral("办理审结"), 2, 2, 6094}).linesEnabled);

    struct Note {
        const char *result, *typed, *expect;
    } notes[] = {{"通过", "随便", "同意"}, {"未通过", "", "不同意"}, {"待定", "再议", "再议"}, {"", "再议", "再议"}};
    for (const Note &n : notes) {
        SCOPED_TRACE(n.result);
        EXPECT_EQ(lweditor::AuthNoteFor(QString::fromUtf8(n.result), QString::fromUtf8(n.typed)), QString::fromUtf8(n.expect));
    }
}

// Record type 9901 needing approval, with a two-step flow that "clerk" may start.
class EditorApproval : public ::testing::Test {
protected:
    void SetUp() override
    {
        // EditorEnv's constructor already ran its own checks; this test needs the account set, the
        // configuration and the logged-in "clerk" it prepared.
        ASSERT_TRUE(env.ok());
        // EditorEnv has already created T_Card, so this second Create may fail; the trailing "||
        // true" keeps that from failing the set-up.
        ASSERT_TRUE(env.acct.exec(lwtest::TestCardTableSql()) || true);
        ASSERT_TRUE(env.cfgExec(QStringLiteral("Update DBTblList Set NeedAuth = 1 Where ID = 9901")));
        // Flow 7 is for type 9901 and lists only "clerk," in its comma-ended starter list. Flow 8
        // is for another type and is open to [所有人]. The flows are used by FlowsAUserMayStart and
        // by every panel test below.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, DBID, UserListPerm, StepS, OrderNo) Values "
                                                 "(7, '卡片审批', 9901, 'clerk,', 1, 1), (8, '其他类型', 9902, '[所有人]', 0, 1)")));
        // These are the two steps of flow 7. The step names and approver lists come back in the
        // step label and the next-approver boxes, e.g. "流程步骤：部门审核" and "乙,".
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values "
                                                 "(71, 7, 1, '部门审核', '甲,'), (72, 7, 2, '总经理审批', '乙,')")));
        // Record 1 is waiting in the flow and record 2 was never submitted. Both were made by
        // "clerk", so clerk opens record 1 as its submitter.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Card (ID, Code, Name, BillMan, AuthStatus) Values "
                                                 "(1, 'K001', '甲卡', 'clerk', '等待办理'), (2, 'K002', '乙卡', 'clerk', '')")));
        // Record 1's history has a step-0 submission and a step-1 pass by 甲. These two rows are
        // why grdAuth shows 2 data rows for record 1.
        ASSERT_TRUE(env.acct.exec(QStringLiteral(
            "Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepNo, StepName, AuthMan, AuthResult, AuthNote) Values "
            "(9901, 7, 1, 0, '发起申请', '', '提交', ''), (9901, 7, 1, 1, '部门审核', '甲', '通过', '同意')")));
    }
    // The hand-over callback in HandOverRefusalsAndSubmission captures a local vector by
    // reference. Clearing it here stops a later test from calling into a destroyed object.
    void TearDown() override { lweditor::SetAuthHandOver({}); }
    // The oper argument is 2 for a new record, 3 when the submitter opens a record, and 5 when
    // approving it. For a new record the query asks for ID -1, so the recordset has no row.
    // Otherwise the query selects the given record.
    std::unique_ptr<dlgInputEx> open(int oper, int id)
    {
        auto rs = gDbAdo->OpenRs(oper == 2 ? QStringLiteral("Select * From T_Card Where ID= -1")
                                           : QStringLiteral("Select * From T_Card Where ID=%1").arg(id));
        auto d = std::make_unique<dlgInputEx>();
        d->Init(oper, 9901, 0, nullptr, rs, QString(), nullptr, QString(), 9901);
        // Open's answer is dropped here. FlowsAUserMayStart calls Open a second time to check that
        // it refuses.
        d->Open();
        return d;
    }
    // The fixed rows are the header, so only record lines are counted.
    static int dataRows(const lw::ui::FlexGrid *g) { return g->rows() - g->fixedRows(); }
    // This returns the row count and the joined names as one text. Comparing it before and after a
    // call tells whether anything was written to T_Card.
    QString cards() { return env.acct.firstRow(QStringLiteral("Select Count(*), Group_Concat(Name) From T_Card")); }

    lwtest::EditorEnv env;
};

// GetFlowIDByUser answers with the id of a flow the user may start for the type, and 0 when there
// is none.
TEST_F(EditorApproval, FlowsAUserMayStart)
{
    EXPECT_EQ(mdlDoc::GetFlowIDByUser(QStringLiteral("clerk"), 9901), 7);
    EXPECT_EQ(mdlDoc::GetFlowIDByUser(QStringLiteral("keeper"), 9901), 0);
    EXPECT_EQ(mdlDoc::GetFlowIDByUser(QStringLiteral("keeper"), 9902), 8); // open to everybody
    // A name with a quote in it finds no flow.
    EXPECT_EQ(mdlDoc::GetFlowIDByUser(QStringLiteral("O'Neil"), 9901), 0);
    // Names are whole: a part of a listed name, or a name with wild-card letters, starts nothing.
    EXPECT_EQ(mdlDoc::GetFlowIDByUser(QStringLiteral("cler"), 9901), 0);
    EXPECT_EQ(mdlDoc::GetFlowIDByUser(QStringLiteral("c%"), 9901), 0);

    // A user who may start no flow cannot add a record of the type.
    ASSERT_TRUE(env.acct.loginAs(52, QStringLiteral("keeper")));
    // The scripted box answers the one expected message with OK. Its count shows how many messages
    // were raised.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    auto d = open(2, -1);
    // The second Open is refused with exactly one message that names the user.
    EXPECT_FALSE(d->Open());
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("用户keeper无发起流程权限，请联系管理员开通"));
}

TEST_F(EditorApproval, PanelOfANewAWaitingAndAnApprovedRecord)
{
    {
        // Type 9901 has no lines, so tab 0 is hidden and the approval page (tab 1) is current.
        // Flow 7 is the only flow clerk may start, so it is preselected. grdAuthStep lists its two
        // steps, and the next approvers come from step 1.
        SCOPED_TRACE("new record");
        auto d = open(2, -1);
        ASSERT_TRUE(d->TabProp->isVisibleTo(d.get()));
        EXPECT_FALSE(d->TabProp->isTabVisible(0)); // the type has no lines
        EXPECT_EQ(d->TabProp->currentIndex(), 1);
        EXPECT_EQ(d->mlngFlowID, 7);
        EXPECT_EQ(d->cmbFlow->count(), 1);
        EXPECT_EQ(d->cmbFlow->currentText(), QStringLiteral("卡片审批"));
        EXPECT_TRUE(d->cmbFlow->isEnabled());
        EXPECT_EQ(dataRows(d->grdAuthStep), 2);
        EXPECT_EQ(dataRows(d->grdAuth), 0);
        EXPECT_EQ(d->lblStepNo->text(), QStringLiteral("完善数据"));
        EXPECT_EQ(d->actOK->text(), QStringLiteral("保存"));
        EXPECT_TRUE(d->actSubmit->isVisible() || d->actSubmit->isEnabled());
        EXPECT_TRUE(d->actSubmit->isEnabled());
        EXPECT_EQ(d->txtAuthManList->text(), QStringLiteral("甲,"));
        // The decision box appears only while approving.
        EXPECT_FALSE(d->cmbAuthResult->isVisibleTo(d.get()));
    }
    {
        // Record 1 is at step 1, so submitting is disabled and the flow is locked. The label names
        // step 1, and the next-approver box holds step 2's list.
        SCOPED_TRACE("waiting record opened by its submitter");
        auto d = open(3, 1);
        EXPECT_EQ(dataRows(d->grdAuth), 2);
        EXPECT_FALSE(d->actSubmit->isEnabled());
        EXPECT_FALSE(d->cmbFlow->isEnabled());
        EXPECT_EQ(d->lblStepNo->text(), QStringLiteral("流程步骤：部门审核"));
        EXPECT_EQ(d->txtNextAuthManList->text(), QStringLiteral("乙,"));
    }
    {
        // When approving, the shown step is one past the stored step (1 → 2, 总经理审批). Step 2 is the
        // last of 2, so the next box reads 终审 and the approver list is hidden.
        SCOPED_TRACE("approving the last step");
        auto d = open(5, 1);
        EXPECT_EQ(d->lblStepNo->text(), QStringLiteral("流程步骤：总经理审批"));
        EXPECT_EQ(d->lblAuthManListNext->text(), QStringLiteral("终审"));
        EXPECT_FALSE(d->txtNextAuthManList->isVisibleTo(d.get()));
        EXPECT_EQ(d->actSubmit->text(), QStringLiteral("审核"));
        EXPECT_FALSE(d->actOK->isEnabled());
        EXPECT_FALSE(d->actPrint->isVisible());
        ASSERT_GE(d->cmbAuthResult->findText(QStringLiteral("未通过")), 0);
        d->cmbAuthResult->setCurrentIndex(d->cmbAuthResult->findText(QStringLiteral("未通过")));
        // setCurrentIndex alone does not emit textActivated in Qt, so the signal is emitted by
        // hand to run the editor's handler.
        emit d->cmbAuthResult->textActivated(QStringLiteral("未通过"));
        EXPECT_EQ(d->cmbAuthNote->text(), QStringLiteral("不同意"));
    }
}

// An empty note, or one that only holds a proposal, is replaced silently. Other typed text raises
// a question quoting that text: No keeps it, Yes takes the proposal. 待定 has no proposal, so the
// note is left as typed.
TEST_F(EditorApproval, ADecisionProposesItsNoteButKeepsWhatTheApproverWrote)
{
    const struct {
        const char *name;
        const char *typed;
        const char *result;
        int answer; // the answer to the question, 0 when none is expected
        const char *note;
    } cases[] = {
        {"empty note takes the proposal", "", "未通过", 0, "不同意"},
        {"a proposal follows the decision", "同意", "未通过", 0, "不同意"},
        {"typed text kept when the approver says no", "发票缺失，请补", "未通过", lw::vbNo, "发票缺失，请补"},
        {"typed text replaced when he says yes", "再看看", "通过", lw::vbYes, "同意"},
        {"another choice leaves the note", "再看看", "待定", 0, "再看看"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = open(5, 1);
        d->cmbAuthNote->setText(QString::fromUtf8(c.typed));
        lw::ScriptedMsgBox msg;
        // Without a scripted answer, a question the case does not expect still shows up in the
        // count checked below.
        if (c.answer)
            msg.answer(c.answer);
        emit d->cmbAuthResult->textActivated(QString::fromUtf8(c.result));
        EXPECT_EQ(d->cmbAuthNote->text(), QString::fromUtf8(c.note));
        ASSERT_EQ(msg.count(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.typed)));
        }
    }
}

// When the type is also in gSoftParmCheckList, approving hides actAudit. At most one visible
// action may then carry the caption 审核.
TEST_F(EditorApproval, DecidingAStepShowsOneAuditButton)
{
    // A type whose records are also audited by hand: the approver decides through the flow only.
    const QString savedList = gSoftParmCheckList;
    // The old list is restored at the end, and EditorEnv's destructor also restores the value it
    // saved.
    gSoftParmCheckList = QStringLiteral("9901");
    const struct {
        const char *name;
        int oper;
        bool auditShown;
    } cases[] = {{"approving", 5, false}, {"opened by its submitter", 3, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = open(c.oper, 1);
        EXPECT_EQ(d->actAudit->isVisible(), c.auditShown);
        int captioned = 0;
        for (QAction *a : {d->actSubmit, d->actAudit})
            if (a->isVisible() && a->text() == QStringLiteral("审核"))
                ++captioned;
        EXPECT_LE(captioned, 1);
    }
    gSoftParmCheckList = savedList;
}

// The callback stands in for the workflow and records each request. With no callback the workflow
// counts as absent: SaveAuthInfo returns false, shows no message and saves nothing. So ok is
// expected exactly when a callback is set and no refusal message is due.
TEST_F(EditorApproval, HandOverRefusalsAndSubmission)
{
    std::vector<lweditor::AuthHandOverRequest> handed;
    struct Case {
        const char *name;
        int oper, id;
        bool clearFlow;
        const char *result;
        bool handOver;
        const char *message;
        bool saved;
    } cases[] = {
        {"no flow chosen", 2, -1, true, "", true, "还未选定流程!", false},
        {"approval without a decision", 5, 1, false, "", true, "请选择审核意见！", false},
        {"workflow not there: nothing saved", 2, -1, false, "", false, "", false},
        {"submission saves and hands over", 2, -1, false, "", true, "", true},
        {"decision hands over", 5, 1, false, "通过", true, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handed.clear();
        // The lambda captures handed by reference, which is why TearDown clears the hand-over.
        if (c.handOver)
            lweditor::SetAuthHandOver([&](const lweditor::AuthHandOverRequest &r, QString *) {
                handed.push_back(r);
                return true;
            });
        else
            lweditor::SetAuthHandOver({});
        const QString before = cards();
        lw::ScriptedMsgBox msg;
        // A non-empty message string marks a case that must show exactly that text once.
        if (*c.message)
            msg.answer(lw::vbOK);
        auto d = open(c.oper, c.id);
        // Name is marked required in the type's field list, so a new record is given one before
        // saving.
        if (c.oper == 2)
            d->mCtrlItems->GetItem(QStringLiteral("Name"))->SetText(QStringLiteral("新卡"));
        // Index -1 leaves the combo with no flow chosen, which gives the "还未选定流程!" refusal.
        if (c.clearFlow)
            d->cmbFlow->setCurrentIndex(-1);
        if (*c.result) {
            d->cmbAuthResult->setCurrentIndex(d->cmbAuthResult->findText(QString::fromUtf8(c.result)));
            emit d->cmbAuthResult->textActivated(QString::fromUtf8(c.result));
        }
        const bool ok = d->SaveAuthInfo();
        EXPECT_EQ(ok, c.handOver && !*c.message);
        if (*c.message) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(msg.count(), 0);
        }
        // Only the submission case writes a row. The approval decision and every refused case
        // leave T_Card as it was.
        EXPECT_EQ(cards() != before, c.saved) << cards().toStdString();
        ASSERT_EQ(handed.size(), size_t(ok ? 1 : 0));
        if (ok) {
            EXPECT_EQ(handed[0].flowId, 7);
            EXPECT_EQ(handed[0].gridType, 9901);
            EXPECT_EQ(handed[0].table, QStringLiteral("T_Card"));
            EXPECT_EQ(handed[0].decision, QString::fromUtf8(c.result));
            // A positive id shows that a new record was saved before it was handed over.
            EXPECT_GT(handed[0].recordId, 0);
            if (c.oper == 5) {
                // With 通过 chosen and no typed note, the proposal 同意 becomes the note sent.
                EXPECT_EQ(handed[0].note, QStringLiteral("同意"));
            }
            EXPECT_EQ(d->mRet, 1);
        }
    }
}

// grdAuth_BeforeEdit offers the "..." button for the keys AuthManList, uselist and UseListPerm,
// matched regardless of letter case. It offers none for AuthMan or NextAuthMan.
TEST_F(EditorApproval, HistoryUserListCellsTakeEmployeesFromThePicker)
{
    auto d = open(3, 1);
    ASSERT_EQ(dataRows(d->grdAuth), 2);
    const int r = d->grdAuth->fixedRows();
    const int c = d->grdAuth->colIndex(u"AuthMan");
    ASSERT_GE(c, 1);
    // The history grid offers the picker's button on user-list columns only, whatever their letter case.
    const struct {
        const char *key;
        bool button;
    } keys[] = {{"AuthMan", false}, {"AuthManList", true}, {"uselist", true}, {"UseListPerm", true}, {"NextAuthMan", false}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.key);
        d->grdAuth->setColKey(c, QString::fromUtf8(k.key));
        // The combo list is cleared first, so each key is judged only by what BeforeEdit sets.
        d->grdAuth->setComboList(QString());
        bool cancel = false;
        d->grdAuth_BeforeEdit(r, c, &cancel);
        EXPECT_FALSE(cancel);
        EXPECT_EQ(d->grdAuth->comboList(), k.button ? QStringLiteral("...") : QString());
    }
    // The button of an approver-list cell: the employees picked are added to the cell's list, each once.
    QStringList shownFor;
    // The fake picker records the cell text it was opened on. It then sends 乙, 丙 and 乙 back
    // through SetControlText. Starting from "甲,乙", only 丙 is new, so the cell becomes "甲,乙,丙".
    mdlDoc::SetPickerRunnerForTests([&](const QList<lwcore::SetupCall> &, QWidget *) {
        shownFor << d->grdAuth->textMatrix(r, c);
        for (const char *name : {"乙", "丙", "乙"})
            d->SetControlText(QString(), QString::fromUtf8(name), 0);
    });
    d->grdAuth->setColKey(c, QStringLiteral("AuthManList"));
    d->grdAuth->setTextMatrix(r, c, QStringLiteral("甲,乙"));
    d->grdAuth_CellButtonClick(r, c);
    EXPECT_EQ(shownFor, QStringList{QStringLiteral("甲,乙")});
    EXPECT_EQ(d->grdAuth->textMatrix(r, c), QStringLiteral("甲,乙,丙"));
    // Another column's button opens nothing.
    d->grdAuth->setColKey(c, QStringLiteral("AuthMan"));
    d->grdAuth_CellButtonClick(r, c);
    EXPECT_EQ(shownFor.size(), 1);
    // The picker runner is global, so it is reset for later tests.
    mdlDoc::SetPickerRunnerForTests({});
}

// The approval page is built only for records that take part in approval, after the editor was made: its
// labels, frame and button carry names, so the second set of interface texts reaches them when the editor
// opens, and a text stored for one of them is what the approver reads.
TEST_F(EditorApproval, TheApprovalPageTakesTheStoredInterfaceTexts)
{
    // Approving builds the approval page. unnamedCaptions must list no captioned widget without an
    // object name, since the stored texts are found by name.
    auto d = open(5, 1);
    ASSERT_NE(d->lblFlow, nullptr);
    EXPECT_EQ(lwtest::unnamedCaptions(*d).join(QStringLiteral("; ")).toStdString(), "");

    // The language database is a copy of the shipped bmLan.sys in a temporary folder. The FrmList
    // row maps the form code to ID 1, and the FrmDetail rows under ObjID 1 hold texts keyed by
    // control name.
    lwtest::TempDataDir lanDir;
    gDbLan = std::make_shared<Quarrydb11>();
    gDbLan->SetDbType(0);
    gDbLan->SetDataSource(lanDir.copyFromBuildData(QStringLiteral("bmLan.sys")));
    ASSERT_TRUE(gDbLan->OpenDb());
    ASSERT_TRUE(gDbLan->ExecParams(QStringLiteral("Insert Into FrmList (ID, OrderNo, Code, Name) Values (1, 1, 'dlgInputEx', '卡片')"), {}));
    ASSERT_TRUE(gDbLan->ExecParams(
        QStringLiteral("Insert Into FrmDetail (ID, ObjID, Code, Title) Values (1, 1, 'lblFlow', 'Flow'), "
                       "(2, 1, 'lblAuthResult', 'Decision'), (3, 1, 'cmdSelAuth', 'Pick'), (4, 1, 'lblAuthed', 'Done')"),
        {}));
    // These globals and gDbLan are set only around the RunFormLan call and put back right after,
    // so later tests show the designed texts.
    gLanKind = 1;
    gLanMul = 1;
    mdlReg::RunFormLan(d.get(), QStringLiteral("dlgInputEx"), d->windowTitle());
    gLanKind = 0;
    gLanMul = 0;
    gDbLan.reset();
    EXPECT_EQ(d->lblFlow->text(), QStringLiteral("Flow"));
    EXPECT_EQ(d->lblAuthResult->text(), QStringLiteral("Decision"));
    EXPECT_EQ(d->cmdSelAuth->text(), QStringLiteral("Pick"));
    EXPECT_EQ(d->lblAuthed->text(), QStringLiteral("Done"));
    // lblAuthsug has no FrmDetail row, so its designed caption remains.
    EXPECT_EQ(d->lblAuthsug->text(), QStringLiteral("审核意见")); // no row: the designed text stays
}

} // namespace
