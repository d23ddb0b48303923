/*
 * Adds run-time columns to laid-out FlexGrid grids and colours their rows from database code
 * lists. Size columns come from SizesOfGroup with keys of the form id + "K". specialIsSizeCol
 * later recognises them by their header or by the size id stored in row 0's cell data, so
 * GridUpdateSizeColList can hide one group's columns and show another's on the same grid. Approval
 * columns are appended and moved to position 1. Row colouring reads the colour column keys of a
 * grid type, then looks each cell's text up in a per-code-list dictionary that GetDicColorKey
 * keeps in a process-wide cache until DropColorDicCache removes it.
 */
#include "grid/mdlGridSpecialCols.h"

#include "core/mdlAccountDb.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QHash>

#include <exception>

namespace mdlGridEx {

namespace {

// Source name passed with every error log entry these functions write.
const QString kSpecialSource = QStringLiteral("mdlGridEx");
const QString kSizeHeader = QStringLiteral("尺码");

// The function-local static builds the cache on first use; entries are shared const dictionaries
// keyed by code-list code, with no locking.
QHash<QString, std::shared_ptr<const CalcParmDic>> &specialColorCache()
{
    static QHash<QString, std::shared_ptr<const CalcParmDic>> cache;
    return cache;
}

// "12K" -> 12; 0 when the key is not a size key.
int specialSizeIdOfKey(const QString &key)
{
    // There must be at least one character before the trailing K, and toInt must accept it: "AK"
    // gives 0, and so does "0K", which therefore also reads as no size key.
    if (key.size() < 2 || !key.endsWith(QLatin1Char('K')))
        return 0;
    bool ok = false;
    const int id = key.left(key.size() - 1).toInt(&ok);
    return ok ? id : 0;
}

// A size column: its header says so, or (a totals grid has no header texts) its key is a size key whose
// row-0 data holds that size id.
bool specialIsSizeCol(const lw::ui::FlexGrid &g, int c)
{
    // A grid without rows has no row 0 to read header text or data from.
    if (g.rows() < 1)
        return false;
    if (g.textMatrix(0, c).startsWith(kSizeHeader))
        return true;
    // Example: key "12K" with row-0 data 12 counts; the same key with row-0 data 7 does not, so a
    // column whose key merely ends in K is not taken for a size column.
    const int id = specialSizeIdOfKey(g.colKey(c));
    return id != 0 && g.cell(lw::ui::FlexCellProp::Data, 0, c).toInt() == id;
}

// Header text in every fixed row, or in row 0 when the grid has none.
void specialSetHeader(lw::ui::FlexGrid &g, int c, const QString &text)
{
    // With three fixed rows the text goes into rows 0 to 2; with none it still goes into row 0.
    const int last = g.fixedRows() > 0 ? g.fixedRows() - 1 : 0;
    if (g.rows() < 1)
        return;
    for (int r = 0; r <= last && r < g.rows(); ++r)
        g.setTextMatrix(r, c, text);
}

// Widens the grid by one column at the far right and returns its index; callers move it afterwards
// where needed.
int specialAppendCol(lw::ui::FlexGrid &g, const QString &key)
{
    g.setCols(g.cols() + 1);
    const int c = g.cols() - 1;
    g.setColKey(c, key);
    g.setColAlignment(c, 4);
    return c;
}

// Converts the exception message from UTF-8 for the error log.
QString specialErrorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// Reads the group's sizes through gDbAdo; without a connection the list is simply empty, and a
// failed open or a thrown error is logged with the SQL while the sizes read so far are returned.
QList<clsCalcParm> SizesOfGroup(int sizeGroupId)
{
    QList<clsCalcParm> sizes;
    if (!gDbAdo)
        return sizes;
    const QString sql = QStringLiteral("Select FZ_Size.ID, FZ_Size.Code, FZ_Size.Name From FZ_SizeRel Inner Join "
                                       "FZ_Size On FZ_SizeRel.ID = FZ_Size.ID Where FZ_SizeRel.ObjID=? "
                                       "Order By FZ_Size.OrderNo, FZ_Size.ID");
    try {
        const std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, {sizeGroupId});
        if (!rs) {
            mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("SizesOfGroup"), sql, gDbAdo->GetLastError());
            return sizes;
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            clsCalcParm p;
            // The "K" suffix makes the key readable by specialSizeIdOfKey, so id 12 becomes column
            // key "12K".
            p.Key = rs->Text(QStringLiteral("ID")) + QLatin1Char('K');
            p.Code = rs->Text(QStringLiteral("Code"));
            p.name = rs->Text(QStringLiteral("Name"));
            sizes.append(p);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("SizesOfGroup"), sql, specialErrorText(e));
    }
    return sizes;
}

