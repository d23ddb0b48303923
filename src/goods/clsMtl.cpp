/*
 * Implements the goods line's unit arithmetic and price chain. SetFZUnit parses the unit text into
 * two factors, which CalcSumAmount uses to join the unit quantities into Amount and CalcFJAmount
 * uses to split Amount back. The CJPrice, OriginPrice and Agio setters keep list price x discount
 * = deal price from whichever values are known, and Price derives the taxed price from CJPrice and
 * Cess. Clone rebuilds a copy through those setters, so the order of its calls decides the copy's
 * figures.
 */
#include "goods/clsMtl.h"

#include "core/SystemConv.h"
#include "core/mdlJxc.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <optional>

namespace {

QString mtlRecNumText(double v)
{
    return lwconv::fieldText(QVariant(v));
}

// A unit factor as the split uses it: rounded to a whole number, which must fit 32 bits and not be 0.
MtlCalcError mtlRecWholeFactor(double factor, qint64 &out)
{
    // toLong gives no value when the rounded factor leaves int range (Overflow); a zero is
    // DivisionByZero, so the % in CalcFJAmount never divides by 0.
    const std::optional<int> w = lwconv::toLong(factor);
    if (!w)
        return MtlCalcError::Overflow;
    if (*w == 0)
        return MtlCalcError::DivisionByZero;
    out = *w;
    return MtlCalcError::None;
}

} // namespace

