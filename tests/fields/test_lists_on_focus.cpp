// Lists filled on a drop-down's first focus: once only, the shown text kept, no list for the city
// (it follows the province), the member discount types by card kind on every focus, and the group
// filter of the vendor list from the permission subsystem.
#include "../fixtures/MessageGuard.h"
#include "../users/AccountEnv.h"

#include "fields/ControlItems.h"
#include "fields/mdlControlLists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

// Each test starts with exactly two employees, ordered by OrderNo; the drop-down loaded for the
// employee fields is expected to hold these two.
class ListsOnFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From RS_Employee")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, OrderNo) Values (1, 'E1', '张三', 1), "
                                            "(2, 'E2', '李四', 2)")));
        form = std::make_unique<QWidget>();
        panel.SetForm(form.get(), nullptr);
    }
    // The group provider is a shared setting and the tests set it to lambdas that capture their
    // locals, so it is cleared after every test.
    void TearDown() override { mdlControl::GroupPermSqlProvider() = nullptr; }
    // Adds a field with no caption at a fixed position and returns its item.
    ControlItem *add(int kind, const char *field)
    {
        panel.AddCtrl(kind, QString::fromLatin1(field), QString(), 0, 0, 1000, 300);
        return panel.GetItem(QString::fromLatin1(field));
    }
    lwtest::AccountEnv env;
    std::unique_ptr<QWidget> form;
    ControlItems panel;
};

TEST_F(ListsOnFocus, FilledOnceWithTheShownTextKept)
{
    struct Case {
        const char *field;
        const char *shown;
    } cases[] = {{"EmpMan", "李四"}, {"ReqMan", "不在名单的人"}};
    // Both employee fields load the two employees on the first focus and set IsLoadList; the shown
    // text stays even when it is not in the list, and a second focus does not add the entries
    // again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        ControlItem *emp = add(kKindCombo, c.field);
        emp->SetText(QString::fromUtf8(c.shown));
        mdlControl::CtrlItems_GotFocus(&panel, emp);
        EXPECT_TRUE(emp->IsLoadList);
        EXPECT_EQ(emp->cmbBox()->count(), 2);
        EXPECT_EQ(emp->Text(), QString::fromUtf8(c.shown));
        mdlControl::CtrlItems_GotFocus(&panel, emp);
        EXPECT_EQ(emp->cmbBox()->count(), 2);
    }
    // The city drop-down stays empty and unloaded on focus.
    ControlItem *city = add(kKindCombo, "CorpCity");
    mdlControl::CtrlItems_GotFocus(&panel, city);
    EXPECT_EQ(city->cmbBox()->count(), 0);
    EXPECT_FALSE(city->IsLoadList);
    ControlItem *text = add(kKindText, "Remark");
    mdlControl::CtrlItems_GotFocus(&panel, text); // not a drop-down: nothing
}

TEST_F(ListsOnFocus, VendorsInsideVisibleGroups)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, GroupID) Values (1, 'V1', '甲厂', 1), "
                                        "(2, 'V2', '乙厂', 2)")));
    QString askedFor;
    // The provider receives the vendor group table's name and returns a condition that is joined
    // into the vendor query, so only the vendor of group 2 is listed.
    mdlControl::GroupPermSqlProvider() = [&askedFor](const QString &table) {
        askedFor = table;
        return QStringLiteral(" GroupID In (2)");
    };
    ControlItem *vendor = add(kKindCombo, "factory");
    mdlControl::CtrlItems_GotFocus(&panel, vendor);
    EXPECT_EQ(askedFor, QStringLiteral("Pub_VenGroup"));
    ASSERT_EQ(vendor->cmbBox()->count(), 1);
    EXPECT_EQ(vendor->cmbBox()->itemText(0), QStringLiteral("乙厂"));
    EXPECT_EQ(mdlControl::GroupFilter(QStringLiteral("x")), QStringLiteral(" GroupID In (2)"));
    mdlControl::GroupPermSqlProvider() = nullptr;
    // With no provider the filter is " 1=1", which keeps every row.
    EXPECT_EQ(mdlControl::GroupFilter(QStringLiteral("x")), QStringLiteral(" 1=1"));
}

TEST_F(ListsOnFocus, MemberDiscountTypesFollowTheCardKind)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Mem_YHType")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Mem_YHType (ID, Name, YHType, OrderNo) Values (1, '九折', 1, 1), "
                                        "(2, '十次卡', 3, 2), (3, '八折', 2, 3)")));
    // The discount type list is reloaded on every focus with no clearing in between, so its count
    // follows the card kind; the card kind with no types leaves the list empty and disables both
    // it and the password field.
    ControlItem *kind = add(kKindCombo, "memcardtype");
    ControlItem *types = add(kKindCombo, "yhtype");
    ControlItem *pwd = add(kKindText, "pwd");
    struct Case {
        const char *kind;
        int count;
        bool enabled;
    } cases[] = {{"储值卡", 2, true}, {"折扣卡", 0, false}, {"计次卡", 1, true}, {"别的卡", 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        kind->SetText(QString::fromUtf8(c.kind));
        mdlControl::CtrlItems_GotFocus(&panel, types);
        EXPECT_EQ(types->cmbBox()->count(), c.count);
        EXPECT_EQ(types->Enabled(), c.enabled);
        EXPECT_EQ(pwd->Enabled(), c.enabled);
    }
}

} // namespace

#include <QApplication>
#include <QLineEdit>

