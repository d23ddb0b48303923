// The decision rule of an approval flow without a database: every row of the flow's state table, the
// approver lists by whole names, the item-id lists of movement records and the texts of the checks.
#include "workflow/AuthTransition.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using lwworkflow::AuthKind;
using lwworkflow::AuthTransition;
using lwworkflow::AuthTransitionIn;

// A flow of `last` steps named S1.. with approvers A1,.. ("" for a missing step).
lwworkflow::AuthFlowView transFlow(int last)
{
    // Each lambda captures last by value, so the returned view stays usable after this function
    // returns; transFlow(2).approvers(3) gives an empty string.
    lwworkflow::AuthFlowView f;
    f.lastStep = last;
    f.stepName = [last](int s) { return s >= 1 && s <= last ? QStringLiteral("S%1").arg(s) : QString(); };
    f.approvers = [last](int s) { return s >= 1 && s <= last ? QStringLiteral("A%1,").arg(s) : QString(); };
    return f;
}

TEST(AuthTransition, TheStateTable)
{
    // The first six fields after the name are the inputs (flow length, current step, whether
    // history exists, last result, decision, note); the rest are the expected outputs. An empty
    // decision stands for a submit.
    const struct {
        const char *name;
        int last;
        int step;
        bool history;
        const char *lastResult;
        const char *decision;
        const char *note;
        bool allowed;
        bool drop;
        int newStep;
        const char *status;
        const char *historyStatus;
        const char *result;
        const char *stepName;
        const char *next;
        const char *storedNote;
        bool final;
        bool byUser;
    } cases[] = {
        {"submit, no history", 2, 0, false, "", "", "x", true, false, 0, "等待办理", "", "提交", "发起申请", "A1,", "x", false, false},
        {"submit again, nobody decided", 2, 0, true, "提交", "", "", true, true, 0, "等待办理", "", "提交", "发起申请", "A1,", "", false, false},
        {"submit after a refusal keeps history", 2, 0, true, "未通过", "", "", true, false, 0, "等待办理", "", "提交", "发起申请", "A1,", "", false, false},
        {"submit at step 1 stays", 3, 1, true, "通过", "", "", true, false, 1, "等待办理", "", "提交", "S1", "A2,", "", false, false},
        {"submit between first and last", 3, 2, true, "通过", "", "", false, false, 2, "等待办理", "", "", "", "", "", false, false},
        {"submit after final approval restarts", 2, 2, true, "通过", "", "", true, true, 0, "等待办理", "", "提交", "发起申请", "A1,", "", false, false},
        {"one-step flow: submit keeps step 1", 1, 1, true, "通过", "", "", true, false, 1, "等待办理", "", "提交", "S1", ",", "", false, false},
        {"pass before the last keeps the approver's note", 3, 0, true, "提交", "通过", "好", true, false, 1, "等待办理", "审结", "通过", "S1", "A2,", "好", false, true},
        {"pass with a blank note", 3, 0, true, "提交", "通过", "  ", true, false, 1, "等待办理", "审结", "通过", "S1", "A2,", "同意", false, true},
        {"pass to the last", 2, 1, true, "通过", "通过", "", true, false, 2, "办理审结", "审结", "通过", "S2", ",", "同意", true, true},
        {"flow without steps: first pass is final", 0, 0, true, "提交", "通过", "", true, false, 1, "办理审结", "审结", "通过", "", ",", "同意", true, true},
        {"refuse, empty note", 2, 1, true, "通过", "未通过", "", true, false, 0, "未提交/未通过", "未通过", "未通过", "S2", "maker,", "不同意", false, true},
        {"refuse with a note", 2, 0, true, "提交", "未通过", "缺发票", true, false, 0, "未提交/未通过", "未通过", "未通过", "S1", "maker,", "缺发票", false, true},
        {"another text moves nothing", 2, 1, true, "通过", "待定", "n", true, false, 1, "等待办理", "", "待定", "S1", "A2,", "n", false, false},
    };
    // Trace of "pass to the last": a flow of 2 at step 1 with a pass moves to step 2, marks final
    // approval and expects "," as the next approvers, because no step follows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AuthTransitionIn in;
        in.step = c.step;
        in.hasHistory = c.history;
        in.lastResult = QString::fromUtf8(c.lastResult);
        // At step 0 the input still names S1. This lets "refuse with a note" expect S1 as the
        // recorded step name.
        in.stepName = c.step > 0 ? QStringLiteral("S%1").arg(c.step) : QStringLiteral("S1");
        // The next approvers are those of the following step, so step 1 gives "A2,". The flow's
        // own approvers can replace them, as "pass before the last" shows: step 0 moves to 1 and
        // expects "A2,".
        in.nextApprovers = QStringLiteral("A%1,").arg(c.step + 1);
        in.maker = QStringLiteral("maker");
        in.decision = QString::fromUtf8(c.decision);
        in.note = QString::fromUtf8(c.note);
        const auto out = AuthTransition(in, transFlow(c.last));
        EXPECT_EQ(out.allowed, c.allowed);
        // A refused transition, such as a submit at step 2 of 3, is checked only for allowed,
        // since its other outputs are not compared.
        if (!c.allowed)
            continue;
        EXPECT_EQ(out.dropHistory, c.drop);
        EXPECT_EQ(out.step, c.newStep);
        EXPECT_EQ(out.status, QString::fromUtf8(c.status));
        EXPECT_EQ(out.historyStatus, QString::fromUtf8(c.historyStatus));
        EXPECT_EQ(out.result, QString::fromUtf8(c.result));
        EXPECT_EQ(out.stepName, QString::fromUtf8(c.stepName));
        EXPECT_EQ(out.nextApprovers, QString::fromUtf8(c.next));
        EXPECT_EQ(out.note, QString::fromUtf8(c.storedNote));
        EXPECT_EQ(out.finalApproval, c.final);
        EXPECT_EQ(out.byUser, c.byUser);
        // The submit check is expected exactly for submit rows, that is, rows with an empty
        // decision.
        EXPECT_EQ(out.submitCheck, in.decision.isEmpty());
        // The start stamp is expected exactly when the new step is 1. This covers both "submit at
        // step 1 stays" and a first pass from step 0.
        EXPECT_EQ(out.stampStart, c.newStep == 1);
    }
}

