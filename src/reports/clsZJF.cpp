#include "reports/clsZJF.h"

#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "reports/ZJFFields.h"

#include <algorithm>

namespace {

// Plain decimal text of a value, unrounded (the form shows what the calculator holds).
QString zjfNumberText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

// The life in whole months, 0 for a life under half a month or a negative one.
int zjfLifeMonths(double lifeYears)
{
    const int months = lwconv::roundHalfEven((lifeYears == 0 ? 1.0 : lifeYears) * 12);
    return months < 1 ? 0 : months;
}

// Sum of the years' digits: by use-years for a whole-year life (use-year k of n depreciates
// (n - k + 1) / (1 + ... + n) of the base, evenly over its 12 months), by months otherwise (month k of L
// weighs (L - k + 1) / (1 + ... + L)). 0 < months < life.
double zjfSumOfYears(double base, int life, int months)
{
    if (life % 12 == 0) {
        const int n = life / 12;
        const double sum = n * (n + 1) / 2.0;
        const int full = months / 12;
        double acc = 0;
        for (int j = 1; j <= full; ++j)
            acc += (n - j + 1) / sum * base;
        return acc + (months % 12) * ((n - full) / sum * base / 12);
    }
    const double sum = life * (life + 1.0) / 2.0;
    return base * (double(months) * life - double(months) * (months - 1) / 2.0) / sum;
}

// Double declining balance: each use-year before the last 24 months takes 2 / n of the net value at its
// start (never more than the net value less the residual), evenly over its months; the last 24 months
// share what is left above the residual evenly. A life of 24 months or less is straight line.
// 0 < months < life.
double zjfDoubleDeclining(double origin, double residual, double years, int life, int months)
{
    const double base = origin - residual;
    if (life <= 24)
        return base * months / life;
    const double rate = 2.0 / (years == 0 ? 1.0 : years);
    const int declining = life - 24;
    double net = origin;
    double acc = 0;
    int done = 0;
    while (done < declining) {
        const int chunk = std::min(12, declining - done);
        const double amount = std::max(0.0, std::min(net * rate * chunk / 12, net - residual));
        const double monthly = amount / chunk;
        if (months <= done + chunk)
            return acc + (months - done) * monthly;
        acc += amount;
        net -= amount;
        done += chunk;
    }
    return acc + (months - done) * (std::max(0.0, net - residual) / 24);
}

QString zjfTodayText()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

namespace lwzjf {

Method MethodOf(const QString &name)
{
    if (name == QStringLiteral("平均年限法"))
        return Method::StraightLine;
    if (name == QStringLiteral("年数总和法"))
        return Method::SumOfYears;
    if (name == QStringLiteral("双倍余额法") || name == QStringLiteral("双倍差额法"))
        return Method::DoubleDeclining;
    return Method::None;
}

int MonthsBetween(const QDate &from, const QDate &to)
{
    return (to.year() * 12 + to.month()) - (from.year() * 12 + from.month());
}

double Accumulated(Method method, double origin, double residual, double lifeYears, int months)
{
    const double base = origin - residual;
    const int life = zjfLifeMonths(lifeYears);
    if (method == Method::None || months <= 0 || base <= 0 || life == 0)
        return 0;
    if (months >= life)
        return base;
    double acc = 0;
    switch (method) {
    case Method::StraightLine:
        // Towards the card's residual value: a card whose residual rate disagrees with its residual
        // value (an imported one) still ends at the value it shows.
        acc = base * months / life;
        break;
    case Method::SumOfYears:
        acc = zjfSumOfYears(base, life, months);
        break;
    case Method::DoubleDeclining:
        acc = zjfDoubleDeclining(origin, residual, lifeYears, life, months);
        break;
    case Method::None:
        break;
    }
    // The one cap of the calculation: a card never goes below its residual value, and past its life the
    // schedule stands at original less residual, so later months charge nothing.
    return std::clamp(acc, 0.0, base);
}

} // namespace lwzjf

void clsZJF::clearResults()
{
    UseMonths = 0;
    SYYears = 0;
    SYMonths = 0;
    CurMonthZJVal = 0;
    CurYearZJVal = 0;
    LjZjVal = 0;
    CurVal = 0;
    YearZJRate = 0;
    MonthZJRate = 0;
    SumYear = 0;
    SumMonhs = 0;
}

void clsZJF::Init(int zjType, int useYears, const QString &beginDate, double originValue, double endValue, double jRate,
                  const QDateTime &calcDate)
{
    ZJType = zjType;
    UseYears = useYears;
    BeginDate = beginDate;
    OriginValue = originValue;
    EndValue = endValue;
    JRate = jRate;
    CalcDate = lwconv::dateText(calcDate);
}

bool clsZJF::Calc(QString *why)
{
    clearResults();
    if (CalcDate.trimmed().isEmpty())
        CalcDate = zjfTodayText();
    if (DelDate.trimmed().isEmpty())
        DelDate = zjfTodayText();
    if (BeginDate.trimmed().isEmpty())
        BeginDate = zjfTodayText();
    const auto begin = lwconv::dateFromText(BeginDate);
    const auto calc = lwconv::dateFromText(CalcDate);
    const auto del = lwconv::dateFromText(DelDate);
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!begin)
        return fail(QStringLiteral("启用日期不是有效日期：") + BeginDate);
    if (!calc)
        return fail(QStringLiteral("计算日期不是有效日期：") + CalcDate);
    if (DelFlag && !del)
        return fail(QStringLiteral("报废日期不是有效日期：") + DelDate);

