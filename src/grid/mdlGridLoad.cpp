/*
 * Fills and lays out record-list grids from database record sets. InitGrid applies a grid type's
 * stored layout and writes the type into the tag, where GridTypeOf reads it back. LoadGridBySQL
 * opens a query and hands it to LoadGridByRs, which appends rows either in bulk or one at a time
 * through GridAddRow; both paths map grid columns to record fields by key with
 * MatchColumnsToFields. LoadGridByRsEx appends only records whose first-column value is new, and
 * RefreshGridRowByRs rewrites one row. Every entry point catches and logs exceptions instead of
 * passing them on.
 */
#include "grid/mdlGridLoad.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridCache.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowSet.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QSet>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace mdlGridEx {

namespace {

const QString kGridLoadModule = QStringLiteral("mdlGridEx");
constexpr quint32 kInfoBackground = 0x80000018u;

} // namespace

// Maps each grid column to the first record field whose name equals its key ignoring case, e.g.
// key "amount" to field "Amount"; fixed columns, empty keys and unmatched keys stay -1.
std::vector<int> MatchColumnsToFields(const lw::ui::FlexGrid &grid, Recordset &rs)
{
    std::vector<int> fieldOf(std::size_t(std::max(grid.cols(), 0)), -1);
    const int nFields = rs.FieldCount();
    QStringList names;
    names.reserve(nFields);
    for (int j = 0; j < nFields; ++j)
        names << rs.Fields(j).Name();
    for (int c = grid.fixedCols(); c < grid.cols(); ++c) {
        const QString key = grid.colKey(c);
        if (key.isEmpty())
            continue;
        for (int j = 0; j < nFields; ++j) {
            if (names[j].compare(key, Qt::CaseInsensitive) == 0) {
                fieldOf[std::size_t(c)] = j;
                break;
            }
        }
    }
    return fieldOf;
}

void WriteRowFromRecord(lw::ui::FlexGrid &grid, Recordset &rs, int row, const std::vector<int> &fieldOf)
{
    // Only matched columns are written, and a null value clears the cell. An index error on one
    // cell is logged at debug level while the remaining cells are still written.
    for (int c = grid.fixedCols(); c < int(fieldOf.size()); ++c) {
        const int f = fieldOf[std::size_t(c)];
        if (f < 0)
            continue;
        try {
            const QVariant v = rs.Fields(f).Value();
            if (v.isValid())
                grid.setCellValue(row, c, v);
            else
                grid.setTextMatrix(row, c, QString());
        } catch (const lw::ui::FlexIndexError &e) {
            qCDebug(lcGrid, "skipped cell: %s", e.what());
        }
    }
}

int GridTypeOf(const lw::ui::FlexGrid *grid)
{
    return grid ? lwconv::leadingLongOrZero(grid->tag()) : 0;
}

void InitGrid(lw::ui::FlexGrid *grid, int gridType, bool showCaptions, int commandId)
{
    // Grid type 0 or no grid leaves the grid untouched, tag included.
    if (gridType == 0 || !grid)
        return;
    // Each step logs its own exception with the grid type and step name and lets the following
    // steps run.
    const auto step = [&](const char *what, const auto &f) {
        try {
            f();
        } catch (const std::exception &e) {
            mdlFile::SaveErrorLog(kGridLoadModule, QStringLiteral("InitGrid"),
                                  QStringLiteral("%1 %2").arg(gridType).arg(QLatin1String(what)),
                                  QString::fromUtf8(e.what()));
        }
    };
    const std::shared_ptr<clsGridDisp> disp = GridDispOf(gridType);
    if (disp) {
        disp->SetFixColWidth(0);
        step("LoadToGrid", [&] { disp->LoadToGrid(grid, showCaptions); });
    }
    // The tag is set even when no layout exists for the type, so GridTypeOf and later loads see
    // the type.
    grid->setTag(QString::number(gridType));
    step("FormLan", [&] {
        // The interface-text subsystem applies the user's texts through the placement hook when it is there.
        const mdlReg::FormLanHook hook = mdlReg::SetFormLanHook(nullptr);
        mdlReg::SetFormLanHook(hook);
        if (hook)
            hook(grid, grid->objectName() + QString::number(gridType),
                 QStringLiteral("网格设置") + QString::number(gridType));
    });
    step("GridHideCostCols", [&] { GridHideCostCols(grid, QStringLiteral("CostPrice")); });
    step("GridHideCryptCols", [&] { GridHideCryptCols(grid, gridType, commandId); });
}

