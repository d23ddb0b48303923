// The record list: the search bar's fields and values, the reading of the list under the user's rights and
// the chosen filters, the search, the current record as text and the assets issued to a project.
#include "records/frmDocument.h"
#include "records/frmDocumentPrivate.h"
#include "workflow/mdlDocAuthBatch.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlReg.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridOrderBy.h"
#include "grid/mdlGridSpecialCols.h"
#include "lists/mdlSystemGroupPerm.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/mdlDocOutline.h"
#include "records/mdlDocRecords.h"
#include "records/mdlDocServices.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

using lwrecords::SqlCondition;
using lwrecords::browserrows::docRowIdAt;

void frmDocument::loadSearchFields()
{
    // The blocker keeps rebuilding the combo from firing cmbField_Click for each item; the click
    // is run once, explicitly, at the end. On an early return the combo stays empty and no click
    // runs.
    const QSignalBlocker block(cmbField);
    cmbField->clear();
    if (!gDbSys)
        return;
    // Only columns flagged for SQL search in this grid type's display table become search fields,
    // in their display order.
    const auto rs = gDbSys->OpenRsParams(
        QStringLiteral("Select * From GridDisp Where GridType=? And SQLFlag = 1 Order By OrderNo"), {m.mlngGridType});
    if (!rs)
        return;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // A missing Key, Caption or DataType column is tolerated: the caption falls back to the
        // key, and the type falls back to 0.
        const QString key = rs->HasField(QStringLiteral("Key")) ? rs->Text(QStringLiteral("Key")) : QString();
        const QString caption = rs->HasField(QStringLiteral("Caption")) ? rs->Text(QStringLiteral("Caption")) : key;
        // The type is read from its leading digits, so "7" and "7x" both give 7, and a non-numeric
        // text gives 0.
        const int type = rs->HasField(QStringLiteral("DataType")) ? lwconv::leadingLongOrZero(rs->Text(QStringLiteral("DataType"))) : 0;
        cmbField->addItem(caption.isEmpty() ? key : caption, key);
        // The field key goes in the item's default data and its data type in UserRole+1.
        // cmbField_Click and SearchByBar read both back from there.
        cmbField->setItemData(cmbField->count() - 1, type, Qt::UserRole + 1);
    }
    // The last chosen field is kept per grid type. A stored index that no longer fits the list is
    // ignored and the combo keeps its first item.
    const int saved = mdlReg::GetRegSetting(QStringLiteral("cmbField") + QString::number(m.mlngGridType), 0).toInt();
    if (saved >= 0 && saved < cmbField->count())
        cmbField->setCurrentIndex(saved);
    // This also runs with an empty combo; cmbField_Click then returns at once on index -1.
    cmbField_Click();
}

void frmDocument::cmbField_Click()
{
    const int i = cmbField->currentIndex();
    if (i < 0)
        return;
    const int type = cmbField->itemData(i, Qt::UserRole + 1).toInt();
    cmbValue->clear();
    cmbValue->addItem(QStringLiteral("所有"));
    // Data type 7 switches the bar to a date range. The date-frame children are shown and the
    // value list is hidden. mlngSearchByList becomes 0 for dates and 1 otherwise.
    const bool date = type == 7;
    m.mlngSearchByList = date ? 0 : 1;
    if (!date) {
        // The column's own drop-down values follow "所有".
        const QSignalBlocker block(cmbValue);
        // Signals are blocked so that filling the value list does not act as a value pick.
        mdlSystem::LoadCmbList(cmbValue, cmbField->itemData(i).toString(), false);
        cmbValue->setCurrentIndex(0);
    }
    for (QObject *o : children()) {
        if (auto *w = qobject_cast<QWidget *>(o); w && w->property("dateFrame").toBool())
            w->setVisible(date);
    }
    cmbValue->setVisible(!date);
    txtValue->hide();
    cmdReadCard->hide();
    mdlSystem::InitDateMenu(findButton(), date ? 0 : 1);
    // The "wired" mark connects the menu's triggered signal only once. Without it, every field
    // change would add another connection, and one menu pick would run tbrTop_ButtonMenuClick
    // several times.
    if (QToolButton *b = findButton(); b && b->menu() && !b->menu()->property("wired").toBool()) {
        b->menu()->setProperty("wired", true);
        connect(b->menu(), &QMenu::triggered, this,
                [this](QAction *item) { tbrTop_ButtonMenuClick(item->property("Key").toString()); });
    }
}

