#pragma once
// The one hub for everything that asks the user: message boxes with the classic button and icon
// flags and result codes, yes/no questions, input boxes, file open/save and folder dialogs, the
// colour dialog, and the wait cursor. Windows call these functions and nothing else, so that tests can answer every call
// with a responder (see ScriptedResponder.h) and no test ever blocks on a modal window.
//
// Threading: UI thread only.
// Errors: nothing throws. Without an installed responder and without an interactive display
// (no QApplication, or the "offscreen"/"minimal" platform) a call cannot be answered: it emits a
// qWarning naming the dialog (the test main turns that into a failure) and returns the cancel-like
// answer (vbCancel, or the first button of the box; an empty text or file name; no colour).
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace lw {

// Buttons (low bits), icon, default button and modality flags of MsgBox, as the system spells them.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
inline constexpr int vbApplicationModal = 0;
inline constexpr int vbSystemModal = 4096;

// Result codes of MsgBox.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// The masks that split the flags.
inline constexpr int vbButtonMask = 7;
inline constexpr int vbIconMask = 112;
inline constexpr int vbDefaultMask = 768;

// Shows a message box: prompt, the flags above (buttons + icon + default button), caption (empty
// gives the application's title). Returns one of the result codes.
int MsgBox(const QString &prompt, int flags = vbOKOnly, const QString &title = QString());

// MsgBox whose buttons carry the given captions (in the order of the flags' buttons, e.g. "刷新" and
// "取消" for vbRetryCancel); the result codes stay those of the flags' buttons.
int MsgBoxCaptioned(const QString &prompt, int flags, const QStringList &buttonTexts, const QString &title = QString());

// A yes/no question with the question icon; true for yes. defaultNo makes "no" the default button.
bool AskYesNo(const QString &prompt, const QString &title = QString(), bool defaultNo = false);

// Input box: returns the text typed, or an empty text when cancelled (*ok tells the two apart).
QString InputBox(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString(),
                 bool *ok = nullptr);

// File dialogs. filter is either the system's "描述|*.ext|描述|*.a;*.b" form or Qt's
// "描述 (*.ext);;..." form. initialPath is a folder or a file. Empty result = cancelled.
// defaultExt (with or without its dot) is added to a file name typed without an extension; a save
// dialog's answer always ends in it then, so the overwrite question is asked about the real file.
QString GetOpenFileName(const QString &title, const QString &filter = QString(),
                        const QString &initialPath = QString(), const QString &defaultExt = QString());
QStringList GetOpenFileNames(const QString &title, const QString &filter = QString(),
                             const QString &initialPath = QString(), const QString &defaultExt = QString());
QString GetSaveFileName(const QString &title, const QString &filter = QString(),
                        const QString &initialPath = QString(), const QString &defaultExt = QString());
QString BrowseForFolder(const QString &title, const QString &initialPath = QString());

// Colour dialog starting at `initial` (an invalid colour: white). The chosen colour, or nothing when
// the user cancelled.
std::optional<QColor> GetColor(const QString &title, const QColor &initial = QColor());

// Converts the system's "描述|pattern|描述|pattern" filter into Qt's form; a Qt filter passes unchanged.
QString qtFileFilter(const QString &filter);

// The wait cursor for the lifetime of the object (nests; nothing happens without a GUI application).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    // Ends the wait early (the destructor then does nothing).
    void restore();

private:
    bool m_active = false;
};

// ---- what a responder sees and answers -------------------------------------------------------

enum class DialogKind { MessageBox, InputBox, OpenFile, OpenFiles, SaveFile, Folder, Color, Print, PageSetup };

// What the print dialog (printer, copies, page range) and the page-setup dialog (paper, orientation,
// margins) ask and answer. Pages count from 1; 0 in both means all pages.
struct PrintSettings {
    QString printerName;
    QString outputFile;         // the print dialog's "print to file" choice (a PDF), empty for a printer
    int copies = 1;
    int fromPage = 0, toPage = 0;
    int maxPage = 0;            // the last page there is (the dialog's limit)
    int paper = -1;             // QPageSize::PageSizeId, -1 unchanged
    int orientation = 0;        // 0 portrait, 1 landscape
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;   // millimetres
};

struct DialogRequest {
    DialogKind kind = DialogKind::MessageBox;
    QString title;       // the caption as shown (after the application-title default)
    QString text;        // prompt of a message or input box
    int flags = 0;       // message box: the flags as passed
    int buttons = 0;     // message box: flags & vbButtonMask
    int icon = 0;        // message box: flags & vbIconMask (vbCritical ... vbInformation or 0)
    int defaultButton = 0; // message box: 0, 1 or 2 (from vbDefaultButton1..3)
    QStringList buttonTexts; // message box: captions in place of the standard ones, in button order
    QString defaultText; // input box
    QString filter;      // file dialogs, as passed
    QString initialPath; // file and folder dialogs
    QString defaultExt;  // file dialogs: the extension without its dot (empty: none)
    QColor initialColor; // colour dialog
    PrintSettings print; // print and page-setup dialogs: the settings to start from
};

struct DialogAnswer {
    int result = vbCancel; // message box result code
    bool accepted = false; // input box and file dialogs: OK pressed
    QString text;          // input box text, or the chosen file / folder
    QStringList files;     // several files
    QColor color;          // colour dialog: the chosen colour
    PrintSettings print;   // print and page-setup dialogs: the settings chosen
};

// A responder answers calls instead of real dialogs (tests, unattended runs).
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual DialogAnswer respond(const DialogRequest &request) = 0;
};

// Installs a responder (nullptr = real dialogs); returns the one it replaces.
DialogResponder *setDialogResponder(DialogResponder *responder);
DialogResponder *dialogResponder();

// Shows real dialogs even on a platform without a display (for the tests of the real boxes,
// which click them from a timer). Returns the previous setting.
bool setRealDialogsForced(bool forced);

// The result code a box with these flags gives when it is dismissed without a choice: vbCancel
// where there is a Cancel button, else vbOK for vbOKOnly, vbNo for vbYesNo, vbAbort otherwise.
int msgBoxDismissResult(int flags);

// The print dialog and the page-setup dialog: the settings chosen, or nothing when cancelled. The real
// dialogs belong to the print library (Qt Print Support), which installs them with
// setPrintDialogHandler; without it, only a responder can answer.
std::optional<PrintSettings> AskPrintSettings(const QString &title, const PrintSettings &initial);
std::optional<PrintSettings> AskPageSetup(const QString &title, const PrintSettings &initial);
using PrintDialogHandler = std::function<DialogAnswer(const DialogRequest &request, QWidget *parent)>;
void setPrintDialogHandler(PrintDialogHandler handler);

} // namespace lw
