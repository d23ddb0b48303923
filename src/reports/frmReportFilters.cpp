// The report window's filter rows: laid out from the columns of the report's layout marked as filters, their
// lists, the own-name lock of the personal work reports, the pickers behind the "..." buttons with their
// call-backs, and the look-up of a customer or supplier name typed into a row.
#include "reports/frmReport.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "fields/dialogs/dlgTree.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridPopup.h"
#include "lists/mdlSystemGroupPerm.h"
#include "lists/mdlSystemLists.h"
#include "lists/mdlSystemTypeList.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString filterKeyOf(const QString &columnKey)
{
    return lwlists::GetFieldListKey(columnKey).toLower();
}

// A picker window of another subsystem, opened through the registry with the report window as its host; until
// that subsystem registers it the user is told that it is not provided.
void openPicker(frmReport *host, const QString &target, const QString &caption, bool modal,
                const QList<lwcore::SetupCall> &calls)
{
    // Looks the target up in the registry; with no opener registered the user only gets the
    // not-provided message and nothing opens.
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(target);
    if (!opener) {
        mdlSystem::ShowNotProvided(caption);
        return;
    }
    lwcore::WindowRequest request;
    request.caption = caption;
    request.target = target;
    request.shared = true;
    request.modal = modal;
    request.stopOnFailure = true;
    request.calls = calls;
    // A non-empty return is the opener's failure reason: it is written to the error log under the
    // window's object name, procedure "cmdField_Click" and the target, but it is not shown to the
    // user.
    const QString why = opener(request);
    if (!why.isEmpty())
        mdlFile::SaveErrorLog(host->objectName(), QStringLiteral("cmdField_Click"), target, why);
}

} // namespace

// Resets the six filter rows, then fills one row per column of the report's layout that has
// SQLFlag 1, in column order. Filling stops at six rows, so later flagged columns get no row.
void frmReport::initSqlFields()
{
    // A built-in report without a layout keeps the rows of the report before it.
    if (m_gridType == 0)
        return;
    // Each row is hidden, re-enabled, cleared and stripped of its key and table properties, so a
    // row the new report does not reuse shows nothing and carries no key from the report before.
    for (int i = 0; i < 6; ++i) {
        m_lblField[size_t(i)]->hide();
        m_cmbField[size_t(i)]->hide();
        m_cmbField[size_t(i)]->setEnabled(true);
        m_cmbField[size_t(i)]->clear();
        m_cmbField[size_t(i)]->setProperty("key", QString());
        m_cmdField[size_t(i)]->hide();
        m_cmdField[size_t(i)]->setProperty("table", QString());
    }
    const std::shared_ptr<clsGridDisp> disp = mdlGridEx::GridDispOf(m_gridType);
    // With no display for the grid type, every row stays hidden and empty.
    if (!disp)
        return;
    // admin is true only when neither permission check fails; it is used solely for the own-name
    // lock below.
    const bool admin = !mdlSystem::IsNotValidOper(1073, 1) && !mdlSystem::IsNotValidOper(1249, 1);
    // groupTable is carried from row to row: each FilterGroupTable call receives the previous
    // row's result. A row's table can therefore depend on the rows before it.
    QString groupTable = gSoftParmTableGroup.trimmed();
    int row = 0;
    for (int c = 1; c <= disp->Count() && row < 6; ++c) {
        const clsGridCol &col = disp->Item(c);
        if (col.SQLFlag != 1)
            continue;
        QComboBox *combo = m_cmbField[size_t(row)];
        QString caption = col.Caption;
        // In this language mode the label takes the grid's header text (row 0) of the column where
        // the grid has it, instead of the layout caption.
        if (gLanKind == 1 && gLanMul == 1) {
            const int at = m_grid->colIndex(col.Key);
            if (at > 0)
                caption = m_grid->textMatrix(0, at);
        }
        m_lblField[size_t(row)]->setText(caption + QStringLiteral("："));
        m_lblField[size_t(row)]->show();
        combo->show();
        combo->addItem(QStringLiteral("所有"));
        // The group table is derived from the layout caption, not the header text.
        groupTable = mdlRptRules::FilterGroupTable(groupTable, col.Caption);
        m_cmdField[size_t(row)]->setProperty("table", groupTable);
        const QString lowerKey = col.Key.toLower();
        if (lowerKey == QLatin1String("groupid")) {
            // The table name is concatenated into the statement, so the list is loaded only for a
            // plain name and an open connection; otherwise the row offers just "所有".
            if (gDbAdo && SqlQuote::isPlainName(groupTable))
                lwlists::LoadComboListBySql(
                    combo, gDbAdo, QStringLiteral("Select * From ") + groupTable + QStringLiteral("  Order By OrderNo"),
                    QStringLiteral("Name"), QStringLiteral("frmReportGroupID"), false);
        } else {
            mdlSystem::LoadCmbList(combo, col.Key, false, 0);
            if (lowerKey == QLatin1String("billman"))
                combo->setEditText(QStringLiteral("所有"));
        }
        // A group table's root is also called "所有": one entry of that name is enough, and it means no condition.
        for (int k = combo->count() - 1; k > 0; --k) {
            if (combo->itemText(k) == QStringLiteral("所有"))
                combo->removeItem(k);
        }
        combo->setCurrentIndex(0);
        // A locked row offers only the current user's name and is disabled; the next call
        // re-enables it in the reset loop.
        if (mdlRptRules::FilterLockedToOwnName(col.Key, m_anlyId, admin)) {
            combo->clear();
            combo->addItem(gCurUserName);
            combo->setCurrentIndex(0);
            combo->setEnabled(false);
        }
        // The key is what cmdFieldClick, SetControlText, SetMtl and LookUpTypedName later match
        // rows by.
        combo->setProperty("key", col.Key);
        // m_fieldType is indexed by row, not by layout column.
        m_fieldType[size_t(row)] = col.DataType;
        m_cmdField[size_t(row)]->setVisible(mdlRptRules::FilterHasButton(filterKeyOf(col.Key)));
        ++row;
    }
}

