#pragma once
// "属性页显示设置": the user renames the property tabs of an edition, shows or hides them and puts them in
// order (rows of TabPropInfo in the configuration database, one per tab and SoftID). Modeless; one shared
// instance serves every browser (OpenPropSet). "apply" writes caption and visibility of every listed row
// in one transaction with bound values, then calls the owner's InitTabPropEx; the four moves write the new
// OrderNo at once. The owner is kept in a QPointer, so a browser closed meanwhile is simply not called.
// Threading: UI thread only.
// Errors: a failed save rolls back, is logged ("dlgPropSet", "SaveGrid") and shown in a message box that
//         names the cause; the owner is then not called back and ModalResult stays as it was, so the
//         user's edits remain in the list. A failed list load is logged by the grid loader (empty list).
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QToolBar;
namespace lw::ui {
class FlexGrid;
}

namespace lwfields {

class dlgPropSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgPropSet(QWidget *parent = nullptr);

    int ModalResult = 0;       // 1 after an apply, 2 after cancel
    bool IsChangeGrid = false; // a cell was edited; stays set for the opening

    // Owner (a picker host offering InitTabPropEx), layout grid type (112 from the browsers) and the
    // edition whose tabs are edited; lays the list out and fills it.
    void Init(QWidget *owner, int gridType, int softId);
    // The tool-bar buttons by key (any case): ok, apply, cancel, set, top, up, down, bottom.
    void tbrTop_ButtonClick(const QString &key);
    // The sort view: SqlNo shown, Width/DataType/Alignment/Format hidden (and back).
    void chkSqlNo_Click();
    // Writes the rows when a cell was edited; true when nothing needed writing or the writes succeeded.
    bool SaveGrid();

    lw::ui::FlexGrid *grdPage = nullptr;
    QToolBar *tbrTop = nullptr;
    QCheckBox *chkSqlNo = nullptr;

    QWidget *owner() const { return m_owner; }
    int softId() const { return m_softId; }

protected:
    void hideEvent(QHideEvent *e) override;

private:
    bool apply();
    void savePlacement();

    QPointer<QWidget> m_owner;
    int m_gridType = 0;
    int m_softId = 0;
    QString m_tableName;
    bool m_placementSaved = false;
};

// Opens (or brings forward) the shared dialog for an owner and edition, modeless over the main window.
dlgPropSet *OpenPropSet(QWidget *owner, int softId, int gridType = 112);

// A TabVisible cell read as the list shows it: false for "False"/"0"/"否", true for any other truth value
// or number, and true when the text reads as nothing at all (an empty cell keeps the tab shown).
bool PropCellVisible(const QString &text);

} // namespace lwfields
