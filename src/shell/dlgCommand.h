#pragma once
// dlgCommand: a command panel, a child window of the main window's work area that offers the functions of
// one area as a page of icons: the page's function entries (lstNav), its related functions (lstRelFunc)
// and the reports of its group (lstRpt, under "相关报表"). A click on a function entry, or releasing the
// left button over a related entry, hands the entry's command id to the panel's WinCmdMsg, which closes
// the panel on 57665 and passes every other id to the central dispatcher (mdlNav::WinCmdMsg). A click on a
// report opens that report through the report subsystem's opener of "mdlRpt.ShowReport" (registry); while
// there is none the status bar says the report is not provided yet. The pop-up "设置拖动" of the function list switches drag mode, in which the
// entries of both function lists are placed freely and nothing runs on a click; the places are stored
// when the panel closes in drag mode (or changes tab).
// A panel fixed to one page (hideNav 1, as every caller passes) hides its tab strip; otherwise its tabs
// switch between the panel pages.
// Threading: UI thread only.
// Errors: nothing throws out of an event handler. A layout that cannot be read leaves a list empty; one
// that cannot be stored leaves the stored page as it was and says so in the status bar; the reasons are
// in the error log.
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class CommandList;
class QLabel;
class QListWidgetItem;
class QMenu;
class QTabWidget;

class dlgCommand : public QWidget {
    Q_OBJECT
public:
    explicit dlgCommand(QWidget *parent = nullptr);
    ~dlgCommand() override;

    // Page, fixed-page flag (1 = fixed) and title (empty keeps "商品管理"); drag mode off.
    void Init(int page, int hideNav, const QString &caption);
    // Builds the lists of the page and restores the window's size; run once before the panel is shown.
    void Form_Load();
    // Stores the current tab, the window's placement and, in drag mode, the page's layout. Runs once,
    // when the panel closes.
    void Form_Unload();

    // The command entry: 57665 closes the panel, any other id goes to the central dispatcher.
    void WinCmdMsg(int iMsgID, const QVariant &wParam = QVariant(), const QVariant &lParam = QVariant());

    // The list events, callable by tests.
    void lstNav_ItemClick(QListWidgetItem *item);
    void lstRelFunc_MouseUp(Qt::MouseButton button, const QPoint &pos);
    void lstRpt_ItemClick(QListWidgetItem *item);
    // The pop-up of the function list (entry 3 "设置拖动", checked in drag mode); the caller owns it.
    QMenu *BuildDragMenu();
    void ShowDragMenu(const QPoint &globalPos);
    // A pop-up entry chosen: 3 toggles drag mode, other ids are ignored.
    void CmdBars_Execute(int id);
    // The tab strip moved from tab oldIndex to newIndex.
    void TabMain_Switch(int oldIndex, int newIndex);

    int mcurPage = 0;
    bool mbCanDrag = false;
    int mlngHideNav = 0;
    QString mstrCaption;

    CommandList *lstNav() const { return m_lstNav; }
    CommandList *lstRelFunc() const { return m_lstRelFunc; }
    CommandList *lstRpt() const { return m_lstRpt; }
    QTabWidget *TabMain() const { return m_tabs; }

    // Tests put a recording dispatcher in the place of mdlNav::WinCmdMsg; an empty function restores it.
    using Dispatcher = std::function<void(int iMsgID, const QVariant &wParam, const QVariant &lParam)>;
    static void SetDispatcherForTests(Dispatcher dispatcher);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeContent(int tabIndex);
    int pageOfTab(int tabIndex) const;
    void loadPage();
    bool saveLayout();
    void applyDragMode();

    QTabWidget *m_tabs = nullptr;
    QWidget *m_content = nullptr;
    CommandList *m_lstNav = nullptr;
    CommandList *m_lstRelFunc = nullptr;
    CommandList *m_lstRpt = nullptr;
    QLabel *m_lblRpt = nullptr;
    int m_currentTab = -1;
    bool m_loaded = false;
    bool m_unloaded = false;
};