namespace {

TEST_F(ListsOnFocus, EnterLooksUpEmployeesAndVendors)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, GroupID) Values (1, 'V1', '甲厂', 1), "
                                        "(2, '乙厂', '乙厂', 1), (3, 'V3', '丙厂', 2)")));
    // Only the vendor group table gets a condition, showing group 1; other tables get empty text.
    mdlControl::GroupPermSqlProvider() = [](const QString &table) {
        return table == QLatin1String("Pub_VenGroup") ? QStringLiteral(" GroupID In (1)") : QString();
    };
    ControlItem *emp = add(kKindText, "empman");
    ControlItem *vendor = add(kKindText, "vender");
    ControlItem *after = add(kKindText, "Remark");
    ControlItem *lr = add(kKindText, "lrman");
    form->show();
    QApplication::setActiveWindow(form.get());
    // The pop-up picker is replaced by a stub that counts calls, records code, table and filter,
    // and answers with a fixed name and code for vendors or for employees.
    int popUps = 0;
    QString popUpCode;
    mdlControl::PopCodeList() = [&](ControlItem *, const QString &code, const QString &table, const QString &filter,
                                    QString &name, QString &chosen) {
        ++popUps;
        popUpCode = code + QLatin1Char('|') + table + QLatin1Char('|') + filter;
        const bool vendors = table == QLatin1String("Pub_Vender");
        name = vendors ? QStringLiteral("甲厂") : QStringLiteral("张三");
        chosen = vendors ? QStringLiteral("V1") : QStringLiteral("E1");
        return true;
    };
    // Key 13, the Enter key of the test's name, makes empman look up an employee by code and
    // vender a vendor by name within the visible groups; on a miss the pop-up's name replaces the
    // text; only a vendor found by name moves the focus on to the next field; other keys, and
    // Enter on lrman, change nothing.
    struct Case {
        const char *what;
        ControlItem *field;
        const char *typed;
        int key;
        int popUps;
        const char *textAfter;
        ControlItem *focusAfter;
    } cases[] = {
        {"employee code found", emp, "E1", 13, 0, "E1", emp},
        {"employee not found: pop-up", emp, "张", 13, 1, "张三", emp},
        {"vendor found by name, not by code", vendor, "甲厂", 13, 0, "甲厂", after},
        {"vendor name that is also a code", vendor, "乙厂", 13, 0, "乙厂", vendor},
        {"vendor of a hidden group", vendor, "丙厂", 13, 1, "甲厂", vendor},
        {"another key", emp, "zz", 65, 0, "zz", emp},
        {"a name of the employee family", lr, "zz", 13, 0, "zz", lr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        popUps = 0;
        c.field->SetText(QString::fromUtf8(c.typed));
        // The focus is set and settled before the key, so the focus read afterwards shows what the
        // handler did.
        c.field->SetFocus();
        QApplication::processEvents();
        mdlControl::CtrlItems_KeyPress(&panel, c.field, c.key);
        QApplication::processEvents();
        EXPECT_EQ(popUps, c.popUps);
        EXPECT_EQ(c.field->Text(), QString::fromUtf8(c.textAfter));
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter->mCtrl());
    }
    // Only the last pop-up is recorded: the hidden-group vendor, with the typed text, the vendor
    // table and the group filter.
    EXPECT_EQ(popUpCode, QStringLiteral("丙厂|Pub_Vender| GroupID In (1)"));
    mdlControl::PopCodeList() = nullptr;
    form->hide();
}

// A drop-down of a window that is not active yet (the editor right after a modal picker closed) is clicked
// on its arrow: the press comes before the focus, and the list filled on focus must be there for the box to
// open; the window's activation afterwards does not read the list again.
TEST_F(ListsOnFocus, ArrowOfAnInactiveWindowOpensTheList)
{
    int announced = 0;
    // The handler forwards a GotFocus event to the list loader and counts it, so the test can see
    // that the focus was announced.
    panel.setEventHandler([this, &announced](FieldEvent &ev) {
        if (ev.kind == FieldEventKind::GotFocus && ev.item) {
            ++announced;
            mdlControl::CtrlItems_GotFocus(&panel, ev.item);
        }
    });
    add(kKindText, "Remark"); // the field that had the focus
    ControlItem *emp = add(kKindCombo, "EmpMan");
    QComboBox *box = emp->cmbBox();
    form->show();
    // A second window is shown and activated, so the form is not the active window when its arrow
    // is pressed.
    QWidget other; // the picker, still in front
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_NE(QApplication::activeWindow(), form.get());
    ASSERT_EQ(box->count(), 0);
    // The centre of the arrow is taken from the style, so the press lands on the arrow in any
    // style.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    const QPoint arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box).center();
    {
        lwtest::AllowQtWarnings popupOffscreen; // the off-screen platform neither raises nor grabs the pop-up
        // Straight to the box, as the window system hands a press to a window without the focus.
        QMouseEvent press(QEvent::MouseButtonPress, arrow, box->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton, {});
        // sendEvent hands the press straight to the box, with no focus change first.
        QApplication::sendEvent(box, &press);
        QApplication::processEvents();
    }
    // The list holds both employees and the pop-up is open: loading on focus happened before the
    // box opened its list.
    EXPECT_EQ(box->count(), 2);
    EXPECT_TRUE(box->view()->isVisible());
    EXPECT_GE(announced, 1);
    box->hidePopup();
    // Activating the form afterwards focuses the box again, yet the count stays at two: the list
    // is not loaded a second time.
    form->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(box->count(), 2);
    other.hide();
    form->hide();
}

} // namespace
