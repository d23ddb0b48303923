/*
 * Builds the bill-editor test environment on top of BillEnv and supplies free helpers that drive a
 * dlgOrder the way a user would. The constructor first lets BillEnv open the account set. It then
 * replaces the store's OrderList rows with those of the build's shipped configuration and, except
 * on the demo source, seeds goods, two partners and a workshop department. The helpers reach the
 * editor only through its header ControlItems and its line FlexGrid, and they mark it changed
 * after edits so a later save treats the input as user work.
 */
#include "BillEditorEnv.h"

#include "TempDataDir.h"

#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountDb.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace lwtest {

namespace {

// The bill types as the product ships them (the store's environment keeps only its own rows).
void bedRestoreOrderList()
{
    // The shipped configuration is opened from a copy in a temporary directory, never in place.
    // The dir object is declared first so it stays in scope until after CloseDb.
    TempDataDir dir;
    const QString path = dir.copyFromBuildData(QStringLiteral("kvcfg.sys"), QStringLiteral("shipped.sys"));
    Quarrydb11 shipped;
    shipped.SetDbType(0);
    shipped.SetDataSource(path);
    // If the copy cannot be opened or read, the store's OrderList is left as it was, because the
    // delete below only runs once a recordset is in hand.
    if (!shipped.OpenDb())
        return;
    auto rs = shipped.OpenRs(QStringLiteral("Select * From OrderList"));
    if (!rs)
        return;
    // Every existing row is removed before the copy, so the table ends up holding exactly the
    // shipped rows, with no clash with ids the store already had.
    gDbSys->ExecSql(QStringLiteral("Delete From OrderList"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList names, marks;
        QVariantList values;
        // Column names and values come per row from the recordset itself, so the insert follows
        // whatever columns the shipped table has. Values are bound with one ? each; for example, a
        // row of fields a, b and c gives Insert Into OrderList (a,b,c) Values (?,?,?).
        for (int i = 0; i < rs->FieldCount(); ++i) {
            names << rs->Fields(i).Name();
            marks << QStringLiteral("?");
            values << rs->Fields(i).Value();
        }
        gDbSys->ExecParams(QStringLiteral("Insert Into OrderList (") + names.join(QLatin1Char(',')) + QStringLiteral(") Values (")
                               + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                           values);
    }
    shipped.CloseDb();
}

} // namespace

BillEditorEnv::BillEditorEnv(Engine engine, Source source) : BillEnv(engine, source)
{
    // When BillEnv could not set up the account set, nothing is restored or seeded, and ok() stays
    // the caller's signal.
    if (!ok())
        return;
    // The shipped bill types are restored on every source, the demo set included, before the early
    // return below.
    bedRestoreOrderList();
    if (source == Source::Demo)
        return;
    addGoods(QStringLiteral("G1"), 10);
    addGoods(QStringLiteral("G2"), 20);
    addPartner(true, QStringLiteral("V1"), QStringLiteral("供应商甲"));
    addPartner(false, QStringLiteral("C1"), QStringLiteral("客户乙"));
    // The workshop the requisitions go to: a department of the list, below the tree's root.
    exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Name) Values (901, 1, '车间')"));
}

std::unique_ptr<dlgOrder> BillEditorEnv::open(int typeId)
{
    auto d = std::make_unique<dlgOrder>();
    // Init gets no bill object and zeros. LoadForm only runs once Init succeeded, and its own
    // result is not checked.
    if (!d->Init(nullptr, typeId, 0, 0, QString()))
        return nullptr;
    d->LoadForm();
    return d;
}

bool bedSetHeader(dlgOrder &d, const QString &field, const QString &text)
{
    if (!d.CtrlItems())
        return false;
    lwfields::ControlItem *c = d.CtrlItems()->GetItem(field);
    if (!c)
        return false;
    // The editor is marked changed before the text is set, so it counts as edited even when
    // SetText reports false.
    d.SetChanged(true);
    return c->SetText(text);
}

QString bedHeader(dlgOrder &d, const QString &field)
{
    lwfields::ControlItem *c = d.CtrlItems() ? d.CtrlItems()->GetItem(field) : nullptr;
    // A missing field yields a marker text rather than an empty string, so a test comparing
    // against an expected value cannot pass on an absent field.
    return c ? c->Text() : QStringLiteral("<no field>");
}

void bedAddLine(dlgOrder &d, const QList<QPair<QString, QString>> &cells)
{
    lw::ui::FlexGrid &g = *d.grdPage();
    g.addItem(QString());
    // The new row is appended at the bottom, so its index is rows()-1 whatever the number of fixed
    // rows.
    const int r = g.rows() - 1;
    // Cell by cell, as the grid reports a user's edits.
    for (const auto &c : cells) {
        const int col = g.colIndex(c.first);
        // Column keys the grid lacks are skipped silently. UpdateAllMtl runs after each cell, so a
        // later cell such as the price sees the line already recalculated for the amount.
        if (col >= 0) {
            g.setTextMatrix(r, col, c.second);
            d.UpdateAllMtl(r, c.first);
        }
    }
    d.SetChanged(true);
}

QString bedCell(dlgOrder &d, int line, const QString &key)
{
    lw::ui::FlexGrid &g = *d.grdPage();
    const int col = g.colIndex(key);
    const int r = g.fixedRows() + line;
    if (col < 0 || r >= g.rows())
        return QStringLiteral("<none>");
    return g.textMatrix(r, col);
}

int bedLineCount(dlgOrder &d)
{
    return d.grdPage()->rows() - d.grdPage()->fixedRows();
}

} // namespace lwtest
