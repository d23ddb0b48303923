// The numbers of a bill before it is saved: every number field of the header and of the lines must be a
// number its column stores. A text the number reader would silently cut ("1/0" read as 1) or a value no
// column holds (1e308, whose sum shows as "Infinity") stops the save with the field and the text named,
// instead of reaching the store as 0 or failing there after the user was told it was saved.
#include "bills/editor/dlgOrder.h"

#include "bills/BillNumbers.h"
#include "bills/clsOrder.h"
#include "bills/BillStore.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowSet.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QHash>

#include <algorithm>

namespace {

// The number columns of a table by lower-case name: true for whole-number columns.
QHash<QString, bool> numberColumns(const QString &table)
{
    QHash<QString, bool> out;
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || table.isEmpty())
        return out;
    const auto rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=2"));
    if (!rs)
        return out;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const Field f = rs->Fields(i);
        using namespace lwdb::AdoType;
        const int t = f.Type();
        if (t == SmallInt || t == Integer || t == TinyInt || t == UnsignedTinyInt || t == BigInt)
            out.insert(f.Name().toLower(), true);
        else if (t == Single || t == Double || t == Currency || t == Decimal || t == Numeric)
            out.insert(f.Name().toLower(), false);
    }
    return out;
}

double limitOf(bool whole)
{
    return whole ? mdlJxc::kBillWholeLimit : mdlJxc::kBillNumberLimit;
}

} // namespace

bool dlgOrder::checkBillNumbers(const clsOrder &order)
{
    // The lines first: the header's totals are made from them and would be refused in their place.
    if (m_grdPage && m_type.ChildGridType != 0 && !m_type.TablePropName.isEmpty()) {
        lw::ui::FlexGrid &g = *m_grdPage;
        const QHash<QString, bool> columns = numberColumns(m_type.TablePropName);
        const int codeCol = g.colIndex(u"CLCode");
        const int nameCol = g.colIndex(u"CLName");
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            const auto line = g.rowData(r).object<clsMtl>();
            // A goods line with neither code nor name is dropped by the save.
            if (m_type.PropType == mdlBillEditor::PropGoods && !line
                && (codeCol < 0 || g.textMatrix(r, codeCol).trimmed().isEmpty())
                && (nameCol < 0 || g.textMatrix(r, nameCol).trimmed().isEmpty()))
                continue;
            const QString where = QStringLiteral("第%1行的").arg(r - g.fixedRows() + 1);
            // What the user types (the quantity, the price) is named before the values made from it; on a
            // stock count the user types the counted quantity, and the quantity is the difference made from it.
            QList<int> order;
            for (int c = g.fixedCols(); c < g.cols(); ++c)
                order.append(c);
            std::stable_sort(order.begin(), order.end(), [&g](int a, int b) {
                const auto rank = [&g](int c) {
                    const QString key = g.colKey(c).toLower();
                    return key == QLatin1String("pdamount") ? 0
                        : key == QLatin1String("amount")    ? 1
                        : key == QLatin1String("price")     ? 2
                                                            : 3;
                };
                return rank(a) < rank(b);
            });
            for (const int c : order) {
                const QString key = g.colKey(c).toLower();
                const auto column = columns.constFind(key);
                if (key.isEmpty() || column == columns.cend())
                    continue;
                const QString caption = g.fixedRows() > 0 && !g.textMatrix(0, c).trimmed().isEmpty()
                    ? g.textMatrix(0, c).trimmed()
                    : g.colKey(c);
                const QString text = g.textMatrix(r, c);
                const bool held = key == QLatin1String("amount") || key == QLatin1String("price")
                    || key == QLatin1String("sump");
                QString why;
                if (line && held) {
                    // The line object is what the save stores for these (its cell is the object's value as typed).
                    const double value = key == QLatin1String("amount") ? line->Amount()
                        : key == QLatin1String("price")                 ? line->Price()
                                                                        : line->SumP();
                    why = mdlJxc::BillValueRefusal(where, caption, value, text.trimmed());
                } else {
                    why = mdlJxc::BillNumberRefusal(where, caption, text, limitOf(*column));
                }
                if (!why.isEmpty()) {
                    lw::MsgBox(why, lw::vbExclamation);
                    g.setRow(r);
                    g.setCol(c);
                    return false;
                }
            }
        }
    }
    // The header: every box bound to a number column.
    if (lwfields::ControlItems *panel = mCtrlItems.get()) {
        const QHash<QString, bool> columns = numberColumns(m_type.TableName);
        for (int i = 1; i <= panel->Count(); ++i) {
            lwfields::ControlItem *item = panel->Item(i);
            if (!item || item->ControlType != lwfields::kKindText || item->FieldName.isEmpty())
                continue;
            const auto column = columns.constFind(item->FieldName.toLower());
            if (column == columns.cend())
                continue;
            const QString why = mdlJxc::BillNumberRefusal(QString(), HeaderCaption(item->FieldName), item->Text(),
                                                          limitOf(*column));
            if (!why.isEmpty()) {
                lw::MsgBox(why, lw::vbExclamation);
                item->SetFocus();
                return false;
            }
        }
    }
    // The header's own figures, whatever the lines summed to.
    const struct {
        const char16_t *caption;
        double value;
    } totals[] = {{u"金额合计", order.TotalSumHK}, {u"应收金额", order.TotalPrice}, {u"实收金额", order.RealSFMoney}};
    for (const auto &t : totals) {
        const QString why = mdlJxc::BillValueRefusal(QString(), QString::fromUtf16(t.caption), t.value,
                                                     QString::number(t.value, 'g', 17));
        if (!why.isEmpty()) {
            lw::MsgBox(why, lw::vbExclamation);
            return false;
        }
    }
    return true;
}
