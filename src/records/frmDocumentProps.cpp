// The record browser's current record and property tabs: the pause after a row change, the main and sub-tab
// strips, the loading of a tab for the current record, the child grid and the remark box.
#include "records/frmDocument.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "core/mdlJxc.h"
#include "goods/mdlDrawGallery.h"
#include "goods/mdlDrawPictures.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "fields/mdlControlPanes.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridKeys.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridOrderBy.h"
#include "grid/mdlGridOutline.h"
#include "grid/mdlGridSpecialCols.h"
#include "grid/mdlGridTotals.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeDrag.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemParm.h"
#include "bills/BillTables.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtlStock.h"
#include "records/browser/PictureTab.h"
#include "records/browser/PictureViews.h"
#include "records/browser/TabDescriptors.h"
#include "records/mdlDocApproval.h"
#include "records/mdlDocRecords.h"
#include "records/mdlDocServices.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using lw::ui::FlexGrid;

namespace {

// The record id of a list row: its "ID" cell.
int docPropsRowId(const FlexGrid *grid, int row)
{
    if (!grid || row < grid->fixedRows() || row >= grid->rows())
        return 0;
    const int idCol = grid->colIndex(u"ID");
    return idCol < 0 ? 0 : lwconv::leadingLongOrZero(grid->textMatrix(row, idCol));
}

} // namespace

// ---- current record and property tabs --------------------------------------------------------------------

int frmDocument::currentRecordId() const
{
    // The id is read from the list's cursor row on every call, not taken from the stored
    // m.mlngCurID, so it answers correctly even before the row-change pause has run.
    return docPropsRowId(grdPage, grdPage->row());
}

// Row changes are debounced: each one only records the id and restarts the single timer, so
// stepping quickly through rows loads the tab once, for the last row reached, when loadPendingProp
// runs.
void frmDocument::onRowChanged(int newRow)
{
    // A row without a record (no ID) has none current; the shown tab keeps what it shows.
    const int id = docPropsRowId(grdPage, newRow);
    // Negative ids are clamped, so m.mlngCurID is 0 or positive and 0 always means no current
    // record.
    m.mlngCurID = std::max(id, 0);
    if (id <= 0) {
        // Stopping the timer and setting m_pendingRecord to -1 keeps a load already queued for the
        // previous row from firing on this record-less row.
        m_rowTimer->stop();
        m_pendingRecord = -1;
        return;
    }
    // QTimer::start restarts a running timer, so the wait is measured from the last row change.
    m_pendingRecord = id;
    m_rowTimer->start(); // one tab load after the keys come to rest
}

void frmDocument::loadPendingProp()
{
    // m_pendingRecord is not reset after the load, so a second call reloads the same record into
    // the current sub-tab.
    if (m_pendingRecord > 0)
        LoadProp(m.mcurPropPage, m_pendingRecord, true);
}

// Resolves the property set, rebuilds the main tab strip from its descriptors and selects the
// remembered tab; with no main tabs the strip is hidden and the sub-tabs are read with no master
// (InitTabPropEx(0)).
QVariant frmDocument::InitTabProp(int id)
{
    Q_UNUSED(id)
    m.mlngPropID = lwrecords::PropIdOf(m.mlngSoftID, m.mlngPropID);
    // Zero makes TabPropM_Switch ignore every switch until the strip has been filled again below.
    m.mlngHasTabPropM = 0;
    QString error;
    mColPropM = lwrecords::ReadMainTabs(gDbSys, m.mlngPropID, &error);
    // A read error is only logged; mColPropM then comes back empty and the code takes the
    // no-main-tabs path.
    if (!error.isEmpty())
        mdlFile::SaveErrorLog(this, QStringLiteral("InitTabProp"), QString::number(m.mlngPropID), error);
    {
        // The blocker keeps removeTab from emitting currentChanged into TabPropM_Switch with
        // indexes that belong to the old list.
        const QSignalBlocker block(TabPropM);
        while (TabPropM->count() > 0)
            TabPropM->removeTab(0);
    }
    if (mColPropM.isEmpty()) {
        TabPropM->hide();
        return InitTabPropEx(0);
    }
    m.mlngHasTabPropM = 1;
    {
        const QSignalBlocker block(TabPropM);
        for (const lwfields::clsProp &p : mColPropM) {
            const int i = TabPropM->addTab(p.TabCaption);
            // Hidden tabs keep their index, so tab index i always matches mColPropM[i] for
            // TabPropM_Switch.
            TabPropM->setTabVisible(i, p.TabVisible);
            TabPropM->setTabData(i, p.TabData);
        }
    }
    TabPropM->show();
    // The remembered tab is stored per soft id, e.g. key "CurTabPropM12" for soft id 12,
    // defaulting to 0.
    const int remembered = mdlReg::GetRegSetting(QStringLiteral("CurTabPropM") + QString::number(m.mlngSoftID), 0).toInt();
    const int first = lwrecords::FirstTab(mColPropM, remembered);
    {
        const QSignalBlocker block(TabPropM);
        TabPropM->setCurrentIndex(first);
    }
    // Called directly because setCurrentIndex ran under a signal blocker and emitted nothing.
    TabPropM_Switch(first);
    return QVariant();
}

