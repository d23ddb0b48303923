/*
 * Keeps display colours in gColorFore and gColorBack, indexed by a colour item's ID plus one.
 * InitGridColorDispFromDB fills them from the colour table and registry, and LoadColorGrid shows
 * them in a settings grid. PickCellColor changes a row's colours in the grid, and SaveColorGrid
 * writes the grid to the table in one transaction before updating the arrays. ResetColorGrid takes
 * the INI defaults. Colours pack red in the low byte.
 */
#include "core/mdlColor.h"

#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "core/SystemConv.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSettings.h"

#include <QGuiApplication>
#include <QPalette>

#include <stdexcept>
#include <vector>

qint32 gColorFore[kColorItems] = {};
qint32 gColorBack[kColorItems] = {};

namespace mdlColor {

namespace {

// The top bit set marks a system colour; colorToQColor maps its low byte 0x05 to the palette's
// Base colour.
constexpr quint32 kColorWindowColor = 0x80000005u;

QString colorFieldText(Recordset &rs, const char *name)
{
    const QString n = QLatin1String(name);
    return rs.HasField(n) ? rs.Fields(n).Text() : QString();
}

// A colour of the system (BGR, or a system colour with the top bit set) as the dialog shows it.
QColor colorToQColor(quint32 value)
{
    // A system colour comes from the application palette by its low byte; any index other than
    // 0x05, 0x08 or 0x0F gives the Window colour.
    if (value & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (value & 0xFFu) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0F: return pal.color(QPalette::Button);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

qint32 colorFromQColor(const QColor &c)
{
    // Packs the other way, so a colour picked in the dialog is never stored as a system colour.
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

} // namespace

void LoadColorGrid(lw::ui::FlexGrid *grid)
{
    if (!grid)
        return;
    // Rows below the header are dropped first, so loading twice does not double the list; with no
    // colour object or no account database the grid stays empty.
    grid->setRows(grid->fixedRows());
    if (gSoftParmColorObjID == 0 || !gDbAdo)
        return;
    try {
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From ") + gSoftParmTableColor
                                       + QStringLiteral(" Where ObjID=") + QString::number(gSoftParmColorObjID)
                                       + QStringLiteral(" Order By OrderNo"));
        if (!rs)
            return;
        while (!rs->IsEOF()) {
            grid->addItem(QString());
            const int r = grid->rows() - 1;
            const int id = lwconv::leadingLong(colorFieldText(*rs, "ID"));
            grid->setRowData(r, lw::ui::FlexRowData::fromNumber(id));
            grid->setRowOutlineLevel(r, lwconv::leadingLong(colorFieldText(*rs, "RowOutlineLevel")));
            grid->setTextMatrix(r, 1, colorFieldText(*rs, "Name1"));
            grid->setTextMatrix(r, 2, colorFieldText(*rs, "Name"));
            // ID -1 uses slot 0. An ID outside the arrays throws after its row was added, leaving
            // that row without colours and the later rows unread.
            const int k = id + 1;
            if (k < 0 || k >= kColorItems)
                throw std::out_of_range("colour item " + std::to_string(id) + " outside -1 to 20");
            const uint fore = uint(gColorFore[k]);
            const uint back = uint(gColorBack[k]);
            // Columns 1 and 2 are drawn in the item's colours; columns 3 and 4 are swatches
            // showing the fore and back colour as their background.
            grid->setCell(lw::ui::FlexCellProp::ForeColor, r, 1, r, 2, fore);
            grid->setCell(lw::ui::FlexCellProp::BackColor, r, 1, r, 2, back);
            grid->setCell(lw::ui::FlexCellProp::BackColor, r, 3, fore);
            grid->setCell(lw::ui::FlexCellProp::BackColor, r, 4, back);
            rs->MoveNext();
        }
    } catch (const std::exception &e) {
        QString description = QString::fromUtf8(e.what());
        if (const auto *dbe = dynamic_cast<const DbError *>(&e))
            description = dbe->text();
        mdlFile::SaveErrorLog(QStringLiteral("mdlColor"), QStringLiteral("InitSetting"), QStringLiteral("ndParent"),
                              description);
    }
    // Every row is an outline node, so the levels show as a tree that folds.
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        grid->setIsSubtotal(r, true);
}

bool SaveColorGrid(lw::ui::FlexGrid *grid)
{
    if (!grid)
        return false;
    struct ColorRow {
        int id;
        qint32 fore;
        qint32 back;
    };
    std::vector<ColorRow> rows;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        try {
            // The ID is the row's number rounded half to even, and the colours are read from
            // column 1, where LoadColorGrid and PickCellColor put them.
            rows.push_back({lwconv::roundHalfEven(grid->rowData(r).number()),
                            qint32(grid->cell(lw::ui::FlexCellProp::ForeColor, r, 1).toUInt()),
                            qint32(grid->cell(lw::ui::FlexCellProp::BackColor, r, 1).toUInt())});
        } catch (const std::exception &e) {
            // a row that cannot be read is passed over
            mdlFile::SaveErrorLog(QStringLiteral("mdlColor"), QStringLiteral("SaveColorGrid"),
                                  QStringLiteral("行 %1").arg(r), QString::fromUtf8(e.what()));
        }
    }
    // All rows or none: a half-saved table would not match the arrays the program goes on with.
    if (gDbAdo && !rows.empty()) {
        DbTransaction tx(*gDbAdo);
        bool ok = tx.ok();
        for (const ColorRow &row : rows) {
            // The first failed update ends the loop and ok stays false, so there is no commit.
            if (!ok)
                break;
            ok = gDbAdo->ExecSql(QStringLiteral("Update ") + gSoftParmTableColor + QStringLiteral(" Set ForeColor =")
                                 + QString::number(row.fore) + QStringLiteral(", BackColor =") + QString::number(row.back)
                                 + QStringLiteral(" Where ID=") + QString::number(row.id) + QStringLiteral(" And ObjID=")
                                 + QString::number(gSoftParmColorObjID));
        }
        if (ok)
            ok = tx.commit();
        // On failure the arrays keep their old values and the caller gets false.
        if (!ok) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlColor"), QStringLiteral("SaveColorGrid"), gSoftParmTableColor,
                                  gDbAdo->GetLastError());
            return false;
        }
    }
    // Also reached with no account database, when the arrays change in memory alone; IDs outside
    // the arrays are passed over.
    for (const ColorRow &row : rows) {
        if (row.id + 1 >= 0 && row.id + 1 < kColorItems) {
            gColorFore[row.id + 1] = row.fore;
            gColorBack[row.id + 1] = row.back;
        }
    }
    // The grid's own background is kept as ObjBackColor9, which InitGridColorDispFromDB reads into
    // slot 10.
    mdlReg::SetRegSetting(QStringLiteral("ObjBackColor9"), qint64(qint32(grid->backColor())));
    return true;
}