    const int m = lwzjf::MonthsBetween(begin->date(), calc->date());
    int used = m;
    if (DelFlag && del->date() <= calc->date())
        used = lwzjf::MonthsBetween(begin->date(), del->date());
    SYMonths = used;
    const int r = used % 12;
    SYYears = (used - r) / 12 + (r > 0 ? 1 : 0);
    if (UseYears == 0)
        UseYears = 1;
    const int n = lwconv::roundHalfEven(UseYears);
    SumYear = n >= 1 ? n * (n + 1) / 2.0 : 0;
    UseMonths = lwconv::roundHalfEven(UseYears * 12);
    SumMonhs = UseMonths >= 1 ? UseMonths * (UseMonths + 1.0) / 2.0 : 0;
    if (SYYears >= UseYears)
        SYYears = n;

    const lwzjf::Method method = lwzjf::MethodOf(ZJMethod);
    if (method != lwzjf::Method::None && UseMonths < 1) {
        const QString reason = QStringLiteral("使用年限无效：") + lwconv::fieldText(UseYears);
        clearResults();
        return fail(reason);
    }
    const double o = OriginValue, e = EndValue;
    if (method != lwzjf::Method::None) {
        const auto acc = [&](int months) { return lwzjf::Accumulated(method, o, e, UseYears, months); };
        // The calculation year began after (m - month) months in use; a card scrapped earlier stops there.
        const int yearStart = std::min(used, m - calc->date().month());
        LjZjVal = acc(used);
        CurMonthZJVal = LjZjVal - acc(used - 1);
        CurYearZJVal = LjZjVal - acc(yearStart);
        CurVal = o - LjZjVal;
        switch (method) {
        case lwzjf::Method::StraightLine:
            // The rate the monthly amount follows: (original - residual) / original over the life.
            YearZJRate = o != 0 && e <= o ? (o - e) / o / (UseMonths / 12.0) : 0;
            MonthZJRate = YearZJRate / 12;
            break;
        case lwzjf::Method::SumOfYears:
            if (UseMonths % 12 == 0) {
                if (SYYears >= 1) {
                    YearZJRate = (n - SYYears + 1) / SumYear;
                    MonthZJRate = YearZJRate / 12;
                }
            } else if (used >= 1 && used <= UseMonths) {
                MonthZJRate = (UseMonths - used + 1) / SumMonhs;
                YearZJRate = MonthZJRate * 12;
            }
            break;
        case lwzjf::Method::DoubleDeclining:
            YearZJRate = 2 / UseYears;
            MonthZJRate = YearZJRate / 12;
            break;
        case lwzjf::Method::None:
            break;
        }
    } else {
        // Nothing is charged on a card that depreciates nothing: it keeps its original value.
        CurVal = o;
    }
    // Scrapped before the calculation month: the figures of the scrapping month, nothing this month.
    if (m > SYMonths) {
        CurMonthZJVal = 0;
        SYMonths = m;
    }
    return true;
}

