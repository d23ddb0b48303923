// The record editor's lines page: loading and storing the lines, the line arithmetic and totals, assets
// taken in by bar code, and the asset follow-ups of a saved record.
#include "records/editor/dlgInputEx.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSettings.h"
#include "fields/ControlItem.h"
#include "fields/mdlRptFieldKind.h"
#include "goods/mdlMtl.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/EditorLines.h"
#include "records/editor/RepairRules.h"
#include "records/editor/mdlRptRecords.h"
#include "records/mdlDocRecords.h"
#include "reports/mdlRptPlans.h"
#include "reports/mdlRptStats.h"
#include "users/mdlJxcLog.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcBuild.h"
#include "goods/clsMtl.h"
#include "records/editor/EditorCodes.h"
#include "core/mdlSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QSet>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

int linesCol(const lw::ui::FlexGrid *g, const char *key)
{
    return g->colIndex(QString::fromLatin1(key));
}

QString linesCell(const lw::ui::FlexGrid *g, int r, const char *key)
{
    const int c = linesCol(g, key);
    return c < 0 ? QString() : g->textMatrix(r, c);
}

void linesSetCell(lw::ui::FlexGrid *g, int r, const char *key, const QString &text)
{
    const int c = linesCol(g, key);
    if (c >= 0)
        g->setTextMatrix(r, c, text);
}

double linesSum(const lw::ui::FlexGrid *g, const char *key)
{
    const int c = linesCol(g, key);
    double sum = 0;
    if (c < 0)
        return 0;
    // The grid's own number of each cell: a stored number is read as it is (no text made and parsed again,
    // which was a fifth of opening a long record); a typed text by its leading number, as before.
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        sum += g->valueMatrix(r, c);
    return sum;
}

// The asset ids of the data rows (a cell that is no whole number names no asset).
QList<int> linesAssets(const lw::ui::FlexGrid *g)
{
    QList<int> ids;
    const int c = linesCol(g, "ObjID");
    if (c < 0)
        return ids;
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        const std::optional<int> id = lwconv::strictLong(g->textMatrix(r, c));
        if (id && *id > 0 && !ids.contains(*id))
            ids << *id;
    }
    return ids;
}

QString marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

QVariantList idValues(const QList<int> &ids)
{
    QVariantList v;
    for (int id : ids)
        v << id;
    return v;
}

} // namespace

void dlgInputEx::initLinesPage()
{
    pageBox = new QWidget(this);
    auto *v = new QVBoxLayout(pageBox);
    v->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    lblTXM = new QLabel(QStringLiteral("条码"), pageBox);
    lblTXM->setObjectName(QStringLiteral("lblTXM"));
    txtBarCode = new QLineEdit(pageBox);
    txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    txtBarCode->setPlaceholderText(QStringLiteral("扫描或输入条码，回车加入；\"条码,数量\""));
    // A row of flat buttons rather than a tool bar: the lines page opens with every record and needs no
    // overflow menu.
    tbrProp = new QWidget(pageBox);
    tbrProp->setObjectName(QStringLiteral("tbrProp"));
    auto *buttons = new QHBoxLayout(tbrProp);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    for (const auto &[caption, key] : {std::pair{"增加", "Add"}, {"引用", "Sel"}, {"删除", "Delete"}, {"导出", "Export"}, {"打印", "Print"}}) {
        auto *b = new QToolButton(tbrProp);
        b->setObjectName(QString::fromLatin1(key));
        b->setText(QString::fromUtf8(caption));
        b->setAutoRaise(true);
        buttons->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, k = QString::fromLatin1(key)] { ProcPropButton(k); });
    }
    bar->addWidget(tbrProp);
    bar->addWidget(lblTXM);
    bar->addWidget(txtBarCode, 1);
    v->addLayout(bar);
    grdPage = new lw::ui::FlexGrid(pageBox);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->setMinimumHeight(160);
    v->addWidget(grdPage, 1);
    connect(txtBarCode, &QLineEdit::returnPressed, this, [this] { InsertByBarCode(); });
    connect(grdPage, &lw::ui::FlexGrid::validateEdit, this, [this](int r, int c, bool *cancel) {
        const QString key = grdPage->colKey(c);
        if (key == QLatin1String("AmountEx")) {
            const std::optional<double> v = lwconv::strictDecimal(grdPage->editText());
            if (!v) {
                lw::MsgBox(QStringLiteral("数量必须是数字！"), lw::vbExclamation);
                *cancel = true;
                return;
            }
            grdPage->setEditText(lweditor::NumberText(*v));
            *cancel = !CheckLineAmount(r, *v);
            if (!*cancel && mlngGridType == 5106)
                *cancel = !StoreDisposalAmount(r, *v);
        }
    });
    connect(grdPage, &lw::ui::FlexGrid::afterEdit, this, [this](int r, int c) {
        const QString key = grdPage->colKey(c);
        if (GoodsLinesPage() && (key == QLatin1String("Amount") || key == QLatin1String("Price"))) {
            // A goods line's value follows its quantity and price; the goods object behind the row is
            // read back from the row so that a later save or total uses what the row shows.
            if (linesCol(grdPage, "SumP") >= 0 && linesCol(grdPage, "Price") >= 0)
                linesSetCell(grdPage, r, "SumP",
                             lweditor::NumberText(lwconv::leadingNumber(linesCell(grdPage, r, "Price"))
                                                  * lwconv::leadingNumber(linesCell(grdPage, r, "Amount"))));
            if (std::shared_ptr<clsMtl> line = grdPage->rowData(r).object<clsMtl>())
                mdlMtl::UpdateGridRowToMtl(*grdPage, r, *line);
        }
        if (linesCol(grdPage, "AmountEx") >= 0 && linesCol(grdPage, "Amount") >= 0 && linesCol(grdPage, "Price") >= 0)
            CalcEquipAmount(r);
        CalcGridTotal();
        mbModified = true;
    });
    initLinesEvents();
}

void dlgInputEx::LoadProp()
{
    mlngID = mAdoRs && !mAdoRs->IsEOF() ? int(lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("ID")))) : 0;
    if (mlngID < 1 || !grdPage)
        return;
    if (mstrTableSubView.isEmpty())
        mstrTableSubView = mstrTableSub;
    const std::shared_ptr<Quarrydb11> conn = db();
    std::shared_ptr<Recordset> rs;
    for (const QString &source : {mstrTableSubView, mstrTableSub}) {
        if (!SqlQuote::isPlainName(source) || !SqlQuote::isPlainName(mstrRelField))
            continue;
        rs = conn->OpenRsParams(QStringLiteral("Select * From %1 Where %2=?").arg(source, mstrRelField), {mlngID});
        if (rs)
            break;
    }
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadProp"), mstrTableSubView, conn->GetLastError());
        return;
    }
    mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
    FillLineAssetNames();
    CalcGridTotal();
}

void dlgInputEx::FillLineAssetNames()
{
    // Stored lines name their asset by id; its code and name are shown from the asset, or, for an asset no
    // longer in the asset table, from what the line stored of it.
    const int codeCol = linesCol(grdPage, "ObjCode"), nameCol = linesCol(grdPage, "ObjName");
    if (codeCol < 0 && nameCol < 0)
        return;
    const QList<int> assets = linesAssets(grdPage);
    QHash<int, QPair<QString, QString>> known;
    if (!assets.isEmpty()) {
        if (auto rs = db()->OpenRsParams(QStringLiteral("Select ID, Code, Name From EquipMent Where ID In (%1)").arg(marks(assets.size())),
                                         idValues(assets)))
            for (; !rs->IsEOF(); rs->MoveNext())
                known.insert(int(lwconv::leadingLongOrZero(rs->Fields(0).Text())), {rs->Fields(1).Text(), rs->Fields(2).Text()});
    }
    QHash<int, QPair<QString, QString>> stored;
    if (mlngID > 0 && SqlQuote::isPlainName(mstrTableSub) && SqlQuote::isPlainName(mstrRelField)) {
        // Only a lines table that keeps the asset's code and name answers; any other fails quietly.
        const auto rs = db()->OpenRsParams(QStringLiteral("Select ID, Code, Name From %1 Where %2=?").arg(mstrTableSub, mstrRelField), {mlngID});
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            stored.insert(int(lwconv::leadingLongOrZero(rs->Fields(0).Text())), {rs->Fields(1).Text(), rs->Fields(2).Text()});
    }
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
        const int asset = int(lwconv::leadingLongOrZero(linesCell(grdPage, r, "ObjID")));
        QPair<QString, QString> names = known.value(asset);
        if (!known.contains(asset))
            names = stored.value(int(lwconv::leadingLongOrZero(linesCell(grdPage, r, "ID"))));
        if (codeCol >= 0 && grdPage->textMatrix(r, codeCol).isEmpty())
            grdPage->setTextMatrix(r, codeCol, names.first);
        if (nameCol >= 0 && grdPage->textMatrix(r, nameCol).isEmpty())
            grdPage->setTextMatrix(r, nameCol, names.second);
    }
}

