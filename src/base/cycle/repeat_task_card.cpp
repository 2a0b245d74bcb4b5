/*
 * Turns a stored repeat task into the texts and colours of its card. The factory method fills the
 * fields and calls the status and run-line helpers, which can also be used by themselves; nothing
 * is kept between calls. A missing data part is replaced by a default RepeatTaskData, so a task
 * without it still gets a card.
 */
#include "base/cycle/repeat_task_card.h"

#include "base/cycle/repeat_task_utils.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/texts/record_texts.h"
#include "base/texts/week_names.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_text.h"

#include <cmath>

namespace {

constexpr QRgb kGreen = 0xFF25B87A;
constexpr QRgb kOrange = 0xFFFF9138;
constexpr QRgb kGrey = 0xFF9E9E9E;
constexpr QRgb kRed = 0xFFEB595E;

} // namespace

QString RepeatTaskCard::statusTextOf(std::optional<int> status)
{
    const S &s = S::current();
    // -100 matches no case, so a task without a status takes the default branch like an unknown
    // one.
    switch (status.value_or(-100)) {
    case 1:
        return s.status_ing();
    case 0:
        return s.status_suspend();
    case -1:
        return s.status_done();
    case -3:
        return s.status_error();
    default:
        return s.status_none();
    }
}

QRgb RepeatTaskCard::statusColorOf(std::optional<int> status)
{
    switch (status.value_or(-100)) {
    case 1:
        return kGreen;
    case 0:
        return kOrange;
    case -1:
        return kGrey;
    default:
        return kRed;
    }
}

QString RepeatTaskCard::nextRunText(const RepeatTask &task)
{
    const S &s = S::current();
    const RepeatTaskData data = task.data.value_or(RepeatTaskData());
    const std::optional<QDate> next = getNextRepeatTime(data.repeat, data.start);
    if (!next)
        return s.not_support();
    // A task whose end has come runs no more, though the server may not have marked it
    // completed yet.
    if (!repeatEndAllows(data.end, task.count.value_or(0), *next))
        return s.repeattask_not_run_anymore();
    // QDate counts weekdays from 1 for Monday, the list from 0: a Saturday is 6 and reads entry 5.
    return s.repeattast_next_time_prefix() + s.common_money_space()
        + withParentheses(repeatrule::formatDate(*next), getWeeks().value(next->dayOfWeek() - 1))
        + s.repeattast_next_time_suffix();
}

RepeatTaskCard RepeatTaskCard::of(const RepeatTask &task)
{
    const S &s = S::current();
    const RepeatTaskData data = task.data.value_or(RepeatTaskData());
    RepeatTaskCard card;
    card.title = RecordTexts::billTitle(task.type, nullptr, -1, false);
    if (data.category && !data.category->name.isEmpty())
        card.title += u'-' + data.category->name;
    card.remark = data.remark;
    card.statusText = statusTextOf(task.status);
    card.statusColor = statusColorOf(task.status);
    if (data.fee == 0) {
        card.amount = formatMoney(data.money);
    } else {
        // The stored money leaves out the fee or coupon, so the absolute value is added back:
        // money 100 with fee 1 shows 101 and a fee of 1, money 95 with fee -5 shows 100 and a
        // coupon of 5.
        const double fee = std::abs(data.fee);
        card.amount = formatMoney(Decimal::add(data.money, fee));
        card.feeKind = data.fee > 0 ? FeeKind::Fee : FeeKind::Coupon;
        card.feeText = withParentheses(QString(),
            (data.fee > 0 ? s.fee() : s.coupon_short()) + s.common_money_space()
                + formatMoney(fee));
    }
    card.count = QString::number(task.count.value_or(0));
    card.schedule = getRepeatDescription(data.repeat) + u' ' + getRepeatEnd(data.end);
    const int status = task.status.value_or(-100);
    // Only status 1 gets a prediction. Status 0 leaves runLine unset, and each other value, a
    // missing status included, gets the final text.
    if (status == 1)
        card.runLine = nextRunText(task);
    else if (status != 0)
        card.runLine = s.repeattask_not_run_anymore();
    return card;
}

QString repeatTaskBillsTitle(int count)
{
    const S &s = S::current();
    return withParentheses(s.repeattask_bill_record2(),
        QString::number(count) + countUnit(count, s.common_tiao(), s.common_tiao_one()));
}
