/*
 * Tests the dialog helpers: flag-style message boxes, yes/no questions, input, file, folder and
 * colour dialogs, filter translation and the nesting wait cursor. Most tests install a
 * ScriptedMsgBox that hands out queued answers in call order and records each request (kind, text,
 * title, buttons, icon and request fields), so results are checked without a window. With no
 * responder on the offscreen platform, each call is expected to warn and return its cancel answer.
 * The tests near the end force real Qt dialogs through ForceReal and drive them with a ModalGuard
 * callback that reads the open modal widget, acts on it and returns true.
 */
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"

#include "MessageGuard.h"
#include "ModalDriver.h"
#include "TempDataDir.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace lw;

TEST(DialogHub, MessageBoxFlagsReachTheResponderSplitIntoButtonsIconAndDefault)
{
    // The application name is set so the case with an empty title can check that it is used as the
    // shown title.
    QCoreApplication::setApplicationName(QStringLiteral("Korvane固定资产管理系统"));
    struct Case {
        int flags;
        const char *title;
        int answer;
        int buttons;
        int icon;
        int defaultButton;
        const char *shownTitle;
    };
    // Each flags value sums a button set, an icon and a default button, and the responder is
    // expected to get them split apart. The default is recorded zero-based, so vbDefaultButton2
    // gives 1 and vbDefaultButton3 gives 2. vbSystemModal shows up neither in buttons nor in icon.
    // The answer is whatever the script returns, so vbNo comes back even for a yes/no question.
    const Case cases[] = {
        {vbOKOnly, "标题", vbOK, vbOKOnly, 0, 0, "标题"},
        {vbOKOnly + vbInformation, "", vbOK, vbOKOnly, vbInformation, 0, "Korvane固定资产管理系统"},
        {vbYesNo + vbQuestion, "提示", vbNo, vbYesNo, vbQuestion, 0, "提示"},
        {vbYesNo + vbQuestion + vbDefaultButton2, "提示", vbYes, vbYesNo, vbQuestion, 1, "提示"},
        {vbYesNoCancel + vbExclamation + vbDefaultButton3, "提示", vbCancel, vbYesNoCancel, vbExclamation, 2, "提示"},
        {vbOKCancel + vbCritical, "错误", vbCancel, vbOKCancel, vbCritical, 0, "错误"},
        {vbAbortRetryIgnore, "t", vbIgnore, vbAbortRetryIgnore, 0, 0, "t"},
        {vbRetryCancel + vbSystemModal, "t", vbRetry, vbRetryCancel, 0, 0, "t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // A fresh scripted responder per case keeps count() at 1 and makes last() refer to this
        // call only.
        ScriptedMsgBox msg;
        msg.answer(c.answer);
        EXPECT_EQ(MsgBox(QStringLiteral("内容"), c.flags, QString::fromUtf8(c.title)), c.answer);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().kind, DialogKind::MessageBox);
        EXPECT_EQ(msg.last().text, QStringLiteral("内容"));
        EXPECT_EQ(msg.last().title, QString::fromUtf8(c.shownTitle));
        EXPECT_EQ(msg.last().buttons, c.buttons);
        EXPECT_EQ(msg.last().icon, c.icon);
        EXPECT_EQ(msg.last().request.defaultButton, c.defaultButton);
        EXPECT_TRUE(msg.errors().isEmpty());
    }
}