bool dlgInputEx::SaveProp(QString *why)
{
    if (!mAdoRs || mAdoRs->IsEOF())
        return true;
    mlngID = int(lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("ID"))));
    if (mlngID < 1 || !grdPage)
        return true;
    if (!SqlQuote::isPlainName(mstrTableSub) || !SqlQuote::isPlainName(mstrRelField)) {
        *why = QStringLiteral("明细表定义无效【%1】").arg(mstrTableSub);
        return false;
    }
    const std::shared_ptr<Quarrydb11> conn = db();
    if (!conn->ExecParams(QStringLiteral("Delete From %1 Where %2=?").arg(mstrTableSub, mstrRelField), {mlngID})) {
        *why = dbCause(*conn, QStringLiteral("SaveLines"), mstrTableSub);
        return false;
    }
    auto rs = conn->OpenRsParams(QStringLiteral("Select * From %1 Where %2=?").arg(mstrTableSub, mstrRelField), {mlngID});
    if (!rs) {
        *why = dbCause(*conn, QStringLiteral("SaveLines"), mstrTableSub);
        return false;
    }
    // Grid columns stored: those whose key names a column of the lines table. The asset's code and name,
    // shown as ObjCode and ObjName, go to the table's Code and Name where the grid has no such columns.
    QList<QPair<int, int>> stored; // grid column, field index
    auto fieldIndex = [&rs](const QString &name) {
        for (int f = 0; f < rs->FieldCount(); ++f)
            if (rs->Fields(f).Name().compare(name, Qt::CaseInsensitive) == 0)
                return f;
        return -1;
    };
    for (int c = grdPage->fixedCols(); c < grdPage->cols(); ++c) {
        const QString key = grdPage->colKey(c);
        int f = fieldIndex(key);
        if (f < 0 && (key.compare(QLatin1String("ObjCode"), Qt::CaseInsensitive) == 0 || key.compare(QLatin1String("ObjName"), Qt::CaseInsensitive) == 0)
            && grdPage->colIndex(key.mid(3)) < 0)
            f = fieldIndex(key.mid(3));
        if (f >= 0)
            stored.append({c, f});
    }
    const QList<int> assets = mlngGridType == 5106 ? linesAssets(grdPage) : QList<int>();
    // The ids of all lines at once: consecutive, reserved by the id source.
    const int count = grdPage->rows() - grdPage->fixedRows();
    qint64 nextId = count > 0 ? conn->NextId(mstrTableSub, QString(), count) : 0;
    if (count > 0 && nextId <= 0) {
        *why = dbCause(*conn, QStringLiteral("SaveLines"), mstrTableSub);
        return false;
    }
    // A goods line left as 增加 made it, naming no goods, holds nothing: it is not stored (its requisition
    // passes it over as well).
    const bool goodsPage = GoodsLinesPage();
    const auto namesNoGoods = [this](int r) {
        for (const char *key : {"CLCode", "CLName", "Code", "Name", "BarCode"})
            if (linesCol(grdPage, key) >= 0 && !linesCell(grdPage, r, key).trimmed().isEmpty())
                return false;
        return true;
    };
    // A goods line names its goods in the lines table's ObjID, Code and Name as well (a repair's parts are
    // read back and reported by them), whichever way it came into the grid: picked, scanned or typed. A
    // column the grid shows itself is stored as shown.
    const auto hiddenField = [&](const char *key) {
        return goodsPage && linesCol(grdPage, key) < 0 && linesCol(grdPage, "CLCode") >= 0 ? fieldIndex(QString::fromLatin1(key)) : -1;
    };
    const int goodsIdField = hiddenField("ObjID"), goodsCodeField = hiddenField("Code"), goodsNameField = hiddenField("Name");
    QHash<QString, qint64> goodsIds; // catalogue id by goods code, 0 when the catalogue has no such code
    const auto goodsId = [&](const QString &code, qint64 *id) {
        if (const auto it = goodsIds.constFind(code); it != goodsIds.constEnd()) {
            *id = it.value();
            return true;
        }
        const auto found = conn->OpenRsParams(QStringLiteral("Select ID From Pub_CJB Where Code=?"), {code});
        if (!found)
            return false;
        *id = found->IsEOF() ? 0 : lwconv::leadingLongOrZero(found->Fields(0).Text());
        goodsIds.insert(code, *id);
        return true;
    };
    try {
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
            if (goodsPage && namesNoGoods(r))
                continue;
            rs->AddNew();
            for (const auto &[c, f] : stored) {
                Field field = rs->Fields(f);
                const QString text = grdPage->textMatrix(r, c).trimmed();
                const QString where = QStringLiteral("第%1行【%2】").arg(r - grdPage->fixedRows() + 1).arg(grdPage->colKey(c));
                switch (mdlRpt::GetFieldKind(field.Type())) {
                case mdlRpt::kFieldKindNumeric: {
                    if (text.isEmpty()) {
                        field.SetValue(QVariant());
                        break;
                    }
                    const std::optional<double> n = lwconv::strictDecimal(text);
                    if (!n) {
                        *why = where + QStringLiteral("不是有效的数字：") + text;
                        rs->CancelUpdate();
                        return false;
                    }
                    field.SetValue(*n);
                    break;
                }
                case mdlRpt::kFieldKindDate: {
                    if (text.isEmpty()) {
                        field.SetValue(QVariant());
                        break;
                    }
                    const std::optional<QDateTime> d = lwconv::dateFromText(text);
                    if (!d) {
                        *why = where + QStringLiteral("不是有效的日期：") + text;
                        rs->CancelUpdate();
                        return false;
                    }
                    field.SetValue(*d);
                    break;
                }
                case mdlRpt::kFieldKindBoolean:
                    field.SetValue(mdlRpt::StrToBool(text));
                    break;
                default:
                    field.SetValue(text);
                    break;
                }
            }
            if (goodsIdField >= 0 || goodsCodeField >= 0 || goodsNameField >= 0) {
                const QString code = linesCell(grdPage, r, "CLCode").trimmed();
                if (goodsCodeField >= 0)
                    rs->Fields(goodsCodeField).SetValue(code);
                if (goodsNameField >= 0)
                    rs->Fields(goodsNameField).SetValue(linesCell(grdPage, r, "CLName").trimmed());
                qint64 id = 0;
                if (goodsIdField >= 0 && !code.isEmpty()) {
                    if (!goodsId(code, &id)) {
                        *why = dbCause(*conn, QStringLiteral("SaveLines"), code);
                        rs->CancelUpdate();
                        return false;
                    }
                    if (id > 0)
                        rs->Fields(goodsIdField).SetValue(id);
                }
            }
            if (rs->HasField(QStringLiteral("ID")))
                rs->Fields(QStringLiteral("ID")).SetValue(nextId++);
            rs->Fields(mstrRelField).SetValue(mlngID);
            rs->Update();
        }
    } catch (const DbError &e) {
        *why = e.text();
        return false;
    }
    // Disposal lines count in their assets' quantities: each asset once, after all lines.
    return mdlRpt::RecalcAssetQuantities(assets, 5106, why);
}

void dlgInputEx::DelProp()
{
    if (!grdPage || grdPage->rows() <= grdPage->fixedRows())
        return;
    QList<int> rows;
    for (int i = 0; i < grdPage->selectedRows(); ++i)
        if (grdPage->selectedRow(i) >= grdPage->fixedRows())
            rows << grdPage->selectedRow(i);
    if (rows.isEmpty() && grdPage->row() >= grdPage->fixedRows())
        rows << grdPage->row();
    if (rows.isEmpty()) {
        lw::MsgBox(QStringLiteral("没有选中行，无法删除!"), lw::vbExclamation);
        return;
    }
    if (lw::MsgBox(QStringLiteral("是否删除选中的 %1 行？保存后生效。").arg(rows.size()), lw::vbQuestion | lw::vbYesNo) == lw::vbYes) {
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int r : rows)
            grdPage->removeItem(r);
        mbModified = true;
    }
    CalcGridTotal();
}