void ResetColorGrid(lw::ui::FlexGrid *grid)
{
    // Defaults come from the INI section Color, with 0 passed to ReadStringEx as the default.
    const qint32 fore = lwconv::roundHalfEven(
        lwconv::leadingNumber(lwconv::fieldText(gIniFile.ReadStringEx(QStringLiteral("Color"), QStringLiteral("ForeColor"), 0))));
    const qint32 back = lwconv::roundHalfEven(
        lwconv::leadingNumber(lwconv::fieldText(gIniFile.ReadStringEx(QStringLiteral("Color"), QStringLiteral("BackColor"), 0))));
    // Only slots 1 to 11 (IDs 0 to 10) are reset; the others keep their values.
    for (int i = 1; i <= 11; ++i) {
        gColorFore[i] = fore;
        gColorBack[i] = back;
    }
    if (!grid)
        return;
    grid->setBackColor(kColorWindowColor);
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        try {
            // Only the fore colour of columns 1 and 2 goes back to 0; back colours and the swatch
            // columns stay as they were.
            grid->setCell(lw::ui::FlexCellProp::ForeColor, r, 1, r, 2, uint(0));
        } catch (const std::exception &e) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlColor"), QStringLiteral("ResetColorGrid"),
                                  QStringLiteral("行 %1").arg(r), QString::fromUtf8(e.what()));
        }
    }
}