// Indices outside 0..5 are ignored. The picker is chosen from the row's lowered field-list key,
// and m_pickField records which row a text call-back should fill. The goods picker sets no
// m_pickField, because SetMtl matches its rows by key itself.
void frmReport::cmdFieldClick(int i)
{
    if (i < 0 || i > 5)
        return;
    QComboBox *combo = m_cmbField[size_t(i)];
    const QString tag = combo->property("key").toString();
    const QString table = m_cmdField[size_t(i)]->property("table").toString();
    const QVariant host = QVariant::fromValue<QObject *>(this);
    switch (mdlRptRules::PickerOfFilterKey(filterKeyOf(tag))) {
    case mdlRptRules::RptPicker::Goods:
        openPicker(this, QStringLiteral("frmGoods"), QStringLiteral("选择商品"), true,
                   {{QStringLiteral("Init"), {1, host, QVariant()}}, {QStringLiteral("SetEditTextBox"), {}}});
        break;
    case mdlRptRules::RptPicker::Vender:
        m_pickField = QStringLiteral("Vender");
        openPicker(this, QStringLiteral("dlgCustomer"), QStringLiteral("选择供应商"), false,
                   {{QStringLiteral("Init"), {1, host}}});
        break;
    case mdlRptRules::RptPicker::Customer:
        m_pickField = QStringLiteral("Customer");
        openPicker(this, QStringLiteral("dlgCustomer"), QStringLiteral("选择客户"), false,
                   {{QStringLiteral("Init"), {2, host}}});
        break;
    case mdlRptRules::RptPicker::Project:
        // Any casing of xmname is stored as "XMName"; SetControlText compares in lower case either
        // way.
        m_pickField = tag.compare(QLatin1String("xmname"), Qt::CaseInsensitive) == 0 ? QStringLiteral("XMName") : tag;
        openPicker(this, QStringLiteral("mdlDoc.ShowDBTblSelEx"), QStringLiteral("选择项目"), true,
                   {{QStringLiteral("ShowDBTblSelEx"), {host}}});
        break;
    case mdlRptRules::RptPicker::Group: {
        // A row of group names takes the picked group's name; a row of group ids also selects its entry.
        m_pickField = tag;
        const int at = combo->findText(combo->currentText());
        // The current group id comes only from an entry after "所有" that carries data; "所有" or a
        // typed text gives 0.
        const qint64 current = at > 0 && combo->itemData(at).isValid() ? combo->itemData(at).toLongLong() : 0;
        // A tree that fails to show is logged, not reported to the user.
        if (!mdlDoc::ShowTreeSel(this, 0, current, table, 0))
            mdlFile::SaveErrorLog(objectName(), QStringLiteral("cmdField_Click"), table,
                                  QStringLiteral("group tree not shown"));
        break;
    }
    case mdlRptRules::RptPicker::Address:
        m_pickField = tag;
        openPicker(this, QStringLiteral("dlgTypeSet"), QStringLiteral("选择地址"), true,
                   {{QStringLiteral("SetGridShowTree"), {1}},
                    {QStringLiteral("SetParentInfo"), {host, QVariant()}},
                    {QStringLiteral("Init"),
                     {QString::number(mdlSystem::GetTypeListID(QStringLiteral("address"))) + QLatin1Char('K'),
                      QStringLiteral("gDbAdo"), QStringLiteral("Pub_TypeDetail")}}});
        break;
    case mdlRptRules::RptPicker::None:
        break;
    }
}

