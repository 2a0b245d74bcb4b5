/*
 * Turns an installment plan into ready texts and colours for the list's card, the detail page's
 * status line and the header of its bills. The card and the status line both branch on the plan's
 * status, where 1 is running, -1 completed and -3 an error, and both count missing period numbers
 * as 0. The functions keep no state between calls, so a changed plan or display language needs a
 * new call.
 */
#include "base/cycle/installment_card.h"

#include "base/cycle/installment_utils.h"
#include "base/database/asset_dao.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"

namespace {

constexpr QRgb kPlanGreen = 0xFF25B87A;
constexpr QRgb kPlanGrey = 0xFF9E9E9E;
constexpr QRgb kPlanRed = 0xFFEB595E;

// InstallmentStatusLine::of dereferences the details and their prepay time once this is true, so
// both presence checks have to stay part of the test.
bool planIsPrepaid(const Installment &plan)
{
    return plan.data && plan.data->prepay && *plan.data->prepay >= 1;
}

} // namespace

QString InstallmentCard::statusTextOf(int status)
{
    const S &s = S::current();
    switch (status) {
    case 1:
        return s.status_ing();
    case -1:
        return s.status_done();
    case -3:
        return s.status_error();
    default:
        return s.status_none();
    }
}

QRgb InstallmentCard::statusColorOf(int status)
{
    switch (status) {
    case 1:
        return kPlanGreen;
    case -1:
        return kPlanGrey;
    default:
        return kPlanRed;
    }
}

std::optional<QString> InstallmentCard::noteOf(const Installment &plan)
{
    if (plan.inCount != 1)
        return S::current().installment_incount_not();
    if (!plan.isFeeInCount() && plan.fee > 0)
        return S::current().installment_fee_in_count_not();
    return std::nullopt;
}

InstallmentCard InstallmentCard::of(const Installment &plan, qint64 nowSeconds)
{
    const S &s = S::current();
    InstallmentCard card;
    // The two branches differ in type, so the conditional makes a temporary optional; binding it
    // to this const reference keeps it alive until the function ends.
    const std::optional<Category> &category = plan.data ? plan.data->category : std::nullopt;
    card.title = category ? category->name + u'-' + plan.name : plan.name;
    card.asset = plan.data ? plan.data->asset : QString();
    card.statusText = statusTextOf(plan.status);
    card.statusColor = statusColorOf(plan.status);
    card.leftMoney = formatMoney(plan.money);
    card.leftFee = formatMoney(plan.fee);
    card.leftPay = formatMoney(Decimal::add(plan.money, plan.fee));
    const qint64 start = plan.startInSec.value_or(0);
    card.startLine = s.installment_start_date() + u' ' + time2Date(start);
    if (plan.status == 1) {
        const std::optional<QDateTime> next
            = getInstallmentNextRepeatDate(start, localDateTime(nowSeconds), plan.totalCount);
        // Even a running plan may have no next date, and then the line stays unset.
        if (next)
            card.nextLine = s.installment_next_date_prefix() + u' ' + format2Date(*next);
    }
    // Missing numbers show as 0, so a plan with neither reads "0/0".
    card.counter = QString::number(plan.count.value_or(0)) + u'/'
        + QString::number(plan.totalCount.value_or(0));
    card.note = noteOf(plan);
    return card;
}

InstallmentStatusLine InstallmentStatusLine::of(const Installment &plan)
{
    const S &s = S::current();
    InstallmentStatusLine line;
    // Tested before the plain completed case, which has the same status -1 and would otherwise
    // hide the prepaid text.
    if (plan.status == -1 && planIsPrepaid(plan)) {
        line.tone = Tone::Hint;
        line.showsCounter = false;
        line.text = s.installment_status_prepaid_prefix() + u' '
            + time2DateTimeNoSecond(*plan.data->prepay) + u' '
            + s.installment_status_prepaid_suffix();
        line.text = line.text.trimmed(); // no trailing blank where the suffix is empty
    } else if (plan.status == -1) {
        line.tone = Tone::Hint;
        line.text = s.installment_status_finished();
    } else if (plan.status == -3) {
        line.tone = Tone::Error;
        line.text = s.installment_status_error();
    } else {
        // Every status other than -1 and -3 ends here with the normal tone and the counter,
        // including unknown ones that the card's badge paints red.
        const int count = plan.count.value_or(0);
        // The remaining number chooses its singular or plural piece separately from the finished
        // one: 11 of 12 periods leaves 1, so the two pieces can differ in form.
        const int left = plan.totalCount.value_or(0) - count;
        // The English pieces carry blanks of their own; joined by one blank each.
        line.text = s.installment_status_count_1().trimmed() + u' ' + QString::number(count) + u' '
            + countUnit(count, s.installment_status_count_2(), s.installment_status_count_2_one())
                  .trimmed()
            + u' ' + QString::number(left) + u' '
            + countUnit(left, s.installment_status_count_3(), s.installment_status_count_3_one())
                  .trimmed();
    }
    return line;
}

QString installmentBillsTitle(int count)
{
    const S &s = S::current();
    // Number and unit are joined without a blank, so a language that wants one, as in "3 txns",
    // has to carry it in the unit text itself, while "3条" has none.
    return withParentheses(s.installment_bill_record(),
        QString::number(count) + countUnit(count, s.common_tiao(), s.common_tiao_one()));
}

QString installmentCardSign(const Installment &plan, Database *db)
{
    // A missing id and -1 both mean no card and skip the database. Past this test the id is known
    // to hold a value, which the dereference below relies on. A card that is not found and a read
    // that throws both fall through to the common sign at the end.
    if (plan.assetid.value_or(-1) != -1) {
        try {
            if (const std::optional<Asset> card = AssetDao(db).findById(*plan.assetid))
                return CurrencySigns::getCurrencySign(card->currency);
        } catch (const std::exception &e) {
            HandledErrors::report(
                QStringLiteral("installment: reading the card: ") + QString::fromUtf8(e.what()));
        }
    }
    return CurrencySigns::getCommonCurrencySign();
}