bool dlgInputEx::CalcEquipAmount(int row)
{
    if (!grdPage || row < grdPage->fixedRows() || row >= grdPage->rows())
        return false;
    if (linesCol(grdPage, "AmountEx") < 0 || linesCol(grdPage, "Amount") < 0 || linesCol(grdPage, "Price") < 0) {
        mdlFile::SaveErrorLog(this, QStringLiteral("CalcEquipAmount"), QString::number(row), QStringLiteral("明细缺少数量或单价列"));
        return false;
    }
    const std::optional<double> e = lwconv::strictDecimal(linesCell(grdPage, row, "AmountEx"));
    if (!e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("CalcEquipAmount"), QString::number(row),
                              QStringLiteral("本次数量不是数字：") + linesCell(grdPage, row, "AmountEx"));
        return false;
    }
    const double a = lwconv::leadingNumber(linesCell(grdPage, row, "Amount"));
    const double p = lwconv::leadingNumber(linesCell(grdPage, row, "Price"));
    const lweditor::LineQuantities q = lweditor::ComputeLine(lweditor::MovementKind(mlngGridType), *e, a, p);
    linesSetCell(grdPage, row, "AmountDiff", lweditor::NumberText(q.diff));
    linesSetCell(grdPage, row, "Amount1", lweditor::NumberText(q.in));
    linesSetCell(grdPage, row, "Amount2", lweditor::NumberText(q.out));
    linesSetCell(grdPage, row, "SumP1", lweditor::NumberText(q.sumP1));
    linesSetCell(grdPage, row, "SumP2", lweditor::NumberText(q.sumP2));
    linesSetCell(grdPage, row, "SumP", lweditor::NumberText(q.sumP));
    linesSetCell(grdPage, row, "SumPrice", lweditor::NumberText(q.sumPrice));
    return true;
}

void dlgInputEx::CalcGridTotal()
{
    if (!grdPage)
        return;
    const bool was = mbEnableEvent;
    mbEnableEvent = false;
    const double sumP = linesSum(grdPage, "SumP"), amount = linesSum(grdPage, "Amount"), amountEx = linesSum(grdPage, "AmountEx"),
                 sumPrice = linesSum(grdPage, "SumPrice"), sumP1 = linesSum(grdPage, "SumP1"), sumP2 = linesSum(grdPage, "SumP2"),
                 bj = linesSum(grdPage, "BJMoney");
    setFieldText(QStringLiteral("TotalPrice"), lweditor::NumberText(sumP));
    setFieldText(QStringLiteral("TotalAmount"), lweditor::NumberText(amount));
    setFieldText(QStringLiteral("TotalPriceEx"), lweditor::NumberText(sumPrice));
    setFieldText(QStringLiteral("TotalAmountEx"), lweditor::NumberText(amountEx));
    setFieldText(QStringLiteral("TotalPriceBJ"), lweditor::NumberText(bj));
    for (const char *n : {"TotalPrice1", "TotalPrice2", "TotalPrice11", "TotalPrice12", "TotalPrice21", "TotalPrice22"})
        setFieldText(QString::fromLatin1(n), QString());
    if (lwfields::ControlItem *jf = field(QStringLiteral("JFFrom"))) {
        const QString f = jf->Text();
        const QString t = field(QStringLiteral("LYType")) ? field(QStringLiteral("LYType"))->Text() : QString();
        const bool supply = t == QStringLiteral("供应部队");
        if (f == QStringLiteral("上级调拨")) {
            setFieldText(QStringLiteral("TotalPrice1"), lweditor::NumberText(sumP));
            setFieldText(supply ? QStringLiteral("TotalPrice11") : QStringLiteral("TotalPrice12"), lweditor::NumberText(sumP));
        } else if (f == QStringLiteral("本级自筹")) {
            setFieldText(QStringLiteral("TotalPrice2"), lweditor::NumberText(sumP));
            setFieldText(supply ? QStringLiteral("TotalPrice21") : QStringLiteral("TotalPrice22"), lweditor::NumberText(sumP));
        }
    } else {
        setFieldText(QStringLiteral("TotalPrice1"), lweditor::NumberText(sumP1));
        setFieldText(QStringLiteral("TotalPrice2"), lweditor::NumberText(sumP2));
    }
    if (mlngGridType == 6051 && linesCol(grdPage, "SumP") >= 0) {
        double labour = sumP1, machine = sumP2;
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
            const double v = lwconv::leadingNumber(linesCell(grdPage, r, "SumP"));
            if (lwconv::strictNumber(linesCell(grdPage, r, "MtlType")) == std::optional<double>(1))
                labour += v;
            else
                machine += v;
        }
        setFieldText(QStringLiteral("WXRGF"), lweditor::NumberText(labour));
        setFieldText(QStringLiteral("WXJXF"), lweditor::NumberText(machine));
    }
    // A repair's spare parts are its materials; its cost is the labour and the materials together.
    if (mlngGridType == 6003 && field(QStringLiteral("WXJXF")) && linesCol(grdPage, "SumP") >= 0) {
        const double labour = field(QStringLiteral("WXRGF")) ? lwconv::leadingNumber(field(QStringLiteral("WXRGF"))->Text()) : 0;
        setFieldText(QStringLiteral("WXJXF"), lweditor::NumberText(sumP));
        setFieldText(QStringLiteral("TotalPrice"), lweditor::NumberText(labour + sumP));
    }
    mbEnableEvent = was;
}

bool dlgInputEx::InsertSBByRs(Recordset &rs, double &amount)
{
    if (!grdPage || rs.IsEOF())
        return false;
    const QString z = field(QStringLiteral("ZCIOType")) ? field(QStringLiteral("ZCIOType"))->Text() : QString();
    auto text = [&rs](const char *n) {
        const QString name = QString::fromLatin1(n);
        return rs.HasField(name) ? rs.Text(name) : QString();
    };
    auto number = [&text](const char *n) { return lwconv::leadingNumber(text(n)); };
    const QString code = text("Code");
    const int id = int(lwconv::leadingLongOrZero(text("ID")));
    // An asset is never listed twice: by its code where the layout shows it, else by its id.
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
        if (linesCol(grdPage, "Code") >= 0 ? linesCell(grdPage, r, "Code") == code
                                           : int(lwconv::leadingLongOrZero(linesCell(grdPage, r, "ObjID"))) == id)
            return false;
    }
    if (lweditor::MovesAssets(mlngGridType) && lwconv::leadingLongOrZero(text("DelFlag")) == 1) {
        lw::MsgBox(QStringLiteral("资产【%1 %2】已报废，不能再领用、借用、归还或调拨！").arg(code, text("Name")), lw::vbExclamation);
        return false;
    }
    if (mlngGridType == 4051 && text("UseState") == QStringLiteral("已报废")) {
        lw::MsgBox(QStringLiteral("该设备处于[%1]状态，不能做设备需求引用计划！").arg(text("UseState")), lw::vbExclamation);
        return false;
    }
    const int r = mdlGridEx::GridAddRow(grdPage, true);
    if (r < grdPage->fixedRows())
        return false;
    for (int c = grdPage->fixedCols(); c < grdPage->cols(); ++c) {
        const QString key = grdPage->colKey(c);
        static const QStringList skip{QStringLiteral("objid"), QStringLiteral("amountex"), QStringLiteral("memo"),
                                      QStringLiteral("iostate"), QStringLiteral("sumprice")};
        if (skip.contains(key.toLower()))
            continue;
        if (rs.HasField(key))
            grdPage->setTextMatrix(r, c, rs.Text(key));
        else if (key.startsWith(QStringLiteral("Obj"), Qt::CaseInsensitive) && rs.HasField(key.mid(3)))
            grdPage->setTextMatrix(r, c, rs.Text(key.mid(3))); // ObjCode, ObjName: the asset's own
    }
    if (mlngGridType == 5106) {
        const QString z2 = text("ZCIOType");
        double hb = 0;
        if (auto s = db()->OpenRsParams(QStringLiteral("Select Sum(AmountEx) From Equip_FS Where ObjID=?"), {id}); s && !s->IsEOF())
            hb = lwconv::leadingNumber(s->Fields(0).Text());
        if (z2 == QStringLiteral("入库"))
            amount = number("AmountOut") - hb - number("AmountCZ");
        else if (z2 == QStringLiteral("直接领用"))
            amount = number("AmountDJ") - hb - number("AmountCZ");
        linesSetCell(grdPage, r, "Amount", lweditor::NumberText(amount));
        linesSetCell(grdPage, r, "BillDate", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } else if (mlngGridType != 5036) {
        // The proposal is the asset's quantity still open for this kind of movement; it is not reduced a
        // second time by the row's registered quantity.
        amount = number("Amount");
        if (z == QStringLiteral("入库"))
            amount = number("Amount") - number("AmountIn");
        else if (z == QStringLiteral("直接领用"))
            amount = number("Amount") - number("AmountOut");
        else if (z == QStringLiteral("出库"))
            // A card registered whole and never moved through in or out records has no stock by those
            // records; an issue record takes the card's quantity out of the depot rather than nothing.
            amount = lweditor::IssueStock(mlngGridType, number("Amount"), number("AmountIn"), number("AmountOut"), number("AmountKC"));
    }
    linesSetCell(grdPage, r, "ObjID", QString::number(id));
    linesSetCell(grdPage, r, "AmountEx", lweditor::NumberText(amount));
    linesSetCell(grdPage, r, "AmountDiff", lweditor::NumberText(amount));
    linesSetCell(grdPage, r, "IOState", QStringLiteral("完好"));
    linesSetCell(grdPage, r, "OutDepartMent", text("NewDepartMent"));
    if (linesCol(grdPage, "AmountEx") >= 0 && linesCol(grdPage, "Amount") >= 0 && linesCol(grdPage, "Price") >= 0)
        CalcEquipAmount(r);
    CalcGridTotal();
    mbModified = true;
    return true;
}