bool LoadGridBySQL(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &sql,
                   bool clearFirst, int outlineLevel, bool nodeFlag)
{
    if (!db) {
        mdlFile::SaveErrorLog(kGridLoadModule, QStringLiteral("LoadGridBySQL"), sql, QStringLiteral("没有数据库连接"));
        return false;
    }
    std::shared_ptr<Recordset> rs = db->OpenRs(sql);
    if (!rs) {
        // The failure is logged with a marker before the SQL, the grid is emptied only when
        // clearFirst asks for it, and the status bar points the user to the error log.
        mdlFile::SaveErrorLog(kGridLoadModule, QStringLiteral("LoadGridBySQL"), QStringLiteral("[数据库应该升级]") + sql,
                              db->GetLastError());
        if (clearFirst && grid)
            lw::ui::skipIndexError([&] { grid->setRows(grid->fixedRows()); });
        mdlSystem::ShowStatusText(QStringLiteral("列表数据无法加载，原因已写入错误日志"));
        return false;
    }
    // With no insert position and no paging, the bulk path loads from the first record. True is
    // returned once the query opened, even if loading then logs an error.
    LoadGridByRs(grid, rs, clearFirst, outlineLevel, nodeFlag, 0, 0, 0);
    rs->Close();
    return true;
}

void LoadGridByRs(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool clearFirst, int outlineLevel,
                  bool nodeFlag, int insertPos, int page, int pageSize)
{
    if (!grid || !rs)
        return;
    if (!nodeFlag)
        mdlSystem::ProgressOn(QStringLiteral("开始加载数据"));
    try {
        const int total = rs->RecordCount();
        if (clearFirst)
            grid->setRows(grid->fixedRows());
        if (total >= 1) {
            if (pageSize != 0) {
                rs->SetPageSize(pageSize);
                rs->SetAbsolutePage(page);
            } else {
                rs->MoveFirst();
            }
            const std::vector<int> fieldOf = MatchColumnsToFields(*grid, *rs);
            mdlSystem::ProgressTicker ticker(total);
            const qint16 level = qint16(outlineLevel);
            // An insertPos below 1 takes the bulk path; any value of 1 or more inserts rows one at
            // a time after the cursor.
            if (insertPos < 1) {
                // Compact the matched fields: the bulk loader reads record values by position.
                std::vector<int> slotOfColumn(fieldOf.size(), -1);
                std::vector<int> fields;
                // Example: fieldOf {-1, -1, 3, -1, 0} gives fields {3, 0} and slotOfColumn {-1,
                // -1, 0, -1, 1}, so column 2 takes the first value read and column 4 the second.
                for (std::size_t c = 0; c < fieldOf.size(); ++c) {
                    if (fieldOf[c] >= 0) {
                        slotOfColumn[c] = int(fields.size());
                        fields.push_back(fieldOf[c]);
                    }
                }
                const int startPos = rs->AbsolutePosition();
                // Everything from the current record to the end is appended: at position 41 of 100
                // records that is 60 rows, and a position below 1 appends nothing.
                const qsizetype count = startPos >= 1 ? qsizetype(total - startPos + 1) : 0;
                // The values go from the record set's cells into the grid's without a QVariant for each.
                std::vector<lwdb::TypedCell> buffer(fields.size());
                // Progress counts from the record set's start, so a load from position 41 reports
                // 41, 42 and so on.
                const qint64 already = startPos >= 1 ? startPos - 1 : 0;
                grid->appendRecordCells(
                    count,
                    [&](qsizetype i, lw::ui::FlexRowCells &cells) {
                        rs->ReadTypedValues(fields, buffer.data());
                        for (std::size_t k = 0; k < buffer.size(); ++k) {
                            const lwdb::TypedCell &v = buffer[k];
                            const int slot = int(k);
                            switch (v.kind) {
                            case lwdb::TypedCell::Kind::Null: cells.setEmpty(slot); break;
                            case lwdb::TypedCell::Kind::Int: cells.setInt(slot, v.i); break;
                            case lwdb::TypedCell::Kind::Real: cells.setDouble(slot, v.d); break;
                            case lwdb::TypedCell::Kind::Text: cells.setText(slot, v.text); break;
                            case lwdb::TypedCell::Kind::Date: cells.setDate(slot, v.date); break;
                            case lwdb::TypedCell::Kind::Other: cells.setVariant(slot, v.other); break;
                            }
                        }
                        rs->MoveNext();
                        if (!nodeFlag)
                            ticker.step(already + i + 1);
                    },
                    slotOfColumn, lw::ui::FlexAppendOptions{true, nodeFlag, level});
            } else {
                qint64 loaded = 0;
                while (!rs->IsEOF()) {
                    // GridAddRow inserts after the cursor and moves onto the new row, so the
                    // records keep their order below the starting row.
                    const int row = GridAddRow(grid, true);
                    lw::ui::skipIndexError([&] {
                        // Column 0 numbers the row among the data rows, counting from 1.
                        grid->setTextMatrix(row, 0, QString::number(row - grid->fixedRows() + 1));
                    });
                    WriteRowFromRecord(*grid, *rs, row, fieldOf);
                    lw::ui::skipIndexError([&] {
                        grid->setIsSubtotal(row, nodeFlag);
                        grid->setRowOutlineLevel(row, level);
                    });
                    ++loaded;
                    if (!nodeFlag)
                        ticker.step(loaded);
                    rs->MoveNext();
                }
            }
            GridSetRowNoWidth(grid);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kGridLoadModule, QStringLiteral("LoadGridByRs"), QString(), QString::fromUtf8(e.what()));
    }
    // The progress bar is closed after the catch, so an exception does not leave it open.
    if (!nodeFlag)
        mdlSystem::ProgressOff();
}

