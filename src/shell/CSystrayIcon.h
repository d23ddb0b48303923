#pragma once
// CSystrayIcon: one icon in the desktop's notification area (the system tray) on behalf of one window.
// It shows and removes the icon and changes its image, tip text and callback message; mouse events on
// the icon reach the owner as the signal IconMessage with the callback message the owner chose.
// States: hidden (after Initialize, after a HideIcon the desktop accepted) and visible (after a ShowIcon
// it accepted); a refused request leaves the state as it was. While UpdateOnChange is set (the default
// after Initialize) a change of icon, tip or callback message is sent at once, as a request that names
// that one field, when the icon is visible; a change made while it is hidden goes with the next ShowIcon.
// The tip keeps at most 63 characters.
// The requests go to a TrayShell: by default the one over QSystemTrayIcon; tests give one that records
// and refuses.
// Threading: user-interface thread only.
// Errors: a refused request emits NIError with the shell's error number and the member returns false;
// nothing is thrown. No window of the program creates a tray icon yet.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace lwshell {

// Which fields of the record a request carries.
enum TrayField : quint32 {
    kTrayFieldMessage = 1,
    kTrayFieldIcon = 2,
    kTrayFieldTip = 4,
    kTrayFieldAll = 7,
};

// Requests to the shell.
enum TrayOperation : int {
    kTrayAdd = 0,
    kTrayModify = 1,
    kTrayDelete = 2,
};

// Error numbers of the shell over QSystemTrayIcon.
enum TrayError : int {
    kTrayErrorNoTray = 1,        // the desktop has no notification area
    kTrayErrorNotInitialized = 2, // the record carries no window or icon (Initialize was not called)
    kTrayErrorNoIcon = 3,        // modify or delete of an icon that is not shown
    kTrayErrorAlreadyShown = 4,  // add of an icon that is shown
};

inline constexpr quint32 kTrayRecordSize = 88;
inline constexpr int kTrayTipChars = 64; // 63 characters and the end mark

// The record handed to the shell.
struct NotifyIconData {
    quint32 cbSize = 0;
    QPointer<QWidget> hWnd;
    quint32 uID = 0;
    quint32 uFlags = 0;
    quint32 uCallbackMessage = 0;
    QIcon hIcon;
    QString szTip; // kTrayTipChars characters: the tip, one NUL, blanks
};

class TrayShell {
public:
    virtual ~TrayShell() = default;
    // Carries out one request with the record; false when refused (LastError() then tells why).
    virtual bool NotifyIcon(int operation, const NotifyIconData &data) = 0;
    virtual int LastError() const = 0;
    // Mouse events on the icon go to this function (the activation reason as Qt numbers it).
    virtual void SetActivationHandler(std::function<void(int reason)> handler) = 0;
};

// The shell over QSystemTrayIcon.
std::unique_ptr<TrayShell> makeQtTrayShell();

class CSystrayIcon : public QObject {
    Q_OBJECT
public:
    explicit CSystrayIcon(QObject *parent = nullptr);
    explicit CSystrayIcon(std::unique_ptr<TrayShell> shell, QObject *parent = nullptr);
    // A visible icon is removed.
    ~CSystrayIcon() override;

    // Stores the window, icon, tip and callback message; the icon is hidden and changes are sent at
    // once. Nothing goes to the shell. Always 0.
    long Initialize(QWidget *hWnd, const QIcon &hIcon, const QString &sTip, quint32 uCallbackMessage);
    // False without a request when already visible; else the add request's result.
    bool ShowIcon();
    // False without a request when not visible; else the delete request's result.
    bool HideIcon();
    // The modify request with every field that is marked valid; false without a request when hidden.
    bool Update();

    void IconHandle(const QIcon &hIcon);
    QIcon IconHandle() const { return m_data.hIcon; }
    void TipText(const QString &sTip);
    QString TipText() const;
    void CallbackMessage(quint32 uCallbackMessage);
    quint32 CallbackMessage() const { return m_data.uCallbackMessage; }
    void UpdateOnChange(bool bUpdate) { m_updateOnChange = bUpdate; }
    bool Visible() const { return m_visible; }
    void Visible(bool bVisible);

    // The record as it stands (for the owner's look and for tests).
    const NotifyIconData &Record() const { return m_data; }

signals:
    void NIError(int ErrorNumber);
    // A mouse event on the icon: the owner's callback message and the activation reason.
    void IconMessage(quint32 uCallbackMessage, int reason);

private:
    bool send(int operation);
    void changed(quint32 field);

    std::unique_ptr<TrayShell> m_shell;
    NotifyIconData m_data;
    bool m_visible = false;
    bool m_updateOnChange = false;
};

} // namespace lwshell