QString dlgInputEx::KindQuantityWarning(int row, double v, bool *readFailed)
{
    *readFailed = false;
    const QString kind = field(QStringLiteral("ZCIOType")) ? field(QStringLiteral("ZCIOType"))->Text().trimmed() : QString();
    if (kind.isEmpty())
        return {};
    const int asset = int(lwconv::leadingLongOrZero(linesCell(grdPage, row, "ObjID")));
    // The asset's quantities as stored now (the line's own cells may not carry them).
    auto rs = db()->OpenRsParams(QStringLiteral("Select Amount, AmountIn, AmountOut, AmountKC From EquipMent Where ID=?"), {asset});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("CheckLineAmount"), QString::number(asset), db()->GetLastError());
        *readFailed = true;
        return {};
    }
    if (rs->IsEOF())
        return {};
    auto n = [&rs](const char *c) { return lwconv::leadingNumber(rs->Text(QString::fromLatin1(c))); };
    // The stock is what the line was proposed from, so a proposal is never refused.
    const double stock = lweditor::IssueStock(mlngGridType, n("Amount"), n("AmountIn"), n("AmountOut"), n("AmountKC"));
    return lweditor::CheckLineQuantity(kind, v, n("Amount"), n("AmountIn"), n("AmountOut"), stock);
}

bool dlgInputEx::CheckLineAmount(int row, double v)
{
    const int asset = int(lwconv::leadingLongOrZero(linesCell(grdPage, row, "ObjID")));
    bool readFailed = false;
    const QString kindWarning = KindQuantityWarning(row, v, &readFailed);
    if (readFailed)
        return false;
    if (!kindWarning.isEmpty()) {
        lw::MsgBox(kindWarning, lw::vbExclamation);
        return false;
    }
    if (mlngGridType != 5106)
        return true;
    // A disposal: what the asset still holds, from its stored movements, this line left out.
    const int lineId = int(lwconv::leadingLongOrZero(linesCell(grdPage, row, "ID")));
    mdlDoc::EquipAmounts a;
    if (!mdlDoc::CalcEquipSBAmount(asset, 5106, lineId, a)) {
        lw::MsgBox(QStringLiteral("无法读取该资产的数量，本次处置数量未接受，原因已记入错误日志。"), lw::vbExclamation);
        return false;
    }
    auto card = db()->OpenRsParams(QStringLiteral("Select ZCIOType, AmountDJ, Price From EquipMent Where ID=?"), {asset});
    if (!card) {
        mdlFile::SaveErrorLog(this, QStringLiteral("CheckLineAmount"), QString::number(asset), db()->GetLastError());
        lw::MsgBox(QStringLiteral("无法读取该资产的数量，本次处置数量未接受，原因已记入错误日志。"), lw::vbExclamation);
        return false;
    }
    if (card->IsEOF()) {
        lw::MsgBox(QStringLiteral("该资产已不存在（可能已被其他用户删除），不能处置！"), lw::vbExclamation);
        return false;
    }
    const QString warning = lweditor::CheckDisposalQuantity(card->Text(QStringLiteral("ZCIOType")), v, a.out,
                                                            lwconv::leadingNumber(card->Text(QStringLiteral("AmountDJ"))),
                                                            a.disposal, a.items);
    if (!warning.isEmpty()) {
        lw::MsgBox(warning, lw::vbExclamation);
        return false;
    }
    return true;
}

bool dlgInputEx::StoreDisposalAmount(int row, double v)
{
    // An accepted disposal of a stored line is written at once, and the asset's quantities follow it in the
    // same unit of work, so the card never counts a quantity its line does not hold.
    const int asset = int(lwconv::leadingLongOrZero(linesCell(grdPage, row, "ObjID")));
    const int lineId = int(lwconv::leadingLongOrZero(linesCell(grdPage, row, "ID")));
    linesSetCell(grdPage, row, "Amount", lweditor::NumberText(v));
    double price = 0;
    if (auto card = db()->OpenRsParams(QStringLiteral("Select Price From EquipMent Where ID=?"), {asset}); card && !card->IsEOF())
        price = lwconv::leadingNumber(card->Text(QStringLiteral("Price")));
    linesSetCell(grdPage, row, "SumP", lweditor::NumberText(price * v));
    linesSetCell(grdPage, row, "SumPrice", lweditor::NumberText(price * v));
    if (lineId <= 0 || !SqlQuote::isPlainName(mstrTableName))
        return true; // a line not stored yet is written with the record
    const std::shared_ptr<Quarrydb11> conn = db();
    DbTransaction tx(*conn);
    mdlDoc::EquipAmounts a;
    const bool ok = tx.ok()
                    && conn->ExecParams(QStringLiteral("Update %1 Set AmountEx=? Where ID=?").arg(mstrTableName), {v, lineId})
                    && mdlDoc::CalcEquipSBAmount(asset, 5106, 0, a) && tx.commit();
    if (!ok) {
        const QString why = conn->GetLastError();
        tx.rollback();
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_ValidateEdit"), QString::number(lineId), why);
        lw::MsgBox(QStringLiteral("处置数量未能写入，原因已记入错误日志。"), lw::vbExclamation);
        return false;
    }
    return true;
}

bool dlgInputEx::InsertSBBarCodeEx(const QString &barCode, double &amount, bool given, bool *lookupFailed)
{
    if (lookupFailed)
        *lookupFailed = false;
    if (!grdPage)
        return false;
    int row = -1;
    const int bc = linesCol(grdPage, "BarCode");
    for (int r = grdPage->fixedRows(); bc >= 0 && r < grdPage->rows(); ++r)
        if (grdPage->textMatrix(r, bc) == barCode)
            row = r;
    if (row < 0) {
        // The asset's code is taken as well as its bar code, so a typed code finds it too.
        const QString find = QStringLiteral("Select * From EquipMent Where BarCode=? Or Code=?");
        auto rs = db()->OpenRsParams(find, {barCode, barCode});
        // The server away a moment ago (a restart): tried once more on a new connection.
        if (!rs && db()->ReconnectAfterFailure())
            rs = db()->OpenRsParams(find, {barCode, barCode});
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("InsertSBBarCodeEx"), barCode, db()->GetLastError());
            if (lookupFailed)
                *lookupFailed = true;
            return true;
        }
        if (rs->IsEOF())
            return true; // no asset has that code: nothing to add, nothing to say
        // A listed asset found by code or id takes the new quantity.
        const int id = int(lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID"))));
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
            if (int(lwconv::leadingLongOrZero(linesCell(grdPage, r, "ObjID"))) == id)
                row = r;
        if (row < 0) {
            const double typed = amount;
            const int before = grdPage->rows();
            if (!InsertSBByRs(*rs, amount) || !given || grdPage->rows() <= before)
                return true;
            // "code,quantity": the typed quantity is this line's, checked as a typed cell is; a quantity the
            // asset cannot give leaves no line behind (the warning names the limit).
            row = grdPage->row();
            if (row < grdPage->fixedRows() || int(lwconv::leadingLongOrZero(linesCell(grdPage, row, "ObjID"))) != id)
                return true;
            if (!CheckLineAmount(row, typed)) {
                grdPage->removeItem(row);
                CalcGridTotal();
                return false;
            }
            amount = typed;
        }
    }
    if (!CheckLineAmount(row, amount))
        return false;
    linesSetCell(grdPage, row, "AmountEx", lweditor::NumberText(amount));
    if (linesCol(grdPage, "Amount") >= 0)
        amount -= lwconv::leadingNumber(linesCell(grdPage, row, "Amount"));
    linesSetCell(grdPage, row, "AmountDiff", lweditor::NumberText(amount));
    if (linesCol(grdPage, "AmountEx") >= 0 && linesCol(grdPage, "Amount") >= 0 && linesCol(grdPage, "Price") >= 0)
        CalcEquipAmount(row);
    CalcGridTotal();
    mbModified = true;
    return true;
}

