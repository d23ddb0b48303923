#pragma once
// dlgDBClear: the data clearing dialog ("数据清除"). An administrator marks groups of tables of the open
// account set (the product's SoftParm.TableList, see mdlTableList) and empties them. Each group is emptied
// in one transaction; a group that fails is rolled back and named, the others go on; only the groups that
// were emptied are written to the operation log.
//
// The logic lives in members that tests call without exec().
// Threading: UI thread. Errors: nothing throws out of a member; failures are shown through the dialog hub
// and logged (source "dlgDBClear").
#include "startup/mdlTableList.h"

#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class Quarrydb11;

class dlgDBClear : public QDialog {
    Q_OBJECT
public:
    explicit dlgDBClear(QWidget *parent = nullptr);
    ~dlgDBClear() override;

    void Init(std::shared_ptr<Quarrydb11> db);
    // False when the user may not clear data (he has been told) and the window must not be shown.
    bool Form_Load();
    void Form_Unload();
    // Asks, empties the marked groups and reports; the groups that were emptied.
    QStringList cmdOK_Click();

    const QList<mdlTableList::TableGroup> &Groups() const { return m_groups; }

    QListWidget *lstTable = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::shared_ptr<Quarrydb11> m_db;
    QList<mdlTableList::TableGroup> m_groups;
    bool m_loaded = false;
};

namespace mdlSystem {
// Shows the dialog modal over `owner` on the open account set.
void ShowDBClear(QWidget *owner);
}