clsMtl::clsMtl()
{
    SetAgio(1);
    // Lines are made by the thousand when a grid loads: the texts of the current second are made once.
    static qint64 second = -1;
    static QString nowText, todayText;
    // The statics are shared by every line: within one second both texts are reused, and a new
    // second refreshes them together.
    if (const qint64 s = QDateTime::currentSecsSinceEpoch(); s != second) {
        second = s;
        const QDateTime now = QDateTime::currentDateTime();
        nowText = lwconv::dateText(now);
        todayText = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    XFDate = nowText;
    AgioFlag = 1;
    XQDate = todayText;
}

void clsMtl::SetFZUnit(const QString &text)
{
    if (text.isEmpty())
        return;
    mstrFZUnit = text;
    CalcUnitXS();
}

void clsMtl::CalcUnitXS(const QString &)
{
    // With "个=10=100" the parts give factors 10 and 100; a text without "=" leaves both factors as
    // they were.
    const QStringList parts = mstrFZUnit.split(QLatin1Char('='));
    if (parts.size() > 1)
        mdUXS1 = mdlJxc::LeadingNumber(parts.at(1));
    if (parts.size() > 2)
        mdUXS2 = mdlJxc::LeadingNumber(parts.at(2));
}

void clsMtl::SetUAmount2(double v)
{
    mdUAmount2 = v;
    CalcSumAmount();
}

void clsMtl::SetUPrice1(double v)
{
    // A price per unit 1 becomes the base-unit deal price: 50 for factor 10 gives CJPrice 5; a
    // zero factor ignores the price.
    if (mdUXS1 != 0)
        SetCJPrice(v / mdUXS1);
}

void clsMtl::SetUPrice2(double v)
{
    if (mdUXS2 != 0)
        SetCJPrice(v / mdUXS2);
}

void clsMtl::CalcSumAmount()
{
    if (!mstrFZUnit.isEmpty())
        SetAmount(mdUXS1 * mdUAmount1 + mdUBAmount + mdUXS2 * mdUAmount2);
}

MtlCalcError clsMtl::CalcFJAmount()
{
    const std::optional<int> whole = lwconv::toLong(mAmount);
    if (!whole)
        return MtlCalcError::Overflow;
    // Amount 257 with factors 10 and 100: r2 = 57, UAmount2 = 2, rest = 57, r1 = 7, UAmount1 = 5,
    // UBAmount = 7. Without factor 2, the whole amount goes to the factor-1 split.
    qint64 r2 = 0;
    if (mdUXS2 != 0) {
        qint64 f2 = 0;
        if (const MtlCalcError e = mtlRecWholeFactor(mdUXS2, f2); e != MtlCalcError::None)
            return e;
        r2 = qint64(*whole) % f2; // C++ keeps the sign of the dividend, as the split wants
        mdUAmount2 = (mAmount - double(r2)) / mdUXS2;
    }
    const qint64 rest = mdUXS2 != 0 ? r2 : qint64(*whole);
    qint64 r1 = 0;
    if (mdUXS1 != 0) {
        qint64 f1 = 0;
        if (const MtlCalcError e = mtlRecWholeFactor(mdUXS1, f1); e != MtlCalcError::None)
            return e;
        r1 = rest % f1;
        mdUAmount1 = double(rest - r1) / mdUXS1;
    }
    mdUBAmount = double(r1);
    return MtlCalcError::None;
}

double clsMtl::PerJS()
{
    if (MtlType == 7)
        return 0;
    // A JS of 0 is written back as 1, so the call changes the line as well as returning Amount /
    // JS.
    if (JS == 0)
        JS = 1;
    return mAmount / JS;
}

QString clsMtl::GetWarnMsg(const QString &ck)
{
    // A zero limit means no limit on that side. The upper limit is tested first, and KCFlag is
    // left as it was inside both limits.
    if (UpAmount != 0 && CurCkSumAmount > UpAmount) {
        KCFlag = 1;
        return QStringLiteral("商品[%1]在仓库 [%2]中上限是%3新库存将超过%4")
            .arg(Code, ck, mtlRecNumText(UpAmount), mtlRecNumText(CurCkSumAmount - UpAmount));
    }
    if (DownAmount != 0 && CurCkSumAmount < DownAmount) {
        KCFlag = -1;
        return QStringLiteral("商品[%1]在仓库 [%2]中下限是%3新库存量%4")
            .arg(Code, ck, mtlRecNumText(DownAmount), mtlRecNumText(CurCkSumAmount));
    }
    return QString();
}

void clsMtl::SetCJPrice(double v)
{
    // A zero deal price clears the list price too. A known list price gives a new discount (10 and
    // 8 give 0.8); an unknown one is derived from the discount (8 with 0.8 gives 10), a zero
    // discount counting as 1.
    mCJPrice = v;
    if (v == 0)
        mOriginPrice = 0;
    if (mOriginPrice != 0)
        mAgio = v / mOriginPrice;
    else
        mOriginPrice = mCJPrice / (mAgio != 0 ? mAgio : 1.0);
}

void clsMtl::SetOriginPrice(double v)
{
    mOriginPrice = v;
    mCJPrice = (mAgio != 0 ? mAgio : 1.0) * v;
}

void clsMtl::SetAgio(double v)
{
    mAgio = v;
    mCJPrice = (v != 0 ? v : 1.0) * mOriginPrice;
}

double clsMtl::Price() const
{
    // Although const, it refreshes the mutable mPriceTax on every read.
    mPriceTax = (Cess / 100.0 + 1.0) * mCJPrice;
    return mPriceTax;
}

MtlCalcError clsMtl::SetPrice(double v)
{
    mPriceTax = v;
    if (mCJPrice != 0)
        return MtlCalcError::None;
    return UpdatePrice(v);
}

MtlCalcError clsMtl::UpdatePrice(double v)
{
    mPriceTax = v;
    const double divisor = Cess / 100.0 + 1.0;
    // Only Cess -100 makes the divisor 0; with Cess 13, a taxed price of 113 gives CJPrice 100.
    if (divisor == 0)
        return MtlCalcError::DivisionByZero;
    SetCJPrice(v / divisor);
    return MtlCalcError::None;
}

void clsMtl::UpdateSumP(double total)
{
    const double p = Price();
    if (p != 0)
        SetAmount(total / p);
}

std::shared_ptr<clsMtl> clsMtl::Clone() const
{
    auto c = std::make_shared<clsMtl>();
    c->ID = ID;
    c->StopJS = StopJS;
    c->CheckFlag = CheckFlag;
    c->CustomerID = CustomerID;
    c->OrderNo = OrderNo;
    c->BillCode = BillCode;
    c->RelBillCode = RelBillCode;
    c->Code = Code;
    c->EditFlag = EditFlag;
    c->MoneyType = MoneyType;
    c->IsRoom = IsRoom;
    c->RateType = RateType;
    c->CodeEx = CodeEx;
    c->BarCode = BarCode;
    c->Color = Color;
    c->SizeEx = SizeEx;
    c->PinPai = PinPai;
    c->PiHao = PiHao;
    c->SNLen = SNLen;
    c->SNPre = SNPre;
    c->PosCode = PosCode;
    c->FCode = FCode;
    c->SetFZUnit(FZUnit());
    c->SetUAmount1(UAmount1());
    // SetUAmount2 rejoins the quantities into Amount; the SetAmount below puts the source's own
    // Amount back over that sum.
    c->SetUAmount2(UAmount2());
    c->SetUPrice1(UPrice1());
    c->name = name;
    c->GroupName = GroupName;
    c->ProductArea = ProductArea;
    c->Provide = Provide;
    c->Unit = Unit;
    c->XHType = XHType;
    c->MtlType = MtlType;
    c->SetAmount(Amount());
    c->UpAmount = UpAmount;
    c->DownAmount = DownAmount;
    c->BuyPrice = BuyPrice;
    c->SalePrice = SalePrice;
    c->CostPrice = CostPrice;
    // The chain ends with SetCJPrice, so the copy keeps the source's deal price and, with a
    // non-zero list price, recomputes the discount from the two.
    c->SetAgio(Agio());
    c->Cess = Cess;
    c->Price1 = Price1;
    c->Price2 = Price2;
    c->DefaultCK = DefaultCK;
    c->SetOriginPrice(OriginPrice());
    c->SetCJPrice(CJPrice());
    c->UseDate = UseDate;
    c->BillMan = BillMan;
    c->EmpMan = EmpMan;
    c->AgioFlag = AgioFlag;
    c->TDFlag = TDFlag;
    c->Remark = Remark;
    c->CusText1 = CusText1;
    c->CusText2 = CusText2;
    c->CusText3 = CusText3;
    c->CusText4 = CusText4;
    c->CusText5 = CusText5;
    c->CusVal1 = CusVal1;
    c->CusVal2 = CusVal2;
    c->CusVal3 = CusVal3;
    c->StopJS = StopJS;
    c->HourJF = HourJF;
    c->ColorID = ColorID;
    c->SizeGroupID = SizeGroupID;
    c->ColorGroupID = ColorGroupID;
    c->JS = JS;
    c->Memos = Memos;
    c->XFDate = XFDate;
    c->XQDate = XQDate;
    c->SJJHDate = SJJHDate;
    return c;
}

QString clsMtl::GetCellText() const
{
    return Code + QStringLiteral("\r\n") + name + QStringLiteral("\r\n价格:") + mtlRecNumText(SalePrice);
}