void frmDocument::TabPropM_Switch(int index)
{
    if (m.mlngHasTabPropM < 1 || index < 0 || index >= mColPropM.size())
        return;
    // A main tab's TabData is the master id of its sub-tabs; 0 or less means it has none.
    const int objId = mColPropM[index].TabData;
    if (objId > 0) {
        InitTabPropEx(objId);
        return;
    }
    // A main tab without sub-tabs: the strip shows none.
    mColProp.clear();
    const QSignalBlocker block(TabPropEx);
    while (TabPropEx->count() > 0)
        TabPropEx->removeTab(0);
}

QVariant frmDocument::InitTabPropEx(int masterId)
{
    QString error;
    const QList<lwfields::clsProp> tabs =
        lwrecords::ReadSubTabs(gDbSys, m.mlngPropID != 0 ? m.mlngPropID : m.mlngSoftID, masterId, m.mstrPropIDList, &error);
    if (!error.isEmpty())
        mdlFile::SaveErrorLog(this, QStringLiteral("InitTabPropEx"), QString::number(masterId), error);
    if (tabs.isEmpty()) {
        mColProp.clear(); // the strip keeps what it showed; no tab content without descriptors
        return QVariant();
    }
    mColProp = tabs;
    const int remembered = mdlReg::GetRegSetting(QStringLiteral("CurTabPropEx") + QString::number(m.mlngSoftID), 0).toInt();
    // FirstTab chooses the starting sub-tab from the remembered index, kept per soft id like the
    // main strip's.
    const int first = lwrecords::FirstTab(mColProp, remembered);
    {
        const QSignalBlocker block(TabPropEx);
        while (TabPropEx->count() > 0)
            TabPropEx->removeTab(0);
        for (const lwfields::clsProp &p : mColProp) {
            const int i = TabPropEx->addTab(p.TabCaption);
            // Sub-tabs carry no tab data; their index alone maps to mColProp.
            TabPropEx->setTabVisible(i, p.TabVisible);
        }
        // Selected under the blocker so TabPropEx_Switch does not run; m.mcurPropPage is set and
        // the tab loaded explicitly just after.
        TabPropEx->setCurrentIndex(first);
    }
    m.mcurPropPage = first;
    // Without a current record nothing loads now; the next row change loads the tab once its pause
    // ends.
    if (m.mlngCurID > 0)
        LoadProp(m.mcurPropPage, m.mlngCurID, true);
    return QVariant();
}

