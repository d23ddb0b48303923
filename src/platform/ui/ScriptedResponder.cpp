/*
 * Answers the program's dialogs from a script instead of showing them. Constructing an instance
 * installs it as the dialog responder and keeps the previous one. Destroying it reports any unused
 * steps and then restores that previous responder, so nested instances only unwind correctly when
 * destroyed in reverse order. The answer and cancel builders queue steps in the order the dialogs
 * are expected. respond consumes the first step when its slot fits the dialog's kind and records
 * every call. On any mismatch it reports a failure and returns what dismissing the box would give.
 * Failures are kept in m_errors and go to the handler when one is set, otherwise to the UI log.
 */
#include "platform/ui/ScriptedResponder.h"

#include "platform/ui/UiLog.h"

#include <QtGlobal>

namespace lw {

namespace {

// These are the names used in failure messages. The trailing return covers a value outside the
// listed kinds.
QString scriptedKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::MessageBox: return QStringLiteral("message box");
    case DialogKind::InputBox: return QStringLiteral("input box");
    case DialogKind::OpenFile: return QStringLiteral("open-file dialog");
    case DialogKind::OpenFiles: return QStringLiteral("open-files dialog");
    case DialogKind::SaveFile: return QStringLiteral("save-file dialog");
    case DialogKind::Folder: return QStringLiteral("folder dialog");
    case DialogKind::Color: return QStringLiteral("colour dialog");
    case DialogKind::Print: return QStringLiteral("print dialog");
    case DialogKind::PageSetup: return QStringLiteral("page-setup dialog");
    }
    return QString();
}

// The result codes a box with these buttons can give.
QList<int> scriptedResultsOf(int buttons)
{
    // Any other button set, OK-only included, allows vbOK alone. For example, vbYesNo allows vbYes
    // and vbNo, so a scripted vbOK is refused.
    switch (buttons) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

// Produces text such as: message box "Title": the box's text.
QString scriptedDescribe(const DialogRequest &r)
{
    return scriptedKindName(r.kind) + QStringLiteral(" \"") + r.title + QStringLiteral("\": ") + r.text;
}

} // namespace

ScriptedMsgBox::ScriptedMsgBox(FailureHandler onFailure)
    : m_onFailure(std::move(onFailure))
{
    m_previous = setDialogResponder(this);
}

ScriptedMsgBox::~ScriptedMsgBox()
{
    // Unused steps are reported while this instance is still the responder; only then is the
    // previous responder restored.
    verifyAllUsed();
    setDialogResponder(m_previous);
}