// ---- the list --------------------------------------------------------------------------------------------

QString frmDocument::groupPermCondition(const QString &field, int ancestors, bool *failed)
{
    *failed = false;
    try {
        // An empty return is also a valid "no restriction". Callers must check *failed rather than
        // the string.
        return mdlSystem::GetGroupPermSql(m.mstrTableGroup, field, 0, m.mlngMsgID, ancestors);
    } catch (const mdlSystem::GroupPermError &e) {
        *failed = true;
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadRecordList"), m.mstrTableGroup, QString::fromUtf8(e.what()));
        const DbError &why = gDbAdo ? gDbAdo->LastError() : DbError();
        // Only a connection failure shows the database's own text and marks the list as an outage.
        // Any other failure shows the fixed message, and the detail goes to the error log.
        const bool outage = why.category() == DbError::Category::Connect;
        markListStale(outage ? why.userText() : QStringLiteral("无法读取分组权限，原因已记入错误日志。"), outage);
        return QString();
    }
}

// Returns the source columns that the grid lays out, in the source's own spelling, plus ID.
// Example: grid keys "code" and "Name" over source columns ID, Code, Name, Memo give Code, Name,
// ID.
QStringList frmDocument::listColumns()
{
    // The source's columns, read once per source and connection (a statement that returns no row).
    const QString source = m.mstrViewName.isEmpty() || !lwrecords::ListAlias(m).isEmpty() ? m.mstrTableName : m.mstrViewName;
    // The cache is keyed by source name and connection pointer. If the probe fails, the empty list
    // stays cached until either key changes.
    if (source != m_listSource || mDbAdo.get() != m_listSourceDb) {
        m_listSource = source;
        m_listSourceDb = mDbAdo.get();
        m_listSourceColumns.clear();
        // Only a plain name is put into the probe statement, which returns column names without
        // rows.
        if (lwrecords::IsPlainName(source)) {
            if (const auto rs = mDbAdo->OpenRs(QStringLiteral("Select * From ") + source + QStringLiteral(" Where 1=0")))
                for (int j = 0; j < rs->FieldCount(); ++j)
                    m_listSourceColumns << rs->Fields(j).Name();
        }
    }
    // Those the grid lays out, and the row's ID.
    QStringList columns;
    // Matching ignores case, and a column is added at most once.
    const auto add = [&](const QString &key) {
        for (const QString &c : std::as_const(m_listSourceColumns))
            if (c.compare(key, Qt::CaseInsensitive) == 0 && !columns.contains(c))
                columns << c;
    };
    for (int c = grdPage->fixedCols(); c < grdPage->cols(); ++c)
        add(grdPage->colKey(c));
    if (columns.isEmpty())
        return columns; // a grid without a laid-out column of the source: the statement stays whole
    add(QStringLiteral("ID"));
    return columns;
}