void frmDocument::TabPropEx_Switch(int newTab)
{
    // Reselecting the current tab does nothing, which also skips saving widths that did not
    // change.
    if (newTab == m.mcurPropPage)
        return;
    if (m.mcurPropPage >= 0 && m.mcurPropPage < mColProp.size()) {
        const lwfields::clsProp &old = mColProp[m.mcurPropPage];
        // ControlType 5 is the grid tab kind; the leaving grid's column widths are saved under its
        // layout number GridType.
        if (old.ControlType == 5 && old.GridType != 0)
            mdlGridEx::SaveGridColWidth(grdProp, old.GridType);
        if (old.ControlType == 5 && old.GridChild != 0) {
            mdlGridEx::SaveGridColWidth(grdPropEx, old.GridChild);
            // The second splitter pane holds the child grid; value(1) gives 0 when the splitter
            // has fewer than two panes.
            const int width = elcGrid->sizes().value(1);
            // Keeping the width in the descriptor lets LoadProp restore it when the tab is shown
            // again this session without reading the table.
            mColProp[m.mcurPropPage].GridChildWidth = width;
            // The descriptor's own row: other record types keep their widths.
            if (gDbSys && old.ID > 0
                && !gDbSys->ExecParams(QStringLiteral("Update TabPropInfo Set GridChildWidth=? Where ID=?"), {width, old.ID}))
                mdlFile::SaveErrorLog(this, QStringLiteral("TabPropEx_Switch"), QString::number(old.ID),
                                      gDbSys->GetLastError());
        }
    }
    // When no record is current yet, for example the row pause has not ended, the list's cursor
    // row is read directly.
    if (m.mlngCurID < 1 && grdPage->row() >= grdPage->fixedRows())
        m.mlngCurID = currentRecordId();
    m.mcurPropPage = newTab;
    // An index of -1 (empty strip) is stored but loads nothing.
    if (newTab >= 0)
        LoadProp(newTab, m.mlngCurID, true);
}