ScriptedMsgBox &ScriptedMsgBox::answer(int vbResult)
{
    // A message answer is always accepted. Whether its result is one of the box's buttons is
    // checked only when a box actually uses it.
    Step s{Slot::Message, {}};
    s.answer.result = vbResult;
    s.answer.accepted = true;
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::answerInput(const QString &text)
{
    Step s{Slot::Input, {}};
    s.answer.accepted = true;
    s.answer.result = vbOK;
    s.answer.text = text;
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::cancelInput()
{
    // A cancelled input carries an empty text along with vbCancel.
    Step s{Slot::Input, {}};
    s.answer.accepted = false;
    s.answer.result = vbCancel;
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::answerFile(const QString &path)
{
    Step s{Slot::File, {}};
    s.answer.accepted = true;
    s.answer.result = vbOK;
    s.answer.text = path;
    // The single path serves both callers that read text and callers that read the file list.
    s.answer.files = {path};
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::answerFiles(const QStringList &paths)
{
    Step s{Slot::File, {}};
    // An empty list is scripted as not accepted, yet its result stays vbOK; text is the first
    // path, or empty when there is none.
    s.answer.accepted = !paths.isEmpty();
    s.answer.result = vbOK;
    s.answer.text = paths.value(0);
    s.answer.files = paths;
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::cancelFile()
{
    Step s{Slot::File, {}};
    s.answer.accepted = false;
    s.answer.result = vbCancel;
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::answerColor(const QColor &color)
{
    Step s{Slot::Color, {}};
    s.answer.accepted = true;
    s.answer.result = vbOK;
    s.answer.color = color;
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::cancelColor()
{
    Step s{Slot::Color, {}};
    s.answer.accepted = false;
    s.answer.result = vbCancel;
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::answerPrint(const PrintSettings &settings)
{
    Step s{Slot::Print, {}};
    s.answer.accepted = true;
    s.answer.result = vbOK;
    s.answer.print = settings;
    m_script.append(s);
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::cancelPrint()
{
    Step s{Slot::Print, {}};
    s.answer.accepted = false;
    s.answer.result = vbCancel;
    m_script.append(s);
    return *this;
}

// Page-setup shares the Print slot; open, open-many, save and folder dialogs all share File. The
// File case reaches the final return, so every value gets a name.
const char *ScriptedMsgBox::slotName(Slot slot)
{
    switch (slot) {
    case Slot::Message: return "message box";
    case Slot::Input: return "input box";
    case Slot::Color: return "colour dialog";
    case Slot::Print: return "print dialog";
    case Slot::File: break;
    }
    return "file dialog";
}

const ScriptedMsgBox::Call &ScriptedMsgBox::last() const
{
    // With no recorded calls, a static default Call is returned, so callers can read last()
    // without checking first.
    static const Call none;
    return m_calls.isEmpty() ? none : m_calls.last();
}

void ScriptedMsgBox::verifyAllUsed()
{
    // Each leftover step yields one failure. The script ends empty, so a second call reports
    // nothing.
    while (!m_script.isEmpty()) {
        const Step s = m_script.takeFirst();
        const char *what = slotName(s.slot);
        fail(QStringLiteral("scripted answer for a %1 was never used (the expected dialog did not appear)")
                 .arg(QLatin1String(what)));
    }
}

void ScriptedMsgBox::setFailureHandler(FailureHandler onFailure)
{
    m_onFailure = std::move(onFailure);
}

void ScriptedMsgBox::fail(const QString &message)
{
    // Errors are kept even when a handler is set, so they can still be inspected after the handler
    // has run.
    m_errors.append(message);
    if (m_onFailure)
        m_onFailure(message);
    else
        qCWarning(lcUi, "ScriptedMsgBox: %s", qPrintable(message));
}

DialogAnswer ScriptedMsgBox::respond(const DialogRequest &request)
{
    // Every request is recorded, matched or not; rejected ones are marked unexpected.
    Call call;
    call.kind = request.kind;
    call.title = request.title;
    call.text = request.text;
    call.icon = request.icon;
    call.buttons = request.buttons;
    call.request = request;

    // The default is File: every kind not named below uses the file slot.
    Slot wanted = Slot::File;
    if (request.kind == DialogKind::MessageBox)
        wanted = Slot::Message;
    else if (request.kind == DialogKind::InputBox)
        wanted = Slot::Input;
    else if (request.kind == DialogKind::Color)
        wanted = Slot::Color;
    else if (request.kind == DialogKind::Print || request.kind == DialogKind::PageSetup)
        wanted = Slot::Print;

    DialogAnswer fallback;
    // Every rejected call answers with the result that dismissing the box would give for its
    // flags.
    fallback.result = msgBoxDismissResult(request.flags);

    if (m_script.isEmpty()) {
        call.unexpected = true;
        m_calls.append(call);
        fail(QStringLiteral("unexpected %1").arg(scriptedDescribe(request)));
        return fallback;
    }
    // On a slot mismatch the step is not consumed. It stays for the next dialog, and verifyAllUsed
    // reports it if no dialog uses it.
    if (m_script.first().slot != wanted) {
        call.unexpected = true;
        m_calls.append(call);
        const Slot got = m_script.first().slot;
        const char *scripted = slotName(got);
        fail(QStringLiteral("the script expected a %1 but got the %2")
                 .arg(QLatin1String(scripted), scriptedDescribe(request)));
        return fallback;
    }
    // The step is taken before its result is checked, so a message step with a wrong button is
    // dropped rather than kept for the next box.
    const Step step = m_script.takeFirst();
    if (wanted == Slot::Message && !scriptedResultsOf(request.buttons).contains(step.answer.result)) {
        call.unexpected = true;
        m_calls.append(call);
        fail(QStringLiteral("scripted result %1 is not a button of the %2")
                 .arg(step.answer.result)
                 .arg(scriptedDescribe(request)));
        return fallback;
    }
    m_calls.append(call);
    return step.answer;
}

} // namespace lw
