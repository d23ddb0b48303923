#pragma once
// popParms: the value pop-up over a grid cell. In the goods mode (2, the mode of every opener) the user
// picks a goods item by its group and gets its code back; tabs under the list show the current item's
// stock per warehouse (库存信息), its price-list entries (价格信息) and its bill of materials (BOM信息, hidden
// while gHideBOM is 1). The tool bar gives "置空" (an empty value), "查找" (the text "Find": the opener
// opens the full goods catalogue), "确定" and "取消". The four settings popParmsShowProp, popParmsShowCK,
// popParmsGridHeight (twips) and popParmsTabPropCurTab are read when the pop-up is made and written when
// it goes.
// Calling order: create (placed by the opener) -> Init -> show modally -> read ModalResult (1 a value,
// 2 none) and ResultText -> destroy. mdlGridEx::PopEditor() opens it (registerFields installs that).
// Threading: UI thread only. Errors: a failing load leaves the grid as it was; failures of the row change,
// tab switch, property tabs and tool bar are logged (source "popParms") and the pop-up stays usable.
#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class Quarrydb11;
class clsMtl;

namespace lw {
class KeyedTree;
}
namespace lw::ui {
class FlexGrid;
}

namespace lwfields {

class popParms : public QDialog {
    Q_OBJECT
public:
    explicit popParms(QWidget *parent = nullptr);
    ~popParms() override;

    int ModalResult = 0;
    QString ResultText;

    void Init(const QString &title, const QString &result, int mode, const std::shared_ptr<Quarrydb11> &db);

    // Tool-bar keys, compared without regard to case: "null", "find", "ok", "close".
    void tbrTop_ButtonClick(const QString &key);
    void cmdExit_Click();
    // Enter (13) and Esc (27); true when the key was taken.
    bool KeyPress(int key);
    // A click on a group: loads its goods unless that group is shown already.
    void treeGroup_NodeClick(QTreeWidgetItem *node);
    // Fills the goods list from `sql`, or from the current group when empty; true when it was filled.
    bool LoadMtlGrid(const QString &sql);
    // Fills property tab `tab` (0 stock, 1 prices, 2 bill of materials) for the goods line.
    void LoadProp(int tab, const clsMtl &line);
    // The row change of the goods list: the tab of the current row's goods item.
    void grdPage_AfterRowColChange(int oldRow, int newRow);
    void TabProp_Switch(int tab);
    // Shows or hides the property pane (the check box "显示属性").
    void SetShowProp(bool show);

    int GroupID() const { return m_groupId; }
    int PropTab() const { return m_propTab; }

    QLabel *lblTil = nullptr;
    lw::KeyedTree *treeGroup = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    QTabWidget *TabProp = nullptr;
    lw::ui::FlexGrid *grdProp[3] = {};
    QCheckBox *chkShowCK = nullptr;
    QCheckBox *chkShowProp = nullptr;
    QToolBar *tbrTop = nullptr;
    QToolButton *cmdExit = nullptr;
    QSplitter *elcMain = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<clsMtl> currentLine() const;
    void finish(int modalResult);

    int m_mode = 0;
    int m_groupId = 0;
    int m_propTab = 0;
    int m_showProp = 1;
    int m_showCK = 0;
    int m_gridHeight = 1500;
    bool m_unloaded = false;
};

// Installs the goods pop-up as the grid cell opener (mdlGridEx::PopEditor).
void InstallPopParmsOpener();

} // namespace lwfields
