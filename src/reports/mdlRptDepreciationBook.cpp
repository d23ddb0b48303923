// 资产计提 without its window: the month asked for, the questions about months left unbooked or booked
// again, the months booked in order (one transaction each), and what the user is told.
#include "core/mdlSystemProgress.h"
#include "platform/ui/DialogHub.h"
#include "reports/mdlRptDepreciation.h"
#include "users/mdlJxcLog.h"

namespace {

// Title of every message box and question of the command, and the operation name in the log.
const QString kBookTitle = QStringLiteral("资产计提");

// A few codes of a note's cards, the rest counted.
QString deprBookCodes(const QStringList &codes)
{
    // Only the first ten codes are joined with "、"; " 等" follows when there are more. With 12
    // codes the text shows ten and " 等", and the caller's count still says 12.
    constexpr int shown = 10;
    QString text = codes.mid(0, shown).join(QStringLiteral("、"));
    if (codes.size() > shown)
        text += QStringLiteral(" 等");
    return text;
}

// The notes of the last booked month, one paragraph each; empty when there is nothing to tell.
QString deprBookNotes(const mdlRpt::ZJRunResult &r, const QDate &month)
{
    // Each non-empty list gives one paragraph that opens with its count, and empty lists are
    // skipped. The paragraphs are joined by a blank line ("\r\r"), so a run with no notes gives an
    // empty string and no message.
    QStringList parts;
    if (!r.notInUse.isEmpty())
        parts << QStringLiteral("%1项资产在%2尚未启用，不计提折旧：").arg(r.notInUse.size()).arg(mdlRpt::MonthText(month))
                     + deprBookCodes(r.notInUse);
    if (!r.residualAboveCost.isEmpty())
        parts << QStringLiteral("%1项资产的残值高于原值，不计提折旧，请检查资产卡片：").arg(r.residualAboveCost.size())
                     + deprBookCodes(r.residualAboveCost);
    if (!r.unreadable.isEmpty())
        parts << QStringLiteral("%1项资产的启用日期或报废日期无效，折旧按0计提，请检查资产卡片：")
                         .arg(r.unreadable.size())
                     + deprBookCodes(r.unreadable);
    return parts.join(QStringLiteral("\r\r"));
}

} // namespace

namespace mdlRpt {

QList<QDate> BookDepreciationAsked(const MonthAsker &ask, const QDate &today)
{
    bool ok = false;
    QString why;
    // The last booked month drives both the proposal and the gap check, so a failed read stops the
    // command before the user is asked anything.
    const QDate last = LastBookedMonth(&ok, &why);
    if (!ok) {
        lw::MsgBox(QStringLiteral("已计提的月份未能读取，没有计提：\r") + why, lw::vbExclamation, kBookTitle);
        return {};
    }
    // A missing asker is treated like a cancel. The proposal is the month after the last booked
    // one, or today's month when none is booked.
    const std::optional<QDate> asked = ask ? ask(ProposedMonth(last, today)) : std::nullopt;
    if (!asked)
        return {};
    // An invalid date or a year outside 1900–9999 is refused before anything is booked.
    if (!asked->isValid() || asked->year() < 1900 || asked->year() > 9999) {
        lw::MsgBox(QStringLiteral("计提月份无效：年份应在1900至9999之间，月份在1至12之间。没有计提。"), lw::vbExclamation,
                   kBookTitle);
        return {};
    }
    // Normalised to the month's first day so it compares with the first-day dates of
    // LastBookedMonth, MonthsLeftUnbooked and today's month.
    const QDate month(asked->year(), asked->month(), 1);
    QList<QDate> plan{month};
    // Yes puts the unbooked months in front of the chosen one, so they are booked oldest first. No
    // leaves the plan as the chosen month alone.
    const QList<QDate> gap = MonthsLeftUnbooked(last, month);
    if (!gap.isEmpty()) {
        const int answer = lw::MsgBox(
            QStringLiteral("上次计提的月份是%1，%2尚未计提。\r\r"
                           "是：先依次计提%2，再计提%3\r否：只计提%3，%2仍不计提\r取消：不计提")
                .arg(MonthText(last), MonthRangeText(gap), MonthText(month)),
            lw::vbYesNoCancel | lw::vbQuestion, kBookTitle);
        if (answer == lw::vbCancel)
            return {};
        if (answer == lw::vbYes)
            plan = gap + plan;
    } else {
        // The rebooking question is only asked when no months lie in between.
        const bool booked = IsMonthBooked(month.year(), month.month(), &ok);
        if (!ok) {
            lw::MsgBox(QStringLiteral("已计提的月份未能读取，没有计提。"), lw::vbExclamation, kBookTitle);
            return {};
        }
        if (booked
            && !lw::AskYesNo(QStringLiteral("%1已计提过。重新计提将按资产卡片现在的数据重新计算该月的折旧，"
                                            "替换该月原有的折旧明细和折旧费用。\r是否继续？")
                                 .arg(MonthText(month)),
                             kBookTitle, true))
            return {};
    }
    // The comparison is with the first day of today's month. With today 2026-03-15, choosing April
    // 2026 asks; choosing March does not.
    if (month > QDate(today.year(), today.month(), 1)
        && !lw::AskYesNo(QStringLiteral("计提月份%1晚于本月，是否继续？").arg(MonthText(month)), kBookTitle, true))
        return {};

    QList<QDate> done;
    ZJRunResult result;
    int lines = 0;
    // Each month is booked with an empty filter, so every card is included, dated midnight of the
    // month's first day. At the first failure the message names the months already booked, the
    // failed month and the months after it, and the months booked so far are returned.
    for (int i = 0; i < plan.size(); ++i) {
        const QDate &m = plan[i];
        ZJRunResult r;
        if (!CalcEquipZJ(QDateTime(m, QTime(0, 0)), QString(), &r, &why)) {
            QString text;
            if (!done.isEmpty())
                text += QStringLiteral("已计提%1。\r").arg(MonthRangeText(done));
            text += QStringLiteral("%1的计提未能完成，该月的折旧数据保持不变：\r").arg(MonthText(m)) + why;
            if (i + 1 < plan.size())
                text += QStringLiteral("\r%1没有计提。").arg(MonthRangeText(plan.mid(i + 1)));
            lw::MsgBox(text, lw::vbExclamation, kBookTitle);
            return done;
        }
        done << m;
        // The run is an operation like a save: the log names the month and how many cards it booked.
        mdlJxc::AddLogInfoEx(m.toString(QStringLiteral("yyyy-MM")), kBookTitle,
                             QStringLiteral("计提%1的折旧：%2项资产").arg(MonthText(m)).arg(r.lines), false);
        // Only the last month's result is kept, so the status text's count and the notes describe
        // the last booked month, which is the chosen month.
        result = r;
        lines = r.lines;
    }
    mdlSystem::ShowStatusText(QStringLiteral("已计提%1的折旧：%2项资产").arg(MonthRangeText(done)).arg(lines));
    const QString notes = deprBookNotes(result, month);
    if (!notes.isEmpty())
        lw::MsgBox(QStringLiteral("已计提%1的折旧（%2项资产）。\r\r").arg(MonthRangeText(done)).arg(lines) + notes,
                   lw::vbInformation, kBookTitle);
    return done;
}

} // namespace mdlRpt