TEST(DialogHub, AskYesNoIsAQuestionBox)
{
    struct Case {
        int answer;
        bool defaultNo;
        bool expected;
        int defaultButton;
    };
    // defaultNo moves the default to the second button (No), recorded as 1. The boolean result is
    // true only for a vbYes answer.
    const Case cases[] = {{vbYes, false, true, 0}, {vbNo, false, false, 0}, {vbYes, true, true, 1}, {vbNo, true, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedMsgBox msg;
        msg.answer(c.answer);
        EXPECT_EQ(AskYesNo(QStringLiteral("确定要退出系统吗？"), QStringLiteral("提示"), c.defaultNo), c.expected);
        EXPECT_EQ(msg.last().buttons, vbYesNo);
        EXPECT_EQ(msg.last().icon, vbQuestion);
        EXPECT_EQ(msg.last().request.defaultButton, c.defaultButton);
    }
}

TEST(DialogHub, InputBoxGivesTheTextOrEmptyWhenCancelled)
{
    ScriptedMsgBox msg;
    // The three queued answers are consumed in call order: text, cancel, then an accepted empty
    // text.
    msg.answerInput(QStringLiteral("新名称")).cancelInput().answerInput(QString());
    bool ok = false;
    EXPECT_EQ(InputBox(QStringLiteral("请输入名称"), QStringLiteral("输入"), QStringLiteral("旧"), &ok),
              QStringLiteral("新名称"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(msg.last().request.defaultText, QStringLiteral("旧"));
    // The cancel gives an empty string and clears ok, even though a default text was offered.
    EXPECT_EQ(InputBox(QStringLiteral("请输入名称"), QString(), QStringLiteral("旧"), &ok), QString());
    EXPECT_FALSE(ok);
    // An accepted empty text is told apart from a cancel only by ok.
    EXPECT_EQ(InputBox(QStringLiteral("请输入名称"), QString(), QString(), &ok), QString());
    EXPECT_TRUE(ok);
    EXPECT_EQ(msg.count(), 3);
}

TEST(DialogHub, FileAndFolderDialogsGiveThePathOrEmpty)
{
    ScriptedMsgBox msg;
    // A single queue serves every file and folder call in call order, whatever the call's kind. So
    // the answerFile for /tmp/backup is consumed by BrowseForFolder, and the last cancelFile makes
    // the final GetOpenFileNames return an empty list.
    msg.answerFile(QStringLiteral("/tmp/a.xls"))
        .cancelFile()
        .answerFile(QStringLiteral("/tmp/out.csv"))
        .answerFiles({QStringLiteral("/tmp/1.txt"), QStringLiteral("/tmp/2.txt")})
        .answerFile(QStringLiteral("/tmp/backup"))
        .cancelFile();
    EXPECT_EQ(GetOpenFileName(QStringLiteral("打开"), QStringLiteral("Excel文件(*.xls)|*.xls")), QStringLiteral("/tmp/a.xls"));
    EXPECT_EQ(msg.last().kind, DialogKind::OpenFile);
    EXPECT_EQ(msg.last().request.filter, QStringLiteral("Excel文件(*.xls)|*.xls"));
    EXPECT_EQ(GetOpenFileName(QStringLiteral("打开")), QString());
    EXPECT_EQ(GetSaveFileName(QStringLiteral("保存"), QString(), QStringLiteral("/tmp")), QStringLiteral("/tmp/out.csv"));
    EXPECT_EQ(msg.last().kind, DialogKind::SaveFile);
    EXPECT_EQ(msg.last().request.initialPath, QStringLiteral("/tmp"));
    EXPECT_EQ(GetOpenFileNames(QStringLiteral("打开")),
              (QStringList{QStringLiteral("/tmp/1.txt"), QStringLiteral("/tmp/2.txt")}));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("选择文件夹")), QStringLiteral("/tmp/backup"));
    EXPECT_EQ(msg.last().kind, DialogKind::Folder);
    EXPECT_EQ(GetOpenFileNames(QStringLiteral("打开")), QStringList());
}

TEST(DialogHub, ANameSavedWithoutExtensionGetsTheDefaultOne)
{
    struct Case {
        const char *answer;
        const char *defaultExt;
        const char *result;
        const char *recorded;
    };
    // The extension is judged on the file name only. A leading dot of the default is dropped but
    // its case is kept, so ".XLS" is recorded as "XLS" and appended as ".XLS". An empty default
    // appends nothing. A cancel still records the default and returns an empty string.
    const Case cases[] = {
        {"/tmp/out", "csv", "/tmp/out.csv", "csv"},
        {"/tmp/out", ".XLS", "/tmp/out.XLS", "XLS"},
        {"/tmp/out.txt", "csv", "/tmp/out.txt", "csv"},  // an extension of its own stays
        {"/tmp/v1.2/out", "csv", "/tmp/v1.2/out.csv", "csv"},  // a dot in a folder is no extension
        {"/tmp/out", "", "/tmp/out", ""},
        {"", "csv", "", "csv"},  // cancelled
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedMsgBox msg;
        // An empty C string in the table means the dialog is cancelled.
        if (*c.answer)
            msg.answerFile(QString::fromUtf8(c.answer));
        else
            msg.cancelFile();
        EXPECT_EQ(GetSaveFileName(QStringLiteral("保存"), QString(), QStringLiteral("/tmp"), QString::fromUtf8(c.defaultExt)),
                  QString::fromUtf8(c.result));
        EXPECT_EQ(msg.last().request.defaultExt, QString::fromUtf8(c.recorded));
    }
    // An open dialog passes its extension on and gives back the file as chosen.
    ScriptedMsgBox msg;
    msg.answerFile(QStringLiteral("/tmp/README"));
    EXPECT_EQ(GetOpenFileName(QStringLiteral("打开"), QString(), QString(), QStringLiteral("xls")), QStringLiteral("/tmp/README"));
    EXPECT_EQ(msg.last().request.defaultExt, QStringLiteral("xls"));
}

TEST(DialogHub, ColourDialogGivesTheChosenColourOrNothing)
{
    ScriptedMsgBox msg;
    msg.answerColor(QColor(10, 20, 30)).cancelColor();
    const std::optional<QColor> chosen = GetColor(QStringLiteral("背景颜色"), QColor(255, 0, 0));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QColor(10, 20, 30));
    EXPECT_EQ(msg.last().kind, DialogKind::Color);
    EXPECT_EQ(msg.last().title, QStringLiteral("背景颜色"));
    EXPECT_EQ(msg.last().request.initialColor, QColor(255, 0, 0));
    EXPECT_FALSE(GetColor(QStringLiteral("字体颜色")));
    EXPECT_EQ(msg.count(), 2);

    // Nobody to answer: a warning and nothing chosen.
    lwtest::AllowQtWarnings allow;
    // setDialogResponder returns the previous responder, which is put back so the scripted one
    // stays installed until msg goes out of scope.
    DialogResponder *saved = setDialogResponder(nullptr);
    EXPECT_FALSE(GetColor(QStringLiteral("颜色")));
    setDialogResponder(saved);
    EXPECT_TRUE(allow.seen().contains(QStringLiteral("colour dialog")));
}

