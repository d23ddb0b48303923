/*
 * Applies what the user types into a line cell to the line object and tells the grid whether to
 * keep, refuse or stop the edit. Every number is read by one reader that handles full-width text
 * and decimal commas, and a number column refuses text it cannot read. ApplyGoodsCell dispatches
 * on the column key to clsMtl setters, which recompute the dependent values, and asks through
 * ctx.confirm before over-executing an order or changing to a unit without a rate. The fee and
 * settle checks give a verdict and a message instead of touching a line. VoucherOtherSide and
 * GroupAgio are small lookups for voucher sides and group discounts.
 */
#include "bills/lines/LineRules.h"

#include "core/SystemConv.h"
#include "goods/clsMtl.h"

#include <QRegularExpression>

#include <cmath>

namespace mdlBillLines {

namespace {

// A number typed into a cell, read as every number field of a form reads one (lwconv::typedDecimal: full-width
// digits and separators as a Chinese input method gives them, thousands separators in place); an empty cell is
// 0. A quantity typed with a decimal comma ("1,5", "12,25") reads the comma as a decimal point; a comma before
// exactly three digits ("1,500") stays a thousands separator. nullopt for a text that is no number as typed
// ("1/0", "3kg"): the cell refuses it rather than keep the part it could read.
std::optional<double> lineRulesNumber(const QString &text)
{
    // Full-width text is folded to half width before the comma test, so full-width digits and
    // commas match it.
    const QString t = lwconv::halfWidth(text).trimmed();
    if (t.isEmpty())
        return 0.0;
    // "1,5" reads 1.5, "12,25" reads 12.25 and "1,5000" reads 1.5; "1,500" does not match and goes
    // to typedDecimal as 1500.
    static const QRegularExpression comma(QStringLiteral(R"(^(-?\d+),(\d{1,2}|\d{4,})$)"));
    if (const QRegularExpressionMatch m = comma.match(t); m.hasMatch())
        return lwconv::strictNumber(m.captured(1) + QLatin1Char('.') + m.captured(2));
    return lwconv::typedDecimal(t);
}

// The keys of the goods cells that hold a number.
bool lineRulesNumberKey(const QString &key)
{
    static const QStringList keys = {
        QStringLiteral("Amount"),    QStringLiteral("UBAmount"), QStringLiteral("UAmount1"),
        QStringLiteral("UAmount2"),  QStringLiteral("PDAmount"), QStringLiteral("OriginPrice"),
        QStringLiteral("CostPrice"), QStringLiteral("UPrice1"),  QStringLiteral("UPrice2"),
        QStringLiteral("CJPrice"),   QStringLiteral("Price"),    QStringLiteral("Agio"),
        QStringLiteral("Cess"),      QStringLiteral("SumP"),     QStringLiteral("JF"),
        QStringLiteral("UseDate"),   QStringLiteral("CusVal1"),  QStringLiteral("CusVal2"),
        QStringLiteral("CusVal3"),   QStringLiteral("JS"),       QStringLiteral("PriceNew"),
    };
    return keys.contains(key);
}

QString lineRulesNumberText(double v)
{
    // Both 0 and -0 print as "0".
    if (v == 0)
        return QStringLiteral("0");
    // 15 significant digits hide binary noise: 0.1+0.2 prints "0.3".
    return QString::number(v, 'g', 15);
}

bool lineRulesKeyIn(const QString &key, std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

} // namespace

std::optional<double> CellNumber(const QString &text)
{
    return lineRulesNumber(text);
}

QString NotNumberMessage(const QString &caption, const QString &typed)
{
    return QStringLiteral("【%1】输入的“%2”不是数字，请重新输入！").arg(caption, typed.trimmed());
}

bool IsGoodsCellLocked(const clsMtl &line, const QString &key)
{
    // A saved line locks every key except RateType, Remark and Agio; Amount stays editable unless
    // the line's MtlType is 2.
    if (line.IsSaved && !lineRulesKeyIn(key, {"RateType", "Remark", "Agio"})) {
        if (!(key == QLatin1String("Amount") && line.MtlType != 2))
            return true;
    }
    // These computed or looked-up columns are locked whether saved or not.
    return lineRulesKeyIn(key, {"CLName", "XHType", "SumP", "PerJS", "SumCess", "SumYH", "SumPEx", "SumJF", "FZUnit"});
}

CellOutcome ApplyGoodsCell(clsMtl &line, const QString &key, const QString &editText, const QString &cellText,
                           const LineContext &ctx)
{
    CellOutcome out;
    out.editText = editText;
    // Unchanged text stops the edit and leaves the line as it was.
    if (editText == cellText) {
        out.verdict = CellVerdict::Stop;
        return out;
    }
    std::optional<double> number = lineRulesNumber(editText);
    // Only number columns refuse unreadable text; a text column goes on and ignores the value,
    // which is 0.
    if (!number && lineRulesNumberKey(key)) {
        out.verdict = CellVerdict::Cancel;
        out.notNumber = true;
        return out;
    }
    const double value = number.value_or(0);
    const QString trimmed = editText.trimmed();
    const auto normalise = [&] { out.editText = lineRulesNumberText(value); };
    // Without a confirm callback every question counts as refused, so the edit is cancelled.
    const auto ask = [&](const QString &q) { return ctx.confirm && ctx.confirm(q); };
    // Incoming means an inbound bill other than type 42; there a changed purchase price also
    // becomes the cost price.
    const bool incoming = ctx.inOutType == 1 && ctx.orderType != 42;

    // The code cell never edits the line here: the caller looks the code up, and IsSaved is left
    // alone.
    if (key == QLatin1String("CLCode")) {
        // The whole code decides: two codes that share their first characters are different goods.
        if (trimmed == line.Code.trimmed()) {
            out.verdict = CellVerdict::Stop;
            return out;
        }
        out.editText = trimmed;
        out.verdict = CellVerdict::LookupCode;
        return out;
    } else if (key == QLatin1String("CodeEx")) {
        out.editText = trimmed;
        line.CodeEx = trimmed;
    } else if (key == QLatin1String("BarCode")) {
        out.editText = trimmed;
        line.BarCode = trimmed;
    } else if (key == QLatin1String("Amount")) {
        // Only bill types 41 and 48 taken over from an order ask before exceeding its unexecuted
        // quantity.
        if ((ctx.orderType == 41 || ctx.orderType == 48) && !line.RelBillCode.isEmpty() && value > line.UnAmountExec) {
            const QString q = QStringLiteral("您输入的出库数量[") + lineRulesNumberText(value) +
                              QStringLiteral("]已超出该订单的未执行数量[") + lineRulesNumberText(line.UnAmountExec) +
                              QStringLiteral("]您确认保存吗？");
            if (!ask(q)) {
                out.verdict = CellVerdict::Cancel;
                return out;
            }
        }
        normalise();
        line.SetAmount(value);
        // Typing a quantity on a service-time line stops its time billing.
        if (line.MtlType == 1)
            line.StopJS = 1;
        line.CalcFJAmount();
    } else if (key == QLatin1String("UBAmount") || key == QLatin1String("UAmount1") ||
               key == QLatin1String("UAmount2")) {
        normalise();
        if (key == QLatin1String("UBAmount"))
            line.SetUBAmount(value);
        else if (key == QLatin1String("UAmount1"))
            line.SetUAmount1(value);
        else
            line.SetUAmount2(value);
        line.CalcSumAmount();
    } else if (key == QLatin1String("AmountExec")) {
        // shown only; the tail still runs
    } else if (key == QLatin1String("PDAmount")) {
        normalise();
        line.PDAmount = value;
        // The amount becomes the counted quantity minus QMAmount: counted 12 with 10 on book gives
        // 2.
        line.SetAmount(value - line.QMAmount);
    } else if (key == QLatin1String("OriginPrice")) {
        normalise();
        line.SetOriginPrice(value);
    } else if (key == QLatin1String("CostPrice")) {
        normalise();
        line.CostPrice = value;
        // Inbound or neutral bills, type 42 excepted, make the original price follow the cost.
        if ((ctx.inOutType == 1 || ctx.inOutType == 0) && ctx.orderType != 42)
            line.SetOriginPrice(line.CostPrice);
    } else if (key == QLatin1String("UPrice1") || key == QLatin1String("UPrice2")) {
        normalise();
        if (key == QLatin1String("UPrice1"))
            line.SetUPrice1(value);
        else
            line.SetUPrice2(value);
        if (incoming)
            line.CostPrice = line.CJPrice();
    } else if (key == QLatin1String("CJPrice")) {
        normalise();
        line.SetCJPrice(value);
        if (incoming)
            line.CostPrice = line.CJPrice();
    } else if (key == QLatin1String("Price")) {
        normalise();
        line.UpdatePrice(value);
    } else if (key == QLatin1String("Agio")) {
        normalise();
        line.SetAgio(value);
    } else if (key == QLatin1String("Cess")) {
        normalise();
        line.Cess = value;
    } else if (key == QLatin1String("SumP")) {
        // Zero or the same number in another spelling ("100.0" for "100") stops without touching
        // the line.
        if (value == 0 || value == lineRulesNumber(cellText)) {
            out.verdict = CellVerdict::Stop;
            return out;
        }
        normalise();
        line.UpdateSumP(value);
    } else if (key == QLatin1String("PriceNew")) {
        normalise();
    } else if (key == QLatin1String("JF")) {
        normalise();
        line.JF = value;
    } else if (key == QLatin1String("Unit")) {
        // Without a rate callback the rate is 0 and the user is asked.
        const double rate = ctx.unitRate ? ctx.unitRate(line.Unit, editText) : 0.0;
        if (rate > 0) {
            out.editText = trimmed;
            line.Unit = trimmed;
            // Quantity and price are scaled in opposite directions so their product holds: 2 at 60
            // with rate 12 become 24 at 5.
            line.SetAmount(line.Amount() * rate);
            line.SetOriginPrice(line.OriginPrice() / rate);
        } else {
            const QString q = QStringLiteral("不支持单位") + line.Unit + QStringLiteral(" 到 ") + editText +
                              QStringLiteral("换算，确信要更改吗？\r\r 您可以到系统设置中设置单位换算规则！");
            if (!ask(q)) {
                out.verdict = CellVerdict::Cancel;
                return out;
            }
            line.Unit = editText;
        }
    } else if (key == QLatin1String("MoneyType")) {
        out.editText = trimmed;
        line.MoneyType = trimmed;
    } else if (key == QLatin1String("Color")) {
        line.Color = editText;
        // The colour id comes from the combo item's data, not from the text.
        line.ColorID = static_cast<int>(ctx.comboData);
    } else if (key == QLatin1String("SizeEx")) {
        line.SizeEx = editText;
    } else if (key == QLatin1String("PinPai")) {
        line.PinPai = editText;
    } else if (key == QLatin1String("PiHao")) {
        line.PiHao = editText;
    } else if (key == QLatin1String("FCode")) {
        line.FCode = editText;
    } else if (key == QLatin1String("PosCode")) {
        line.PosCode = editText;
    } else if (key == QLatin1String("UseDate")) {
        // Rounded half to even: 2.5 gives 2 and 3.5 gives 4.
        line.UseDate = lwconv::roundHalfEven(value);
    } else if (key == QLatin1String("RelBillCode")) {
        line.RelBillCode = editText;
    } else if (lineRulesKeyIn(key, {"CusVal1", "CusVal2", "CusVal3"})) {
        normalise();
        (key == QLatin1String("CusVal1") ? line.CusVal1 : key == QLatin1String("CusVal2") ? line.CusVal2 : line.CusVal3) =
            value;
    } else if (lineRulesKeyIn(key, {"CusText1", "CusText3", "CusText4", "CusText5"})) {
        out.editText = trimmed;
        QString *f = key == QLatin1String("CusText1")   ? &line.CusText1
                     : key == QLatin1String("CusText3") ? &line.CusText3
                     : key == QLatin1String("CusText4") ? &line.CusText4
                                                        : &line.CusText5;
        *f = trimmed;
    } else if (key == QLatin1String("CusText2")) {
        out.editText = trimmed;
        line.CusText2 = trimmed;
        // With automatic counting the quantity spans the range CusText1 to CusText2 inclusive:
        // "10" to "15" gives 6.
        if (ctx.autoCalcCMtlAmount == 1)
            line.SetAmount(lwconv::leadingNumber(line.CusText2) - lwconv::leadingNumber(line.CusText1) + 1);
    } else if (key == QLatin1String("XQDate")) {
        // The date chosen in the cell is the line's: the save writes the line, not the cell.
        out.editText = trimmed;
        line.XQDate = trimmed;
    } else if (key == QLatin1String("Remark")) {
        out.editText = trimmed;
        line.Remark = trimmed;
    } else if (key == QLatin1String("Memos")) {
        out.editText = trimmed;
        line.Memos = trimmed;
    } else if (key == QLatin1String("JS")) {
        line.JS = value;
        // JS and any unlisted key stamp the bill code on the line.
        line.BillCode = ctx.billCode;
    } else if (key == QLatin1String("RateType")) {
        line.RateType = static_cast<int>(ctx.comboData);
    } else {
        line.BillCode = ctx.billCode;
    }
    // Every accepted edit marks the line unsaved, which a later edit of a locked key checks.
    line.IsSaved = false;
    // Operation type 3 also flags the line as edited.
    if (ctx.operType == 3)
        line.EditFlag = 1;
    out.verdict = CellVerdict::Accept;
    return out;
}

FeeOutcome CheckFeeLineAmount(const QString &typed, bool settlesSource, double unpaid)
{
    FeeOutcome out;
    const std::optional<double> number = lineRulesNumber(typed);
    if (!number) {
        out.verdict = FeeVerdict::Cancel;
        out.message = NotNumberMessage(QStringLiteral("本次收付金额"), typed);
        return out;
    }
    const double v = *number;
    // Checks run in order: a number, no more than unpaid when the line settles a source, not
    // negative; the unpaid comparison has no tolerance.
    if (settlesSource && v > unpaid) {
        out.verdict = FeeVerdict::Cancel;
        out.message = QStringLiteral("本次收付金额不能大于未收付的金额");
        return out;
    }
    if (v < 0) {
        out.verdict = FeeVerdict::Cancel;
        out.message = QStringLiteral("本次收付金额不能为负数");
        return out;
    }
    out.editText = lineRulesNumberText(v);
    return out;
}

FeeOutcome CheckSettleAmount(const QString &typed, double unpaid)
{
    FeeOutcome out;
    // An empty entry clears the cell before the unpaid check, so clearing stays possible with
    // nothing unpaid.
    if (typed.trimmed().isEmpty()) {
        out.editText.clear();
        return out;
    }
    // Nothing unpaid gives Clear, not Cancel.
    if (unpaid <= 0) {
        out.verdict = FeeVerdict::Clear;
        out.message = QStringLiteral("无未收付款金额不能收付！");
        return out;
    }
    const std::optional<double> number = lineRulesNumber(typed);
    if (!number) {
        out.verdict = FeeVerdict::Cancel;
        out.message = NotNumberMessage(QStringLiteral("收付款金额"), typed);
        return out;
    }
    const double v = *number;
    // A margin of 1e-9 lets a typed amount equal to the unpaid sum pass despite rounding in that
    // sum.
    if (v > unpaid + 1e-9) {
        out.verdict = FeeVerdict::Cancel;
        out.message = QStringLiteral("收付款金额不能大于未收付金额，请重新输入！");
        return out;
    }
    if (v < 0) {
        out.verdict = FeeVerdict::Cancel;
        out.message = QStringLiteral("收付款金额不能为负数，请重新输入！");
        return out;
    }
    out.editText = lineRulesNumberText(v);
    return out;
}

QString VoucherOtherSide(const QString &key, const QString &editText)
{
    // An empty entry names no side, so clearing one side leaves the other.
    if (editText.isEmpty())
        return {};
    // Keys are compared case-insensitively.
    const QString k = key.toLower();
    if (k == QLatin1String("debitmoney"))
        return QStringLiteral("CreditMoney");
    if (k == QLatin1String("creditmoney"))
        return QStringLiteral("DebitMoney");
    return {};
}

double GroupAgio(const QString &groupName, double factor, const QString &list)
{
    // For "A:0.9;B:0.8" and group "B" the entry is found at the first occurrence of the name, the
    // colon after it is found, and the piece up to the next ';' or the end reads 0.8; a missing
    // name or colon keeps `factor`.
    const qsizetype g = list.indexOf(groupName);
    if (g < 0)
        return factor;
    const qsizetype c = list.indexOf(QLatin1Char(':'), g);
    if (c < 0)
        return factor;
    qsizetype e = list.indexOf(QLatin1Char(';'), c);
    if (e < 0)
        e = list.size();
    // An entry without a number would make the goods free: the bill's factor stays instead.
    const QString piece = list.mid(c + 1, e - c - 1).trimmed();
    static const QRegularExpression startsWithNumber(QStringLiteral("^[+-]?(\\d|\\.\\d)"));
    if (!startsWithNumber.match(piece).hasMatch())
        return factor;
    return lwconv::leadingNumber(piece);
}

} // namespace mdlBillLines
