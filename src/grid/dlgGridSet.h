#pragma once
// dlgGridSet: the column-layout editor of one grid type (GridList options and GridDisp rows in gDbSys).
// Row moves and deletes write at once; edits and added rows are kept in the dialog until Apply/OK, whose
// save runs in one transaction with bound values (nothing is written when it fails, and a message says
// why). RsFieldAdd/RsFeildDelete change a record table of gDbAdo, plain identifiers of existing tables only.
// Threading: the user-interface thread. Errors: loading failures are logged (mdlFile::SaveErrorLog); the
// save reports through the dialog hub (lw::MsgBox). Tests drive the members without exec().
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class Recordset;

namespace lw::ui {
class FlexGrid;
}

class dlgGridSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgGridSet(QWidget *parent = nullptr);
    ~dlgGridSet() override;

    int ModalResult = 0;        // 1 after Apply/OK, 2 after Cancel
    bool IsChangeGrid = false;  // a cell edit was validated (accepted or refused)

    // Shows a modeless editor for `grid` (owned by the grid's window, deleted when closed).
    static dlgGridSet *ShowModeless(lw::ui::FlexGrid *grid, int gridType, int sortView = 0,
                                    lw::ui::FlexGrid *secondGrid = nullptr);

    void Init(lw::ui::FlexGrid *grid, int gridType, int sortView, lw::ui::FlexGrid *secondGrid);
    void SetMsgID(int commandId) { m_commandId = commandId; }
    bool IsExistField(const QString &name, const std::shared_ptr<Recordset> &rs) const;
    bool RsFieldAdd(const QString &field, int fieldType, const QString &table);
    bool RsFeildDelete(const QString &field, const QString &table);

    // Opening: remembered settings and placement, then the grid box and the rows.
    void LoadForm();
    void InitSetting();
    // Loads the grid type of the selected grid-box entry.
    void LoadSelectedGridType();
    // Edit rules of the column grid: may the column be edited; validating an edit of it (false: refused).
    bool BeforeEdit(int col);
    bool ValidateEdit(int col);
    // chkShow: hides (on) or shows the rows of hidden columns.
    void ShowHiddenRows(bool hide);
    // Tool-bar command by key: top, up, down, bottom, add, delete, ok, apply, cancel.
    void RunCommand(const QString &key);
    void AddGridDispRow();
    void DeleteRows();
    bool SaveSetting();
    bool ApplySetting();

    lw::ui::FlexGrid *grdCols = nullptr;
    QComboBox *cmbGrid = nullptr;
    QLineEdit *txtRowHeigh = nullptr;
    QLineEdit *txtFixRows = nullptr;
    QCheckBox *chkWordWrap = nullptr;
    QCheckBox *chkShow = nullptr;

    int GridType() const { return m_gridType; }
    QString RecordTable() const { return m_table; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void prepareColumns();
    void storeSettings();

    QPointer<lw::ui::FlexGrid> m_grid;
    QPointer<lw::ui::FlexGrid> m_second;
    int m_gridType = 0;
    int m_initialGridType = 0;
    int m_sortView = 0;
    int m_commandId = 0;
    QString m_table;
    std::shared_ptr<Recordset> m_fields;
    bool m_settingsStored = false;
};
