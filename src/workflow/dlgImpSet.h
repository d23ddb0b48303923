#pragma once
// dlgImpSet ("工资帐套导入设置"): the choice of a wage account set (GZ_ZTB), one of its wage sheets
// (GZ_GZZT) and, in a grid, the items of the set (GZ_ZTDetail, TypeF 0) to take over (the IsUse ticks).
//
// A ready dialog for a caller that shows it modally (no command opens it): Init(grid type) first; after the
// dialog hides or closes, mRet is 1 when the user confirmed with a sheet chosen (mlngGZZTID its ID, the ticks
// still in grdPage while the dialog is hidden) and 2 when he cancelled or closed it (Init starts every
// showing at 2 and mlngGZZTID at 0). It checks no rights and writes nothing to the database; the choices of
// the lists are read with bound values.
//
// Threading: UI thread. Errors: a failing read is logged and leaves its list empty.
#include <QDialog>

#include <memory>

class QComboBox;
class QMenu;
class QToolBar;
class Quarrydb11;

namespace lw::ui {
class FlexGrid;
}

class dlgImpSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgImpSet(QWidget *parent = nullptr);
    ~dlgImpSet() override;

    int ModalResult = 0;                  // not set by this dialog
    std::shared_ptr<Quarrydb11> mDbAdo;   // kept for the caller, not used
    QString mstrCurTypeID;                // the name suffix of the placement stored on closing
    int mRet = 2;                         // 1 confirmed, 2 cancelled
    int mlngGZZTID = 0;                   // the chosen sheet when mRet is 1

    void Init(int gridType);
    int gridType() const { return m_gridType; }
    void Form_Load();
    void Form_Unload();
    void cmbZT_Click();
    void tbrTop_ButtonClick(const QString &key);
    // The grid's menu: 2 "选择所有", 3 "取消所有选择", 4 "显示隐藏列".
    QMenu *ShowPopupMenu();
    void CmdBars_Execute(int id);

    QComboBox *cmbZT = nullptr;
    QComboBox *cmbGZZT = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    QToolBar *tbrTop = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int m_gridType = 0;
    bool m_loaded = false;
};