// Reentry is refused while a load is running, so a signal raised during the load cannot start a
// second one.
bool frmDocument::LoadRecordList(const SqlCondition &condition, int top)
{
    if (m_loadingList)
        return false;
    QString perm;
    switch (lwrecords::PermFilterFor(m)) {
    case lwrecords::ListPermFilter::BillMaker:
        // BillMaker limits rows to those of the bill makers; GroupVisibility limits them by group
        // rights.
        perm = mdlSystem::GetBillManSql(m.mlngGridType, m.mlngMsgID);
        break;
    case lwrecords::ListPermFilter::GroupVisibility: {
        bool failed = false;
        perm = groupPermCondition(QStringLiteral("GroupID"), 0, &failed);
        if (failed)
            return false; // never show the list unfiltered by mistake
        break;
    }
    case lwrecords::ListPermFilter::None:
        break;
    }
    const QString alias = lwrecords::ListAlias(m);
    // An unlimited list takes the grid's stored order. A limited list is ordered only by the
    // user's heading sort, so that the rows cut off are the right ones.
    const QString orderBy = top > 0 ? QString() : mdlGridEx::GetGridOrderBySql(m.mlngGridType, true, alias);
    // A heading the user sorted by orders a limited list in the statement (all rows are sorted in the grid).
    const QString headingOrder =
        top > 0 && !m_sortKey.isEmpty() ? lwrecords::HeadingOrderBy(alias, m_sortKey, m_sortAscending, listColumns())
                                        : QString();
    lwrecords::ListStatement st = lwrecords::BuildRecordListStatement(m, condition, top, perm, orderBy, headingOrder);
    // A statement that cannot be built leaves the current rows untouched.
    if (!st.ok) {
        status(st.error);
        return false;
    }
    if (!mDbAdo)
        mDbAdo = gDbAdo;
    if (!mDbAdo)
        return false;
    // Narrowing to the laid-out columns happens after the connection fallback, because listColumns
    // probes through mDbAdo.
    lwrecords::NarrowListColumns(st, m, listColumns());

    // The rows are read before the list is emptied: a refresh that cannot read keeps the rows shown.
    std::shared_ptr<Recordset> rs;
    // A tree list is read later by LoadOutlineList, so only a flat list can fail here before the
    // grid is cleared.
    if (m.mlngShowTree != 1) {
        rs = mDbAdo->OpenRsParams(st.sql, st.params);
        // Only a connection failure keeps the old rows. Any other failure goes on to empty the
        // list and log the error at the read below.
        if (!rs && mDbAdo->LastError().category() == DbError::Category::Connect) {
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadRecordList"), st.sql, mDbAdo->GetLastError());
            markListStale(mDbAdo->LastError().userText(), true);
            return false;
        }
    }
    // The condition and limit are kept so that a later refresh can repeat this load.
    m_listCondition = condition;
    m_listTop = top;
    m_loadingList = true;
    lw::WaitCursor busy;
    mdlSystem::ProgressOn(QStringLiteral("正在加载数据"));
    bool ok = false;
    // -1 drops the current record. The row timer and property grid are cleared so that no pending
    // row change shows a record from the old list.
    m.mlngCurID = -1;
    m_rowTimer->stop();
    if (grdProp)
        grdProp->setRows(grdProp->fixedRows());
    try {
        // With grdPage's signals blocked, row changes during the reload are silent; onRowChanged
        // is called once at the end.
        const QSignalBlocker block(grdPage);
        grdPage->setRedraw(false);
        grdPage->setRows(grdPage->fixedRows());
        if (m.mlngShowTree == 1) {
            ok = mdlDoc::LoadOutlineList(grdPage, mDbAdo, st.sql, st.params, m.mstrTableName);
            if (!ok)
                status(QStringLiteral("列表未能载入，原因已记入错误日志"));
        } else {
            if (!rs) {
                mdlFile::SaveErrorLog(this, QStringLiteral("LoadRecordList"), st.sql, mDbAdo->GetLastError());
                status(QStringLiteral("列表未能载入，原因已记入错误日志"));
            } else {
                mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
                ok = true;
            }
        }
        const int idCol = grdPage->colIndex(u"ID");
        // Each row's data holds its record ID, read from the ID column.
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
            grdPage->setRowData(r, lw::ui::FlexRowData::fromNumber(docRowIdAt(grdPage, r, idCol)));
        // A limit reached may have left records out (a joined list is never limited).
        m_listPartial = top > 0 && alias.isEmpty() && grdPage->rows() - grdPage->fixedRows() >= top;
        // The heading sort the user chose holds over the load: the statement ordered a partial list, the grid
        // orders a whole one.
        const int sortCol = m_sortKey.isEmpty() ? -1 : grdPage->colIndex(m_sortKey);
        // A missing key or column gives -1, which also lies below the fixed columns. The sort is
        // then dropped and its indicator cleared.
        if (sortCol < grdPage->fixedCols()) {
            m_sortKey.clear();
            grdPage->setSortIndicator(-1, true);
        } else if (!headingOrder.isEmpty()) {
            grdPage->setSortIndicator(sortCol, m_sortAscending);
        } else {
            // Sorting in the grid changes row positions, so the row numbers are rewritten.
            grdPage->sort(sortCol, m_sortAscending);
            mdlGridEx::RefreshGridRowNo(grdPage);
        }
        refreshSumRow();
        if (grdPage->rows() > grdPage->fixedRows()) {
            grdPage->setRow(grdPage->fixedRows());
            grdPage->showCell(grdPage->fixedRows(), std::max(grdPage->col(), 0));
        }
        grdPage->setRedraw(true);
        mdlGridEx::GridSetColor(grdPage, m.mlngGridType);
        if (m.mlngAuthBatch == 1 || m.mlngNeedAuth == 1)
            mdlDoc::GridInitAuthCols(m.mlngAuthState == 1 ? 1 : 0, grdPage, m.mstrAuthStatus);
    } catch (const std::exception &e) {
        // Redraw is restored on the error path too. The progress bar, the reentry flag and the
        // return value are reset below for both paths.
        grdPage->setRedraw(true);
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadRecordList"), st.sql, QString::fromUtf8(e.what()));
        ok = false;
    }
    mdlSystem::ProgressOff();
    m_loadingList = false;
    // Only a successful load clears the stale mark set by an earlier failed read.
    if (ok)
        clearListStale();
    if (grdPage->rows() > grdPage->fixedRows())
        onRowChanged(grdPage->row());
    return ok;
}

