/*
 * Reads one grid type's column definitions from the GridDisp table and applies them to grids and
 * lists. readPage fills the ordered column list and a lower-case key index, which Add keeps in
 * step. LoadToGrid then lays a grid out from scratch. UpdateGridDisp re-applies the columns by
 * position, and UpdateGridDispEx re-applies them by key and moves them into definition order. Both
 * grid paths use applyColumn for each column and applyHeaderRows for the header. The header-row
 * count, minimum row height, word wrap and fixed-column width are set through the class's setters,
 * and the grid paths read them.
 */
#include "grid/clsGridDisp.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include "core/mdlRegPos.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// The source name that every error-log entry from this class is written under.
const QString kGridDispClass = QStringLiteral("clsGridDisp");

} // namespace

// Fills in a usable height when none was set or it is too small: 0 or 269 becomes 300 and is
// stored, while 270 or more is kept. LoadToGrid and UpdateGridDisp read the field directly, so
// they only get the corrected value after this has run once.
int clsGridDisp::GetRowHeightMin()
{
    if (m_rowHeightMin < 270)
        m_rowHeightMin = 300;
    return m_rowHeightMin;
}

bool clsGridDisp::CreatePage(int gridType)
{
    return readPage(gDbSys, gridType, QStringLiteral("CreatePage"));
}

bool clsGridDisp::CreatePageEx(const std::shared_ptr<Quarrydb11> &db, int gridType)
{
    return readPage(db, gridType, QStringLiteral("CreatePageEx"));
}

