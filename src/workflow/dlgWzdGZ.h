#pragma once
// dlgWzdGZ: the monthly wage sheets (GZ_GZZT) of one wage account set (GZ_ZTB).
//
// Two modes, chosen by Init before the dialog is shown:
// - open mode (0, caption "打开"): the caller shows the dialog modally; the user creates sheets (year and
//   month asked, lines made from the set's staff and the amounts of the set's default sheet), deletes them
//   (with all their lines) and opens one: the sheet is then topped up with the staff it lacks (when the user
//   agrees) and the dialog hides with the sheet in ModalResult, FileName, mlngGZZTID and mlngIsJZ;
// - month-end mode (1, caption "月末处理"): modeless, opened by command 1308; "结账" and "反结账" set the
//   current sheet's IsJZ to 1 and 0.
// In both modes only the column QQDays is edited (a whole number of days, 0 to 31, stored at once), and the
// grid's menu makes the current sheet the set's one default sheet or takes that mark off.
//
// Every change is one unit of work: a new sheet with its lines and default amounts, an opening's top-up, a
// delete of several sheets with all their lines. Values are bound. A failure is logged and told; nothing of
// it is kept. The sheets are laid out as grid type 8002 (8001 is the wage lines' layout).
//
// Threading: UI thread. One shared instance serves the command (`instance()`); tests make their own.
#include "core/Registry.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QMenu;
class QToolBar;

namespace lw::ui {
class FlexGrid;
}

class dlgWzdGZ : public QDialog {
    Q_OBJECT
public:
    explicit dlgWzdGZ(QWidget *parent = nullptr);
    ~dlgWzdGZ() override;

    // The grid type of the sheet list.
    static constexpr int kGridType = 8002;

    // The shared instance (made on first use, owned by `owner`).
    static dlgWzdGZ *instance(QWidget *owner = nullptr);
    // The command dispatcher's opener: runs the set-up calls ("Init") on the shared instance and shows it,
    // modal or modeless as asked. The failure text of an unknown call, empty when none.
    static QString OpenFromRequest(const lwcore::WindowRequest &request);
    // The open mode for the wage list: shown modally over `owner` on its own instance (the month-end
    // window may stay open beside it); the sheet the user opened, 0 when he opened none.
    static int OpenMonth(QWidget *owner);

    // Results of open mode.
    int ModalResult = 0;
    QString FileName;
    int mlngZTID = 0;
    int mlngGZZTID = 0;
    int mlngIsJZ = 0;

    // 0 open mode, 1 month-end; clears the results of an earlier showing.
    void Init(int mode);
    int mode() const { return m_mode; }
    void Form_Load();
    void Form_Unload();
    void cmbZT_Click();
    // Opens the current sheet (open mode); true when the dialog hid with a result.
    bool ProcOpenFile();
    // 2 a new sheet, 4 deletes the selected sheets.
    bool ProcAddDelSheet(int operation);
    // Rebuilds every line of the sheet from the set's staff and the default sheet's amounts (in the
    // caller's unit of work, or its own); false after a logged failure.
    bool InitGZZTInfo(int sheetId, int setId, QString *why = nullptr);
    void tbrTop_ButtonClick(const QString &key);
    // The grid's menu: kind 0 holds 1 "显示隐藏列", 2 "设置为缺省帐套", 3 "取消缺省帐套".
    QMenu *ShowPopupMenu(int kind);
    void CmdBars_Execute(int id);
    // The edit of a QQDays cell: false (and the edit cancelled) for a text that is no day count.
    bool ValidateQQDays(int row, const QString &text);
    // 结账 (1) and 反结账 (0) of the current sheet.
    bool SetMonthClosed(int closed);
    // The current sheet becomes the set's only default sheet (true) or loses the mark (false).
    bool SetDefaultSheet(bool isDefault);

    // Asks the year and month of a new sheet; tests put their answer here. False: not confirmed.
    std::function<bool(int *year, int *month)> askYearMonth;

    QComboBox *cmbZT = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    QToolBar *tbrTop = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool addSheet();
    bool deleteSheets();
    int currentSheetId() const;
    void reloadKeepingSheet(int sheetId);
    bool topUpStaff(int sheetId, int setId, int missing, QString *why);
    // The new lines of the sheet (ID from `fromId`) take the sheet's set and period, their employee's code,
    // name and department, and the gross, deductions and net of their amounts; in the caller's unit of work.
    bool completeLines(int sheetId, int setId, qint64 fromId, QString *last);

    int m_mode = 0;
    bool m_loaded = false;
};
