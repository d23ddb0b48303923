// The type-driven editor's rules without a window: the statement of an edited group or detail cell per
// data type (bound values, the old value in the condition, numbers parsed, a salary item key filling its
// name), the delete guard (rows in use, protected salary items), the salary items the generation writes
// and the number a new step of a flow gets.
#include "designers/dlgTypeSetExRules.h"

#include <gtest/gtest.h>

namespace {

// Qualified: another test of this program brings the code-list editor's rules, with names alike, into scope.
namespace rx = dlgTypeSetExRules;

struct DetailCase {
    const char *name;
    const char *key;
    int dataType;
    bool hasList;
    qint64 listData;
    QString oldText;
    QString newText;
    bool write;
    bool refused;
    const char *sql;
    QVariantList params;
    QString itemName;
};

// Each row fills a CellEdit for table YL_SP, row ID 7, with JBGZ as the only known salary item,
// then checks the write and refused flags, the item name reported back and, for rows that write,
// the exact SQL and bound values.
TEST(TypeSetExRules, DetailCellStatements)
{
    // The apostrophe must reach the database only as a bound value: the expected SQL has just
    // placeholders, so the quote never enters the statement text.
    const QString quoted = QStringLiteral("O'Neil");
    // Only the code JBGZ matches an item, so only the row that types JBGZ into Code expects Name
    // to be written too; typing ABC leaves Name alone.
    const QList<QPair<QString, QString>> items = {{QStringLiteral("JBGZ"), QStringLiteral("基本工资")}};
    const DetailCase cases[] = {
        {"unchanged writes nothing", "Name", 8, false, 0, "a", "a", false, false, "", {}, ""},
        {"text with a quote is bound", "Name", 8, false, 0, "a", quoted, true, false,
         "Update YL_SP Set Name = ? Where ID = ? And Name = ?", {quoted, 7, "a"}, ""},
        {"a salary item key fills its name", "Code", 8, false, 0, "", "JBGZ", true, false,
         "Update YL_SP Set Code = ?, Name = ? Where ID = ? And (Code Is Null Or Code = '')", {"JBGZ", "基本工资", 7}, "基本工资"},
        {"another code writes the code alone", "Code", 8, false, 0, "X", "ABC", true, false,
         "Update YL_SP Set Code = ? Where ID = ? And Code = ?", {"ABC", 7, "X"}, ""},
        {"a number as a number", "Width", 3, false, 0, "1005", "1,200", true, false,
         "Update YL_SP Set Width = ? Where ID = ? And Width = ?", {qint64(1200), 7, qint64(1005)}, ""},
        {"a number with letters is refused", "Width", 3, false, 0, "1005", "3.5abc", false, true, "", {}, ""},
        {"an empty number stores Null", "Width", 5, false, 0, "2", "", true, false,
         "Update YL_SP Set Width = ? Where ID = ? And Abs(Width * 1.0 - ?) < ?", {QVariant(), 7, 2.0, 0.5}, ""},
        {"a list column stores the item's data", "State", 3, true, 2, "可供", "预订", true, false,
         "Update YL_SP Set State = ? Where ID = ? And State = ?", {qint64(2), 7, qint64(0)}, ""},
        {"a boolean that reads as 1", "IsUse", 11, false, 0, "0", "1", true, false,
         "Update YL_SP Set IsUse = ? Where ID = ?", {1, 7}, ""},
        {"a boolean that does not", "IsUse", 11, false, 0, "1", "-1", true, false, "Update YL_SP Set IsUse = ? Where ID = ?",
         {0, 7}, ""},
        {"a key that is no name is refused", "Name--", 8, false, 0, "a", "b", false, true, "", {}, ""},
    };
    // Every field of CellEdit is set on each pass, so no value leaks from one row into the next.
    for (const DetailCase &c : cases) {
        SCOPED_TRACE(c.name);
        rx::CellEdit e;
        e.table = QStringLiteral("YL_SP");
        e.key = QString::fromLatin1(c.key);
        e.dataType = c.dataType;
        e.hasList = c.hasList;
        e.listData = c.listData;
        // The value list comes from DetailValueList for the column key, so list rows see the
        // mapping built from the key. The State row expects the new value as its list data 2 and
        // the old text 可供 as 0 in the condition.
        e.valueList = rx::DetailValueList(e.key);
        e.oldText = c.oldText;
        e.newText = c.newText;
        e.id = 7;
        e.items = items;
        // Receives the salary item name when a code edit matches an item. Every other row expects
        // it to stay empty.
        QString name;
        const rx::CellWrite w = rx::DetailCellStatement(e, &name);
        EXPECT_EQ(w.write, c.write);
        EXPECT_EQ(w.refused, c.refused);
        EXPECT_EQ(name, c.itemName);
        // Unchanged and refused rows carry no statement, so only their flags and the name are
        // checked.
        if (!c.write)
            continue;
        EXPECT_EQ(w.statement.sql, QString::fromLatin1(c.sql));
        ASSERT_EQ(w.statement.params.size(), c.params.size());
        for (int i = 0; i < c.params.size(); ++i) {
            // Nullness is checked on its own because toString gives an empty string for a null
            // QVariant. The empty-number row expects a null new value, not an empty string.
            EXPECT_EQ(w.statement.params[i].isNull(), c.params[i].isNull()) << i;
            // Doubles are compared within 1e-6. The type 5 row matches the old value by tolerance,
            // with 2.0 and 0.5 bound for Abs(Width * 1.0 - ?) < ?, so the string form of a double
            // is not relied on.
            if (c.params[i].typeId() == QMetaType::Double) {
                EXPECT_NEAR(w.statement.params[i].toDouble(), c.params[i].toDouble(), 1e-6) << i;
            }
            else
                EXPECT_EQ(w.statement.params[i].toString(), c.params[i].toString()) << i;
        }
    }
}

// The group table GZ_ZTB has rules of its own. True is stored as -1, whereas the detail rule
// stores 1. A number with letters stores 0 instead of being refused.
TEST(TypeSetExRules, GroupCellStatements)
{
    struct Case {
        const char *name;
        const char *key;
        int dataType;
        QString oldText, newText;
        const char *sql;
        QVariantList params;
    };
    const Case cases[] = {
        {"a boolean is True", "IsDft", 11, "0", "1", "Update GZ_ZTB Set IsDft = ? Where ID = ?", {-1, 3}},
        {"a boolean is False", "IsDft", 11, "1", "x", "Update GZ_ZTB Set IsDft = ? Where ID = ?", {0, 3}},
        {"letters in a number store 0", "StepS", 3, "2", "abc", "Update GZ_ZTB Set StepS = ? Where ID = ? And StepS = ?",
         {qint64(0), 3, qint64(2)}},
        {"text as typed", "Name", 8, "月薪", "月薪'二", "Update GZ_ZTB Set Name = ? Where ID = ? And Name = ?",
         {"月薪'二", 3, "月薪"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rx::CellEdit e;
        e.table = QStringLiteral("GZ_ZTB");
        e.key = QString::fromLatin1(c.key);
        e.dataType = c.dataType;
        e.oldText = c.oldText;
        e.newText = c.newText;
        e.id = 3;
        const rx::CellWrite w = rx::GroupCellStatement(e);
        ASSERT_TRUE(w.write);
        EXPECT_EQ(w.statement.sql, QString::fromLatin1(c.sql));
        ASSERT_EQ(w.statement.params.size(), c.params.size());
        // Values are compared by their string form, so -1 and qint64(0) match whatever integer
        // type the rule binds.
        for (int i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(w.statement.params[i].toString(), c.params[i].toString()) << i;
    }
}

// tags has an empty code and wages the code ztsz, and only the latter gets the protected-item
// check.
TEST(TypeSetExRules, DeleteGuard)
{
    rx::Definition tags;
    tags.code = QString();
    rx::Definition wages;
    wages.code = QStringLiteral("ztsz");
    struct Case {
        const char *name;
        const rx::Definition *def;
        bool hasState;
        QList<rx::DetailRow> rows;
        QString refusal;
    };
    // Expected when any row's State reads 2. Rows reading 0 or empty pass, and one booked row
    // refuses the delete for the whole set.
    const QString inUse = QStringLiteral("该手牌已处于占用状态，无法删除！");
    const Case cases[] = {
        {"available tags", &tags, true, {{"SP1", "一", "0"}, {"SP2", "二", ""}}, QString()},
        {"one tag booked refuses all", &tags, true, {{"SP1", "一", "0"}, {"SP2", "二", "2"}}, inUse},
        {"no State column: no guard", &tags, false, {{"SP1", "一", "2"}}, QString()},
        {"a protected salary item in any case", &wages, false, {{"JJ", "奖金", ""}, {"SUM", "扣款合计", ""}},
         QStringLiteral("字段[SUM]扣款合计不能删除！\r如果不想显示，可以取消显示钩钩!")},
        {"an ordinary salary item", &wages, false, {{"JJ", "奖金", ""}}, QString()},
        {"protected codes guard only the salary definition", &tags, false, {{"sum", "合计", ""}}, QString()},
    };
    // An empty QString means the delete may go ahead.
    for (const Case &c : cases)
        EXPECT_EQ(rx::DeleteRefusal(*c.def, c.hasState, QStringLiteral("手牌名称"), c.rows), c.refusal) << c.name;
}

// One salary item comes out per column, in column order. The third column value becomes orderNo,
// the caption becomes the name, and every width is 1005.
TEST(TypeSetExRules, AutoFillItems)
{
    const QList<rx::ItemColumn> columns = {{"ID", "编号", 1},     {"EmpCode", "职员编号", 3}, {"JBGZ", "基本工资", 8},
                                       {"id", "小写", 9},     {"GZBankNumber", "银行帐号", 10}};
    const QList<rx::SalaryItem> items = rx::AutoFillItems(columns);
    // Five columns give five items, so no column is dropped, not even GZBankNumber.
    ASSERT_EQ(items.size(), 5);
    struct Want {
        const char *code;
        int dataType, alignment;
        const char *format;
        int orderNo;
    };
    // ID and lowercase id come out differently: id is numeric with format 0.00, like JBGZ, while
    // ID is plain. The matching therefore tells case apart.
    const Want want[] = {{"ID", 0, 1, "", 1}, {"EmpCode", 0, 1, "", 3}, {"JBGZ", 5, 7, "0.00", 8}, {"id", 5, 7, "0.00", 9},
                         {"GZBankNumber", 0, 1, "", 10}};
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].code, QString::fromLatin1(want[i].code));
        EXPECT_EQ(items[i].dataType, want[i].dataType) << want[i].code;
        EXPECT_EQ(items[i].alignment, want[i].alignment) << want[i].code;
        EXPECT_EQ(items[i].format, QString::fromLatin1(want[i].format)) << want[i].code;
        EXPECT_EQ(items[i].orderNo, want[i].orderNo);
        EXPECT_EQ(items[i].width, 1005);
        EXPECT_EQ(items[i].name, columns[i].caption);
    }
}

// NextStepNo adds 1 to the highest step stored. Null, 0 and -2 all give 1, and a numeric string
// such as "7" is read as a number, giving 8.
TEST(TypeSetExRules, NextStepNumber)
{
    const struct {
        QVariant highest;
        qint64 next;
    } cases[] = {{QVariant(), 1}, {QVariant(0), 1}, {QVariant(3), 4}, {QVariant(QStringLiteral("7")), 8}, {QVariant(-2), 1}};
    for (const auto &c : cases)
        EXPECT_EQ(dlgTypeSetExRules::NextStepNo(c.highest), c.next) << c.highest.toString().toStdString();
}

} // namespace
