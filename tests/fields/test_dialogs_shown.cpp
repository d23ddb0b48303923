// The field dialogs as a user meets them over the generated Data files: the advanced query on the asset
// list, the general input dialog in several modes, the code-and-name and year-and-month dialogs, the
// department tree and the property-tab settings. Each is shown and checked for what a user must see:
// Chinese captions rather than field names, the controls the mode asks for and no others, and room for
// every text and button (nothing cut off, nothing on top of something else, no window far larger than
// its content). With LW_SHOT_DIR set each dialog is also saved as a picture for a look by eye (run under
// Xvfb with QT_QPA_PLATFORM=xcb to see it as a desktop shows it).
#include "../grid/GridEnv.h"

#include "core/mdlRegPos.h"
#include "fields/ControlItems.h"
#include "fields/IPickerHost.h"
#include "fields/dialogs/dlgAdvSql.h"
#include "fields/dialogs/dlgInput.h"
#include "fields/dialogs/dlgInputDB.h"
#include "fields/dialogs/dlgInputDate.h"
#include "fields/dialogs/dlgPropSet.h"
#include "fields/dialogs/dlgTree.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidgetItem>

using namespace lwfields;

namespace {

// Saves a grab of the widget only when LW_SHOT_DIR is set, so ordinary runs write no files. The
// events are processed first so that pending layout and paint reach the picture. The name is a
// bare file name placed under that directory, and the results of mkpath and save are not checked.
void saveDialogShot(QWidget &w, const QString &name)
{
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    w.grab().save(dir + QLatin1Char('/') + name);
}

// The whole screen, for what opens outside a dialog (a drop-down list).
void saveScreenShot(const QString &name)
{
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    // primaryScreen() is null when the platform has no screen, so the grab below would have
    // nothing to call.
    if (dir.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    // Window id 0 grabs the whole desktop, because a drop-down list is its own top-level popup and
    // a grab of the dialog would leave it out.
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name);
}

// A drop-down list opened, on a screen that can show it (the offscreen platform cannot open a popup).
void saveDropDownShot(QComboBox *combo, const QString &name)
{
    // The popup is opened, shot and closed again within one call, so later checks never find a
    // list left open over the dialog.
    if (qEnvironmentVariable("LW_SHOT_DIR").isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    combo->showPopup();
    saveScreenShot(name);
    combo->hidePopup();
}

// Shows a dialog without its modal loop and lets it lay itself out.
void showLaidOut(QWidget &w)
{
    w.show();
    // show() only queues the layout and resize events, and processing them here gives every child
    // its final geometry before any test reads sizes. The modal loop of exec() would block the
    // test, so it is never entered.
    QApplication::processEvents();
}

// Looks for any code point in the CJK Unified Ideographs block, U+4E00 to U+9FFF. For example,
// "UseDepartMent" gives false and "年份：" gives true through its ideographs, although the full-width
// colon lies outside the block.
bool hasChinese(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

// Formats a rectangle as "x,y wxh", for example "10,20 80x24", for the failure messages.
QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Maps the widget's origin into its top-level window, so widgets under different parents can be
// compared in one coordinate space.
QRect rectInWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// How a widget the user should see is cut off: hidden, reaching past the window's inside, or holding
// less than its text needs. Empty when all of it shows.
QString shownClipping(const QWidget *w)
{
    // isVisible() is also false when any ancestor is hidden, so a control inside a hidden frame
    // reports here as well.
    if (!w->isVisible())
        return QStringLiteral("not visible");
    const QWidget *top = w->window();
    const QRect inWindow = rectInWindow(w);
    // The window's rect starts at 0,0, so a widget whose right edge lies 5 px beyond the window's
    // width fails this containment check.
    if (!top->rect().contains(inWindow))
        return QStringLiteral("reaches past the window: %1 in %2x%3").arg(rectText(inWindow)).arg(top->width()).arg(top->height());
    // By default the need is minimumSizeHint(), and the branches below replace it for wrapped
    // labels and for buttons.
    QSize need = w->minimumSizeHint();
    // A word-wrapped label may be any width and only needs the height its text takes at the width
    // it has now.
    if (const auto *label = qobject_cast<const QLabel *>(w); label && label->wordWrap())
        need = QSize(0, label->heightForWidth(label->width()));
    else if (const auto *button = qobject_cast<const QPushButton *>(w)) {
        // Its text with a little room: the style's least button width is no need of the text.
        QString text = button->text();
        // The '&' only marks a mnemonic and is not drawn, so "&OK" is measured as "OK".
        text.remove(QLatin1Char('&'));
        const QFontMetrics fm = button->fontMetrics();
        // Example: a text 40 px wide at a 16 px font height needs 48x20.
        need = QSize(fm.horizontalAdvance(text) + 8, fm.height() + 4);
    } else if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w))
        need = w->sizeHint(); // the whole text, not an elided one
    // A shortfall in either dimension is reported. An empty result means the widget fits, which is
    // why the tests compare against "".
    if (w->width() < need.width() || w->height() < need.height())
        return QStringLiteral("%1x%2 holds less than its %3x%4")
            .arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
    return QString();
}

// Converted to std::string so that a failing EXPECT_EQ prints the reason readably.
std::string clipText(const QWidget *w)
{
    return shownClipping(w).toStdString();
}

// Pairs of shown widgets that lie on top of each other.
QStringList overlaps(const QList<QWidget *> &widgets)
{
    // Each unordered pair is checked once, because j starts at i+1, so 7 widgets give 21 checks.
    // Hidden widgets are skipped, so controls of other modes that share a spot do not count. Pairs
    // are named by objectName, which is why named() fills empty names.
    QStringList out;
    for (int i = 0; i < widgets.size(); ++i) {
        for (int j = i + 1; j < widgets.size(); ++j) {
            const QWidget *a = widgets[i];
            const QWidget *b = widgets[j];
            if (a->isVisible() && b->isVisible() && rectInWindow(a).intersects(rectInWindow(b)))
                out << a->objectName() + QLatin1Char('/') + b->objectName();
        }
    }
    return out;
}

// Every button of a tool bar is on it, in order, with its whole text: none pushed into the overflow menu.
void expectToolBarWhole(QToolBar *bar, const QStringList &captions)
{
    // Invisible actions are left out of both the list and the clipping check. A button the bar
    // could not fit is hidden, so shownClipping reports it as not visible. The joined captions
    // must then match exactly, in count and in order.
    QStringList shown;
    for (QAction *a : bar->actions()) {
        if (!a->isVisible())
            continue;
        shown << a->text();
        QWidget *button = bar->widgetForAction(a);
        // ASSERT_NE returns only from this helper, so the test goes on to check the remaining
        // buttons.
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        EXPECT_EQ(clipText(button), "") << a->text().toStdString();
    }
    EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), captions.join(QLatin1Char(' ')).toStdString());
}

