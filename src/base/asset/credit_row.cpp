/*
 * Turns a card record into the values its row draws: the limit bar and the repayment reminder.
 * Both are plain snapshots, so they must be computed again when the card or the day changes. For
 * the reminder, `of` settles the kind and the day count, and `text` only words them in the
 * language current at the call.
 */
#include "base/asset/credit_row.h"

#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/records/asset.h"
#include "base/utils/clock.h"

#include <QDateTime>

CreditLimitView CreditLimitView::of(const Asset &card)
{
    CreditLimitView view;
    if (card.creditInfo) {
        view.limit = card.creditInfo->limit.value_or(-1);
        if (card.creditInfo->shareAsset) {
            // A shared card's own limit is overridden even when the main card has none: own limit
            // 5000 and a main card without credit info give -1.
            const std::optional<CreditInfo> &main = card.creditInfo->shareAsset->creditInfo;
            view.limit = main ? main->limit.value_or(-1) : -1;
        }
    }
    // A limit of 0 is a real limit and goes on; only a negative one means not set.
    if (view.limit < 0)
        return view;
    const double available = card.getAvailable();
    if (available < 0) {
        view.available = 0;
        view.ratio = 1;
        view.overLimit = true;
    } else {
        view.available = available;
        // Limit 1000 with 1200 available gives 1, not 1.2. A limit of 0 gives 0 and avoids a
        // division by zero.
        view.ratio = view.limit > 0 ? std::min(1.0, available / view.limit) : 0;
    }
    return view;
}

CreditPayReminder CreditPayReminder::of(const Asset &card)
{
    CreditPayReminder reminder;
    const std::optional<QDate> payDate
        = card.creditInfo ? card.creditInfo->getNextPayDate() : std::nullopt;
    if (!payDate) {
        reminder.kind = Kind::NotSet;
        return reminder;
    }
    const int month = Clock::now().date().month();
    // Tested before the balance, so a card already repaid shows that even if it owes again.
    if (Asset::isHasPay(*payDate, card.lastPayTime.value_or(0), month)) {
        reminder.kind = Kind::Repaid;
        return reminder;
    }
    // Only a negative balance is owed; otherwise the kind stays None and the row shows no
    // reminder.
    if (card.getMoneyWithInstalment() >= 0)
        return reminder;
    reminder.days = CreditInfo::getNextPayDayCount(*payDate);
    // Independent of the kind: 3 days gives InDays and urgent, 4 days gives InDays alone.
    reminder.urgent = reminder.days >= 1 && reminder.days <= 3;
    switch (reminder.days) {
    case 0:
        reminder.kind = Kind::Today;
        break;
    case 1:
        reminder.kind = Kind::Tomorrow;
        break;
    case 2:
        reminder.kind = Kind::DayAfterTomorrow;
        break;
    default:
        reminder.kind = Kind::InDays;
    }
    return reminder;
}

QString CreditPayReminder::text() const
{
    const S &s = S::current();
    switch (kind) {
    case Kind::None:
        return QString();
    case Kind::NotSet:
        return s.common_not_set();
    case Kind::Repaid:
        return s.asset_credit_has_pay();
    case Kind::Today:
        return s.asset_pay_today();
    case Kind::Tomorrow:
        return s.asset_pay_tomorrow();
    case Kind::DayAfterTomorrow:
        return s.asset_pay_day2();
    case Kind::InDays:
        return s.asset_pay_day_x_prefix() + QString::number(days)
            + countUnit(days, s.asset_pay_day_x_suffix(), s.asset_pay_day_x_suffix_one());
    }
    return QString();
}