void PickCellColor(lw::ui::FlexGrid *grid, int row, int col, qint32 &colour)
{
    if (!grid)
        return;
    try {
        // Clicking the ForeColor column changes the fore colour; any other column changes the back
        // colour.
        const bool fore = col == grid->colIndex(u"ForeColor");
        // The dialog starts from the clicked cell's background, the swatch that shows the current
        // colour.
        const quint32 start = grid->cell(lw::ui::FlexCellProp::BackColor, row, col).toUInt();
        const std::optional<QColor> chosen =
            lw::GetColor(fore ? QStringLiteral("字体颜色") : QStringLiteral("背景颜色"), colorToQColor(start));
        if (!chosen)
            return;
        const qint32 c = colorFromQColor(*chosen);
        colour = c;
        // The name columns and the clicked swatch take the new colour; the table and the arrays
        // are not touched here.
        grid->setCell(fore ? lw::ui::FlexCellProp::ForeColor : lw::ui::FlexCellProp::BackColor, row, 1, row, 2, uint(c));
        grid->setCell(lw::ui::FlexCellProp::BackColor, row, col, uint(c));
    } catch (const std::exception &e) {
        // a cell outside the grid: nothing to colour
        mdlFile::SaveErrorLog(QStringLiteral("mdlColor"), QStringLiteral("PickCellColor"),
                              QStringLiteral("%1,%2").arg(row).arg(col), QString::fromUtf8(e.what()));
    }
}

qint32 ColorFromText(const QString &text)
{
    const QString t = text.trimmed();
    // Hex text may start with 0x or &H and end with &; e.g. "&H8000000F&" gives the bits
    // 0x8000000F, a negative qint32. Hex that does not parse gives 0.
    QString hex;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = t.mid(2);
    else if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        hex = t.mid(2);
    if (!hex.isEmpty()) {
        if (hex.endsWith(QLatin1Char('&')))
            hex.chop(1);
        bool ok = false;
        const quint32 v = hex.toUInt(&ok, 16);
        return ok ? qint32(v) : 0;
    }
    const double d = lwconv::leadingNumber(t);
    // Decimals from 2^31 to 2^32 - 1 keep their bits, e.g. 2147483653 gives 0x80000005; others
    // round half to even, so 2.5 gives 2.
    if (d > 2147483647.0 && d <= 4294967295.0)
        return qint32(quint32(d));
    return lwconv::roundHalfEven(d);
}

} // namespace mdlColor

namespace mdlJxc {

void InitGridColorDispFromDB()
{
    try {
        if (gSoftParmColorObjID != 0 && gDbAdo) {
            const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From ") + gSoftParmTableColor
                                           + QStringLiteral(" Where ObjID=") + QString::number(gSoftParmColorObjID)
                                           + QStringLiteral(" Order By OrderNo"));
            while (rs && !rs->IsEOF()) {
                // An ID outside -1 to 20 throws, which ends the loop and skips the ObjBackColor9
                // read below.
                const int id = lwconv::leadingLong(mdlColor::colorFieldText(*rs, "ID"));
                if (id < -1 || id > 20)
                    throw std::out_of_range("colour item " + std::to_string(id) + " outside -1 to 20");
                gColorFore[id + 1] = mdlColor::ColorFromText(mdlColor::colorFieldText(*rs, "ForeColor"));
                gColorBack[id + 1] = mdlColor::ColorFromText(mdlColor::colorFieldText(*rs, "BackColor"));
                rs->MoveNext();
            }
        }
        // Unless an exception came first, slot 10 (ID 9) is taken from the registry value
        // ObjBackColor9, or the window colour when none is saved, overriding the table row.
        gColorBack[10] = mdlColor::ColorFromText(
            lwconv::fieldText(mdlReg::GetRegSetting(QStringLiteral("ObjBackColor9"), qint64(qint32(mdlColor::kColorWindowColor)))));
    } catch (const std::exception &e) {
        QString description = QString::fromUtf8(e.what());
        if (const auto *dbe = dynamic_cast<const DbError *>(&e))
            description = dbe->text();
        mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), QStringLiteral("InitGridColorDispFromDB"), QString(),
                              description);
    }
}

} // namespace mdlJxc