// Gives a widget without a name one for the failure messages.
QWidget *named(QWidget *w, const char *name)
{
    // An existing object name is kept. Every caption label in the year-and-month test gets the
    // same name "label", so messages about labels do not tell them apart.
    if (w->objectName().isEmpty())
        w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The child departments of the shipped group tree under parent 1, in their order. Both the
// advanced query's department list and the tree dialog are checked against this query.
const char *const kDepartments = "Select Name From Sys_UGroup Where ParentID=1 Order By OrderNo";
// The review opinions of the shipped dictionary.
const char *const kOpinions = "Select d.Name From Pub_TypeDetail d Inner Join Pub_TypeList l On d.ObjID=l.ID "
                              "Where l.Code='AuthCont' Order By d.OrderNo";

class DialogsShown : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        // The base environment must be ready before the login. A failed login aborts every test of
        // this fixture.
        lwtest::GridEnv::SetUp();
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    }
    // Key and caption of the asset list's columns, in their order; `where` narrows them.
    QList<QPair<QString, QString>> assetColumns(const QString &where) const
    {
        // Reads the GridDisp rows of grid type 6001 ordered by OrderNo. The where text is appended
        // as it stands after the grid-type condition, so it must start with " And" or be empty. A
        // failed or empty result gives an empty list.
        QList<QPair<QString, QString>> out;
        const auto rs = gDbSys->OpenRs(QStringLiteral("Select Key, Caption From GridDisp Where GridType=6001") + where +
                                       QStringLiteral(" Order By OrderNo"));
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out.append({rs->Fields(0).Text(), rs->Fields(1).Text()});
        return out;
    }
};