bool dlgInputEx::InsertSBByBarCode()
{
    std::vector<lweditor::BarCodeEntry> entries;
    int bad = 0;
    const bool ok = lweditor::ParseBarCodeEntries(txtBarCode->text(), entries, &bad);
    bool refused = false;
    // An entry whose asset could not be looked up is never dropped: it stays in the box, and the user is
    // told which.
    QStringList failed;
    QStringList failedCodes;
    QString why;
    for (lweditor::BarCodeEntry &e : entries) {
        const QString entered = e.given ? e.code + QLatin1Char(',') + lweditor::NumberText(e.amount) : e.code;
        bool lookupFailed = false;
        refused = !InsertSBBarCodeEx(e.code, e.amount, e.given, &lookupFailed) || refused;
        if (!lookupFailed)
            continue;
        failed << entered;
        failedCodes << e.code;
        if (why.isEmpty())
            why = db()->LastError().userText();
    }
    if (!failed.isEmpty()) {
        txtBarCode->setText(failed.join(QStringLiteral("\r\n")));
        lw::MsgBox(QStringLiteral("条码【%1】的资产没有读到，没有加入明细：%2\n条码留在输入框中，请在连接恢复后按回车重新加入。")
                       .arg(failedCodes.join(QStringLiteral("、")), why.isEmpty() ? QStringLiteral("读取资产资料失败。") : why),
                   lw::vbExclamation);
        return false;
    }
    // A refused quantity was named in its warning; the box keeps the text for the user to correct.
    if (refused && ok)
        return false;
    if (!ok) {
        // The lines before stay taken in; the box keeps its text for the user to correct.
        mdlFile::SaveErrorLog(this, QStringLiteral("InsertSBByBarCode"), txtBarCode->text(), QStringLiteral("数量不是数字"));
        lw::MsgBox(QStringLiteral("条码第%1行的数量不是有效的数字，请修改后再回车！").arg(bad), lw::vbExclamation);
        return false;
    }
    txtBarCode->clear();
    return true;
}

// ---- follow-ups ------------------------------------------------------------------------------------

namespace {

const QString kRemovalQuestion =
    QStringLiteral("以下报废设备将从主设备表中删除，删除后可以在报废查询中查询这些报废的设备,是否从主设备表中移除这些设备？");


// The record types whose lines name the assets they act on.
bool namesAssetsInLines(int gridType)
{
    switch (gridType) {
    case 6022:
    case 6026:
    case 6027:
    case 6038:
    case 6053:
    case 6073:
    case 6074:
    case 6082:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<int> dlgInputEx::TouchedAssets() const
{
    QList<int> ids;
    if (mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0 && mlngID > 0)
        ids << mlngID;
    if (mstrTableGroup.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0 && mlngObjID > 0 && !ids.contains(mlngObjID))
        ids << mlngObjID;
    if (grdPage && namesAssetsInLines(mlngGridType))
        for (int id : linesAssets(grdPage))
            if (!ids.contains(id))
                ids << id;
    return ids;
}

bool dlgInputEx::execFollowUp(const QString &sql, const QVariantList &params, QString *why)
{
    if (db()->ExecParams(sql, params))
        return true;
    *why = dbCause(*db(), QStringLiteral("CalcProp"), sql);
    return false;
}

bool dlgInputEx::missingAssets(const QList<int> &assets, QStringList &missing, QString *why)
{
    missing.clear();
    if (assets.isEmpty())
        return true;
    auto rs = db()->OpenRsParams(QStringLiteral("Select ID From EquipMent Where ID In (%1)").arg(marks(assets.size())), idValues(assets));
    if (!rs) {
        *why = QStringLiteral("读取资产失败：") + dbCause(*db(), QStringLiteral("CalcProp"), QStringLiteral("EquipMent"));
        return false;
    }
    QSet<int> found;
    for (; !rs->IsEOF(); rs->MoveNext())
        found.insert(int(lwconv::leadingLongOrZero(rs->Fields(0).Text())));
    for (int id : assets)
        if (!found.contains(id))
            missing << QString::number(id);
    return true;
}

bool dlgInputEx::CheckAssetLines()
{
    if (!grdPage)
        return true;
    // An entry still open in a cell goes through the cell's checks first: taken, or refused with its
    // warning, and a refused quantity stops the save (the line does not silently keep its former one).
    if (grdPage->isEditing()) {
        const int r = grdPage->row(), c = grdPage->col();
        const QString pending = grdPage->editText().trimmed();
        grdPage->select(r, c);
        const std::optional<double> n = lwconv::strictDecimal(pending);
        if (grdPage->isEditing()
            || (grdPage->colKey(c) == QLatin1String("AmountEx") && !pending.isEmpty()
                && (!n || grdPage->textMatrix(r, c).trimmed() != lweditor::NumberText(*n))))
            return false;
    }
    if (!namesAssetsInLines(mlngGridType))
        return true;
    const bool quantities = linesCol(grdPage, "AmountEx") >= 0;
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
        const int n = r - grdPage->fixedRows() + 1;
        QString code = linesCell(grdPage, r, "ObjCode");
        if (code.isEmpty())
            code = linesCell(grdPage, r, "Code");
        QString name = linesCell(grdPage, r, "ObjName");
        if (name.isEmpty())
            name = linesCell(grdPage, r, "Name");
        const QString line = QStringLiteral("明细第%1行【%2】").arg(n).arg(QStringList{code, name}.join(QLatin1Char(' ')).trimmed());
        const std::optional<int> asset = lwconv::strictLong(linesCell(grdPage, r, "ObjID"));
        if (!asset || *asset <= 0) {
            lw::MsgBox(QStringLiteral("明细第%1行没有资产，不能保存：请删除该行，或用“引用”或条码加入资产！").arg(n), lw::vbExclamation);
            return false;
        }
        if (lweditor::MovesAssets(mlngGridType)) {
            // A card scrapped since it was put on the record (by this or another user) moves no more.
            auto card = db()->OpenRsParams(QStringLiteral("Select DelFlag From EquipMent Where ID=?"), {*asset});
            if (!card) {
                lw::MsgBox(QStringLiteral("%1的资产读取失败，不能保存：%2").arg(line, dbCause(*db(), QStringLiteral("ProcSave"), line)),
                           lw::vbExclamation);
                return false;
            }
            if (!card->IsEOF() && lwconv::leadingLongOrZero(card->Text(QStringLiteral("DelFlag"))) == 1) {
                lw::MsgBox(QStringLiteral("%1的资产已报废，不能再领用、借用、归还或调拨：请删除该行后再保存！").arg(line), lw::vbExclamation);
                return false;
            }
        }
        if (!quantities)
            continue;
        // A line of no quantity moves nothing: it is never stored, and never moves its card.
        const QString typed = linesCell(grdPage, r, "AmountEx").trimmed();
        const std::optional<double> v = lwconv::strictDecimal(typed);
        if (!v && !typed.isEmpty()) {
            lw::MsgBox(QStringLiteral("%1的数量不是有效的数字：%2，不能保存！").arg(line, typed), lw::vbExclamation);
            return false;
        }
        if (!v || *v <= 0) {
            lw::MsgBox(QStringLiteral("%1的数量为%2，不能保存：请填写本次数量，或删除该行！")
                           .arg(line, typed.isEmpty() ? QStringLiteral("空") : typed),
                       lw::vbExclamation);
            return false;
        }
        // A quantity the movement refuses (typed and refused, or the stock fell since) is not stored either.
        bool readFailed = false;
        const QString warning = KindQuantityWarning(r, *v, &readFailed);
        if (readFailed) {
            lw::MsgBox(QStringLiteral("%1的资产数量读取失败，不能保存，原因已记入错误日志。").arg(line), lw::vbExclamation);
            return false;
        }
        if (!warning.isEmpty()) {
            lw::MsgBox(QStringLiteral("%1%2，不能保存：请修改本次数量，或删除该行！").arg(line, warning), lw::vbExclamation);
            return false;
        }
    }
    return true;
}

bool dlgInputEx::PrepareFollowUps()
{
    m_scrapRemoval = -1;
    m_cardBefore.clear();
    if (!CheckAssetLines())
        return false;
    if (mlngGridType == 6074) {
        lwfields::ControlItem *del = field(QStringLiteral("DelFlag"));
        if (!del) {
            lw::MsgBox(QStringLiteral("报废单缺少【DelFlag】(从主设备表中移除)字段，无法报废资产，请检查记录类型 6074 的字段定义！"), lw::vbExclamation);
            return false;
        }
        if (!grdPage || linesAssets(grdPage).isEmpty()) {
            lw::MsgBox(QStringLiteral("报废单没有要报废的资产，请先引用资产再保存！"), lw::vbExclamation);
            return false;
        }
        const bool remove = del->chkBox() ? del->chkBox()->isChecked() : lwconv::leadingLongOrZero(del->Text()) != 0;
        // Asked before the save begins, so that no user answer is awaited while the unit of work holds
        // the account set.
        m_scrapRemoval = !remove ? 0 : lw::MsgBox(kRemovalQuestion, lw::vbQuestion | lw::vbOKCancel) == lw::vbOK ? 1 : 2;
    }
    if (mlngGridType == 6053 || mlngGridType == 6082) {
        // A transfer not started from a card names where its assets come from by its first asset.
        lwfields::ControlItem *from = field(QStringLiteral("OldDepartMent"));
        const QList<int> assets = grdPage ? linesAssets(grdPage) : QList<int>();
        if (from && from->Text().trimmed().isEmpty() && !assets.isEmpty()) {
            auto rs = db()->OpenRsParams(QStringLiteral("Select UseDepartMent From EquipMent Where ID=?"), {assets.first()});
            if (!rs) {
                lw::MsgBox(QStringLiteral("保存失败，读取资产卡片失败：%1").arg(dbCause(*db(), QStringLiteral("ProcSave"), QStringLiteral("EquipMent"))),
                           lw::vbExclamation);
                return false;
            }
            if (!rs->IsEOF())
                from->SetText(rs->Text(QStringLiteral("UseDepartMent")));
        }
    }
    if (mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0 && mlngOperType == 3 && mAdoRs && !mAdoRs->IsEOF()) {
        const int id = int(lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("ID"))));
        auto rs = id > 0 ? db()->OpenRsParams(QStringLiteral("Select UseDepartMent, DepartMent, BGMan, Address From EquipMent Where ID=?"), {id})
                         : nullptr;
        if (id > 0 && !rs) {
            // Without the card as it was, a move of it could not be recorded.
            lw::MsgBox(QStringLiteral("保存失败，读取资产卡片失败：%1").arg(dbCause(*db(), QStringLiteral("ProcSave"), QStringLiteral("EquipMent"))),
                           lw::vbExclamation);
            return false;
        }
        if (rs && !rs->IsEOF())
            m_cardBefore = {rs->Text(QStringLiteral("UseDepartMent")), rs->Text(QStringLiteral("DepartMent")),
                            rs->Text(QStringLiteral("BGMan")), rs->Text(QStringLiteral("Address"))};
    }
    return true;
}