// Reopens the record's own row into mAdoRs, which the detail, grid and remark kinds read, reloads
// the photo on a record change, then with display set arranges the tab's page, toolbar and grids
// before filling it by ControlType.
void frmDocument::LoadProp(int tabIndex, int recordId, bool display)
{
    if (!mDbAdo)
        return;
    // The table name is joined into SQL inside OpenRsByID, so it is used only when IsPlainName
    // accepts it.
    if (recordId > 0 && lwrecords::IsPlainName(m.mstrTableName))
        mAdoRs = mdlJxc::OpenRsByID(recordId, mDbAdo, m.mstrTableName);
    // m_photoRecord caches which record's photo is shown, so switching tabs on one record reads
    // the photo once.
    if (recordId > 0 && recordId != m_photoRecord)
        LoadPhoto(recordId);
    if (tabIndex < 0 || tabIndex >= mColProp.size())
        return;
    lwfields::clsProp &p = mColProp[tabIndex];
    m.mcurPropType = p.TabData;
    if (display) {
        // TabProp holds one page per control type 0 to 8; any other type shows page 0.
        TabProp->setCurrentIndex(p.ControlType >= 0 && p.ControlType <= 8 ? p.ControlType : 0);
        LoadPropToolBar(p);
        if (p.ControlType == 5 && p.GridType != 0) {
            mdlGridEx::InitGrid(grdProp, p.GridType, true, 0);
            mdlGridEx::InitGrid(grdPropSum, p.GridType, false, 0);
            // The sum grid uses the same columns but no header rows and a single row for the
            // totals.
            grdPropSum->setFixedRows(0);
            grdPropSum->setRows(1);
            grdProp->attachFooter(grdPropSum); // the sum row stays under its columns and carries the scrolling
            grdPropSum->setVisible(m.mlngShowPropSum == 1);
        }
        // The child grid beside a grid tab, at the width the user left it.
        const bool child = p.ControlType == 5 && p.GridChild != 0;
        grdPropEx->setVisible(child);
        if (child) {
            mdlGridEx::InitGrid(grdPropEx, p.GridChild, true, 0);
            // Stored widths of 20 or less count as unset and give 300. Example: a 1000-wide
            // splitter with 250 stored gives sizes {750, 250}; a 350-wide one with the default
            // gives {max(50,100), 300} = {100, 300}.
            const int width = p.GridChildWidth > 20 ? p.GridChildWidth : 300;
            elcGrid->setSizes({std::max(elcGrid->width() - width, 100), width});
        }
    }
    // The permission check comes after the layout, so a tab the user may not read still shows its
    // page and buttons but gets no data.
    if (mdlSystem::IsNotValidOper(mdlSystem::GetPropPermID(p.ControlType, p.GridType), 1))
        return;
    // Counts only loads that passed the permission check.
    ++m_propLoads;
    switch (p.ControlType) {
    case 4: {
        std::shared_ptr<Recordset> rs = mAdoRs;
        // With a view name set, details are read from the view's row for the record instead of the
        // table row in mAdoRs.
        if (!m.mstrViewName.isEmpty() && recordId > 0 && lwrecords::IsPlainName(m.mstrViewName))
            rs = mdlJxc::OpenRsByID(recordId, mDbAdo, m.mstrViewName);
        QString first;
        QString second;
        // A ViewName on the tab names a field of the record whose value picks a row of TableName
        // through GetRsByName; that related row's details are shown.
        if (!p.ViewName.isEmpty()) {
            if (!rs || rs->IsEOF() || !rs->HasField(p.ViewName) || !lwrecords::IsPlainName(p.TableName))
                return;
            const auto related = mdlJxc::GetRsByName(rs->Text(p.ViewName), p.TableName);
            if (mdlDoc::FillDetailInfo(related.get(), p.GridType, first, second)) {
                txtDetail->setPlainText(first);
                txtDetailEx->setPlainText(second);
            }
            return;
        }
        if (mdlDoc::FillDetailInfo(rs.get(), m.mlngGridType, first, second)) {
            txtDetail->setPlainText(first);
            txtDetailEx->setPlainText(second);
        }
        return;
    }
    case 5: {
        // Record id 0 empties the grid down to its header rows.
        if (recordId == 0) {
            grdProp->setRows(grdProp->fixedRows());
            return;
        }
        const QString source = p.ViewName.isEmpty() ? p.TableName : p.ViewName;
        if (!lwrecords::IsPlainName(source))
            return;
        QString sql;
        QVariantList params;
        // The record's Code and Name feed the query parameters and the owner columns; both are
        // empty when mAdoRs has no row or lacks the field.
        const QString code = mAdoRs && !mAdoRs->IsEOF() && mAdoRs->HasField(QStringLiteral("Code"))
                                 ? mAdoRs->Text(QStringLiteral("Code")) : QString();
        const QString name = mAdoRs && !mAdoRs->IsEOF() && mAdoRs->HasField(QStringLiteral("Name"))
                                 ? mAdoRs->Text(QStringLiteral("Name")) : QString();
        const int n = p.OrderType;
        const QString t = p.TableName;
        // OrderType n chooses the query. Examples: Hotel_SFB with any nonzero n filters by
        // CustomerCode only; n=48 matches the Customer column and OrderType 48, 41 or 44; n=5
        // matches the Vender column; n=3651 is queried as OrderType 51; n=7 matches ObjID and
        // OrderType 7.
        if (n != 0 && t == QLatin1String("Hotel_SFB")) {
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where CustomerCode=?");
            params = {code};
        } else if (n == 3 || n == 5 || n == 31 || n == 48) {
            const QString who = n == 3 || n == 48 ? QStringLiteral("Customer") : QStringLiteral("Vender");
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where (ObjID=? Or (CustomerCode=?) And ") + who
                  + QStringLiteral("=?) And ( OrderType=?");
            params = {recordId, code, name, n};
            sql += n == 48 ? QStringLiteral("  Or OrderType=41  Or OrderType=44 ) ") : QStringLiteral(" ) ");
        } else if (n == 51 || n == 3651) {
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where (ObjID=? Or  OldCode=?) And ( OrderType=51) ");
            params = {recordId, code};
        } else if (n != 0) {
            sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where ObjID=? And OrderType=?");
            params = {recordId, n};
        } else {
            // An empty SqlFieldList selects every column.
            const QString fields = p.SqlFieldList.trimmed().isEmpty() ? QStringLiteral("*") : p.SqlFieldList;
            sql = QStringLiteral("Select ") + fields + QStringLiteral(" From ") + source + QStringLiteral(" Where ObjID=? ");
            params = {recordId};
        }
        // The table is compared in upper case, so any casing of the approval-step table gets the
        // DBID filter.
        if (t.toUpper() == QLatin1String("OA_AUTHSTEP")) {
            int recordType = m.mlngGridType;
            // A list of approval requests shows the history of each request's own record, not of the request row.
            if (m.mstrTableName.compare(QLatin1String("OA_FlowAuthList"), Qt::CaseInsensitive) == 0 && mAdoRs
                && !mAdoRs->IsEOF() && mAdoRs->HasField(QStringLiteral("ObjID")) && mAdoRs->HasField(QStringLiteral("DBID"))
                && !params.isEmpty()) {
                // The first placeholder, which is ObjID in the branches that start with it, takes
                // the request's own record id, and its DBID replaces the list's grid type.
                params[0] = lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("ObjID")));
                recordType = int(lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("DBID"))));
            }
            sql += QStringLiteral(" And DBID=?");
            params << recordType;
        }
        // The ordering clause from the tab's grid layout goes last, after every Where part.
        sql += mdlGridEx::GetGridOrderBySql(p.GridType, true, QString());
        // Values are bound as parameters; only table and view names are joined into the text.
        const auto rs = mDbAdo->OpenRsParams(sql, params);
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), sql, mDbAdo->GetLastError());
            grdProp->setRows(grdProp->fixedRows());
            return;
        }
        mdlGridEx::LoadGridByRs(grdProp, rs, true, 0, false);
        // The rows of a tab belong to the current record: where the tab's layout shares the record list's
        // owner columns (ObjCode, ObjName, read there through the join with the owner) and its table has
        // none, they show the current record's code and name rather than stay empty.
        if (n == 0) {
            const struct {
                const char16_t *key;
                const QString &value;
            } owner[] = {{u"ObjCode", code}, {u"ObjName", name}};
            for (const auto &o : owner) {
                const int col = grdProp->colIndex(o.key);
                // col below fixedCols covers both a missing column (-1) and header columns; a
                // column the query returned keeps its own values.
                if (col < grdProp->fixedCols() || rs->HasField(QString::fromUtf16(o.key)))
                    continue;
                for (int r = grdProp->fixedRows(); r < grdProp->rows(); ++r)
                    grdProp->setTextMatrix(r, col, o.value);
            }
        }
        // The sum grid has columns only if a grid layout was set up for it, so totals are computed
        // just then.
        if (grdPropSum->cols() > 0)
            mdlGridEx::GridCalcSum(grdProp, grdPropSum);
        return;
    }
    case 6:
        LoadPictures(p, recordId, display);
        return;
    case 7:
        // The remark comes from the record's own row; clearing the modified flag keeps the loaded
        // text from counting as an unsaved edit.
        rtfProp->setPlainText(mAdoRs && !mAdoRs->IsEOF() && mAdoRs->HasField(QStringLiteral("Remark"))
                                  ? mAdoRs->Text(QStringLiteral("Remark")) : QString());
        rtfProp->document()->setModified(false);
        return;
    default:
        return;
    }
}