TEST_F(DialogsShown, AdvancedQueryOnTheAssetListShowsEverySearchFieldUnderItsCaption)
{
    // cfgQuery returns the rows as text, so exactly one DBTblList row must exist.
    ASSERT_EQ(cfgQuery(QStringLiteral("Select Count(*) From DBTblList Where GridType=6001")), QStringList{QStringLiteral("1")})
        << "the asset list's record type gives the query panel its layout";
    const auto columns = assetColumns(QStringLiteral(" And SQLFlag=1"));
    ASSERT_FALSE(columns.isEmpty()) << "the asset list names the fields to search by";
    // "Where 1=0" returns the view's columns with no rows. The dialog is given the field layout,
    // not data.
    auto data = gDbAdo->OpenRs(QStringLiteral("Select * From v_EquipMentEx Where 1=0"));
    ASSERT_TRUE(data);
    dlgAdvSql d;
    // The second argument is the id GetMsgID() returns, as the advanced query test with 1031
    // shows. The last argument names the table that feeds the group list.
    d.Init(6001, 1133, data, QStringLiteral("Equip_Group"));
    showLaidOut(d);
    saveDialogShot(d, QStringLiteral("advsql-6001.png"));

    EXPECT_EQ(d.windowTitle(), QStringLiteral("高级查询"));
    expectToolBarWhole(d.tbrTop, {QStringLiteral("确定"), QStringLiteral("取消")});
    EXPECT_EQ(d.chkSelType->text(), QStringLiteral("模糊查询"));
    EXPECT_EQ(clipText(d.chkSelType), "");
    // The panel holds one item per column flagged SQLFlag=1, so its count must match the columns
    // read above.
    ASSERT_EQ(d.panel()->Count(), columns.size()) << "the record type of the asset list lays the panel out";

    // The captions are keyed by label text, so two columns sharing a caption would fold into one
    // entry.
    QHash<QString, QLabel *> captions;
    for (const auto &c : d.panel()->captionItems()) {
        if (auto *label = qobject_cast<QLabel *>(c->mCtrl()))
            captions.insert(label->text(), label);
    }
    // Every field shows at the opening size without scrolling.
    auto *scroll = qobject_cast<QScrollArea *>(d.frameParent->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    // A field is mapped into viewport coordinates and must lie wholly inside this rectangle, so a
    // field reachable only by scrolling fails.
    const QRect seen(QPoint(0, 0), scroll->viewport()->size());
    for (const auto &[key, caption] : columns) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(hasChinese(caption));
        ControlItem *item = d.panel()->GetItem(key);
        ASSERT_NE(item, nullptr);
        QWidget *field = item->mCtrl();
        EXPECT_TRUE(field->isVisible());
        EXPECT_TRUE(seen.contains(QRect(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size())))
            << rectText(field->geometry()).toStdString();
        QLabel *label = captions.value(caption);
        ASSERT_NE(label, nullptr) << "the caption " << caption.toStdString() << " beside the field";
        EXPECT_EQ(clipText(label), "");
        // The label's x() plus the advance of its text must not pass the field's x(). Since both
        // are parent-relative, the comparison means something only while the label and the field
        // share a parent.
        EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(caption), field->x())
            << "the caption ends before its field begins";
        // Vertical centres closer than one field height put the caption on the same line as its
        // field.
        EXPECT_LT(qAbs(label->geometry().center().y() - field->geometry().center().y()), field->height())
            << "on the field's line";
        if (QComboBox *combo = item->cmbBox()) {
            EXPECT_EQ(combo->currentText(), QStringLiteral("所有")) << "a list opens on no restriction";
        }
    }
    // The lists as the user opens them: no entry twice, the departments of the shipped tree among them.
    for (const auto &[key, caption] : columns) {
        SCOPED_TRACE(key.toStdString());
        ControlItem *item = d.panel()->GetItem(key);
        QComboBox *combo = item->cmbBox();
        if (!combo)
            continue;
        // The lists are filled on focus, so the test drives the dialog's own handler with a
        // GotFocus event before it reads the entries.
        FieldEvent focus;
        focus.kind = FieldEventKind::GotFocus;
        focus.item = item;
        d.mCtrlItems_Event(focus);
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        EXPECT_EQ(entries.value(0), QStringLiteral("所有"));
        // removeDuplicates() returns how many entries it removed, so 0 means none appeared twice.
        // The message lists every entry.
        EXPECT_EQ(entries.removeDuplicates(), 0) << entries.join(QLatin1Char(' ')).toStdString();
        if (key == QLatin1String("UseDepartMent")) {
            const QStringList departments =
                env.query(QString::fromLatin1(kDepartments));
            for (const QString &dept : departments)
                EXPECT_TRUE(entries.contains(dept)) << dept.toStdString();
            saveDropDownShot(combo, QStringLiteral("advsql-6001-departments.png"));
        }
    }
    // Covers every caption label on the panel, including any whose caption matched no column
    // above.
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        EXPECT_TRUE(hasChinese(it.key())) << it.key().toStdString() << ": a caption, not a field name";
}