void dlgInputEx::ShowFollowUpResults()
{
    if (auto generated = std::exchange(m_requisition, nullptr))
        mdlJxc::ShowGeneratedBill(*generated);
}

bool dlgInputEx::followUpCardChange(QString *why)
{
    // An edit of the card that moves it (department, keeper, place) leaves a change record behind, as a
    // change record would have moved it.
    if (m_cardBefore.size() != 4 || mlngID <= 0)
        return true;
    auto rs = db()->OpenRsParams(QStringLiteral("Select Code, Name, UseDepartMent, DepartMent, BGMan, Address From EquipMent Where ID=?"),
                                 {mlngID});
    if (!rs) {
        *why = QStringLiteral("读取资产卡片失败：") + dbCause(*db(), QStringLiteral("CalcProp"), QStringLiteral("EquipMent"));
        return false;
    }
    if (rs->IsEOF())
        return true;
    const QStringList now{rs->Text(QStringLiteral("UseDepartMent")), rs->Text(QStringLiteral("DepartMent")),
                          rs->Text(QStringLiteral("BGMan")), rs->Text(QStringLiteral("Address"))};
    if (now[0] == m_cardBefore[0] && now[2] == m_cardBefore[2] && now[3] == m_cardBefore[3])
        return true;
    const qint64 id = db()->NextId(QStringLiteral("Equip_ZCBG"));
    if (id <= 0) {
        *why = QStringLiteral("变动记录编号失败：") + dbCause(*db(), QStringLiteral("CalcProp"), QStringLiteral("Equip_ZCBG"));
        return false;
    }
    const QString code = lweditor::NextCode(db(), QStringLiteral("Equip_ZCBG"), QStringLiteral("Code"), QStringLiteral("BG"),
                                            QStringLiteral("yyyymm0000"), QDate::currentDate());
    return execFollowUp(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, Code, Name, BillMan, BillDate, LYType, AmountEx, "
                                       "OldUseDepartMent, OldDepartMent, UseDepartMent, DepartMent, BGMan, Address, Remark) "
                                       "Values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
                        {id, mlngID, code, rs->Text(QStringLiteral("Name")), gCurUserName, QDateTime::currentDateTime(),
                         QStringLiteral("资产变更"), m_cardBefore[0], m_cardBefore[1], now[0], now[1], now[2], now[3],
                         QStringLiteral("资产变更：%1/%2/%3 → %4/%5/%6")
                             .arg(m_cardBefore[0], m_cardBefore[2], m_cardBefore[3], now[0], now[2], now[3])},
                        why);
}

bool dlgInputEx::followUpIssue(const QList<int> &assets, QString *why)
{
    auto text = [this](const char *n) {
        lwfields::ControlItem *i = field(QString::fromLatin1(n));
        return i ? i->Text().trimmed() : QString();
    };
    if (!mdlRpt::RecalcAssetQuantities(assets, 0, why))
        return false;
    // An issue record is an issue whatever its kind box says when left empty: the returns of its assets
    // look for it by that kind.
    if (mlngID > 0 && SqlQuote::isPlainName(mstrTableName) && text("ZCIOType").isEmpty()
        && !execFollowUp(QStringLiteral("Update %1 Set ZCIOType=? Where ID=? And (ZCIOType Is Null Or ZCIOType='')").arg(mstrTableName),
                         {QStringLiteral("出库"), mlngID}, why))
        return false;
    if (assets.isEmpty())
        return true;
    // The issued assets leave the depot: they are at the project (or with the receiving department) and out,
    // as a return puts them back at the base. A state other than good order (repair, scrapping) stays.
    const QString project = text("ProjName");
    const QString place = project.isEmpty() ? text("DepartMent") : project;
    const QString in = marks(assets.size());
    QVariantList params{QStringLiteral("出库")};
    params << idValues(assets) << QStringLiteral("完好") << QStringLiteral("库存");
    if (!execFollowUp(QStringLiteral("Update EquipMent Set UseState=? Where ID In (%1) And (UseState Is Null Or UseState In ('', ?, ?))").arg(in),
                      params, why))
        return false;
    if (!project.isEmpty()) {
        QVariantList p{project};
        p << idValues(assets);
        if (!execFollowUp(QStringLiteral("Update EquipMent Set ProjName=? Where ID In (%1)").arg(in), p, why))
            return false;
    }
    if (!place.isEmpty()) {
        QVariantList p{place};
        p << idValues(assets);
        if (!execFollowUp(QStringLiteral("Update EquipMent Set Address=? Where ID In (%1)").arg(in), p, why))
            return false;
    }
    return true;
}

