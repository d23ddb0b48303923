#pragma once
// "高级查询": shows the query panel of one grid type and hands back the condition text of the user's
// entries. The caller calls Init (grid type, command id, record set, group table), shows the dialog
// modally, reads mRet (1 OK, 2 cancelled or closed) and, only for 1, mstrSqlCont (" and ..." pieces, empty
// when nothing was entered). The fuzzy-match choice is one setting for every caller ("dlgAdvSqlchkSelType");
// the placement is kept per grid type. The dialog is a picker host: a picker opened from a field hands
// its text back to the last drop-down that was clicked.
// Threading: UI thread only.
// Errors: a grid type without query columns gives an empty panel and, on OK, an empty condition. Failures
//         of the click handling, of filling a list on focus and of closing are logged (source "dlgAdvSql")
//         and the dialog stays usable.
#include "fields/IPickerHost.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QFrame;
class QToolBar;
class Recordset;

namespace lwfields {

class ControlItems;
struct FieldEvent;

class dlgAdvSql : public QDialog, public IPickerHost {
    Q_OBJECT
public:
    explicit dlgAdvSql(QWidget *parent = nullptr);
    ~dlgAdvSql() override;

    int mRet = 2;
    int mlngGridType = 0;
    std::shared_ptr<Recordset> mAdoRs;
    QString mstrSqlCont;

    void Init(int gridType, int msgId, const std::shared_ptr<Recordset> &rs, const QString &tableGroup);
    // Builds the panel, restores the placement and the fuzzy choice; the first show calls it.
    void Form_Load();
    void tbrTop_ButtonClick(const QString &key);
    void ProcOK();
    void ProcCancel();
    // The panel's events as the dialog answers them (public so that hosts and tests can drive them).
    void mCtrlItems_Event(FieldEvent &event);

    // Picker host: the text goes to the field of the last drop-down handed to the picker dispatch.
    void SetControlText(const QString &code, const QString &text, qint64 id) override;
    int GetMsgID() const override { return m_msgId; }

    ControlItems *panel() const { return m_panel.get(); }
    bool isReady() const { return m_ready; }
    int selType() const { return m_selType; }

    QToolBar *tbrTop = nullptr;
    QCheckBox *chkSelType = nullptr;
    QFrame *frameParent = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void onClick(FieldEvent &event);
    void onGotFocus(FieldEvent &event);
    void formUnload();

    std::unique_ptr<ControlItems> m_panel;
    QString m_tableGroup;
    int m_msgId = 0;
    QString m_pickerField;
    int m_selType = 0;
    bool m_ready = false;
    bool m_loaded = false;
    bool m_unloaded = false;
};

} // namespace lwfields