TEST_F(DialogsShown, GeneralInputShowsWhatEachModeAsksFor)
{
    // An empty where clause gives every column of the asset list, not only the searchable ones.
    const auto assetFields = assetColumns("");
    ASSERT_FALSE(assetFields.isEmpty());
    // Each entry is "key|caption". The list rows are later split at the first '|' to check the
    // caption half.
    QStringList fieldEntries; // as the batch edit offers the asset list's columns
    for (const auto &[key, caption] : assetFields)
        fieldEntries << key + QLatin1Char('|') + caption;
    // These are bit flags, so a case's shown value combines them. For example, Field | Value = 5
    // means cmbField and cmbEdit are shown while txtEdit and lstBox are hidden.
    enum Shown { Field = 1, Text = 2, Value = 4, List = 8 };
    struct Case {
        int mode;
        const char *message;
        const char *title;
        const char *prompt; // nullptr: the message
        int shown;
        const char *chooseField; // mode 3: the field the user picks
        const char *valueSql;    // the shipped entries the value list must hold, or nullptr
        int listRows;            // -1: no list
    } cases[] = {
        {2, "请输入会员卡密码", "请输入密码", nullptr, Text, nullptr, nullptr, -1},
        {3, "6001", "输入框", "请选择对应的字段信息进行批量修改", Field | Value, "UseDepartMent", kDepartments, -1},
        {6, "02:00:00", "设置当班时间段",
         "请输入班次时间段 类似 02:00:00 这样！当班时间会自动 从当天的 02:00:00 到 第二天的  01:59:59", Text, nullptr, nullptr, -1},
        {7, "选择颜色", "选择颜色", nullptr, List, nullptr, nullptr, 0},
        {9, "6001", "输入框", "请选择要导出的字段,在下面输入每行的列数", Field | Text, nullptr, nullptr, -1},
        {15, "6001", "设置校验字段", "请设置需要校验的字段", List, nullptr, nullptr, int(assetFields.size())},
        {16, "", "请输入评审意见", "请输入评审意见", Value, nullptr, kOpinions, -1},
        {19, "6001", "设置保密字段",
         "管理员将不受此保密字段限制，一般操作员只能查看自己录入资料的详细信息，而不能查看他人录入资料的保密字段信息", List, nullptr, nullptr, int(assetFields.size())},
        {20, "6001", "设置严管字段",
         "管理员将不受此严管字段限制，一般操作员只能在新增的时候录入严管字段的信息，无法修改严管字段信息", List, nullptr, nullptr, int(assetFields.size())},
    };
    // A fresh dialog is built for every case, so no mode inherits controls shown by the one
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        dlgInput d;
        d.SetGridType(6001);
        d.Init(c.mode, QString::fromUtf8(c.message), QStringLiteral("Equip_Group"));
        if (c.chooseField) {
            // The dialog's own field list is replaced with fieldEntries so that the pick is
            // predictable. MatchStartsWith on the bare key finds the "UseDepartMent|…" entry. A
            // programmatic index change goes through no user click, so the test calls
            // cmbField_Click itself to load the value list for that field.
            d.cmbField->clear();
            d.cmbField->addItems(fieldEntries);
            const int at = d.cmbField->findText(QString::fromLatin1(c.chooseField), Qt::MatchStartsWith);
            ASSERT_GE(at, 0);
            d.cmbField->setCurrentIndex(at);
            d.cmbField_Click();
        }
        showLaidOut(d);
        saveDialogShot(d, QStringLiteral("input-mode%1.png").arg(c.mode));

        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
        // When a case has no prompt, the message itself is expected as the label text.
        EXPECT_EQ(d.lblInput->text(), QString::fromUtf8(c.prompt ? c.prompt : c.message));
        if (c.mode == 7) {
            EXPECT_FALSE(d.lblInput->isVisible()) << "the list stands in the prompt's place; the title says it";
        } else {
            EXPECT_EQ(clipText(d.lblInput), "") << "the whole prompt can be read";
        }
        const struct {
            QWidget *w;
            int flag;
        } parts[] = {{d.cmbField, Field}, {d.txtEdit, Text}, {d.cmbEdit, Value}, {d.lstBox, List}};
        // Each of the four controls must be visible exactly when its flag is set, and every one
        // that shows must fit its content.
        for (const auto &p : parts) {
            SCOPED_TRACE(p.w->objectName().toStdString());
            EXPECT_EQ(p.w->isVisible(), (c.shown & p.flag) != 0);
            if (c.shown & p.flag) {
                EXPECT_EQ(clipText(p.w), "");
            }
        }
        // In every mode, both buttons must show their whole text and accept a click.
        for (QPushButton *b : {d.cmdOK, d.cmdCancel}) {
            EXPECT_EQ(clipText(b), "") << b->text().toStdString();
            EXPECT_TRUE(b->isEnabled());
        }
        // Hidden controls are passed in as well, and overlaps() skips them, so only what the mode
        // shows is compared.
        EXPECT_EQ(overlaps({named(d.lblInput, "lblInput"), d.cmbField, d.txtEdit, d.cmbEdit, d.lstBox,
                            named(d.cmdOK, "cmdOK"), named(d.cmdCancel, "cmdCancel")})
                      .join(QLatin1Char(' '))
                      .toStdString(),
                  "");
        if (c.chooseField) {
            // The longest entry of the field list reads whole in its box.
            const QFontMetrics fm = d.cmbField->fontMetrics();
            // Measured against the combo's line edit, the part that shows the text, with 4 px of
            // margin.
            for (const QString &entry : fieldEntries)
                EXPECT_GE(d.cmbField->lineEdit()->width(), fm.horizontalAdvance(entry) + 4) << entry.toStdString();
        }
        if (c.mode == 2) {
            EXPECT_EQ(d.txtEdit->echoMode(), QLineEdit::Password);
        }
        if (c.mode == 6) {
            EXPECT_EQ(d.txtEdit->text(), QString::fromUtf8(c.message)) << "the current shift time to change";
        }
        // Every shipped entry the query returns must be one of the value list's items.
        if (c.valueSql) {
            for (const QString &entry : env.query(QString::fromUtf8(c.valueSql)))
                EXPECT_GE(d.cmbEdit->findText(entry), 0) << entry.toStdString();
        }
        if (c.chooseField) {
            EXPECT_EQ(d.cmbEdit->currentText().toStdString(), "") << "no new value is put forward before the user picks one";
        }
        // The column-setting modes must list one row per asset column, while mode 7 expects an
        // empty list. text.section('|', 1) takes what follows the first '|', which must be a
        // Chinese caption.
        if (c.listRows >= 0) {
            ASSERT_EQ(d.lstBox->count(), c.listRows);
            for (int i = 0; i < d.lstBox->count(); ++i) {
                const QString text = d.lstBox->item(i)->text();
                EXPECT_TRUE(hasChinese(text.section(QLatin1Char('|'), 1))) << text.toStdString() << ": with its caption";
            }
        }
    }
}