bool dlgInputEx::followUpReturn(const QList<int> &assets, QString *why)
{
    // Only an issued asset can come back: each must be on an issue record other than this one.
    if (!assets.isEmpty()) {
        QVariantList params{QStringLiteral("出库"), mlngID};
        params << idValues(assets);
        auto rs = db()->OpenRsParams(QStringLiteral("Select Distinct D.ObjID From Equip_IOD D Inner Join Equip_IOM M On M.ID=D.PID "
                                                    "Where M.ZCIOType=? And M.ID<>? And D.ObjID In (%1)")
                                         .arg(marks(assets.size())),
                                     params);
        if (!rs) {
            *why = QStringLiteral("读取出库记录失败：") + dbCause(*db(), QStringLiteral("CalcProp"), QStringLiteral("Equip_IOD"));
            return false;
        }
        QSet<int> issued;
        for (; !rs->IsEOF(); rs->MoveNext())
            issued.insert(int(lwconv::leadingLongOrZero(rs->Fields(0).Text())));
        QStringList never;
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
            const std::optional<int> asset = lwconv::strictLong(linesCell(grdPage, r, "ObjID"));
            if (asset && *asset > 0 && !issued.contains(*asset)) {
                const QString code = linesCell(grdPage, r, "Code");
                never << (code.isEmpty() ? QString::number(*asset) : code);
            }
        }
        if (!never.isEmpty()) {
            never.removeDuplicates();
            *why = QStringLiteral("以下资产没有出库记录，不能归还：%1").arg(never.join(QStringLiteral("、")));
            return false;
        }
    }
    if (!mdlRpt::RecalcAssetQuantities(assets, 0, why))
        return false;
    lwfields::ControlItem *kind = field(QStringLiteral("ZCIOType"));
    if (mlngID > 0 && SqlQuote::isPlainName(mstrTableName) && (!kind || kind->Text().trimmed().isEmpty())
        && !execFollowUp(QStringLiteral("Update %1 Set ZCIOType=? Where ID=? And (ZCIOType Is Null Or ZCIOType='')").arg(mstrTableName),
                         {QStringLiteral("归还"), mlngID}, why))
        return false;
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
        const std::optional<int> asset = lwconv::strictLong(linesCell(grdPage, r, "ObjID"));
        if (!asset || *asset <= 0)
            continue;
        // Back at the base, in the state the line gives; a line without a state keeps the asset's state
        // (an empty state would lose what the card knew).
        const QString state = linesCell(grdPage, r, "IOState");
        const bool ok = state.isEmpty()
                            ? execFollowUp(QStringLiteral("Update EquipMent Set ProjName=?, Address=? Where ID=?"),
                                           {QStringLiteral("基地"), QStringLiteral("基地"), *asset}, why)
                            : execFollowUp(QStringLiteral("Update EquipMent Set ProjName=?, Address=?, UseState=? Where ID=?"),
                                           {QStringLiteral("基地"), QStringLiteral("基地"), state, *asset}, why);
        if (!ok)
            return false;
    }
    return true;
}

bool dlgInputEx::followUpTransfer(const QList<int> &assets, QString *why)
{
    auto text = [this](const char *n) {
        lwfields::ControlItem *i = field(QString::fromLatin1(n));
        return i ? i->Text() : QString();
    };
    if (!field(QStringLiteral("DBState"))) {
        *why = QStringLiteral("调拨记录缺少【DBState】字段");
        return false;
    }
    if (assets.isEmpty())
        return true;
    const QString in = marks(assets.size());
    const QString department = text("NewDepartMent");
    const QString state = text("DBState");
    // A new transfer into the department an asset is already in moves nothing: refused, naming the assets.
    if ((mlngOperType == 2 || mlngOperType == 8) && !department.isEmpty()) {
        QVariantList params = idValues(assets);
        params << department;
        auto rs = db()->OpenRsParams(QStringLiteral("Select Code From EquipMent Where ID In (%1) And UseDepartMent=?").arg(in), params);
        if (!rs) {
            *why = QStringLiteral("读取资产失败：") + dbCause(*db(), QStringLiteral("CalcProp"), QStringLiteral("EquipMent"));
            return false;
        }
        QStringList same;
        for (; !rs->IsEOF(); rs->MoveNext())
            same << rs->Text(QStringLiteral("Code"));
        if (!same.isEmpty()) {
            *why = QStringLiteral("以下资产已在【%1】，不能调拨到同一部门：%2").arg(department, same.join(QStringLiteral("、")));
            return false;
        }
    }
    if (state == QStringLiteral("已完成")) {
        // The completed transfer hands the assets to the new keeper; a screen without a keeper field names
        // none, so the keeper of the old department no longer holds them.
        QStringList sets{QStringLiteral("BGMan=?")};
        QVariantList params{text("NewBGMan")};
        if (!department.isEmpty()) {
            sets << QStringLiteral("UseDepartMent=?");
            params << department;
        }
        if (lwfields::ControlItem *g = field(QStringLiteral("GroupID")); g && g->cmbBox() && g->cmbBox()->currentIndex() >= 0) {
            const int group = int(lwconv::leadingLongOrZero(g->cmbBox()->currentData().toString()));
            if (group >= 1) {
                sets << QStringLiteral("GroupID=?");
                params << group;
            }
        }
        params << idValues(assets);
        if (!execFollowUp(QStringLiteral("Update EquipMent Set %1 Where ID In (%2)").arg(sets.join(QLatin1Char(',')), in), params, why))
            return false;
    }
    QVariantList params{state};
    params << idValues(assets);
    return execFollowUp(QStringLiteral("Update EquipMent Set DBState=? Where ID In (%1)").arg(in), params, why);
}

bool dlgInputEx::followUpScrapping(QString *why)
{
    lwfields::ControlItem *del = field(QStringLiteral("DelFlag"));
    if (!del) {
        *why = QStringLiteral("报废记录缺少【DelFlag】字段");
        return false;
    }
    if (!grdPage || linesAssets(grdPage).isEmpty()) {
        *why = QStringLiteral("报废单没有要报废的资产");
        return false;
    }
    if (m_scrapRemoval < 0) {
        const bool remove = del->chkBox() ? del->chkBox()->isChecked() : lwconv::leadingLongOrZero(del->Text()) != 0;
        m_scrapRemoval = !remove ? 0 : lw::MsgBox(kRemovalQuestion, lw::vbQuestion | lw::vbOKCancel) == lw::vbOK ? 1 : 2;
    }
    // Cancel of the removal question: the record stays saved, the assets as they were.
    if (m_scrapRemoval == 2)
        return true;
    const bool removing = m_scrapRemoval == 1;
    const QDate today = QDate::currentDate();
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
        const std::optional<int> asset = lwconv::strictLong(linesCell(grdPage, r, "ObjID"));
        if (!asset || *asset <= 0)
            continue;
        QString state = linesCell(grdPage, r, "UseState");
        if (state == QStringLiteral("完好"))
            state = QStringLiteral("待报废");
        const QString reason = linesCell(grdPage, r, "DelReason");
        // The scrapping row of the asset, which the scrapping query reads and which alone keeps a removed
        // asset: a copy the browser's scrapping filed before the copies named their asset is taken over,
        // else the card is filed now, inside this save, before anything of it changes.
        if (!execFollowUp(QStringLiteral("Update Equip_BF Set ObjID=ID Where ID=? And ObjID Is Null"), {*asset}, why))
            return false;
        auto has = db()->OpenRsParams(QStringLiteral("Select Count(*) From Equip_BF Where ObjID=?"), {*asset});
        if (!has) {
            *why = dbCause(*db(), QStringLiteral("CalcProp"), QStringLiteral("Equip_BF"));
            return false;
        }
        if (lwconv::leadingNumber(has->Fields(0).Text()) <= 0 && !mdlDoc::FileScrappedCopy(*asset)) {
            *why = QStringLiteral("资产【%1】的报废备份未能保存，原因已记入错误日志").arg(linesCell(grdPage, r, "Code"));
            return false;
        }
        if (!execFollowUp(QStringLiteral("Update EquipMent Set DelReason=?, UseState=?, DelDate=? Where ID=?"), {reason, state, today, *asset}, why)
            || !execFollowUp(QStringLiteral("Update Equip_BF Set DelReason=?, UseState=?, DelDate=? Where ObjID=?"),
                             {reason, state, today, *asset}, why))
            return false;
        if (removing) {
            if (!execFollowUp(QStringLiteral("Delete From EquipMent Where ID=?"), {*asset}, why))
                return false;
            mdlJxc::AddLogInfoEx(linesCell(grdPage, r, "Code"), QStringLiteral("报废设备"), QStringLiteral("报废"), true);
        }
    }
    return true;
}