// Fills only the first row whose key equals m_pickField ignoring case; the code argument is not
// used. With no matching row, nothing changes.
void frmReport::SetControlText(const QString &, const QString &text, qint64 id)
{
    const QString field = m_pickField.toLower();
    for (int i = 0; i < 6; ++i) {
        QComboBox *combo = m_cmbField[size_t(i)];
        if (combo->property("key").toString().toLower() != field)
            continue;
        // An address comes from the dictionary tree as "code|name": the row takes the name.
        combo->setEditText(filterKeyOf(combo->property("key").toString()) == QLatin1String("address")
                               ? mdlRptRules::AddressOfNode(text)
                               : text);
        if (field == QLatin1String("groupid")) {
            // For a row of group ids, the entry whose data equals id is also selected; setting the
            // text alone would not select it.
            const int at = combo->findData(id);
            if (at >= 0)
                combo->setCurrentIndex(at);
        }
        return;
    }
}

// Every row keyed exactly "CLCode" or "CLName" (case-sensitive) takes the picked code or name; the
// result tells whether any row took one.
bool frmReport::SetMtl(lwfields::PickedGoods &goods)
{
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        QComboBox *combo = m_cmbField[size_t(i)];
        const QString tag = combo->property("key").toString();
        if (tag == QLatin1String("CLCode")) {
            combo->setEditText(goods.code);
            any = true;
        } else if (tag == QLatin1String("CLName")) {
            combo->setEditText(goods.name);
            any = true;
        }
    }
    return any;
}

bool frmReport::LookUpTypedName(int i)
{
    QComboBox *combo = m_cmbField[size_t(i)];
    const std::optional<std::pair<QString, QString>> tables = mdlRptRules::NameLookupTables(
        combo->property("key").toString());
    // False means Enter was not taken: the row's key has no look-up tables, or there is no
    // connection. Every other path returns true, including a failed query.
    if (!tables || !gDbAdo)
        return false;
    const QString typed = combo->currentText().trimmed();
    QString perm = mdlSystem::GetGroupPermSql(tables->second, QStringLiteral("GroupID"), 0, 0, 0).trimmed();
    // An empty permission condition becomes "1=1", so the "And" clause stays valid.
    if (perm.isEmpty())
        perm = QStringLiteral("1=1");
    // The typed name is bound; the permission condition is the program's own text.
    const auto rs = gDbAdo->OpenRsParams(
        QStringLiteral("Select ID From ") + tables->first + QStringLiteral(" Where Name=? And ") + perm, {typed});
    if (!rs) {
        // A failed query is logged and the key is still reported as taken.
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("cmbField_KeyPress"), typed, gDbAdo->GetLastError());
        return true;
    }
    if (!rs->IsEOF())
        return true; // the name is exact: nothing to choose
    QString code = typed;
    QString name;
    // With no exact match, the code list pops up with the typed text as its code; the row changes
    // only when a non-empty name comes back.
    if (mdlGridEx::ShowPopCodeListByTextBoxEx(combo, code, tables->first, name, perm) && !name.isEmpty())
        combo->setEditText(name);
    return true;
}
