#pragma once
// dlgSysInfo: the company information of the open account set ("公司(单位)资料"): the rows of Sys_Info in
// the grid of type 529, for administrators. Edited names and contents are saved at once (bound values);
// rows can be added ("增加参数", a new code) and deleted (not the built-in rows, IsOrg); the order the user
// arranges (first, up, down, last) is stored in Sys_Info.OrderNo, which older account files receive when the
// dialog loads.
//
// The logic lives in members that tests call without exec().
// Threading: UI thread. Errors: nothing throws out of a member; failures are shown through the dialog hub
// and logged (source "dlgSysInfo").
#include <QDialog>

class QToolBar;
namespace lw::ui {
class FlexGrid;
}

class dlgSysInfo : public QDialog {
    Q_OBJECT
public:
    explicit dlgSysInfo(QWidget *parent = nullptr);
    ~dlgSysInfo() override;

    void Init(int gridType) { m_gridType = gridType; }
    void SetMsgID(int id) { m_msgId = id; }

    // False when the user may not see the window (he has been told).
    bool Form_Load();
    void Form_Unload();
    void LoadSysInfo();
    // Tool-bar keys: refresh, add, delete, excel, export, first, up, down, last, exit.
    void tbrTop_ButtonClick(const QString &key);
    // Before an edit: true when the cell may be edited.
    bool CanEdit(int row, int col) const;
    // After an edit: writes the cell into Sys_Info.
    bool grdPage_AfterEdit(int row, int col);
    // The add and delete commands (the pop-up's 增加参数 and 删除参数).
    void ProcAddInfo();
    void ProcDelInfo();

    lw::ui::FlexGrid *grdPage = nullptr;
    QToolBar *tbrTop = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showPopupMenu();

    int m_gridType = 529;
    int m_msgId = 0;
    bool m_loaded = false;
};

namespace mdlSystem {
// Gives Sys_Info its OrderNo column when an older account set lacks it (one unit of work).
bool EnsureSysInfoOrderColumn();
// Shows the dialog modal over `owner`; msgId 0 when opened from the menu.
void ShowSysInfo(QWidget *owner, int msgId);
}