bool dlgInputEx::followUpRequisition(QString *why)
{
    // Spare parts taken for an own repair leave the parts store through a requisition; a repair by an
    // outside firm (WXCorpType checked) takes none.
    lwfields::ControlItem *outside = field(QStringLiteral("WXCorpType"));
    const int byFirm = !outside ? 0 : outside->chkBox() ? (outside->chkBox()->isChecked() ? 1 : 0) : int(lwconv::leadingLongOrZero(outside->Text()));
    if (byFirm != 0 || !grdPage || grdPage->rows() <= grdPage->fixedRows())
        return true;
    QList<mdlJxc::BillLine> lines;
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
        const std::shared_ptr<clsMtl> line = grdPage->rowData(r).object<clsMtl>();
        if (!line || line->EditFlag != 0)
            continue;
        lines << lweditor::RepairRequisitionLine(*line);
    }
    if (lines.isEmpty())
        return true;
    QString code;
    if (lwfields::ControlItem *c = field(QStringLiteral("BillCode")))
        code = c->Text();
    if (code.isEmpty() && mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF() && mAdoRs->HasField(QStringLiteral("BillCode")))
        code = mAdoRs->Text(QStringLiteral("BillCode"));
    if (code.isEmpty())
        if (lwfields::ControlItem *c = field(QStringLiteral("Code")))
            code = c->Text();
    clsOrder source;
    source.SetOrderType(6003);
    source.Code = code;
    source.OutCK = QStringLiteral("配件仓库");
    source.InCK = source.OutCK; // the requisition takes the parts out of the store the repair draws on
    source.BillDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    auto generated = std::make_shared<mdlJxc::GeneratedBill>();
    mdlJxc::BillError error;
    if (!mdlJxc::GenerateRelOrder(source, 51, lines, source.BillDate, *generated, &error)) {
        *why = QStringLiteral("生成领料出库单失败：") + error.text;
        return false;
    }
    m_requisition = generated;
    return true;
}

bool dlgInputEx::CalcProp(QString *why)
{
    auto text = [this](const char *n) {
        lwfields::ControlItem *i = field(QString::fromLatin1(n));
        return i ? i->Text() : QString();
    };
    const QList<int> assets = grdPage ? linesAssets(grdPage) : QList<int>();
    // An asset card: its quantity in hand and its amount follow the registered quantity (less what was
    // changed, disposed of or split off), as every movement of the asset recomputes them; an edit that
    // moved it is recorded.
    if (mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0 && mlngID > 0
        && (!followUpCardChange(why) || !mdlRpt::RecalcAssetQuantities({mlngID}, 0, why)))
        return false;
    // A line naming an asset that another user deleted meanwhile stops the save: the record would speak
    // of an asset that is no longer there.
    if (namesAssetsInLines(mlngGridType)) {
        QStringList missing;
        if (!missingAssets(assets, missing, why))
            return false;
        if (!missing.isEmpty()) {
            *why = QStringLiteral("明细中的资产已不存在（可能已被其他用户删除），资产ID：%1").arg(missing.join(QStringLiteral("、")));
            return false;
        }
    }
    switch (mlngGridType) {
    case 6003: {
        // The asset under repair: in good order it becomes "being repaired or inspected"; any other state
        // of the record puts it back in good order.
        const QString state = text("WXState");
        // A date that does not read as one stops the save with its text (an empty end date is a repair
        // still going on).
        for (const auto &[name, caption] : {std::pair{"WXDate", "开始日期"}, std::pair{"WXEndDate", "完成日期"}}) {
            const QString typed = text(name).trimmed();
            if (!typed.isEmpty() && !lwconv::dateFromText(typed)) {
                *why = QStringLiteral("%1无效：%2").arg(QString::fromUtf8(caption), typed);
                return false;
            }
        }
        // Repair days of the asset in the months the repair started and ended.
        if (mlngObjID > 0) {
            const auto started = lwconv::dateFromText(text("WXDate"));
            const auto ended = lwconv::dateFromText(text("WXEndDate"));
            if (started && !mdlRpt::CalcEquipTJ(QStringLiteral("WHDays"), mlngObjID, started->date().year(), started->date().month(), 0, why))
                return false;
            if (started && ended && ended->date().month() != started->date().month()
                && !mdlRpt::CalcEquipTJ(QStringLiteral("WHDays"), mlngObjID, ended->date().year(), ended->date().month(), 0, why))
                return false;
        }
        // The plan this record carried out moves on from the day the work ended (not before it ended).
        if (mlngRelID != 0) {
            if (const auto ended = lwconv::dateFromText(text("WXEndDate")))
                if (!mdlRpt::UpdatJHAllByID(QStringLiteral("Equip_WXJH"), *ended, mlngRelID, why))
                    return false;
        }
        if (mlngObjID > 0) {
            if (!mdlRpt::UpdateEquipMentState(state, mlngObjID, why)
                || !execFollowUp(QStringLiteral("Update EquipMent Set WXState=? Where ID=?"), {state, mlngObjID}, why))
                return false;
            // Running records of the end day marked with the routine maintenance of this record.
            if (const auto ended = lwconv::dateFromText(text("WXEndDate"))) {
                QString bill = text("BillCode");
                if (!field(QStringLiteral("BillCode")) && mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF() && mAdoRs->HasField(QStringLiteral("BillCode")))
                    bill = mAdoRs->Text(QStringLiteral("BillCode"));
                if (!mdlRpt::UpdateEquipYXBY(0, mlngObjID, bill, text("BYType"), ended->date(), why))
                    return false;
            }
        }
        return followUpRequisition(why);
    }
    case 6021:
    case 6025:
        return mdlRpt::UndateJHState(mstrTableName, mlngID, why);
    case 6022: {
        const QString state = text("JYState");
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
            const int asset = int(lwconv::leadingLongOrZero(linesCell(grdPage, r, "ObjID")));
            if (asset <= 0)
                continue;
            if (!mdlRpt::UpdateEquipMentState(state, asset, why))
                return false;
            const int plan = int(lwconv::leadingLongOrZero(linesCell(grdPage, r, "RelID")));
            if (plan != 0) {
                const auto on = lwconv::dateFromText(text("JYDate"));
                if (!on) {
                    *why = QStringLiteral("检验日期无效：") + text("JYDate");
                    return false;
                }
                if (!mdlRpt::UpdatJHAllByID(QStringLiteral("Equip_JYJH"), *on, plan, why))
                    return false;
            }
            if (!execFollowUp(QStringLiteral("Update EquipMent Set JYZSCode=?, JYState=?, JYResult=? Where ID=?"),
                              {linesCell(grdPage, r, "ZSCode"), state, linesCell(grdPage, r, "JYResult"), asset}, why))
                return false;
            if (plan != 0 && !mdlRpt::UpdateEquipMentJYDate(asset, plan, why))
                return false;
        }
        return true;
    }
    case 6027:
    case 6038:
        return followUpIssue(assets, why);
    case 6073:
        return followUpReturn(assets, why);
    case 6026: {
        const auto begin = lwconv::dateFromText(text("SYBeginDate"));
        if (!begin) {
            *why = QStringLiteral("使用开始日期无效：") + text("SYBeginDate");
            return false;
        }
        for (int asset : assets)
            if (!mdlRpt::CalcEquipTJ(QStringLiteral("SYDays"), asset, begin->date().year(), begin->date().month(), 0, why))
                return false;
        return true;
    }
    case 6060: {
        const auto on = lwconv::dateFromText(text("DateL"));
        if (!on) {
            *why = QStringLiteral("运行日期无效：") + text("DateL");
            return false;
        }
        // The month's running hours and days in use, then the day's routine maintenance (一保/二保) marked on
        // the day's running records from the asset's repair record of that day.
        return mlngObjID <= 0
               || (mdlRpt::CalcEquipTJ(QStringLiteral("yzhours"), mlngObjID, on->date().year(), on->date().month(), 0, why)
                   && mdlRpt::CalcEquipTJ(QStringLiteral("xclydays"), mlngObjID, on->date().year(), on->date().month(), 0, why)
                   && mdlRpt::UpdateEquipYXBY(1, mlngObjID, QString(), QString(), on->date(), why));
    }
    case 6053:
    case 6082:
        return followUpTransfer(assets, why);
    case 6074:
        return followUpScrapping(why);
    default:
        return true;
    }
}
