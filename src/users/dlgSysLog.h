#pragma once
// dlgSysLog: the operation-log viewer ("系统日志"). Lists the rows of Sys_Log whose OccurTime lies after
// the start and up to the end of a date range, newest first, at most the typed number of rows (remembered
// as the setting SysLogRsCount, 500 at first); administrators delete selected rows and export the list.
// The range is bound as date values and the row limit goes through the dialect ("Top n"); a start after the
// end is refused with a message and the list is left as it was.
//
// Every way to delete or export (tool bar and context menu alike) needs operation 1 of command 1249 and
// operation 4 of command 1073; a refusal is a message, nothing else happens.
//
// The window exists at most once, modeless, owned by the main window; opening it again brings it forward.
// The handlers are public members that tests call without showing the window.
// Threading: UI thread only. Errors: nothing throws out of a member; a failing query leaves the grid as the
// grid loader leaves it after a failure (cleared, logged); a handler's error is written to the error log.
#include <QDateTime>
#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QMenu;
class QToolBar;

namespace lw::ui {
class FlexGrid;
}

class dlgSysLog : public QWidget {
    Q_OBJECT
public:
    explicit dlgSysLog(QWidget *parent = nullptr);
    ~dlgSysLog() override;
    // The open viewer, or nullptr.
    static dlgSysLog *current();
    // Opens the viewer for a grid type (creating it when none is open) or brings the open one forward.
    static dlgSysLog *Open(QWidget *owner, int gridType);

    void Init(int gridType);
    void Form_Load();
    void Form_Unload();
    // Loads the rows of the range; false when the range was refused or the query failed.
    bool LoadSysLog();
    void tbrTop_ButtonClick(const QString &key);
    // Context menu entries: 1 delete, 2 export, 3 column settings.
    void CmdBars_Execute(int id);
    QMenu *BuildPopupMenu();

    int gridType() const { return m_gridType; }
    QString tableName() const { return m_table; }

    QDateTimeEdit *dtpStart = nullptr;
    QDateTimeEdit *dtpEnd = nullptr;
    QComboBox *cmbRsCount = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    QToolBar *tbrTop = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void deleteRows(bool fromMenu);
    void exportRows(bool fromMenu);

    int m_gridType = 0;
    QString m_table;
    bool m_loaded = false;
};
