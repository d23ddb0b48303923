/*
 * Lets an administrator tick groups of tables and empty them in the database passed to Init. The
 * groups come from the product's SoftParm.TableList row in the configuration database. Form_Load
 * checks two operation permissions, reads and parses that list, fills a checkable list in the same
 * order as m_groups and restores the window position. Because of that order, item i always stands
 * for group i. cmdOK_Click counts what each ticked group holds, asks, clears group by group and
 * reloads open lists. Form_Unload saves the position once, whether it is reached by closing or by
 * destruction.
 */
#include "startup/dlgDBClear.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "core/mdlSoftIdentity.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "records/frmDocument.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Source name under which every error of this dialog is logged.
const QString kDbClearSource = QStringLiteral("dlgDBClear");

} // namespace

dlgDBClear::dlgDBClear(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDBClear"));
    setWindowTitle(QStringLiteral("数据清除"));
    resize(360, 300);
    auto *root = new QVBoxLayout(this);
    lstTable = new QListWidget(this);
    lstTable->setObjectName(QStringLiteral("lstTable"));
    // Only the check boxes mark a group; a selected row means nothing to cmdOK_Click, so selection
    // is turned off.
    lstTable->setSelectionMode(QAbstractItemView::NoSelection);
    root->addWidget(lstTable, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("清  除"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("关  闭"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

dlgDBClear::~dlgDBClear()
{
    // The position is also saved when the dialog is destroyed without a close; after closeEvent
    // the m_loaded guard makes this call do nothing.
    Form_Unload();
}

void dlgDBClear::Init(std::shared_ptr<Quarrydb11> db)
{
    m_db = std::move(db);
}

bool dlgDBClear::Form_Load()
{
    // If either check refuses, Form_Load returns false with m_loaded still false, so ShowDBClear
    // never shows the window and nothing is saved on unload.
    if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1)) {
        lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！"),
                                          QStringLiteral("在【文件】-【用户设置】可以设置权限！")),
                   lw::vbExclamation);
        return false;
    }
    try {
        QString text;
        // Without an open configuration database no query is made, and the list is parsed from
        // empty text.
        if (gDbSys && gDbSys->IsOpen()) {
            std::shared_ptr<Recordset> rs =
                gDbSys->OpenRsParams(QStringLiteral("Select TableList From SoftParm Where SoftID=?"), {gSoftID});
            // A null recordset is a read failure: it is logged and shown, and the window is not
            // opened.
            if (!rs) {
                const QString why = gDbSys->GetLastError();
                mdlFile::SaveErrorLog(kDbClearSource, QStringLiteral("Form_Load"), QStringLiteral("SoftParm"), why);
                lw::MsgBox(QStringLiteral("无法读取可清除的数据分组（配置数据库）：") + why, lw::vbExclamation);
                return false;
            }
            if (!rs->IsEOF())
                text = rs->Text(QStringLiteral("TableList"));
        }
        m_groups = mdlTableList::ParseTableList(text);
        lstTable->clear();
        for (const mdlTableList::TableGroup &g : m_groups) {
            auto *item = new QListWidgetItem(g.caption, lstTable);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        mdlReg::LoadFormPos(this);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kDbClearSource, QStringLiteral("Form_Load"), QString(), QString::fromUtf8(e.what()));
    }
    m_loaded = true;
    return true;
}