bool frmDocument::SearchByBar()
{
    lwrecords::SearchBar bar;
    bar.searchByList = m.mlngSearchByList;
    const int i = cmbField->currentIndex();
    if (i >= 0) {
        bar.key = cmbField->itemData(i).toString();
        bar.keyDataType = cmbField->itemData(i, Qt::UserRole + 1).toInt();
        // A nonzero data type of the grid column overrides the one from the field list.
        const int col = bar.key.isEmpty() ? -1 : grdPage->colIndex(bar.key);
        if (col >= 0)
            bar.keyDataType = grdPage->colDataType(col) != 0 ? grdPage->colDataType(col) : bar.keyDataType;
    }
    bar.valueListVisible = !cmbValue->isHidden();
    bar.valueText = cmbValue->currentText();
    // Index 0 is "所有", which never carries item data, so only a real list value passes its data
    // on.
    const int vi = cmbValue->findText(bar.valueText);
    if (vi > 0 && cmbValue->itemData(vi).isValid())
        bar.valueItemData = cmbValue->itemData(vi);
    bar.freeText = txtValue->text();
    bar.start = dtpStart->dateTime();
    bar.end = dtpEnd->dateTime();
    // A preset range applies only while both dates still match it; after any date edit the range
    // runs over whole days.
    if (m_presetRange && m_presetRange->start.date() == bar.start.date() && m_presetRange->end.date() == bar.end.date()) {
        // A preset's times stand as they are; dates the user picked run over whole days.
        bar.start = m_presetRange->start;
        bar.end = m_presetRange->end;
        bar.startHasTime = bar.endHasTime = true;
    }
    const lwrecords::SearchResult r = lwrecords::BuildSearchCondition(m, bar);
    if (!r.ok) {
        lw::MsgBox(r.error, lw::vbExclamation);
        return false;
    }
    // A bar search always loads the whole list, never a limited one.
    return LoadRecordList(r.condition, 0);
}

QString frmDocument::GetDetailInfo()
{
    // The current record as text, one line per visible column of the list layout; "" on the header row.
    if (grdPage->row() < grdPage->fixedRows() || m.mlngCurID <= 0 || !lwrecords::IsPlainName(m.mstrTableName))
        return QString();
    // The record is read into mAdoRs, which is shared: RefreshAfterPropChange and PropBillEdit use
    // the same member.
    mAdoRs = mdlJxc::OpenRsByID(m.mlngCurID, mDbAdo, m.mstrTableName);
    QString first;
    QString second;
    if (!mdlDoc::FillDetailInfo(mAdoRs.get(), m.mlngGridType, first, second))
        return QString();
    return first + second;
}

void frmDocument::SetControlText(const QString &code, const QString &text, qint64 id)
{
    // Only the current control field decides what happens; projname or htcode, in any case,
    // reloads the list with that project's assets.
    Q_UNUSED(code)
    Q_UNUSED(id)
    const QString field = m.mstrCurCtrlField.toLower();
    if (field == QLatin1String("projname") || field == QLatin1String("htcode"))
        LoadProjectAssets(text);
}

bool frmDocument::LoadProjectAssets(const QString &projectName)
{
    const QString ids = mdlDoc::GetEquipOutByProj(projectName);
    lwrecords::SqlCondition c;
    // A project with no issued assets shows an empty list.
    c.text = ids.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("ID In (") + ids + QStringLiteral(" )");
    // This replaces the list's stored condition, so a later refresh repeats the project filter.
    return LoadRecordList(c, 0);
}