void GridUpdateSizeColList(int sizeGroupId, lw::ui::FlexGrid *grid, bool totalsGrid)
{
    // gDicSizeGroup keys put the K first, unlike column keys: group 5 is looked up as "K5".
    if (!grid || !gDicSizeGroup.Exists(QLatin1Char('K') + QString::number(sizeGroupId)))
        return;
    const QList<clsCalcParm> sizes = SizesOfGroup(sizeGroupId);
    try {
        // Redraw stays off until the guard is destroyed at the end of the try block, also when an
        // exception leaves it.
        lw::ui::FlexRedrawGuard guard(*grid);
        // First every size column of any group is hidden; the loop below re-shows or adds those of
        // this group.
        for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
            if (specialIsSizeCol(*grid, c))
                grid->setColHidden(c, true);
        }
        // Without a "SizeEx" column the sizes go after the layout's columns.
        int p = grid->colIndex(u"SizeEx");
        if (p < 0)
            p = grid->cols();
        // Walking the sizes backwards while each new column is moved to the same position p leaves
        // them in group order: with S, M, L and SizeEx at 10, L goes to 10, then M to 10 pushing L
        // to 11, then S, giving S, M, L, SizeEx.
        for (auto it = sizes.crbegin(); it != sizes.crend(); ++it) {
            const int existing = grid->colIndex(it->Key);
            // A column the grid already has is only shown again and keeps its place; a match at
            // index 0 is not used.
            if (existing >= 1) {
                grid->setColHidden(existing, false);
                continue;
            }
            const int c = specialAppendCol(*grid, it->Key);
            // Width grows with the name length, e.g. a two-character name gives 400.
            grid->setColWidth(c, int(it->name.size()) * 200);
            if (grid->rows() > 0)
                grid->setCell(lw::ui::FlexCellProp::Data, 0, c, specialSizeIdOfKey(it->Key));
            if (!totalsGrid)
                specialSetHeader(*grid, c, kSizeHeader + QLatin1Char('\r') + it->name);
            // Without SizeEx, p equals the first appended column's index, so that one stays put
            // and each later one moves before it.
            if (p < c)
                grid->setColPosition(c, p);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("GridUpdateSizeColList"),
                              QString::number(sizeGroupId), specialErrorText(e));
    }
}

void GridShowPermGroupNames(lw::ui::FlexGrid *grid, const QString &mainTable, Quarrydb11 *db)
{
    // Only the user list is handled; the table name is compared without regard to case.
    if (!grid || !db || mainTable.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) != 0)
        return;
    const int c = grid->colIndex(u"PermID");
    if (c < 0)
        return;
    try {
        // Reads from the database passed in, not from gDbAdo.
        std::shared_ptr<Recordset> rs = db->OpenRs(QStringLiteral("Select ID, Name From Sys_PermGroup Order By ID"));
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), QStringLiteral("GridShowPermGroupNames"), mainTable,
                                  db->GetLastError());
            return;
        }
        // "#number;label" entries: the cell holds the number and shows the label.
        QString list = QStringLiteral("#0;");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QString name = rs->Text(QStringLiteral("Name"));
            // '|' separates list entries, so a name's own bars become the full-width bar U+FF5C:
            // group 2 named "A|B" adds "|#2;A｜B".
            name.replace(QLatin1Char('|'), QChar(0xFF5C));
            // The ID text is reduced to its leading integer, 0 when it has none.
            list += QStringLiteral("|#%1;%2").arg(lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")))).arg(name);
        }
        grid->setColComboList(c, list);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), QStringLiteral("GridShowPermGroupNames"), mainTable,
                              QString::fromUtf8(e.what()));
    }
}

void GridAddAuthCols(lw::ui::FlexGrid *grid, int authState)
{
    if (!grid)
        return;
    // dataType and merge go straight to setColDataType and setMergeCol.
    struct AuthCol {
        const char16_t *key;
        const char16_t *header;
        int dataType;
        bool merge;
    };
    static const AuthCol approve[] = {
        {u"@AuthNote", u"审核\r建议", 8, true},
        {u"@AuthNoPass", u"审核\r未通过", 11, false},
        {u"@AuthPass", u"审核\r通过", 11, true},
    };
    static const AuthCol submit = {u"@AuthSubmit", u"是否提交审核", 11, true};
    static const AuthCol lock = {u"@IsLock", u"锁定", 11, true};
    QList<AuthCol> cols;
    // State 1 gets the three approval columns, every other state the submit column; the lock
    // column is added in both cases.
    if (authState == 1)
        cols << approve[0] << approve[1] << approve[2];
    else
        cols << submit;
    cols << lock;
    try {
        lw::ui::FlexRedrawGuard guard(*grid);
        for (const AuthCol &a : cols) {
            const int c = specialAppendCol(*grid, QString::fromUtf16(a.key));
            specialSetHeader(*grid, c, QString::fromUtf16(a.header));
            grid->setColDataType(c, a.dataType);
            if (a.merge)
                grid->setMergeCol(c, true);
            // Compares key pointers, and only the static lock entry holds this one.
            if (a.key == lock.key) {
                // The lock column stays in the grid, narrow and hidden.
                grid->setColWidth(c, 1);
                grid->setColHidden(c, true);
            }
            // Each column is moved to position 1 as it is added, so every later one lands before
            // the earlier ones and the final order is the reverse of cols.
            grid->setColPosition(c, 1);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("GridAddAuthCols"), QString::number(authState),
                              specialErrorText(e));
    }
}

