/*
 * Header-field rules of the record editor, applied through the IZJFFields view. The helpers in the
 * anonymous namespace read a field only if it exists (a missing number counts as 0, a missing or
 * unreadable date as none) and write only to an existing field whose text differs. ApplyChangeRule
 * handles a change in a text field (kind 0) or a date field (kind 2), ApplyValidateRule the
 * leaving of a text field, and ApplyKeyPressRule and ApplyKeyUpRule the keys typed. Each call acts
 * on one field code, compared in lower case, and keeps no state between calls; only the fields
 * carry values from one rule to the next.
 */
#include "records/editor/EditorRules.h"

#include "core/SystemConv.h"
#include "fields/mdlControlRules.h"
#include "records/editor/EditorLines.h"
#include "reports/ZJFFields.h"

#include <QDate>

#include <cmath>

namespace {

double ruleNumber(IZJFFields &f, const char *name)
{
    const QString n = QString::fromLatin1(name);
    // A missing field counts as 0, so a total still computes on a screen that lacks one of its
    // parts.
    return f.HasField(n) ? lwconv::leadingNumber(f.FieldText(n)) : 0;
}

void ruleSet(IZJFFields &f, const char *name, const QString &text)
{
    const QString n = QString::fromLatin1(name);
    // An unchanged value is not written again, and a missing target field is skipped.
    if (f.HasField(n) && f.FieldText(n) != text)
        f.SetFieldText(n, text);
}

std::optional<QDate> ruleDate(IZJFFields &f, const char *name)
{
    const QString n = QString::fromLatin1(name);
    if (!f.HasField(n))
        return std::nullopt;
    const auto d = lwconv::dateFromText(f.FieldText(n));
    return d ? std::optional<QDate>(d->date()) : std::nullopt;
}

QString ruleDateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The next date of a plan from its last date, period and unit.
void ruleNextDate(IZJFFields &f)
{
    // All four fields must exist; if any is missing, DateN is left as it is.
    for (const char *n : {"DateN", "DateL", "PeriodUnit", "Period"})
        if (!f.HasField(QString::fromLatin1(n)))
            return;
    const double period = ruleNumber(f, "Period");
    const auto from = lwconv::dateFromText(f.FieldText(QStringLiteral("DateL")));
    // A period of 0 or less, or an unreadable DateL, leaves DateN unchanged.
    if (period <= 0 || !from)
        return;
    // When AdvanceByPeriod gives no date, DateN keeps its text.
    if (const auto next = mdlControl::AdvanceByPeriod(*from, period, f.FieldText(QStringLiteral("PeriodUnit"))))
        ruleSet(f, "DateN", ruleDateText(next->date()));
}

// The days between two dates. A date still being typed ("2026-0") is no fault: the days wait until both
// boxes hold dates, and the save checks what was typed.
void ruleDays(IZJFFields &f, const char *from, const char *to)
{
    const auto a = ruleDate(f, from);
    const auto b = ruleDate(f, to);
    // daysTo is signed, so an end date before the begin date writes a negative number of days.
    // From the 1st to the 10th of a month gives 9.
    if (a && b)
        ruleSet(f, "GCDays", QString::number(a->daysTo(*b)));
}

} // namespace