TEST_F(DialogsShown, CodeNameAndYearMonthDialogsFitTheirContent)
{
    dlgInputDB group;
    group.Init(QStringLiteral("分组维护"), QStringLiteral("01"), QStringLiteral("办公设备"));
    dlgInputDate period;
    period.Init();
    period.SetCaption(QStringLiteral("新建工资表"));
    // findChildren returns the labels in child order. The test expects exactly two labels per
    // dialog, with the texts in the order given below.
    QList<QLabel *> groupLabels = group.findChildren<QLabel *>();
    QList<QLabel *> periodLabels = period.findChildren<QLabel *>();
    struct Case {
        const char *shot;
        QDialog *dlg;
        const char *title;
        QList<QLabel *> labels;
        QStringList labelTexts;
        QList<QWidget *> parts;
    } cases[] = {
        {"inputdb.png", &group, "分组维护", groupLabels, {QStringLiteral("代号"), QStringLiteral("名称")},
         {named(group.txtCode, "txtCode"), named(group.txtName, "txtName"), named(group.cmdOK, "cmdOK"),
          named(group.cmdCancel, "cmdCancel")}},
        {"inputdate.png", &period, "新建工资表", periodLabels, {QStringLiteral("年份："), QStringLiteral("月份：")},
         {named(period.txtYear, "txtYear"), named(period.cmbPeriod, "cmbPeriod"), named(period.cmdOK, "cmdOK"),
          named(period.cmdCancel, "cmdCancel")}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.shot);
        showLaidOut(*c.dlg);
        saveDialogShot(*c.dlg, QString::fromLatin1(c.shot));
        EXPECT_EQ(c.dlg->windowTitle(), QString::fromUtf8(c.title));
        QStringList texts;
        QList<QWidget *> all = c.parts;
        for (QLabel *l : c.labels) {
            texts << l->text();
            all << named(l, "label");
            EXPECT_EQ(clipText(l), "") << l->text().toStdString();
        }
        // Both the count and the order of the labels are fixed by comparing their joined texts.
        EXPECT_EQ(texts.join(QLatin1Char(' ')).toStdString(), c.labelTexts.join(QLatin1Char(' ')).toStdString());
        for (QWidget *w : c.parts)
            EXPECT_EQ(clipText(w), "") << w->objectName().toStdString();
        EXPECT_EQ(overlaps(all).join(QLatin1Char(' ')).toStdString(), "");
        // No window far larger than what it holds.
        const QSize need = c.dlg->layout() ? c.dlg->sizeHint() : c.dlg->childrenRect().size();
        EXPECT_LE(c.dlg->width(), need.width() * 3 / 2) << c.dlg->width() << " for " << need.width();
        EXPECT_LE(c.dlg->height(), need.height() * 3 / 2) << c.dlg->height() << " for " << need.height();
    }
    // The year box opens on the current year.
    EXPECT_EQ(period.txtYear->text(), QString::number(QDate::currentDate().year()));
}

