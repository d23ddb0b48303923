#pragma once
// ScriptedMsgBox: a dialog responder for tests. While it lives it answers every call of the dialog
// hub (DialogHub.h) from a script, in turn, and records each call (kind, caption, text, icon,
// buttons). A call that the script does not expect -- no answer left, an answer of the wrong kind,
// or a result code the box has no button for -- is a failure; so is an answer left unused when the
// object ends. Failures go to the failure handler; the default handler emits a qWarning, which the
// test main turns into a test failure (a fixture may pass ADD_FAILURE instead).
//
//     lw::ScriptedMsgBox msg;
//     msg.answer(lw::vbYes);              // the next message box is answered "yes"
//     form.cmdDelete_Click();
//     ASSERT_EQ(msg.count(), 1);
//     EXPECT_EQ(msg.last().text, u"确定要删除吗？");
//
// Threading: UI thread only. Objects nest: the innermost one answers, the previous responder is
// restored when it ends.
#include "platform/ui/DialogHub.h"

#include <QList>

#include <functional>

namespace lw {

class ScriptedMsgBox : public DialogResponder {
public:
    using FailureHandler = std::function<void(const QString &message)>;

    struct Call {
        DialogKind kind = DialogKind::MessageBox;
        QString title;
        QString text;
        int icon = 0;
        int buttons = 0;
        DialogRequest request;
        bool unexpected = false; // answered by the fallback after a failure
    };

    explicit ScriptedMsgBox(FailureHandler onFailure = {});
    ~ScriptedMsgBox() override;
    ScriptedMsgBox(const ScriptedMsgBox &) = delete;
    ScriptedMsgBox &operator=(const ScriptedMsgBox &) = delete;

    // Script: each call adds the answer to the next dialog of its kind, in order.
    ScriptedMsgBox &answer(int vbResult);                 // a message box (vbOK ... vbNo)
    ScriptedMsgBox &answerInput(const QString &text);     // an input box, OK with this text
    ScriptedMsgBox &cancelInput();                        // an input box, cancelled
    ScriptedMsgBox &answerFile(const QString &path);      // an open/save/folder dialog
    ScriptedMsgBox &answerFiles(const QStringList &paths); // an open-files dialog
    ScriptedMsgBox &cancelFile();                         // any file or folder dialog, cancelled
    ScriptedMsgBox &answerColor(const QColor &color);     // a colour dialog, this colour chosen
    ScriptedMsgBox &cancelColor();                        // a colour dialog, cancelled
    ScriptedMsgBox &answerPrint(const PrintSettings &settings); // a print or page-setup dialog, OK
    ScriptedMsgBox &cancelPrint();                        // a print or page-setup dialog, cancelled

    // What happened.
    const QList<Call> &calls() const { return m_calls; }
    int count() const { return int(m_calls.size()); }
    const Call &last() const;
    QStringList errors() const { return m_errors; }
    int pending() const { return int(m_script.size()); }

    // Reports every answer not used yet as a failure and drops it (also done on destruction).
    void verifyAllUsed();
    void setFailureHandler(FailureHandler onFailure);

    DialogAnswer respond(const DialogRequest &request) override;

private:
    enum class Slot { Message, Input, File, Color, Print };
    struct Step {
        Slot slot;
        DialogAnswer answer;
    };
    void fail(const QString &message);
    static const char *slotName(Slot slot);

    QList<Step> m_script;
    QList<Call> m_calls;
    QStringList m_errors;
    FailureHandler m_onFailure;
    DialogResponder *m_previous = nullptr;
};

// The name the design documents use for the same helper.
using ScriptedResponder = ScriptedMsgBox;

} // namespace lw