TEST(DialogHub, WithoutResponderOrDisplayACallWarnsAndGivesTheCancelAnswer)
{
    // Preconditions: no responder left over from earlier tests, and the offscreen platform, so no
    // real dialog can appear. The expected answers are the cancel-like button of each set; for
    // example vbYesNo gives vbNo, vbAbortRetryIgnore gives vbAbort and vbOKOnly can only give
    // vbOK.
    ASSERT_EQ(dialogResponder(), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    struct Case {
        int flags;
        int expected;
    };
    const Case cases[] = {
        {vbOKOnly, vbOK}, {vbOKCancel, vbCancel}, {vbYesNo, vbNo}, {vbYesNoCancel, vbCancel},
        {vbAbortRetryIgnore, vbAbort}, {vbRetryCancel, vbCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        lwtest::AllowQtWarnings allow;
        EXPECT_EQ(MsgBox(QStringLiteral("无人回答"), c.flags), c.expected);
        EXPECT_TRUE(allow.seen().contains(QStringLiteral("无人回答")));
    }
    lwtest::AllowQtWarnings allow;
    bool ok = true;
    EXPECT_EQ(InputBox(QStringLiteral("p"), QString(), QStringLiteral("d"), &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetOpenFileName(QStringLiteral("打开")), QString());
    EXPECT_EQ(BrowseForFolder(QStringLiteral("选择")), QString());
    // Three unanswered calls are expected to leave three warnings, counted by their line breaks.
    EXPECT_EQ(allow.seen().count(QLatin1Char('\n')), 3);
}

TEST(DialogHub, SystemFiltersBecomeQtFilters)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // Pairs of "description|patterns" become "description (patterns)". Semicolons between patterns
    // become spaces and the pairs are joined with ";;". A filter already in Qt form passes through
    // unchanged, and an empty one stays empty.
    const Case cases[] = {
        {"", ""},
        {"Excel文件(*.xls)|*.xls", "Excel文件(*.xls) (*.xls)"},
        {"文本文件|*.txt;*.csv|所有文件(*.*)|*.*", "文本文件 (*.txt *.csv);;所有文件(*.*) (*.*)"},
        {"Images (*.png *.jpg);;Any (*)", "Images (*.png *.jpg);;Any (*)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(DialogHub, WaitCursorNestsAndRestores)
{
    // The test needs an empty override-cursor stack to start from, or the final check would not
    // prove that both objects popped.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
            // restore is called early, and the destructor must then not pop a second time: the
            // outer cursor stays after both.
            inner.restore();
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    // Once the outer object is gone, no override cursor is left.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

// Clicks a button of the message box that is about to run its modal loop; records what it showed.
struct BoxClicker {
    // buttonTexts collects every button's text in the order the box lists them. defaultText stays
    // empty if the box has no default button.
    QString clickText; // the button to click; empty: press Escape
    QStringList buttonTexts;
    QString text, title, defaultText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    // Looks for the box until it is gone (a box left open fails the test and is closed).
    std::unique_ptr<lwtest::ModalGuard> guard;
    // Must be called before the call that opens the box. The guard lives as long as the clicker,
    // and its callback records what the box shows before clicking.
    void arm()
    {
        guard = std::make_unique<lwtest::ModalGuard>([this](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) {
                ADD_FAILURE() << "no message box is open instead of " << w->metaObject()->className();
                return true; // the guard closes it
            }
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            QAbstractButton *toClick = nullptr;
            for (QAbstractButton *b : box->buttons()) {
                buttonTexts.append(b->text());
                if (b->text() == clickText)
                    toClick = b;
            }
            if (auto *d = box->defaultButton())
                defaultText = d->text();
            // Rejecting stands in for Escape. The test expects, for example, vbOK from vbOKOnly
            // and vbNo from vbYesNo, which has no Cancel button.
            if (clickText.isEmpty())
                box->reject();
            else if (toClick)
                toClick->click();
            else {
                ADD_FAILURE() << "no button " << clickText.toStdString();
                box->reject();
            }
            return true;
        });
    }
};

struct ForceReal {
    // setRealDialogsForced returns the previous setting, which the destructor puts back so later
    // tests see the state they started with.
    bool old = setRealDialogsForced(true);
    ~ForceReal() { setRealDialogsForced(old); }
};

} // namespace

TEST(DialogHub, RealMessageBoxesMapTheirButtonsToResultCodes)
{
    ForceReal force;
    struct Case {
        int flags;
        const char *buttons;
        const char *click; // the button clicked, "" = Escape
        int expected;
        const char *defaultButton;
        QMessageBox::Icon icon;
    };
    // With no default flag, the first button is the default. vbDefaultButton2 on OK/Cancel makes
    // 取消 the default, and vbExclamation maps to QMessageBox::Warning.
    const Case cases[] = {
        {vbOKOnly, "确定", "确定", vbOK, "确定", QMessageBox::NoIcon},
        {vbOKOnly + vbInformation, "确定", "", vbOK, "确定", QMessageBox::Information},
        {vbOKCancel + vbCritical, "确定|取消", "取消", vbCancel, "确定", QMessageBox::Critical},
        {vbOKCancel + vbDefaultButton2, "确定|取消", "", vbCancel, "取消", QMessageBox::NoIcon},
        {vbYesNo + vbQuestion, "是|否", "是", vbYes, "是", QMessageBox::Question},
        {vbYesNo + vbQuestion + vbDefaultButton2, "是|否", "否", vbNo, "否", QMessageBox::Question},
        {vbYesNo, "是|否", "", vbNo, "是", QMessageBox::NoIcon},
        {vbYesNoCancel + vbExclamation, "是|否|取消", "取消", vbCancel, "是", QMessageBox::Warning},
        {vbYesNoCancel, "是|否|取消", "否", vbNo, "是", QMessageBox::NoIcon},
        {vbAbortRetryIgnore + vbDefaultButton3, "中止|重试|忽略", "忽略", vbIgnore, "忽略", QMessageBox::NoIcon},
        {vbAbortRetryIgnore, "中止|重试|忽略", "中止", vbAbort, "中止", QMessageBox::NoIcon},
        {vbRetryCancel, "重试|取消", "重试", vbRetry, "重试", QMessageBox::NoIcon},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        lwtest::AllowQtWarnings allow; // the offscreen platform's note on window size hints
        BoxClicker clicker;
        clicker.clickText = QString::fromUtf8(c.click);
        clicker.arm();
        // The text is expected back verbatim, markup included, not rendered as rich text.
        EXPECT_EQ(MsgBox(QStringLiteral("a <b>not bold</b> text"), c.flags, QStringLiteral("标题")), c.expected);
        // Both lists are sorted, so the check ignores the order in which the box arranges its
        // buttons.
        QStringList shown = clicker.buttonTexts;
        shown.sort();
        QStringList wanted = QString::fromUtf8(c.buttons).split(QLatin1Char('|'));
        wanted.sort();
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(clicker.defaultText, QString::fromUtf8(c.defaultButton));
        EXPECT_EQ(clicker.icon, c.icon);
        EXPECT_EQ(clicker.title, QStringLiteral("标题"));
        EXPECT_EQ(clicker.text, QStringLiteral("a <b>not bold</b> text"));
    }
}

TEST(DialogHub, RealInputBoxGivesTheTypedTextOrNothing)
{
    ForceReal force;
    struct Case {
        bool accept;
        const char *typed;
        const char *expected;
        bool ok;
    };
    // Cases: an accept returns the typed text with ok true. A reject returns empty with ok false,
    // even after typing. An accepted empty text is empty with ok true.
    const Case cases[] = {{true, "新名称", "新名称", true}, {false, "新名称", "", false}, {true, "", "", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        lwtest::AllowQtWarnings allow;
        QString label, value, okText;
        lwtest::ModalGuard guard([&](QWidget *w) {
            auto *dlg = qobject_cast<QInputDialog *>(w);
            if (!dlg) {
                ADD_FAILURE() << "no input box is open instead of " << w->metaObject()->className();
                return true; // the guard closes it
            }
            label = dlg->labelText();
            value = dlg->textValue();
            okText = dlg->okButtonText();
            dlg->setTextValue(QString::fromUtf8(c.typed));
            if (c.accept)
                dlg->accept();
            else
                dlg->reject();
            return true;
        });
        // ok starts as the opposite of the expected value, so the check proves InputBox wrote it.
        bool ok = !c.ok;
        EXPECT_EQ(InputBox(QStringLiteral("请输入名称"), QStringLiteral("输入"), QStringLiteral("旧名称"), &ok),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(label, QStringLiteral("请输入名称"));
        EXPECT_EQ(value, QStringLiteral("旧名称"));
        // The OK button is expected to carry the localised text 确定.
        EXPECT_EQ(okText, QStringLiteral("确定"));
    }
}

// The platform's own save dialog: it opens in the folder of the proposed file with its name filled in,
// and a name typed without an extension comes back with the default one.
TEST(DialogHub, RealSaveDialogProposesTheFileAndAddsTheDefaultExtension)
{
    ForceReal force;
    lwtest::TempDataDir dir;
    const QString folder = dir.path();
    struct Case {
        const char *typed;  // "" keeps the proposed name
        const char *expected;
    };
    // The proposed path is folder/导出 with default extension csv. Keeping it yields 导出.csv, typing
    // out yields out.csv, and typing out.txt keeps its own extension.
    const Case cases[] = {{"", "导出.csv"}, {"out", "out.csv"}, {"out.txt", "out.txt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        lwtest::AllowQtWarnings allow;
        QString shownFolder, shownName;
        lwtest::ModalGuard guard([&](QWidget *w) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            if (!dlg) {
                ADD_FAILURE() << "no file dialog is open instead of " << w->metaObject()->className();
                return true; // the guard closes it
            }
            shownFolder = dlg->directory().absolutePath();
            shownName = QFileInfo(dlg->selectedFiles().value(0)).fileName();
            // Typed into the name box as a user would: the dialog's selectFile leaves a box that has the
            // focus alone, and the box has it once the dialog is up.
            if (*c.typed) {
                auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!name) {
                    ADD_FAILURE() << "the file dialog has no name box";
                    return true;
                }
                name->setText(QString::fromUtf8(c.typed));
            }
            static_cast<QDialog *>(dlg)->accept(); // the dialog's own accept (virtual), as its Save button
            return true;
        });
        EXPECT_EQ(GetSaveFileName(QStringLiteral("另存为..."), QStringLiteral("电子表格文件(*.csv)|*.csv"),
                                  QDir(folder).filePath(QStringLiteral("导出")), QStringLiteral("csv")),
                  QDir(folder).filePath(QString::fromUtf8(c.expected)));
        EXPECT_EQ(shownFolder, QDir(folder).absolutePath());
        // The name is read before anything is typed, so each case expects the proposed 导出.csv with
        // the default extension already added.
        EXPECT_EQ(shownName, QStringLiteral("导出.csv"));
    }
}