bool clsGridDisp::readPage(const std::shared_ptr<Quarrydb11> &db, int gridType, const QString &procedure)
{
    // Without a configuration database nothing is read; the failure is logged and false is
    // returned.
    if (!db) {
        mdlFile::SaveErrorLog(kGridDispClass, procedure, QString(), QStringLiteral("没有打开配置数据库"));
        return false;
    }
    const std::shared_ptr<Recordset> rs = db->OpenRsParams(
        QStringLiteral("Select * From GridDisp Where GridType=? Order By OrderNo"), {gridType});
    if (!rs) {
        mdlFile::SaveErrorLog(kGridDispClass, procedure, QString(), db->GetLastError());
        return false;
    }
    // A grid type with no GridDisp rows returns false without a log entry and adds no columns.
    if (rs->RecordCount() < 1)
        return false;
    try {
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            clsGridCol col;
            col.Key = rs->Text(QStringLiteral("Key"));
            col.Caption = rs->Text(QStringLiteral("Caption"));
            col.Format = rs->Text(QStringLiteral("Format"));
            // Each numeric field is converted from its text through leadingLongOrZero, so a
            // missing or non-numeric value becomes 0.
            col.Width = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("Width")));
            col.DataType = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("DataType")));
            col.Alignment = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("Alignment")));
            col.SqlNo = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("SqlNo")));
            col.SQLFlag = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("SQLFlag")));
            const std::optional<bool> hidden = lwconv::boolOf(rs->Text(QStringLiteral("IsHidden")));
            // A row without an IsHidden value ends the read with false; the columns added before
            // it stay in the layout.
            if (!hidden) {
                mdlFile::SaveErrorLog(kGridDispClass, procedure, QString(),
                                      QStringLiteral("表格类型 %1 的列【%2】的 IsHidden 没有值").arg(gridType).arg(col.Key));
                return false;
            }
            col.Hidden = *hidden;
            if (!Add(col)) {
                // An older file or a package may hold two rows whose keys differ only in case: the
                // first one (lower OrderNo) stays.
                mdlFile::SaveErrorLog(kGridDispClass, procedure, QString(),
                                      QStringLiteral("表格类型 %1 的列关键字【%2】重复，已跳过").arg(gridType).arg(col.Key));
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kGridDispClass, procedure, QString(), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool clsGridDisp::Add(const clsGridCol &col)
{
    // Keys are indexed in lower case, so "Code" and "CODE" count as one key and the later one is
    // refused.
    const QString k = col.Key.toLower();
    if (m_byKey.contains(k))
        return false;
    // The index stored is the column's position in m_cols before the append, which is the same
    // position Item(key) later reads.
    m_byKey.insert(k, int(m_cols.size()));
    m_cols.append(col);
    return true;
}

void clsGridDisp::Clear()
{
    m_cols.clear();
    m_byKey.clear();
}

const clsGridCol &clsGridDisp::Item(int position) const
{
    // Positions are 1-based: position 1 is m_cols[0], and 0 or Count()+1 throws.
    if (position < 1 || position > m_cols.size())
        throw std::out_of_range("clsGridDisp::Item: no column at this position");
    return m_cols.at(position - 1);
}

const clsGridCol &clsGridDisp::Item(const QString &key) const
{
    const auto it = m_byKey.constFind(key.toLower());
    if (it == m_byKey.cend())
        throw std::out_of_range("clsGridDisp::Item: no column of this key");
    return m_cols.at(*it);
}

// c is the grid column (column 0 is the fixed one), so LoadToGrid passes definition i to column i.
// Every column gets an empty combo list, a fixed-cell alignment of 4 and column merging switched
// on, whatever an earlier layout gave it.
void clsGridDisp::applyColumn(lw::ui::FlexGrid *grid, int c, const clsGridCol &col, int headerRows,
                              bool captions) const
{
    grid->setColKey(c, col.Key);
    if (captions) {
        for (int r = 0; r < headerRows; ++r)
            grid->setTextMatrix(r, c, col.Caption);
    }
    grid->setColWidth(c, col.Width);
    grid->setColDataType(c, col.DataType);
    grid->setColFormat(c, mdlGridEx::DisplayFormat(col.Format));
    grid->setColHidden(c, col.Hidden);
    grid->setColAlignment(c, col.Alignment);
    grid->setColComboList(c, QString());
    grid->setFixedAlignment(c, 4);
    grid->setMergeCol(c, true);
}

void clsGridDisp::applyHeaderRows(lw::ui::FlexGrid *grid, int headerRows) const
{
    for (int r = 0; r < headerRows; ++r) {
        grid->setMergeRow(r, true);
        // A single header row is 350 twips high; with two or more header rows each is 250, so a
        // two-row header totals 500.
        grid->setRowHeight(r, headerRows == 1 ? 350 : 250);
    }
}

void clsGridDisp::LoadToGrid(lw::ui::FlexGrid *grid, bool showCaptions)
{
    if (!grid)
        return;
    // A layout without header rows still gets one, as the layout editor forces, so the captions show.
    const int headerRows = m_fixRows > 0 ? m_fixRows : 1;
    // Drawing and cell merging stay off while the columns change, and both are switched back on at
    // the end.
    grid->setRedraw(false);
    grid->setFixedCols(1);
    // One extra column for the fixed column 0: a layout of 5 definitions gives 6 grid columns.
    grid->setCols(Count() + 1);
    if (showCaptions) {
        // Setting the rows to 0 first drops every data row, so only the new header rows remain.
        grid->setRows(0);
        grid->setRows(headerRows);
        grid->setFixedRows(headerRows);
    }
    // The fixed column is at least 250 twips wide, whatever the stored width.
    grid->setColWidth(0, m_fixColWidth > 250 ? m_fixColWidth : 250);
    grid->setMergeCells(0);
    grid->setWordWrap(m_wordWrap != 0);
    grid->setRowHeightMin(m_rowHeightMin);
    for (int i = 1; i <= Count(); ++i)
        applyColumn(grid, i, m_cols.at(i - 1), headerRows, showCaptions);
    if (showCaptions)
        applyHeaderRows(grid, headerRows);
    grid->setMergeCells(5);
    grid->setRedraw(true);
}

void clsGridDisp::LoadToListBox(QListWidget *list) const
{
    if (!list)
        return;
    for (const clsGridCol &col : m_cols)
        list->addItem(col.Key + QLatin1Char('|') + col.Caption);
}

void clsGridDisp::LoadToListView(QTreeWidget *view) const
{
    if (!view)
        return;
    // Clearing the column count first drops the old columns, so none are left over from a wider
    // earlier layout.
    view->setColumnCount(0);
    view->setColumnCount(Count());
    // The view takes ownership of this header item through setHeaderItem.
    auto *header = new QTreeWidgetItem;
    for (int i = 0; i < Count(); ++i) {
        const clsGridCol &col = m_cols.at(i);
        header->setText(i, col.Caption);
        header->setData(i, Qt::UserRole, col.Key);
    }
    view->setHeaderItem(header);
    for (int i = 0; i < Count(); ++i)
        view->setColumnWidth(i, mdlReg::TwipsToPixels(view, m_cols.at(i).Width));
}

void clsGridDisp::UpdateGridDisp(lw::ui::FlexGrid *grid)
{
    if (!grid)
        return;
    // The grid keeps its own header rows; a layout asking for more only writes the ones there are.
    const int headerRows = qMin(m_fixRows, grid->fixedRows());
    grid->setRedraw(false);
    grid->setMergeCells(0);
    grid->setWordWrap(m_wordWrap != 0);
    grid->setRowHeightMin(m_rowHeightMin);
    for (int i = 1; i <= Count(); ++i)
        applyColumn(grid, i, m_cols.at(i - 1), headerRows, true);
    applyHeaderRows(grid, headerRows);
    grid->setMergeCells(5);
    grid->setRedraw(true);
}

void clsGridDisp::UpdateGridDispEx(lw::ui::FlexGrid *grid)
{
    if (!grid)
        return;
    try {
        grid->setRedraw(false);
        grid->setMergeCells(0);
        // The layout's header-row count is overwritten with the grid's own count, so it can change
        // what LoadToGrid later lays out.
        m_fixRows = grid->fixedRows();
        grid->setWordWrap(m_wordWrap != 0);
        grid->setRowHeightMin(m_rowHeightMin);
        bool complete = true;
        for (int i = 1; i <= Count(); ++i) {
            const clsGridCol &col = m_cols.at(i - 1);
            // The column is looked up by key on each pass because setColPosition moves columns, so
            // positions from an earlier pass no longer hold.
            const int c = grid->colIndex(col.Key);
            if (c == -1) {
                complete = false;
                break;
            }
            applyColumn(grid, c, col, m_fixRows, true);
            grid->setColPosition(c, i);
        }
        // Header merging and row heights are applied only when every defined key was found in the
        // grid.
        if (complete) {
            applyHeaderRows(grid, m_fixRows);
            grid->setMergeCells(5);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kGridDispClass, QStringLiteral("UpdateGridDispEx"), QString(),
                              QString::fromUtf8(e.what()));
    }
    grid->setRedraw(true);
}

namespace mdlGridEx {

QString DisplayFormat(const QString &format)
{
    // Only the exact text "#,##0.00" is adjusted; "#,##0.0" or "0.00" are returned as defined.
    if (format != QLatin1String("#,##0.00") || !gDicParmSet.contains(QStringLiteral("MoneyLen")))
        return format;
    // The decimals are limited to 0 to 10: with gMoneyLen 3 the result is "#,##0.000", with 0 it
    // is "#,##0", and with 15 it has 10 zeros.
    const int places = std::clamp(gMoneyLen, 0, 10);
    return places == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(places, QLatin1Char('0'));
}

} // namespace mdlGridEx