// Fills the child grid from the selected row of the tab grid, either a bill's lines or the child
// table's rows.
void frmDocument::LoadChildRows(int row)
{
    if (m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size())
        return;
    const lwfields::clsProp &p = mColProp[m.mcurPropPage];
    if (row < grdProp->fixedRows() || row >= grdProp->rows())
        return;
    QString sql;
    QVariant key;
    // Bill tabs find their lines table by OrderType, 3651 mapped to 51 as LoadProp does, and key
    // the lines by the row's Code cell.
    if (p.OrderType != 0) {
        // A tab of bills lists the lines of the selected bill (tabs of kinds 7 and 8 only).
        if (p.TabData != 7 && p.TabData != 8)
            return;
        const QString lines =
            mdlJxc::GetOrderPropTableName(p.OrderType == 51 || p.OrderType == 3651 ? 51 : p.OrderType);
        const int codeCol = grdProp->colIndex(u"Code");
        if (codeCol < 0 || !lwrecords::IsPlainName(lines))
            return;
        sql = QStringLiteral("Select * From ") + lines + QStringLiteral(" Where BillCode=?");
        key = grdProp->textMatrix(row, codeCol);
    } else {
        // Plain tabs read ChildTableName rows whose PID equals the number in the selected row's ID
        // cell.
        if (p.GridChild == 0 || !lwrecords::IsPlainName(p.ChildTableName))
            return;
        const int idCol = grdProp->colIndex(u"ID");
        if (idCol < 0)
            return;
        sql = QStringLiteral("Select * From ") + p.ChildTableName + QStringLiteral(" Where PID=?");
        key = lwconv::leadingLongOrZero(grdProp->textMatrix(row, idCol));
    }
    const auto rs = mDbAdo->OpenRsParams(sql, {key});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdProp_AfterRowColChange"), sql, mDbAdo->GetLastError());
        return;
    }
    mdlGridEx::LoadGridByRs(grdPropEx, rs, true, 0, false);
}

