/*
 * Keeps one tray icon's record and turns show, hide and field changes into add, delete and modify
 * requests to a TrayShell; the Qt shell drives a QSystemTrayIcon. Every request goes through send,
 * which reports a refusal through NIError, and the visible flag changes only when an add or delete
 * is accepted. The Qt shell refuses any record whose size mark Initialize has not set. Activations
 * come back through the handler set in the constructor and go out as IconMessage.
 */
#include "shell/CSystrayIcon.h"

#include <QSystemTrayIcon>

namespace lwshell {

namespace {

// The tip as the record keeps it: at most 63 characters (a character pair is never cut), the end
// mark, blanks up to the field's width.
QString trayTipField(const QString &tip)
{
    // Example: a 70-character tip keeps 63 characters and the end mark makes 64, so no blanks
    // follow; an empty tip becomes the end mark and 63 blanks.
    QString t = tip.left(kTrayTipChars - 1);
    // When the cut falls inside a character pair, the lone high half is dropped too, leaving 62
    // characters.
    if (!t.isEmpty() && t.size() < tip.size() && t.back().isHighSurrogate())
        t.chop(1);
    t.append(QChar(0));
    t.append(QString(kTrayTipChars - t.size(), QLatin1Char(' ')));
    return t;
}

class QtTrayShell : public TrayShell {
public:
    bool NotifyIcon(int operation, const NotifyIconData &data) override
    {
        // A record Initialize never filled has cbSize 0, so it is refused before the operation is
        // looked at.
        if (data.cbSize != kTrayRecordSize)
            return refuse(kTrayErrorNotInitialized);
        switch (operation) {
        case kTrayAdd:
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                return refuse(kTrayErrorNoTray);
            if (m_icon && m_icon->isVisible())
                return refuse(kTrayErrorAlreadyShown);
            // The icon is created once and delete only hides it, so however often the icon is
            // added again, the activation connection is made a single time.
            if (!m_icon) {
                m_icon = std::make_unique<QSystemTrayIcon>();
                QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                                 [this](QSystemTrayIcon::ActivationReason reason) {
                                     if (m_handler)
                                         m_handler(int(reason));
                                 });
            }
            apply(data);
            m_icon->show();
            return true;
        case kTrayModify:
            if (!m_icon || !m_icon->isVisible())
                return refuse(kTrayErrorNoIcon);
            apply(data);
            return true;
        case kTrayDelete:
            if (!m_icon || !m_icon->isVisible())
                return refuse(kTrayErrorNoIcon);
            m_icon->hide();
            return true;
        default:
            return refuse(kTrayErrorNoIcon);
        }
    }

    int LastError() const override { return m_error; }
    void SetActivationHandler(std::function<void(int)> handler) override { m_handler = std::move(handler); }

private:
    bool refuse(int error)
    {
        m_error = error;
        return false;
    }

    // Only icon and tip reach Qt; IconMessage reads the callback message from the record when it
    // is emitted.
    void apply(const NotifyIconData &data)
    {
        if (data.uFlags & kTrayFieldIcon)
            m_icon->setIcon(data.hIcon);
        if (data.uFlags & kTrayFieldTip)
            m_icon->setToolTip(data.szTip.left(data.szTip.indexOf(QChar(0))));
    }

    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::function<void(int)> m_handler;
    int m_error = 0;
};

} // namespace

std::unique_ptr<TrayShell> makeQtTrayShell()
{
    return std::make_unique<QtTrayShell>();
}

CSystrayIcon::CSystrayIcon(QObject *parent) : CSystrayIcon(makeQtTrayShell(), parent) {}

CSystrayIcon::CSystrayIcon(std::unique_ptr<TrayShell> shell, QObject *parent)
    : QObject(parent), m_shell(std::move(shell))
{
    m_data.szTip = trayTipField(QString());
    // The handler captures this; the destructor clears it so the shell keeps nothing that points
    // back at the object.
    m_shell->SetActivationHandler([this](int reason) { emit IconMessage(m_data.uCallbackMessage, reason); });
}

CSystrayIcon::~CSystrayIcon()
{
    HideIcon();
    m_shell->SetActivationHandler({});
}

long CSystrayIcon::Initialize(QWidget *hWnd, const QIcon &hIcon, const QString &sTip, quint32 uCallbackMessage)
{
    m_data.hIcon = hIcon;
    m_data.hWnd = hWnd;
    m_data.cbSize = kTrayRecordSize;
    m_data.szTip = trayTipField(sTip);
    m_data.uFlags = kTrayFieldAll;
    m_data.uCallbackMessage = uCallbackMessage;
    m_data.uID = 1;
    // No request is sent here; the caller's ShowIcon does the add with the whole record.
    m_visible = false;
    m_updateOnChange = true;
    return 0;
}

bool CSystrayIcon::send(int operation)
{
    if (m_shell->NotifyIcon(operation, m_data))
        return true;
    emit NIError(m_shell->LastError());
    return false;
}

bool CSystrayIcon::ShowIcon()
{
    if (m_visible)
        return false;
    if (!send(kTrayAdd))
        return false;
    m_visible = true;
    return true;
}

bool CSystrayIcon::HideIcon()
{
    if (!m_visible)
        return false;
    if (!send(kTrayDelete))
        return false;
    m_visible = false;
    return true;
}

bool CSystrayIcon::Update()
{
    if (!m_visible)
        return false;
    return send(kTrayModify);
}

void CSystrayIcon::changed(quint32 field)
{
    if (!m_updateOnChange)
        return;
    // Only the changed field is marked for the modify, then all fields are marked again so a later
    // ShowIcon or Update sends the whole record; while hidden, Update sends nothing and the value
    // goes with the next add.
    m_data.uFlags = field;
    Update();
    m_data.uFlags = kTrayFieldAll;
}

void CSystrayIcon::IconHandle(const QIcon &hIcon)
{
    m_data.hIcon = hIcon;
    changed(kTrayFieldIcon);
}

void CSystrayIcon::TipText(const QString &sTip)
{
    m_data.szTip = trayTipField(sTip);
    changed(kTrayFieldTip);
}

QString CSystrayIcon::TipText() const
{
    const qsizetype end = m_data.szTip.indexOf(QChar(0));
    return end < 0 ? m_data.szTip : m_data.szTip.left(end);
}

void CSystrayIcon::CallbackMessage(quint32 uCallbackMessage)
{
    m_data.uCallbackMessage = uCallbackMessage;
    changed(kTrayFieldMessage);
}

void CSystrayIcon::Visible(bool bVisible)
{
    // The result is dropped; a refusal still reaches the owner through NIError.
    if (bVisible)
        ShowIcon();
    else
        HideIcon();
}

} // namespace lwshell