void LoadGridByRsEx(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool clearFirst)
{
    if (!grid || !rs)
        return;
    try {
        if (clearFirst)
            grid->setRows(grid->fixedRows());
        if (rs->RecordCount() < 1)
            return;
        rs->MoveFirst();
        const std::vector<int> fieldOf = MatchColumnsToFields(*grid, *rs);
        const int firstCol = grid->fixedCols();
        // Duplicates are judged by the field of the first non-fixed column; when that column has
        // no field, every record is added.
        const int keyField = firstCol < int(fieldOf.size()) ? fieldOf[std::size_t(firstCol)] : -1;
        QSet<QString> seen;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // Without the repeat-key field every record counts as new.
            if (keyField >= 0) {
                const QString value = rs->Fields(keyField).Text() + QLatin1Char('K');
                if (seen.contains(value))
                    continue;
                seen.insert(value);
            }
            // Rows always go to the end, and column 0 shows the grid row index, which counts the
            // fixed rows too.
            grid->setRows(grid->rows() + 1);
            const int row = grid->rows() - 1;
            lw::ui::skipIndexError([&] { grid->setTextMatrix(row, 0, QString::number(row)); });
            WriteRowFromRecord(*grid, *rs, row, fieldOf);
        }
        rs->MoveFirst();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kGridLoadModule, QStringLiteral("LoadGridByRsEx"), QString(), QString::fromUtf8(e.what()));
    }
}

void RefreshGridRowByRs(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, int row)
{
    if (!grid || !rs)
        return;
    try {
        const std::vector<int> fieldOf = MatchColumnsToFields(*grid, *rs);
        if (rs->RecordCount() < 1)
            return;
        // Writes the record set's current record into `row` without moving it; columns of data
        // type 11 get the text passed through lwconv::leadingNumber and QString::number.
        for (int c = grid->fixedCols(); c < int(fieldOf.size()); ++c) {
            const int f = fieldOf[std::size_t(c)];
            if (f < 0)
                continue;
            const QString text = rs->Fields(f).Text();
            lw::ui::skipIndexError([&] {
                if (grid->colDataType(c) == 11)
                    grid->setTextMatrix(row, c, QString::number(lwconv::leadingNumber(text)));
                else
                    grid->setTextMatrix(row, c, text);
            });
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kGridLoadModule, QStringLiteral("RefreshGridRowByRs"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

void GridSetRowNoWidth(lw::ui::FlexGrid *grid)
{
    if (!grid || grid->cols() < 1)
        return;
    // The width grows by 125 per digit of the row count: 9 rows give 250, 1234 rows give 625.
    const int n = int(QString::number(grid->rows()).size());
    if (n > 0)
        grid->setColWidth(0, 250 + 125 * (n - 1));
}

int GridAddRow(lw::ui::FlexGrid *grid, bool after)
{
    if (!grid)
        return 0;
    if (grid->row() < 0)
        grid->setRow(0);
    int height = 0;
    // The new row copies the current row's height, except when the cursor is on row 0.
    lw::ui::skipIndexError([&] { height = grid->row() == 0 ? 0 : grid->rowHeight(grid->row()); });
    const int fixed = grid->fixedRows();
    int r;
    // With data rows present and the cursor on one, the row goes after it or in its place;
    // otherwise it goes first among the data rows.
    if (grid->rows() != fixed && grid->row() >= fixed) {
        r = after ? grid->row() + 1 : grid->row();
    } else {
        r = fixed;
        if (fixed < grid->rows() && grid->cols() > 1) {
            // A header-like first row in the info-background colour stays on top.
            const QVariant back = grid->cell(lw::ui::FlexCellProp::BackColor, fixed, 1, fixed, grid->cols() - 1);
            // When the first data row's back colour over columns 1 to the last equals
            // kInfoBackground, that row stays first and the new row goes below it.
            if (back.isValid() && quint32(back.toLongLong()) == kInfoBackground)
                r = fixed + 1;
        }
    }
    // An empty row is inserted at r, the cursor moves onto it, and r is returned.
    grid->addItem(QString(), r);
    grid->setRow(r);
    if (height != 0)
        lw::ui::skipIndexError([&] { grid->setRowHeight(r, height); });
    return r;
}

} // namespace mdlGridEx