// Shows a stock tip beside the material-name column (CLName) for the row's CLCode, and hides it on
// any other column.
void frmDocument::grdProp_SelChange(int row, int col)
{
    if (col < 0 || col >= grdProp->cols())
        return;
    if (grdProp->colKey(col) != QLatin1String("CLName")) {
        lblTip->hide();
        return;
    }
    if (row < grdProp->fixedRows() || row >= grdProp->rows())
        return;
    const int codeCol = grdProp->colIndex(u"CLCode");
    if (codeCol < 0)
        return;
    // Only the code is set on the material line; the tip text is built from it.
    clsMtl line;
    line.Code = grdProp->textMatrix(row, codeCol);
    lblTip->setText(mdlMtl::GetMtlCKInfoText(line, true));
    lblTip->adjustSize();
    // Beside the cell, below it when it fits in the grid, else ending at its bottom.
    const QRect cell = grdProp->cellRect(row, col);
    const QPoint topLeft = grdProp->view()->viewport()->mapTo(grdProp, cell.topLeft());
    const int left = topLeft.x() + cell.width();
    const int bottom = topLeft.y() + cell.height();
    const int top = grdProp->height() < lblTip->height() + bottom ? bottom - lblTip->height() : bottom;
    lblTip->move(left, std::max(0, top));
    lblTip->show();
    lblTip->raise();
}

// Lists the record's attachments into the picture grid, the thumbnail list and the gallery, all
// from one query; with display set it first picks the view page from the stored modes.
void frmDocument::LoadPictures(const lwfields::clsProp &tab, int recordId, bool display)
{
    if (display) {
        mdlGridEx::InitGrid(grdPropPic, m.mlngPropPicGridType, true, 0);
        // Files kept with the account set show in every view; files on the file server have no thumbnails.
        const int page = gImgSaveMode == 0 ? lwrecords::PicturePageOfMode(gImgBrowMode) : gImgBrowMode == 1 ? 1 : 2;
        const QSignalBlocker block(TabPropPic);
        // The thumbnail tab (index 0) is shown only for save mode 0.
        TabPropPic->setTabVisible(0, gImgSaveMode == 0);
        TabPropPic->setCurrentIndex(page);
        picViews->setCurrentIndex(page);
        lstProp->setProperty("Tag", QString::number(tab.ID));
    }
    // Cleared before every load, so a failed or empty read leaves every view empty rather than
    // showing the previous record.
    m_pictures.clear();
    lstProp->clear();
    // The thumbnails come from the attachment lists' shared cache (keyed by row id and the list's Tag, the
    // tab's id); the gallery draws its own.
    auto showRows = [this](Recordset *rs) {
        QList<std::pair<QUrl, QImage>> images;
        WebBrowser1->setHtml(lwrecords::PictureGalleryHtml(m_pictures, &images));
        for (const auto &[url, image] : images)
            WebBrowser1->document()->addResource(QTextDocument::ImageResource, url, image);
        if (rs && rs->RecordCount() > 0)
            rs->MoveFirst();
        mdlDraw::LoadListViewPic(lstProp, rs);
        if (rs && rs->RecordCount() > 0)
            rs->MoveFirst();
    };
    // No record, or a table name IsPlainName rejects, gives empty views without a query.
    if (recordId <= 0 || !lwrecords::IsPlainName(tab.TableName)) {
        grdPropPic->setRows(grdPropPic->fixedRows());
        showRows(nullptr);
        return;
    }
    // The browse mode decides whether the list query includes dates; its one parameter is the
    // record id.
    const QString sql = lwrecords::PictureListSql(tab.TableName, lwrecords::PictureModeListsDates(gImgBrowMode));
    const auto rs = mDbAdo->OpenRsParams(sql, {recordId});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), sql, mDbAdo->GetLastError());
        grdPropPic->setRows(grdPropPic->fixedRows());
        showRows(nullptr);
        status(QStringLiteral("图片附件未能读取，原因已记入错误日志"));
        return;
    }
    // If reading stops on an exception, the rows read so far stay in m_pictures and the grid still
    // loads from the recordset.
    try {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            lwrecords::PictureRow r;
            r.id = rs->Value(QStringLiteral("ID")).toInt();
            r.filePath = mdlDraw::ResolveAttachmentPath(rs->Text(QStringLiteral("FilePath")));
            r.fileName = rs->Text(QStringLiteral("FileName"));
            // A missing FileName falls back to the resolved path's file part, e.g. "docs/a/c.jpg"
            // gives "c.jpg".
            if (r.fileName.isEmpty())
                r.fileName = QFileInfo(r.filePath).fileName();
            r.fileExt = rs->Text(QStringLiteral("FileExt"));
            r.fileLength = rs->Value(QStringLiteral("FileLength")).toLongLong();
            m_pictures << r;
        }
        // Rewound so LoadGridByRs sees every row.
        rs->MoveFirst();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), sql, QString::fromUtf8(e.what()));
    }
    mdlGridEx::LoadGridByRs(grdPropPic, rs, true, 0, false);
    showRows(rs.get());
    if (gImgSaveMode != 0) {
        // Files on the web server: the gallery page links to them there.
        mdlDraw::LoadHttpPic(WebBrowser1, grdPropPic, rs);
    }
}