namespace lweditor {

RuleResult ApplyChangeRule(IZJFFields &f, const QString &codeIn, int kind)
{
    RuleResult r;
    const QString code = codeIn.toLower();
    if (kind == 0) {
        if (code == QLatin1String("useyears")) {
            // For example, useyears 2.5 gives usemonths 30; in the other direction, usemonths 18
            // gives useyears 1.5.
            ruleSet(f, "usemonths", NumberText(ruleNumber(f, "useyears") * 12));
        } else if (code == QLatin1String("usemonths")) {
            ruleSet(f, "useyears", NumberText(ruleNumber(f, "usemonths") / 12));
        } else if (code == QLatin1String("period")) {
            ruleNextDate(f);
        } else if (code == QLatin1String("ssmoney1") || code == QLatin1String("ssmoney2")) {
            ruleSet(f, "ssmoney", NumberText(ruleNumber(f, "ssmoney1") + ruleNumber(f, "ssmoney2")));
        } else if (code == QLatin1String("ysmoney1") || code == QLatin1String("ysmoney2")) {
            ruleSet(f, "ysmoney", NumberText(ruleNumber(f, "ysmoney1") + ruleNumber(f, "ysmoney2")));
        } else if (code == QLatin1String("rkmoney") || code == QLatin1String("yufumoney")) {
            // For example, rkmoney 100 with YUFUMoney 30 writes 70.
            ruleSet(f, "YINFUMoney", NumberText(ruleNumber(f, "rkmoney") - ruleNumber(f, "YUFUMoney")));
        } else if (code == QLatin1String("wxrgf") || code == QLatin1String("wxjxf")) {
            // A repair costs its labour and its materials together.
            ruleSet(f, "TotalPrice", NumberText(ruleNumber(f, "WXRGF") + ruleNumber(f, "WXJXF")));
        } else if (code == QLatin1String("bzrate")) {
            // Unlike the other rules, a missing bzmoney field is reported as an error instead of
            // being skipped.
            if (!f.HasField(QStringLiteral("bzmoney"))) {
                r.error = QStringLiteral("缺少字段 bzmoney");
                return r;
            }
            // The rate is read strictly: text that is not wholly a number stops the rule before
            // anything is written.
            const std::optional<double> rate = lwconv::strictNumber(f.FieldText(QStringLiteral("bzrate")));
            if (!rate) {
                r.error = QStringLiteral("bzrate 不是数字");
                return r;
            }
            const double auth = ruleNumber(f, "authmoney");
            // A positive authmoney is the base, otherwise totalprice. Rate 5 on authmoney 2000
            // gives 100; with no authmoney, rate 5 on totalprice 800 gives 40.
            ruleSet(f, "bzmoney", NumberText(auth > 0 ? auth * *rate / 100 : *rate * ruleNumber(f, "totalprice") / 100));
        }
        return r;
    }
    // Kind 1 and any other kind get an empty result.
    if (kind == 2) {
        // Dates half typed compute nothing and are no error (the save checks the typed text).
        if (code == QLatin1String("begindate") || code == QLatin1String("enddate")) {
            ruleDays(f, "begindate", "enddate");
        } else if (code == QLatin1String("jhkgdate") || code == QLatin1String("jhwgdate")) {
            ruleDays(f, "jhkgdate", "jhwgdate");
        } else if (code == QLatin1String("rzdate")) {
            // syenddate is rzdate plus three months; QDate moves a day past the end of a shorter
            // month back to that month's last day.
            if (const auto d = ruleDate(f, "rzdate"))
                ruleSet(f, "syenddate", ruleDateText(d->addMonths(3)));
        } else if (code == QLatin1String("birthday")) {
            if (const auto d = ruleDate(f, "birthday")) {
                // Only the exact text "男" in an existing sex field gives 60 years; any other
                // value, or no sex field at all, gives 50.
                const bool male = f.HasField(QStringLiteral("sex")) && f.FieldText(QStringLiteral("sex")) == QStringLiteral("男");
                ruleSet(f, "txdate", ruleDateText(d->addYears(male ? 60 : 50)));
            }
        } else if (code == QLatin1String("datel")) {
            ruleNextDate(f);
        }
    }
    return r;
}

RuleResult ApplyValidateRule(IZJFFields &f, const QString &codeIn, int kind, const RuleContext &ctx)
{
    RuleResult r;
    // Only text fields are validated; for other kinds the result stays empty.
    if (kind != 0)
        return r;
    const QString code = codeIn.toLower();
    if (code == QLatin1String("jfprice")) {
        // JFValue copies jfprice only when the record belongs to an object row.
        if (ctx.hasParentRow)
            ruleSet(f, "JFValue", NumberText(ruleNumber(f, "jfprice")));
    } else if (code == QLatin1String("originvalue") || code == QLatin1String("jrate") || code == QLatin1String("amount")
               || code == QLatin1String("price") || code == QLatin1String("endvalue") || code == QLatin1String("amountdj")) {
        // The rule only sets the flag; the host does the recomputing.
        r.recalcValues = true;
    } else if (code == QLatin1String("perexec")) {
        const double v = ruleNumber(f, "perexec");
        // Both bounds are accepted: 0 and 100 pass, while 100.5 or -1 keep the focus in the field
        // with the message.
        if (v < 0 || v > 100) {
            r.message = QStringLiteral("进度描述在0到100之间，请正确输入！");
            r.cancel = true;
        }
    } else if (code == QLatin1String("debitmoney")) {
        // Debit and credit exclude each other: entering one clears the other.
        ruleSet(f, "creditmoney", QString());
    } else if (code == QLatin1String("creditmoney")) {
        ruleSet(f, "debitmoney", QString());
    } else if (code == QLatin1String("period")) {
        // Nothing happens unless the host supplied otherRunHours. For example, 120 other hours
        // plus a period of 8 gives 128.
        if (f.HasField(QStringLiteral("LJYZHours")) && ctx.otherRunHours)
            ruleSet(f, "LJYZHours", NumberText(ctx.otherRunHours() + ruleNumber(f, "period")));
    }
    return r;
}

KeyPressResult ApplyKeyPressRule(IZJFFields &f, const QString &codeIn, int controlType, int dataType, int keyAscii)
{
    KeyPressResult r;
    r.keyAscii = keyAscii;
    const QString code = codeIn.toLower();
    // Every Enter sets moveNext, whichever branch below runs.
    if (keyAscii == 13) {
        r.moveNext = true;
        // customercode only moves on: neither a look-up flag nor the shared rule is set.
        if (code == QLatin1String("customercode")) {
        } else if (code == QLatin1String("empcode")) {
            r.lookupEmployee = true;
        } else if (code == QLatin1String("amount") || code == QLatin1String("price")) {
            // For example, amount 3 at price 2.5 writes 7.5 to sump, and also to OriginValue when
            // the screen has it; only in that case is recalcValues set.
            const QString product = NumberText(ruleNumber(f, "amount") * ruleNumber(f, "price"));
            ruleSet(f, "sump", product);
            if (f.HasField(QStringLiteral("OriginValue"))) {
                ruleSet(f, "OriginValue", product);
                r.recalcValues = true;
            }
        } else if (code == QLatin1String("bqdays") || code == QLatin1String("bqprice") || code == QLatin1String("cqprice1")
                   || code == QLatin1String("cqprice2") || code == QLatin1String("cqamount1") || code == QLatin1String("cqamount2")
                   || code == QLatin1String("sykk") || code == QLatin1String("jcf")) {
            // The three products are written first, so the sumjs total below reads the fresh
            // values rather than the old ones.
            ruleSet(f, "bqsump", NumberText(ruleNumber(f, "bqdays") * ruleNumber(f, "bqprice")));
            ruleSet(f, "cqje1", NumberText(ruleNumber(f, "cqamount1") * ruleNumber(f, "cqprice1")));
            ruleSet(f, "cqje2", NumberText(ruleNumber(f, "cqamount2") * ruleNumber(f, "cqprice2")));
            if (f.HasField(QStringLiteral("sumjs")))
                ruleSet(f, "sumjs", NumberText(ruleNumber(f, "bqsump") + ruleNumber(f, "cqje1") + ruleNumber(f, "cqje2")
                                               + ruleNumber(f, "sykk") + ruleNumber(f, "jcf")));
        } else {
            r.sharedEnterRule = true;
        }
    }
    // This filter runs after the Enter branch, so an Enter (13) in a number text box comes back as
    // 0 while moveNext stays set.
    if (controlType == 0 && dataType == 1) {
        // Backspace passes unchanged.
        if (r.keyAscii == 8)
            return r;
        // A keyboard or input method in full-width mode types "１２．５": the same number characters in
        // their plain form, typed in their place, instead of keys dropped without a word.
        if (r.keyAscii >= 0xFF0E && r.keyAscii <= 0xFF1A)
            r.keyAscii -= 0xFEE0;
        // Number characters only: "." "/" the digits and ":", and the minus sign: a minus dropped without a
        // word would store the opposite of the amount typed (the save's checks refuse what cannot be negative).
        if (r.keyAscii == 0xFF0D)
            r.keyAscii = '-';
        // The range 46 to 58 is "." through ":", which includes "/" and the digits. A letter such
        // as "a" (97) becomes 0.
        if ((r.keyAscii < 46 || r.keyAscii > 58) && r.keyAscii != '-')
            r.keyAscii = 0;
    }
    // This runs after all other filters and applies to every key, Backspace included: once the
    // period text has four characters, the key code returned is 0.
    if (code == QLatin1String("period") && f.FieldText(QStringLiteral("period")).size() >= 4)
        r.keyAscii = 0;
    return r;
}

void ApplyKeyUpRule(IZJFFields &f, const QString &codeIn)
{
    // Only a key in sump, on a screen that has a price field, recomputes the price.
    if (codeIn.compare(QLatin1String("sump"), Qt::CaseInsensitive) != 0 || !f.HasField(QStringLiteral("price")))
        return;
    const double amount = ruleNumber(f, "amount");
    // An amount of 0 leaves the price as it is instead of dividing by zero.
    if (amount == 0)
        return;
    // Two decimals, halves to the even digit (the default rounding mode of the FPU).
    const double price = std::nearbyint(ruleNumber(f, "sump") / amount * 100) / 100;
    // For example, sump 10 over amount 3 gives 333.33… hundredths, rounded to 333, so the price
    // becomes 3.33.
    ruleSet(f, "price", NumberText(price));
}

} // namespace lweditor
