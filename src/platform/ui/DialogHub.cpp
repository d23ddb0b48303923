/*
 * Every asking function here builds a DialogRequest and passes it to hubAsk, which answers in a
 * fixed order: an installed responder first, then a real Qt dialog when hubInteractive allows one,
 * otherwise a logged warning with the dismiss result. Three file-level globals hold the shared
 * state: the responder, the force-real flag and the print dialog handler, each replaced only
 * through its setter. The message box maps the flag bits to Qt buttons and roles and maps the
 * clicked button back to a result code. The print and page-setup requests reach a real dialog only
 * through the installed handler. WaitCursor stands apart and only pushes and pops Qt's override
 * cursor.
 */
#include "platform/ui/DialogHub.h"

#include "platform/ui/UiLog.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcUi, "lw.ui")

namespace lw {

namespace {

// Not owned by the hub. While set, it answers every request, print requests included, before any
// display check.
DialogResponder *gHubResponder = nullptr;
// Set by setRealDialogsForced. It skips only the platform-name check, so a QApplication is still
// required.
bool gHubForceReal = false;
// Empty until setPrintDialogHandler is called. Without it, and without a responder, Print and
// PageSetup requests go unanswered.
PrintDialogHandler gHubPrintDialogs;

// Used only in the warning text. The final empty return covers a value outside the enum.
QString hubKindName(DialogKind kind)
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

// An empty caption becomes the application name, so a responder always sees the caption as it
// would be shown.
QString hubTitle(const QString &title)
{
    if (!title.isEmpty())
        return title;
    return QCoreApplication::applicationName();
}

// True when real dialogs can be shown to a person.
bool hubInteractive()
{
    // A QCoreApplication or plain QGuiApplication cannot host widget dialogs, so this stays false
    // even when real dialogs are forced.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    if (gHubForceReal)
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The result comes from the flags, while accepted stays false and text, files and colour stay
// empty. Non-message requests carry flags 0 and so get vbOK, but their callers read only accepted.
DialogAnswer hubUnanswered(const DialogRequest &request)
{
    qCWarning(lcUi, "Unanswered %s \"%s\": %s", qPrintable(hubKindName(request.kind)), qPrintable(request.title),
              qPrintable(request.text));
    DialogAnswer a;
    a.result = msgBoxDismissResult(request.flags);
    return a;
}

// This may be null when no window is active; the dialog then has no parent.
QWidget *hubParent()
{
    return QApplication::activeWindow();
}

int hubRealMsgBox(const DialogRequest &r)
{
    QMessageBox box(hubParent());
    box.setWindowTitle(r.title);
    box.setTextFormat(Qt::PlainText); // the system's messages are plain text, even with '<' in them
    box.setText(r.text);
    switch (r.icon) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Each entry pairs the code it returns with its standard caption and Qt role. The list order
    // is what buttonTexts and defaultButton index into.
    struct Btn {
        int code;
        const char16_t *text;
        QMessageBox::ButtonRole role;
    };
    QList<Btn> btns;
    switch (r.buttons) {
    case vbOKCancel:
        btns = {{vbOK, u"确定", QMessageBox::AcceptRole}, {vbCancel, u"取消", QMessageBox::RejectRole}};
        break;
    case vbAbortRetryIgnore:
        btns = {{vbAbort, u"中止", QMessageBox::RejectRole},
                {vbRetry, u"重试", QMessageBox::AcceptRole},
                {vbIgnore, u"忽略", QMessageBox::AcceptRole}};
        break;
    case vbYesNoCancel:
        btns = {{vbYes, u"是", QMessageBox::YesRole},
                {vbNo, u"否", QMessageBox::NoRole},
                {vbCancel, u"取消", QMessageBox::RejectRole}};
        break;
    case vbYesNo:
        btns = {{vbYes, u"是", QMessageBox::YesRole}, {vbNo, u"否", QMessageBox::NoRole}};
        break;
    case vbRetryCancel:
        btns = {{vbRetry, u"重试", QMessageBox::AcceptRole}, {vbCancel, u"取消", QMessageBox::RejectRole}};
        break;
    // vbOKOnly, and any button value not listed above.
    default:
        btns = {{vbOK, u"确定", QMessageBox::AcceptRole}};
        break;
    }
    QList<QPushButton *> made;
    for (const Btn &b : btns) {
        const int at = int(made.size());
        // A shorter buttonTexts renames only the first buttons. For example, one caption given for
        // vbYesNoCancel replaces only "是".
        QPushButton *pb = box.addButton(at < r.buttonTexts.size() ? r.buttonTexts.at(at) : QString::fromUtf16(b.text), b.role);
        made.append(pb);
        // Escape maps to Cancel, or to the single OK button. YesNo and AbortRetryIgnore boxes get
        // no escape button, so closing them falls to the dismiss result below.
        if (b.code == vbCancel || (r.buttons == vbOKOnly && b.code == vbOK))
            box.setEscapeButton(pb);
    }
    // The index is clamped to the buttons made. vbDefaultButton3 on a two-button box picks the
    // last button, and both default bits set (index 3) clamp the same way.
    const int def = qBound(0, r.defaultButton, int(made.size()) - 1);
    box.setDefaultButton(made.at(def));
    box.exec();
    // made and btns are parallel lists, so the clicked button's index gives its result code.
    for (int i = 0; i < made.size(); ++i) {
        if (box.clickedButton() == made.at(i))
            return btns.at(i).code;
    }
    // Reached when the box closes without a button being clicked.
    return msgBoxDismissResult(r.flags);
}

DialogAnswer hubAsk(const DialogRequest &request)
{
    if (gHubResponder)
        return gHubResponder->respond(request);
    if (!hubInteractive())
        return hubUnanswered(request);

    DialogAnswer a;
    switch (request.kind) {
    case DialogKind::MessageBox:
        a.result = hubRealMsgBox(request);
        // accepted is true whatever button is pressed; callers of a message box read result.
        a.accepted = true;
        break;
    case DialogKind::InputBox: {
        QInputDialog dlg(hubParent());
        dlg.setWindowTitle(request.title);
        dlg.setLabelText(request.text);
        dlg.setTextValue(request.defaultText);
        dlg.setOkButtonText(QString::fromUtf16(u"确定"));
        dlg.setCancelButtonText(QString::fromUtf16(u"取消"));
        a.accepted = dlg.exec() == QDialog::Accepted;
        a.text = a.accepted ? dlg.textValue() : QString();
        break;
    }
    case DialogKind::OpenFile:
    case DialogKind::OpenFiles:
    case DialogKind::SaveFile: {
        // The filter is converted, so the system's "desc|pattern" form works as well as Qt's.
        QFileDialog dlg(hubParent(), request.title, QString(), qtFileFilter(request.filter));
        // The initial path is a folder, or a file whose name is proposed in its folder.
        const QFileInfo initial(request.initialPath);
        if (request.initialPath.isEmpty() || initial.isDir()) {
            dlg.setDirectory(request.initialPath);
        } else {
            // A bare name without '/' keeps the dialog's default folder and only proposes the
            // name. A path with a folder opens that folder.
            if (request.initialPath.contains(QLatin1Char('/')))
                dlg.setDirectory(initial.absolutePath());
            dlg.selectFile(initial.fileName());
        }
        if (request.kind == DialogKind::SaveFile)
            dlg.setAcceptMode(QFileDialog::AcceptSave);
        else
            dlg.setFileMode(request.kind == DialogKind::OpenFiles ? QFileDialog::ExistingFiles
                                                                  : QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(request.defaultExt);
        if (dlg.exec() == QDialog::Accepted)
            a.files = dlg.selectedFiles();
        // text mirrors the first file for single-file callers. accepted follows a non-empty
        // selection, not only the exec result.
        a.text = a.files.value(0);
        a.accepted = !a.files.isEmpty();
        break;
    }
    case DialogKind::Color: {
        // getColor returns an invalid colour on cancel, and that is what accepted tests.
        const QColor chosen = QColorDialog::getColor(request.initialColor.isValid() ? request.initialColor : QColor(Qt::white),
                                                     hubParent(), request.title);
        a.accepted = chosen.isValid();
        a.color = chosen;
        break;
    }
    case DialogKind::Folder:
        a.text = QFileDialog::getExistingDirectory(hubParent(), request.title, request.initialPath);
        a.accepted = !a.text.isEmpty();
        break;
    case DialogKind::Print:
    case DialogKind::PageSetup:
        // Without a print library, the request is logged and left unaccepted, so AskPrintSettings
        // and AskPageSetup return nullopt.
        if (!gHubPrintDialogs)
            return hubUnanswered(request);
        a = gHubPrintDialogs(request, hubParent());
        break;
    }
    return a;
}

DialogRequest hubFileRequest(DialogKind kind, const QString &title, const QString &filter,
                             const QString &initialPath, const QString &defaultExt = QString())
{
    DialogRequest r;
    r.kind = kind;
    r.title = hubTitle(title);
    r.filter = filter;
    r.initialPath = initialPath;
    // ".pdf" becomes "pdf". setDefaultSuffix and the append in GetSaveFileName both expect the
    // form without a dot.
    r.defaultExt = defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
    return r;
}

} // namespace

// Only the button bits count. The values 6 and 7 fall to vbOK, the same as vbOKOnly.
int msgBoxDismissResult(int flags)
{
    switch (flags & vbButtonMask) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbYesNo:
        return vbNo;
    case vbAbortRetryIgnore:
        return vbAbort;
    default:
        return vbOK;
    }
}

void setPrintDialogHandler(PrintDialogHandler handler)
{
    gHubPrintDialogs = std::move(handler);
}

std::optional<PrintSettings> AskPrintSettings(const QString &title, const PrintSettings &initial)
{
    DialogRequest r;
    r.kind = DialogKind::Print;
    r.title = hubTitle(title);
    r.print = initial;
    const DialogAnswer a = hubAsk(r);
    // On cancel nothing is returned, so the caller keeps its own initial settings.
    if (!a.accepted)
        return std::nullopt;
    return a.print;
}

std::optional<PrintSettings> AskPageSetup(const QString &title, const PrintSettings &initial)
{
    DialogRequest r;
    r.kind = DialogKind::PageSetup;
    r.title = hubTitle(title);
    r.print = initial;
    const DialogAnswer a = hubAsk(r);
    if (!a.accepted)
        return std::nullopt;
    return a.print;
}

// Raw pointer, not owned. The caller keeps it alive while installed and can reinstall the returned
// one afterwards.
DialogResponder *setDialogResponder(DialogResponder *responder)
{
    DialogResponder *old = gHubResponder;
    gHubResponder = responder;
    return old;
}

DialogResponder *dialogResponder()
{
    return gHubResponder;
}

bool setRealDialogsForced(bool forced)
{
    const bool old = gHubForceReal;
    gHubForceReal = forced;
    return old;
}

int MsgBox(const QString &prompt, int flags, const QString &title)
{
    DialogRequest r;
    r.kind = DialogKind::MessageBox;
    r.title = hubTitle(title);
    r.text = prompt;
    r.flags = flags;
    // Button values 6 and 7 have no layout and show as OK only. r.flags keeps the unmasked flags
    // for the dismiss result.
    r.buttons = flags & vbButtonMask;
    if (r.buttons > vbRetryCancel)
        r.buttons = vbOKOnly;
    r.icon = flags & vbIconMask;
    // 0, 256 and 512 divided by 256 give indices 0, 1 and 2. For example, vbYesNo |
    // vbDefaultButton2 gives 1, the "否" button.
    r.defaultButton = (flags & vbDefaultMask) / vbDefaultButton2;
    return hubAsk(r).result;
}

int MsgBoxCaptioned(const QString &prompt, int flags, const QStringList &buttonTexts, const QString &title)
{
    DialogRequest r;
    r.kind = DialogKind::MessageBox;
    r.title = hubTitle(title);
    r.text = prompt;
    r.flags = flags;
    r.buttons = flags & vbButtonMask;
    if (r.buttons > vbRetryCancel)
        r.buttons = vbOKOnly;
    r.icon = flags & vbIconMask;
    r.defaultButton = (flags & vbDefaultMask) / vbDefaultButton2;
    r.buttonTexts = buttonTexts;
    return hubAsk(r).result;
}

bool AskYesNo(const QString &prompt, const QString &title, bool defaultNo)
{
    // Any answer other than vbYes, dismissal included, gives false.
    return MsgBox(prompt, vbYesNo | vbQuestion | (defaultNo ? vbDefaultButton2 : vbDefaultButton1), title) == vbYes;
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText, bool *ok)
{
    DialogRequest r;
    r.kind = DialogKind::InputBox;
    r.title = hubTitle(title);
    r.text = prompt;
    r.defaultText = defaultText;
    const DialogAnswer a = hubAsk(r);
    if (ok)
        *ok = a.accepted;
    // A cancel returns an empty text; *ok tells it apart from an accepted empty text.
    return a.accepted ? a.text : QString();
}

QString GetOpenFileName(const QString &title, const QString &filter, const QString &initialPath,
                        const QString &defaultExt)
{
    const DialogAnswer a = hubAsk(hubFileRequest(DialogKind::OpenFile, title, filter, initialPath, defaultExt));
    return a.accepted ? a.text : QString();
}

QStringList GetOpenFileNames(const QString &title, const QString &filter, const QString &initialPath,
                             const QString &defaultExt)
{
    const DialogAnswer a = hubAsk(hubFileRequest(DialogKind::OpenFiles, title, filter, initialPath, defaultExt));
    if (!a.accepted)
        return {};
    // A responder may answer with text alone; that single name becomes a one-item list.
    if (a.files.isEmpty() && !a.text.isEmpty())
        return {a.text};
    return a.files;
}

QString GetSaveFileName(const QString &title, const QString &filter, const QString &initialPath,
                        const QString &defaultExt)
{
    const DialogRequest r = hubFileRequest(DialogKind::SaveFile, title, filter, initialPath, defaultExt);
    const DialogAnswer a = hubAsk(r);
    if (!a.accepted || a.text.isEmpty())
        return QString();
    // The platform dialog adds the extension to a name typed without one; an answer from elsewhere
    // (a responder) gets it here, so every caller sees the file that will be written.
    if (!r.defaultExt.isEmpty() && QFileInfo(a.text).suffix().isEmpty())
        return a.text + QLatin1Char('.') + r.defaultExt;
    return a.text;
}

QString BrowseForFolder(const QString &title, const QString &initialPath)
{
    const DialogAnswer a = hubAsk(hubFileRequest(DialogKind::Folder, title, QString(), initialPath));
    return a.accepted ? a.text : QString();
}

std::optional<QColor> GetColor(const QString &title, const QColor &initial)
{
    DialogRequest r;
    r.kind = DialogKind::Color;
    r.title = hubTitle(title);
    r.initialColor = initial;
    const DialogAnswer a = hubAsk(r);
    // A responder that accepts with an invalid colour is treated as a cancel.
    if (!a.accepted || !a.color.isValid())
        return std::nullopt;
    return a.color;
}

QString qtFileFilter(const QString &filter)
{
    // Without '|' the filter is taken as Qt's form. For example, "Text|*.txt;*.log|All|*.*"
    // becomes "Text (*.txt *.log);;All (*.*)".
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Steps over description/pattern pairs; an odd last piece is handled after the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses: keep the description's own ones apart.
        out.append(desc + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')'));
    }
    // For example, "A|*.a|B" ends with "B" kept as is. An empty last piece, such as one from a
    // trailing '|', is dropped.
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        out.append(parts.last().trimmed());
    return out.join(QStringLiteral(";;"));
}

WaitCursor::WaitCursor()
{
    // Without a GUI application, m_active stays false, so restore does nothing.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_active = true;
    }
}

WaitCursor::~WaitCursor()
{
    restore();
}

// Each object pops at most once, so nested WaitCursors remove only the cursor they pushed on Qt's
// override stack.
void WaitCursor::restore()
{
    if (m_active) {
        QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }
}

} // namespace lw