// Only the three view pages 0 to 2 are accepted; the page shows at once, and a changed browse mode
// is saved to the registry.
void frmDocument::TabPropPic_Switch(int newTab)
{
    if (newTab < 0 || newTab > 2)
        return;
    picViews->setCurrentIndex(newTab);
    // Returning to the stored mode only switches the page.
    if (gImgBrowMode == newTab)
        return;
    gImgBrowMode = newTab;
    mdlReg::SetRegSetting(QStringLiteral("ImgBrowMode"), gImgBrowMode);
    // The rename belongs to the thumbnails; the gallery is written again for the current record.
    for (QAction *a : tbrPropEx->actions())
        if (a->property("Key").toString() == QLatin1String("ReName"))
            a->setVisible(gImgBrowMode == 0);
    // Reloads with display false so LoadPictures does not reset the page the user just chose.
    if (newTab == 1 || newTab == 2)
        LoadProp(m.mcurPropPage, m.mlngCurID, false);
}

// The two menu keys set browse modes 1 and 3 and reload with display set, so the page is chosen
// again from the new mode; other keys are ignored.
void frmDocument::tbrPropEx_ButtonMenuClick(const QString &key)
{
    int mode = -1;
    if (key == QLatin1String("FindHttp"))
        mode = 1;
    else if (key == QLatin1String("FindGrid"))
        mode = 3;
    if (mode < 0)
        return;
    gImgBrowMode = mode;
    mdlReg::SetRegSetting(QStringLiteral("ImgBrowMode"), gImgBrowMode);
    LoadProp(m.mcurPropPage, m.mlngCurID, true);
}

void frmDocument::LoadPhoto(int recordId)
{
    // Recorded first so LoadProp skips this record on later tab switches, even when no photo
    // exists.
    m_photoRecord = recordId;
    m_photo = lwrecords::StoredPhoto();
    m_photoImage = QImage();
    // Without a photo table or connection the label shows the empty state.
    if (!m_hasPhotoTable || !mDbAdo) {
        showPhotoImage();
        return;
    }
    QString error;
    if (!lwrecords::ReadPhoto(*mDbAdo, m.mstrTableName, recordId, &m_photo, &error)) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadPhoto"), QString::number(recordId), error);
        m_photoRecord = -1; // read again on the next visit
    } else if (m_photo.id > 0) {
        // The image is loaded only when a photo row exists (id above 0), passing an 800×800 size.
        m_photoImage = lwrecords::LoadPhotoImage(*mDbAdo, m.mstrTableName, m_photo, QSize(800, 800));
    }
    showPhotoImage();
}