QString clsZJF::GetMsg() const
{
    const auto num = [](double v) { return lwconv::fieldText(QVariant(v)); };
    // Amounts with the account set's money decimals (as its grids show them); unrounded when the set
    // does not say.
    const auto money = [&num](double v) {
        if (!gDicParmSet.contains(QStringLiteral("MoneyLen")))
            return num(v);
        const int places = std::clamp(gMoneyLen, 0, 10);
        const double r = lwconv::roundMoney(v, places);
        return QString::number(r == 0 ? 0.0 : r, 'f', places);
    };
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("折旧方法:") + ZJMethod + nl + QStringLiteral("使用年限:") + num(UseYears) + nl
        + QStringLiteral("期初值:") + money(OriginValue) + nl + QStringLiteral("净残值:") + money(EndValue) + nl
        + QStringLiteral("残值率:") + num(JRate) + QStringLiteral("%") + nl + QStringLiteral("使用年数:")
        + QString::number(SYYears) + nl + QStringLiteral("使用月数:") + QString::number(SYMonths) + nl
        + QStringLiteral("累计折旧:") + money(LjZjVal) + nl + QStringLiteral("净值:") + money(CurVal) + nl
        + QStringLiteral("年折旧率:") + num(lwconv::roundHalfEvenTo(YearZJRate * 100, 2)) + QStringLiteral("%") + nl
        + QStringLiteral("月折旧率:") + num(lwconv::roundHalfEvenTo(MonthZJRate * 100, 2)) + QStringLiteral("%") + nl
        + QStringLiteral("本月折旧:") + money(CurMonthZJVal) + nl;
}

void clsZJF::SerialControls(IZJFFields &fields, bool toFields)
{
    struct Link {
        const char *name;
        double clsZJF::*member;
    };
    static const Link links[] = {
        {"OriginValue", &clsZJF::OriginValue}, {"EndValue", &clsZJF::EndValue}, {"JRate", &clsZJF::JRate},
        {"Amount", &clsZJF::Amount},           {"Price", &clsZJF::Price},
    };
    for (const Link &l : links) {
        const QString name = QString::fromLatin1(l.name);
        if (!fields.HasField(name))
            continue;
        if (toFields)
            fields.SetFieldText(name, zjfNumberText(this->*l.member));
        else
            this->*l.member = lwconv::leadingNumber(fields.FieldText(name));
    }
}

void clsZJF::SetOriginValue(double value)
{
    OriginValue = value;
    if (OriginValue != 0)
        EndValue = OriginValue * JRate / 100;
}

void clsZJF::SetEndValue(double value)
{
    EndValue = value;
    if (OriginValue != 0)
        JRate = EndValue * 100 / OriginValue;
}

void clsZJF::SetJRate(double value)
{
    JRate = value;
    EndValue = JRate / 100 * OriginValue;
}

void clsZJF::SetAmount(double value)
{
    Amount = value;
    OriginValue = Amount * Price;
    EndValue = JRate / 100 * OriginValue;
}

void clsZJF::SetPrice(double value)
{
    Price = value;
    OriginValue = Price * Amount;
    EndValue = JRate / 100 * OriginValue;
}