// Records each pick as "code|text|id". The tree test expects an empty code, as in "|财务部|<id>".
class DeptTreeHost : public QWidget, public IPickerHost {
public:
    void SetControlText(const QString &code, const QString &text, qint64 id) override
    {
        chosen << QStringLiteral("%1|%2|%3").arg(code, text).arg(id);
    }
    int GetMsgID() const override { return 1133; }
    QStringList chosen;
};

TEST_F(DialogsShown, DepartmentTreeShowsTheShippedDepartmentsAtOnce)
{
    const QStringList departments =
        env.query(QString::fromLatin1(kDepartments));
    // The checks below depend on exactly four departments.
    ASSERT_EQ(departments.size(), 4) << "the four shipped departments";
    const struct Case {
        const char *pick;
        const char *shot;
    } cases[] = {{"财务部", "tree-departments.png"}, {"仓储部", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pick);
        DeptTreeHost host;
        dlgTree d;
        d.Init(gDbAdo, &host, QStringLiteral("Sys_UGroup"), host.GetMsgID(), 0);
        d.SetAllRight(0);
        showLaidOut(d);
        if (c.shot)
            saveDialogShot(d, QString::fromLatin1(c.shot));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("树形选择"));
        expectToolBarWhole(d.tbrGroup, {QStringLiteral("选择"), QStringLiteral("退出")});
        // A single top-level node, "所有", holds the departments.
        ASSERT_EQ(d.treeGroup->topLevelItemCount(), 1);
        QTreeWidgetItem *root = d.treeGroup->topLevelItem(0);
        EXPECT_EQ(root->text(0), QStringLiteral("所有"));
        EXPECT_TRUE(root->isExpanded()) << "the departments show without opening the root";
        QStringList shown;
        QTreeWidgetItem *pick = nullptr;
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem *child = root->child(i);
            const QRect r = d.treeGroup->visualItemRect(child);
            // Children with an invalid rectangle, which includes those under a collapsed node, or
            // lying outside the viewport, are skipped. The comparison then fails if the root is
            // collapsed or if any department needs scrolling.
            if (!r.isValid() || !d.treeGroup->viewport()->rect().contains(r))
                continue;
            shown << child->text(0);
            if (child->text(0) == QString::fromUtf8(c.pick))
                pick = child;
        }
        EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), departments.join(QLatin1Char(' ')).toStdString());
        ASSERT_NE(pick, nullptr);
        // Selecting a node and pressing "Sel" must pass the choice to the host and hide the
        // dialog.
        d.treeGroup->selectNode(pick);
        d.tbrGroup_ButtonClick(QStringLiteral("Sel"));
        // The expected id is looked up by department name, bound as a parameter.
        const QString id = env.value(QStringLiteral("Select ID From Sys_UGroup Where Name=?"), {QString::fromUtf8(c.pick)});
        EXPECT_EQ(host.chosen, QStringList{QStringLiteral("|") + QString::fromUtf8(c.pick) + QLatin1Char('|') + id});
        EXPECT_FALSE(d.isVisible());
    }
}