// The extra approvers are appended after the flow's next approvers as whole comma-separated names.
// Empty names are dropped, so "O'Neil,," adds one name, and a refusal ignores the extras.
TEST(AuthTransition, ExtraApproversByWholeNames)
{
    const struct {
        const char *decision;
        const char *extra;
        const char *next;
    } cases[] = {
        {"通过", "", "A2,"},
        {"通过", "A2,张三", "A2,张三,"},
        {"通过", "A", "A2,A,"},           // a part of a listed name is a name of its own
        {"", "O'Neil,,", "A1,O'Neil,"},
        {"未通过", "张三", "maker,"},       // a refusal goes back to the maker alone
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        AuthTransitionIn in;
        // The step is left at its default. A pass then expects the approvers of step 2 and a
        // submit those of step 1.
        in.hasHistory = true;
        in.lastResult = QStringLiteral("提交");
        in.maker = QStringLiteral("maker");
        in.decision = QString::fromUtf8(c.decision);
        in.extraApprovers = QString::fromUtf8(c.extra);
        EXPECT_EQ(AuthTransition(in, transFlow(3)).nextApprovers, QString::fromUtf8(c.next));
    }
}

// A list matches only a whole trimmed name: "张三丰" does not match "张三", and "a, b ," matches "b".
// The bracketed entry matches any user, an empty list matches nobody, and "%" is not a wildcard.
TEST(AuthTransition, WholeNamesOfAList)
{
    const struct {
        const char *list;
        const char *user;
        bool named;
    } cases[] = {
        {"张三丰,李四,", "张三", false}, {"张三丰,张三,", "张三", true}, {"O'Neil,", "O'Neil", true},
        {"[所有人]", "谁", true},       {"", "张三", false},           {"a, b ,", "b", true},
        {"%,", "张", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(lwworkflow::AuthListNames(QString::fromUtf8(c.list), QString::fromUtf8(c.user)), c.named);
    }
}

// Ids are comma-separated and trimmed. Empty and non-numeric parts are skipped, as are duplicates
// and ids of zero or below. "7;8" is one non-numeric part and yields nothing.
TEST(AuthTransition, ItemIdsOfAMovementRecord)
{
    const struct {
        const char *list;
        QList<qint64> ids;
    } cases[] = {
        {"", {}}, {",", {}}, {"3,,x", {3}}, {",3,4,", {3, 4}}, {" 5 , 6", {5, 6}}, {"7;8", {}}, {"2,2,-1,0", {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(lwworkflow::ParseMXList(QString::fromUtf8(c.list)), c.ids);
    }
}

TEST(AuthTransition, CheckTexts)
{
    // Builds a field reader over a copy of the row. It reports through present whether the column
    // exists and returns the value, or an empty string when the column is absent.
    const auto reader = [](QMap<QString, QString> row) {
        return [row](const QString &name, bool *present) {
            *present = row.contains(name);
            return row.value(name);
        };
    };
    const QString ask = QStringLiteral("请确认提交审核部门是否正确，数量 单价 金额 是否吻合，单击确定继续提交！");
    const QString far = QStringLiteral("数量 * 单价 <> 金额 ,相差太大");
    {
        SCOPED_TRACE("5101 tolerance");
        // Kind 5101 always asks for confirmation. With a sum of 1000, quantity times price of
        // 1×999 = 999 passes with the plain question, while 2×499 = 998 puts the "too far apart"
        // text before it.
        auto t = lwworkflow::SubmitCheckText(5101, reader({{"sump", "1000"}, {"amount", "1"}, {"price", "999"}}));
        EXPECT_TRUE(t.ask);
        EXPECT_EQ(t.text, ask);
        t = lwworkflow::SubmitCheckText(5101, reader({{"sump", "1000"}, {"amount", "2"}, {"price", "499"}}));
        EXPECT_EQ(t.text, far + ask);
    }
    const QString again = QStringLiteral("不能提交审核，请完善这些字段信息，再重新提交审批！");
    const QString transfer = QStringLiteral("转入仓库不能跟转出仓库是同一个仓库，请重新选择转入仓库！");
    const struct {
        const char *name;
        QMap<QString, QString> row;
        QString text;
    } issues[] = {
        {"complete", {{"amountex", "2"}, {"inck", "A库"}, {"outck", "B库"}, {"lytype", "调拨出库"}}, QString()},
        {"no quantity and no warehouse",
         {{"amountex", "0"}, {"inck", ""}, {"outck", "B库"}, {"lytype", "领用出库"}},
         QStringLiteral("出库数量必须大于0！ \r") + again + QStringLiteral("做出库时候，转入仓库等字段不能为空！ \r") + again},
        {"transfer into the same warehouse", {{"amountex", "1"}, {"inck", "A库"}, {"outck", "A库"}, {"lytype", "调拨出库"}}, transfer},
        {"issue within one warehouse", {{"amountex", "1"}, {"inck", "A库"}, {"outck", "A库"}, {"lytype", "领用出库"}}, QString()},
    };
    for (const auto &c : issues) {
        SCOPED_TRACE(c.name);
        // Kind 5303 never asks. Each failing rule adds its own line followed by the retry text.
        // The same in and out warehouse is refused only for the transfer type, not for an issue.
        const auto t = lwworkflow::SubmitCheckText(5303, reader(c.row));
        EXPECT_FALSE(t.ask);
        EXPECT_EQ(t.text, c.text);
    }
    // Kind 6003 has no submit check, even on an empty row. The item-count text is empty only when
    // both counts agree.
    EXPECT_TRUE(lwworkflow::SubmitCheckText(6003, reader({})).text.isEmpty());
    EXPECT_TRUE(lwworkflow::ItemCountCheckText(3, 3).isEmpty());
    EXPECT_FALSE(lwworkflow::ItemCountCheckText(2, 3).isEmpty());

    // Each definition holds a marker, a column and a title. The row with the "@" marker is
    // skipped, so Remark2 is reported under the title of the unmarked row only. The row keys are
    // lower-case while the definitions use mixed case.
    const QList<lwworkflow::AuthFieldDef> defs{{QString(), QStringLiteral("EquipType1"), QStringLiteral("资产大类")},
                                              {QStringLiteral("@备注说明行"), QStringLiteral("Remark2"), QStringLiteral("说明")},
                                              {QString(), QStringLiteral("Remark2"), QStringLiteral("用途")},
                                              {QString(), QStringLiteral("Name"), QStringLiteral("名称")}};
    const QString tail = QStringLiteral("等字段不能为空，不能通过终审，请完善这些字段信息，再重新审批通过！");
    // The text is a header with the code and name in brackets, then "\r<title>," for each empty
    // field, then "\r" and the tail. The filled Name is not reported.
    EXPECT_EQ(lwworkflow::FinalCheckText(5101, defs, reader({{"code", "ZC1"}, {"name", "车床"}, {"equiptype1", ""}, {"remark2", ""}})),
              QStringLiteral("资产编码[ZC1]名称[车床]  \r资产大类,\r用途,\r") + tail);
    // Kind 5106 passes when both checked fields hold values.
    EXPECT_TRUE(
        lwworkflow::FinalCheckText(5106, defs, reader({{"equiptype1", "机床"}, {"remark2", "生产"}})).isEmpty());
    // The sub-kind that the entry form disables for the asset's kind is not asked for; the other one is.
    const QList<lwworkflow::AuthFieldDef> kinds{{QString(), QStringLiteral("EquipType1"), QStringLiteral("资产大类")},
                                               {QString(), QStringLiteral("EquipType2"), QStringLiteral("资产小类")}};
    const struct {
        const char *name;
        QMap<QString, QString> row;
        QString missing; // the titles named, "" when it passes
    } kindCases[] = {
        {"fixed asset with its minor class", {{"equiptype", "固定资产"}, {"equiptype1", ""}, {"equiptype2", "车床"}}, QString()},
        {"fixed asset without its minor class", {{"equiptype", "固定资产"}, {"equiptype1", ""}, {"equiptype2", ""}},
         QStringLiteral("\r资产小类,")},
        {"stock item with its major class", {{"equiptype", "库存物资"}, {"equiptype1", "工具"}, {"equiptype2", ""}}, QString()},
        {"stock item without its major class", {{"equiptype", "库存物资"}, {"equiptype1", ""}, {"equiptype2", ""}},
         QStringLiteral("\r资产大类,")},
        {"other kind asks for both", {{"equiptype", "其他"}, {"equiptype1", ""}, {"equiptype2", ""}},
         QStringLiteral("\r资产大类,\r资产小类,")},
        {"no kind column asks for both", {{"equiptype1", "工具"}, {"equiptype2", ""}}, QStringLiteral("\r资产小类,")},
    };
    // A fixed asset is not asked for the major class and a stock item is not asked for the minor
    // class. Any other kind asks for both, and so does a row without the kind column.
    for (const auto &c : kindCases) {
        SCOPED_TRACE(c.name);
        const QString text = lwworkflow::FinalCheckText(5101, kinds, reader(c.row));
        // Without code and name columns the header shows empty brackets.
        EXPECT_EQ(text, c.missing.isEmpty() ? QString() : QStringLiteral("资产编码[]名称[]  ") + c.missing + QStringLiteral("\r") + tail);
    }
    // Kind 5303 names the empty incoming warehouse without the code and name header, even with no
    // definitions.
    EXPECT_EQ(lwworkflow::FinalCheckText(5303, {}, reader({{"inck", ""}})), QStringLiteral("转入仓库\r") + tail);
    // Kind 6003 has no final check, even with definitions and an empty row.
    EXPECT_TRUE(lwworkflow::FinalCheckText(6003, defs, reader({})).isEmpty());
}

} // namespace