QStringList dlgDBClear::cmdOK_Click()
{
    QStringList cleared;
    int ticked = 0;
    // Items without a matching group are not counted, since both loops stop at the shorter of the
    // two sizes.
    for (int i = 0; i < lstTable->count() && i < m_groups.size(); ++i)
        ticked += lstTable->item(i)->checkState() == Qt::Checked ? 1 : 0;
    if (ticked == 0) {
        lw::MsgBox(QStringLiteral("没有选中要清除的资料，请先在列表中勾选要清除的资料！"), lw::vbExclamation);
        return cleared;
    }
    // Without a database nothing is done, and no message is shown.
    if (!m_db)
        return cleared;
    // What each marked group takes with it is counted and shown before the question, so the administrator
    // sees the cost rows, plans and approvals that go with the cards and bills.
    // What cannot be read stops the clearing before anything is asked or deleted: a count or a look-up of
    // approvals that failed would delete what the administrator was not shown, or leave approvals behind.
    QList<QList<int>> recordTypes;
    QStringList plan;
    QStringList unread;
    // recordTypes gets one entry for every group, with an empty list for unmarked ones, so entry i
    // still matches group i in the clearing loop below.
    for (int i = 0; i < m_groups.size(); ++i) {
        const mdlTableList::TableGroup &g = m_groups.at(i);
        const bool marked = i < lstTable->count() && lstTable->item(i)->checkState() == Qt::Checked;
        // A std::nullopt from RecordTypesOf means the definitions could not be read; unmarked
        // groups, or a missing gDbSys, get an empty list instead.
        const std::optional<QList<int>> types = gDbSys && marked ? mdlTableList::RecordTypesOf(*gDbSys, g.tables)
                                                                 : std::optional<QList<int>>(QList<int>());
        recordTypes << types.value_or(QList<int>());
        if (!marked)
            continue;
        if (!types) {
            unread << QStringLiteral("【%1】记录类型的定义（配置数据库）：%2").arg(g.caption, gDbSys->GetLastError());
            continue;
        }
        const mdlTableList::GroupPreview preview = mdlTableList::PreviewGroup(*m_db, g, recordTypes.last());
        // A non-empty unreadTable means the preview stopped at that table, so the group cannot be
        // shown in full.
        if (!preview.unreadTable.isEmpty()) {
            unread << QStringLiteral("【%1】%2：%3")
                          .arg(g.caption, mdlTableList::TableCaption(gDbSys.get(), preview.unreadTable),
                               preview.unreadReason);
            continue;
        }
        QStringList parts;
        // Each table by what it holds: the administrator decides on the cards and bills, not on table names.
        for (const auto &t : preview.tables) {
            const QString words = mdlTableList::TableCaption(gDbSys.get(), t.first);
            // A negative count marks a single table that could not be counted; it is shown as
            // unreadable but does not stop the run. A table with 12 rows shows its caption
            // followed by "12 条".
            parts << (t.second < 0 ? QStringLiteral("%1（无法读取）").arg(words)
                                   : QStringLiteral("%1 %2 条").arg(words).arg(t.second));
        }
        if (preview.approvals > 0)
            parts << QStringLiteral("审批记录 %1 条").arg(preview.approvals);
        plan << QStringLiteral("【%1】%2").arg(g.caption, parts.isEmpty() ? QStringLiteral("没有数据")
                                                                           : parts.join(QStringLiteral("，")));
    }
    // Any unreadable group stops the run here, before the question and before any delete.
    if (!unread.isEmpty()) {
        mdlFile::SaveErrorLog(kDbClearSource, QStringLiteral("cmdOK_Click"), QString(), unread.join(QLatin1Char('\n')));
        lw::MsgBox(QStringLiteral("以下数据无法读取，没有清除任何数据：\n") + unread.join(QLatin1Char('\n')),
                   lw::vbExclamation);
        return cleared;
    }
    const int answer = lw::MsgBox(
        QStringLiteral("将清除以下数据：\n") + plan.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
            + QStringLiteral("确定要删除选中资料吗？删除后将不能恢复，建议先备份后再删除，单击确定开始删除数据！"),
        lw::vbOKCancel | lw::vbQuestion);
    // Cancel or any other answer returns an empty list, and nothing has been cleared.
    if (answer != lw::vbOK)
        return cleared;
    QStringList failures;
    QStringList clearedTables;
    {
        // The wait cursor lasts only for the clearing block, so it is gone before the reload and
        // the reports.
        lw::WaitCursor wait;
        for (int i = 0; i < lstTable->count() && i < m_groups.size(); ++i) {
            if (lstTable->item(i)->checkState() != Qt::Checked)
                continue;
            const mdlTableList::TableGroup &g = m_groups.at(i);
            // value(i) gives an empty list if i lies past recordTypes, instead of failing.
            const mdlTableList::ClearOutcome out = mdlTableList::ClearGroup(*m_db, g, recordTypes.value(i));
            if (!out.ok) {
                const QString words = mdlTableList::TableCaption(gDbSys.get(), out.failedTable);
                // The failed table is shown as its caption with the table name in parentheses.
                // When the caption is just the name, or no table was named, only the name is
                // shown.
                const QString table = words == out.failedTable || out.failedTable.isEmpty()
                                          ? out.failedTable
                                          : QStringLiteral("%1（%2）").arg(words, out.failedTable);
                const QString line = QStringLiteral("【%1】%2：%3").arg(g.caption, table, out.reason);
                failures << line;
                mdlFile::SaveErrorLog(kDbClearSource, QStringLiteral("cmdOK_Click"), g.caption, line);
                // A failed group is reported and skipped; the groups after it are still cleared.
                continue;
            }
            cleared << g.caption;
            clearedTables << g.tables;
            // Each cleared group writes its own entry to the operation log.
            mdlJxc::AddLogInfoEx(QStringLiteral("数据清理"), QStringLiteral("数据清理"), QStringLiteral("删除"), false);
        }
    }
    // Open lists of what was emptied are read again, so no card that is gone stays on screen.
    if (!clearedTables.isEmpty())
        frmDocument::ReloadListsEverywhere(clearedTables);
    if (failures.isEmpty()) {
        lw::MsgBox(QStringLiteral("清除数据成功！"), lw::vbInformation);
    } else {
        lw::MsgBox(QStringLiteral("以下数据未能清除，这些分组的数据保持不变：\n") + failures.join(QLatin1Char('\n')), lw::vbExclamation);
    }
    return cleared;
}

void dlgDBClear::Form_Unload()
{
    // Makes the save happen once, even though both closeEvent and the destructor call Form_Unload.
    if (!m_loaded)
        return;
    m_loaded = false;
    mdlReg::SaveFormPos(this);
}

void dlgDBClear::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

namespace mdlSystem {

void ShowDBClear(QWidget *owner)
{
    // The dialog lives on the stack and runs modal, so it is destroyed, and its position saved,
    // when exec returns.
    dlgDBClear dlg(owner);
    dlg.Init(gDbAdo);
    // A refused or unreadable load returns before exec, so no window appears.
    if (!dlg.Form_Load())
        return;
    dlg.exec();
}

} // namespace mdlSystem