// A host that ignores every pick and reports message id 0, since this test only looks at the grid.
class PropTabsOwner : public QWidget, public IPickerHost {
public:
    void SetControlText(const QString &, const QString &, qint64) override {}
    int GetMsgID() const override { return 0; }
};

TEST_F(DialogsShown, PropertyTabSettingsListTheAssetCardTabsUnderChineseHeadings)
{
    const QStringList tabs =
        cfgQuery(QStringLiteral("Select TabCaption From TabPropInfo Where SoftID=35 Order By OrderNo"));
    ASSERT_FALSE(tabs.isEmpty()) << "the asset card ships its property tabs";
    PropTabsOwner owner;
    dlgPropSet d;
    d.Init(&owner, 112, 35);
    showLaidOut(d);
    saveDialogShot(d, QStringLiteral("propset-35.png"));

    EXPECT_EQ(d.windowTitle(), QStringLiteral("属性页显示设置"));
    expectToolBarWhole(d.tbrTop, {QStringLiteral("确定"), QStringLiteral("应用"), QStringLiteral("取消"),
                                  QStringLiteral("置顶"), QStringLiteral("上移"), QStringLiteral("下移"),
                                  QStringLiteral("置底"), QStringLiteral("设置")});
    EXPECT_EQ(clipText(d.chkSqlNo), "");
    lw::ui::FlexGrid *g = d.grdPage;
    const int captionCol = g->colIndex(u"TabCaption");
    ASSERT_GE(captionCol, 0);
    QStringList listed;
    // Rows start after the fixed rows, so the heading row is not compared with the captions.
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        listed << g->textMatrix(r, captionCol);
    EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(), tabs.join(QLatin1Char(' ')).toStdString());
    int visibleWidth = 0;
    for (int col = 0; col < g->cols(); ++col) {
        if (g->colHidden(col))
            continue;
        // Column widths are kept in twips and are converted to pixels on the grid before being
        // compared. Every column that is not hidden, fixed ones included, adds to the total width.
        const int width = mdlReg::TwipsToPixels(g, g->colWidth(col));
        visibleWidth += width;
        // Fixed columns count towards the total width, but their headings are not checked.
        if (col < g->fixedCols())
            continue;
        const QString heading = g->textMatrix(0, col);
        SCOPED_TRACE(g->colKey(col).toStdString());
        EXPECT_TRUE(hasChinese(heading)) << heading.toStdString() << ": a heading, not a field name";
        EXPECT_GE(width, g->fontMetrics().horizontalAdvance(heading)) << "the whole heading shows";
    }
    // The sum of the shown columns must not exceed the grid's width, or a horizontal scroll would
    // be needed.
    EXPECT_LE(visibleWidth, g->width()) << "every shown column fits without scrolling sideways";
}

} // namespace
