#pragma once
// dlgDBStyle ("数据字段设置"): the screen designer. Lays out the entry screens of bill types (OrderList /
// OrderField, Init) or record types (DBTblList / DBTblField, InitEx): the list of types of one group value,
// the design grid of the current type (a label and a field column per screen column), the properties of
// the types and of the field under the cursor, and the type's default print templates. In group mode
// (SetGroupType) it chooses the entry screen of a group of records and derives new entry-screen types.
//
// Every accepted cell edit is stored at once as one statement with bound values (column names only from the
// grid layout's keys); a refused write, or one that meets another user's change, is shown and the cell gets
// its stored value back. Multi-statement commands (derive or delete a type, automatic layout, inserting and
// deleting layout rows) are one unit of work each (dlgDBStyleStore.h).
//
// Split by concern: dlgDBStyle.cpp (opening, group combo, type list, change of type), dlgDBStyleFields.cpp
// (design grid, placement, field properties, automatic layout), dlgDBStyleProps.cpp (type property edits,
// derived types, print templates), dlgDBStyleCommands.cpp (tool bars and pop-up menus).
//
// Threading: UI thread only. Errors: nothing throws out of a member; failures are logged under the
// handler's name and, where the user acted, shown.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

class QLabel;
class QComboBox;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QAction;

namespace lw::ui {
class FlexGrid;
}

class dlgDBStyle : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kFormName = "dlgDBStyle";

    explicit dlgDBStyle(QWidget *parent = nullptr);
    ~dlgDBStyle() override;

    // ---- set-up members, called before the window is shown
    void Init(int lngOrderType, int lngSoftID, const QString &strDftTblRptFile);
    void InitEx(int lngGridType, int lngSoftID, const QString &strDftTblRptFile);
    void SetGroupType(int lngGridType, int lngGridTypeSel, const QString &sGName);
    int GetSelObj() const { return mlngObjID; }
    void GenNewType2() {}

    // Shows the window modal (after the rights check); returns mRet.
    int ShowModal();
    // Loads the window: false when the rights refused it (the window is then closed).
    bool Form_Load();
    void Form_Unload();

    // 1 after OK, 2 after Close, 0 when closed otherwise.
    int mRet = 0;

    // ---- type list
    void LoadCmbType();
    void cmbType_Click(int index);
    void LoadTableList(int softId);
    void grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void grdPage_BeforeEdit(int row, int col, bool *cancel);
    void grdPage_ValidateEdit(int row, int col, bool *cancel);
    void grdPage_CellButtonClick(int row, int col);

    // ---- design grid
    void LoadTableField(int id);
    bool HasSame();
    void SaveTableField(int) {}
    void ProcAdd();
    void ProcDel(int operation);
    void InitFieldComboList(int gridType);
    void grdField_BeforeEdit(int row, int col, bool *cancel);
    void grdField_ValidateEdit(int row, int col, bool *cancel);
    void grdField_AfterEdit(int row, int col);
    void grdField_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void grdLeft();
    void LoadFieldProp(qint64 fieldId);
    void grdPropEx_BeforeEdit(int row, int col, bool *cancel);
    // The property name of a row of the field property grid (its first column shows the caption).
    QString propExName(int row) const;
    void grdPropEx_ValidateEdit(int row, int col, bool *cancel);

    // ---- derived types
    void ProcAddDelGridType(int operation);

    // ---- templates
    void LoadDftRptGrid(int id);
    void grdProp_BeforeEdit(int row, int col, bool *cancel);
    void grdProp_CellButtonClick(int row, int col);

    // ---- commands
    void tbrToolBar_ButtonClick(const QString &key);
    void tbrTop_ButtonClick(const QString &key);
    QMenu *BuildPopupMenu(int menuType);
    void CmdBars_Execute(int id);
    void ProcPreview();

    // State, read by callers and tests.
    int objID() const { return mlngObjID; }
    int softID() const { return mlngSoftID; }
    int gridType() const { return mlngGridType; }
    int pageGridType() const { return mlngPageGridType; }
    QString tblList() const { return mstrTblList; }
    QString tblField() const { return mstrTblField; }
    QString tblName() const { return mstrTblName; }
    QString fieldCombo() const { return mstrFieldCombo; }
    QString titleCombo() const { return mstrTitleCombo; }
    // Group mode (SetGroupType): on, the record type whose entry screens are offered, the group's name.
    bool groupMode() const { return mlngGroupMode == 1; }
    int groupGridType() const { return mlngGroupGridType; }
    QString groupName() const { return mstrGroupName; }

    QComboBox *cmbType = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    lw::ui::FlexGrid *grdField = nullptr;
    lw::ui::FlexGrid *grdPropEx = nullptr;
    lw::ui::FlexGrid *grdProp = nullptr;
    QTabWidget *TabPropEx = nullptr;
    QLabel *lblMsg = nullptr;
    QLabel *Label1 = nullptr;
    QToolBar *tbrToolBar = nullptr;
    QToolBar *tbrTop = nullptr;
    QSplitter *elcMain = nullptr;
    QSplitter *elcProp = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct FieldEntry {
        QString key;   // GridDisp.ID + "K"
        QString code;  // GridDisp.Key
        QString name;  // Caption
    };
    // Places the field of `entry` in the content cell (row, col) and its caption beside it (throws DbError).
    void placeField(int row, int col, const FieldEntry &entry, qint64 fieldId, QString *sql);

    QToolBar *buildToolBar(const char *name, const QList<QPair<const char *, QString>> &buttons);
    QAction *toolButton(QToolBar *bar, const QString &key) const;
    void setMessage();
    int typeRowOf(int id) const;
    QStringList pageKeys() const;
    bool isAdmin() const;
    void restoreCell(lw::ui::FlexGrid *grid, int row, int col, const QString &text);
    void showPopupMenu(int menuType);
    QString rightsWarning() const;

    int mlngSoftID = 0;
    int mlngObjID = 0;
    QString mstrTblList;
    QString mstrTblField;
    QString mstrDftRptTable;
    int mlngPageGridType = 0;
    QString mstrTblName;
    int mlngGroupGridType = 0;
    QString mstrGroupName;
    int mlngGroupMode = 0;
    int mlngGridType = 0;
    QString mstrFieldCombo;
    QString mstrTitleCombo;
    QHash<QString, FieldEntry> mDicField;
    bool m_loaded = false;
    bool m_loadingList = false;
    // A refused cell write: the cell gets this text back once the edit has ended.
    struct PendingRestore {
        lw::ui::FlexGrid *grid = nullptr;
        int row = -1;
        int col = -1;
        QString text;
    } m_restore;
};