void frmDocument::showPhotoImage()
{
    if (!picPhoto)
        return;
    // No image gives a text instead: one message when a photo row exists but could not be shown,
    // another when there is none; the tooltip shows the stored path.
    if (m_photoImage.isNull()) {
        picPhoto->setPixmap(QPixmap());
        picPhoto->setText(m_photo.id > 0 ? QStringLiteral("照片无法显示") : QStringLiteral("无照片"));
        picPhoto->setToolTip(m_photo.filePath);
        return;
    }
    const QSize room = picPhoto->contentsRect().size();
    // The image is scaled to the label keeping its aspect ratio; a label 8 pixels or smaller in
    // either direction gets the image unscaled.
    const QImage shown = room.width() > 8 && room.height() > 8
                             ? m_photoImage.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : m_photoImage;
    picPhoto->setPixmap(QPixmap::fromImage(shown));
    picPhoto->setToolTip(m_photo.fileName);
}

// Writes the remark box to the Remark field of the current record; false means nothing was
// written, either for lack of a record or a failed update.
bool frmDocument::SaveRemark()
{
    // Only while the list has a current record.
    if (grdPage->row() < grdPage->fixedRows() || m.mlngCurID <= 0 || !lwrecords::IsPlainName(m.mstrTableName))
        return false;
    // The table name is joined only after IsPlainName accepted it; the text and id are bound.
    if (!mDbAdo->ExecParams(QStringLiteral("Update ") + m.mstrTableName + QStringLiteral(" Set Remark=? Where ID=?"),
                            {rtfProp->toPlainText(), m.mlngCurID})) {
        mdlFile::SaveErrorLog(this, QStringLiteral("rtfProp_Validate"), QString::number(m.mlngCurID), mDbAdo->GetLastError());
        status(QStringLiteral("备注未能保存，原因已记入错误日志"));
        return false;
    }
    // Cleared only on success, so a failed save still counts as modified.
    rtfProp->document()->setModified(false);
    return true;
}


// Shows the sub-tab toolbar's buttons for the tab's control type: 0 to 3 forms, 4 and 9 no
// toolbar, 5 grids, 6 pictures, 7 remark.
void frmDocument::LoadPropToolBar(const lwfields::clsProp &p)
{
    // Buttons by the kind of tab; "same" kinds keep what the previous tab set.
    auto show = [this](const char *key, bool on) {
        for (QAction *a : tbrPropEx->actions())
            if (a->property("Key").toString() == QLatin1String(key))
                a->setVisible(on);
    };
    // ReName and Find start hidden on every tab; only picture tabs turn them back on.
    show("ReName", false);
    show("Find", false);
    // The sum-row option (the separator before it and its box) belongs to grid tabs.
    for (QAction *a : tbrPropEx->actions())
        if (a->property("Key").toString().isEmpty())
            a->setVisible(p.ControlType == 5);
    for (QAction *a : tbrPropEx->actions())
        if (a->property("Key").toString() == QLatin1String("Edit"))
            a->setText(p.ControlType == 7 ? QStringLiteral("保存修改") : QStringLiteral("修改"));
    switch (p.ControlType) {
    case 0:
    case 1:
    case 2:
    case 3:
        show("Add", false);
        show("Edit", true);
        show("Delete", false);
        show("Export", false);
        show("Design", true);
        tbrPropEx->show();
        return;
    case 4:
    case 9:
        tbrPropEx->hide();
        return;
    case 5:
        show("Add", true);
        show("Edit", true);
        show("Delete", true);
        show("Export", true);
        show("Design", true);
        // Import is offered only for the grid layouts 3034 and 3004.
        show("Import", p.GridType == 3034 || p.GridType == 3004);
        // Grid and picture tabs show the toolbar only when their descriptor sets HasToolBar.
        tbrPropEx->setVisible(p.HasToolBar);
        return;
    case 6:
        show("Add", true);
        show("Edit", true);
        show("Delete", true);
        show("Import", false);
        show("Export", false);
        show("Design", false);
        show("Find", true);
        show("ReName", gImgBrowMode == 0);
        tbrPropEx->setVisible(p.HasToolBar);
        return;
    case 7:
        show("Add", false);
        show("Edit", true);
        show("Delete", false);
        show("Import", false);
        show("Export", false);
        show("Design", false);
        tbrPropEx->show();
        return;
    default:
        tbrPropEx->setVisible(p.HasToolBar);
        return;
    }
}