void GridSetAuthColHidden(lw::ui::FlexGrid *grid, bool hidden)
{
    // Only a column found at index 1 or above is changed.
    const int c = grid->colIndex(u"@AuthSubmit");
    if (c > 0)
        grid->setColHidden(c, hidden);
}

void GridSetColor(lw::ui::FlexGrid *grid, int gridType)
{
    // Layout rows come from gDbSys; the code lists behind them are read through gDbAdo by
    // GetDicColorKey.
    if (!grid || !gDbSys)
        return;
    const QString sql = QStringLiteral("Select Key From GridDisp Where GridType=? And FlagC>0");
    // All keys are read before the grid is touched, so a read failure returns with the grid
    // unchanged.
    QStringList keys;
    try {
        const std::shared_ptr<Recordset> rs = gDbSys->OpenRsParams(sql, {gridType});
        if (!rs) {
            mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("GridSetColor"), sql + QLatin1Char(' ') +
                                  QString::number(gridType), gDbSys->GetLastError());
            return;
        }
        for (; !rs->IsEOF(); rs->MoveNext())
            keys << rs->Text(QStringLiteral("Key"));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("GridSetColor"), QString::number(gridType),
                              specialErrorText(e));
        return;
    }
    try {
        lw::ui::FlexRedrawGuard guard(*grid);
        for (const QString &key : keys) {
            const int c = grid->colIndex(key);
            if (c < 0)
                continue; // a colour column the layout no longer shows: the others still apply
            const std::shared_ptr<const CalcParmDic> d = GetDicColorKey(key);
            if (!d)
                continue;
            // An empty dictionary, or a grid with no non-fixed columns, leaves nothing to colour.
            if (d->Count() == 0 || grid->cols() <= grid->fixedCols())
                continue;
            // A matching row is coloured across all non-fixed columns; when several colour columns
            // match one row, the later key in keys wins.
            for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
                // Cell text plus "K" matches the dictionary keys, e.g. text "Urgent" looks up
                // "UrgentK".
                const clsCalcParm *entry = d->Item(grid->textMatrix(r, c) + QLatin1Char('K'));
                if (entry)
                    grid->setCell(lw::ui::FlexCellProp::BackColor, r, grid->fixedCols(), r, grid->cols() - 1,
                                  quint32(qint64(entry->Value)));
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("GridSetColor"), QString::number(gridType),
                              specialErrorText(e));
    }
}

std::shared_ptr<const CalcParmDic> GetDicColorKey(const QString &code)
{
    auto &cache = specialColorCache();
    // A cached dictionary, an empty one included, is returned without touching the database.
    if (const auto it = cache.constFind(code); it != cache.constEnd())
        return *it;
    if (!gDbAdo)
        return nullptr;
    const QString sql = QStringLiteral("SELECT Pub_TypeDetail.Name, Pub_TypeDetail.BackColor FROM Pub_TypeDetail "
                                       "INNER JOIN Pub_TypeList ON Pub_TypeDetail.ObjID = Pub_TypeList.ID "
                                       "Where Pub_TypeList.Code =? Order By Pub_TypeDetail.OrderNo");
    try {
        const std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, {code});
        if (!rs) {
            mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("GetDicColorKey"), sql + QLatin1Char(' ') + code,
                                  gDbAdo->GetLastError());
            // Failures are not cached, so a later call queries again.
            return nullptr;
        }
        auto dic = std::make_shared<CalcParmDic>();
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const double colour = lwconv::leadingNumber(rs->Text(QStringLiteral("BackColor")));
            if (colour == 0)
                continue; // no colour: pure black is never applied
            clsCalcParm p;
            p.Key = rs->Text(QStringLiteral("Name")) + QLatin1Char('K');
            p.Value = colour;
            dic->Add(p.Key, p); // the first of two equal names wins
        }
        // Cached only after every row has been read.
        cache.insert(code, dic);
        return dic;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSpecialSource, QStringLiteral("GetDicColorKey"), code, specialErrorText(e));
        return nullptr;
    }
}

void DropColorDicCache(const QString &code)
{
    // An empty code clears every cached dictionary.
    if (code.isEmpty())
        specialColorCache().clear();
    else
        specialColorCache().remove(code);
}

} // namespace mdlGridEx
