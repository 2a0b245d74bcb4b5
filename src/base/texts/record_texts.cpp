/*
 * Turns record values and filters into display texts, asking S::current() on each call, so no text
 * is kept across a change of language. Type codes go through switches whose default gives a
 * fallback, so an unknown code still yields something to show. The Bill overload of billTitle
 * unpacks the bill for the type-based one, and the date titles read the filter's kind first and
 * its dates or the clock after that.
 */
#include "base/texts/record_texts.h"

#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/card.h"
#include "base/records/credit_info.h"
#include "base/records/filter/date_filter.h"
#include "base/records/user.h"
#include "base/utils/clock.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"

namespace {

// The calendar date of year/month/day, carrying surplus over (month 13, day 0, ...).
QDate carriedDate(int year, int month, int day)
{
    return makeLocalDateTime(year, month, day).date();
}

} // namespace

QString RecordTexts::billTitle(int type, const Category *category, int packCount, bool withCategory)
{
    const S &s = S::current();
    // A category with an empty name counts as absent, so the type's own name appears instead of a
    // blank or a trailing "-".
    const bool named = withCategory && category && !category->name.isEmpty();
    switch (type) {
    case Bill::kTypeAll:
        return s.all();
    case Bill::kTypeSpend:
        return named ? category->name : s.spend();
    case Bill::kTypeIncome:
        return named ? category->name : s.income();
    case Bill::kTypeTransfer:
        return s.tranfser();
    case Bill::kTypeCreditRepay:
        return s.tranfser_credit_simple();
    case Bill::kTypeDebtReceive:
        return s.zhaiwu_shoukuan();
    case Bill::kTypeBaoxiao:
        return named ? s.baoxiao() + QLatin1Char('-') + category->name : s.baoxiao();
    case Bill::kTypeDebtBorrow:
        return s.zhaiwu_debt();
    case Bill::kTypeDebtLend:
        return s.zhaiwu_loan();
    case Bill::kTypeDebtRepay:
        return s.zhaiwu_huankuan();
    case Bill::kTypeInterestSpend:
        return s.zhaiwu_lixi_outcome();
    case Bill::kTypeInterestIncome:
        return s.zhaiwu_lixi_income();
    case Bill::kTypeRefund:
        return named ? s.refund() + QLatin1Char('-') + category->name : s.refund();
    case Bill::kTypeBaoxiaoRecord:
        return s.ed_baoxiao();
    case Bill::kTypeBaoxiaoPack:
        // The default count of -1 and packs of 0 or 1 show no number; a pack of 3 adds "3" in
        // parentheses.
        if (packCount > 1)
            return withParentheses(s.ed_baoxiao(), QString::number(packCount));
        return s.ed_baoxiao();
    default:
        return named ? category->name : s.bill_type_other();
    }
}

QString RecordTexts::billTitle(const Bill &bill, bool withCategory)
{
    // A bill without a category passes null and one without a pack passes 0, and either way the
    // type's name stands alone. The pointer is only read during the call.
    return billTitle(bill.type, bill.category ? &*bill.category : nullptr,
        bill.packBills ? int(bill.packBills->size()) : 0, withCategory);
}

QString RecordTexts::accountText(const QString &descinfo)
{
    QString text = descinfo;
    return text.replace(QStringLiteral("->"), QStringLiteral(" → "));
}

QString RecordTexts::cardName(int type)
{
    const S &s = S::current();
    switch (type) {
    case 0:
        return s.card_type_normal();
    case 1:
        return s.card_type_credit();
    case 2:
        return s.card_type_bank_book();
    case 3:
        return s.card_type_bond();
    default:
        return s.card_type_other();
    }
}

QString RecordTexts::assetTypeName(int type)
{
    const S &s = S::current();
    switch (type) {
    case Asset::kTypeMoney:
        return s.asset_type_money();
    case Asset::kTypeCredit:
        return s.asset_type_credit();
    case Asset::kTypeRecharge:
        return s.asset_type_recharge();
    case Asset::kTypeInvest:
        return s.asset_type_invest();
    case Asset::kTypeDebtLoan:
        return s.asset_type_debtloan();
    default:
        return QStringLiteral("--");
    }
}

QString RecordTexts::payDateDisplay(const QString &payDate)
{
    const S &s = S::current();
    const int n = CreditInfo::getPayDateInt(payDate);
    // Both forms share the number: the later one chooses its suffix by the count, the fixed day
    // goes through twoDigits.
    if (CreditInfo::isLaterPayDate(payDate)) {
        return s.account_pay_date_xdays_prefix() + QString::number(n)
            + countUnit(
                n, s.account_pay_date_xdays_suffix(), s.account_pay_date_xdays_suffix_one());
    }
    return s.account_pay_date_fix_prefix() + twoDigits(n) + s.account_pay_date_fix_suffix();
}

QString RecordTexts::userAccount(const User &user)
{
    const QString none = QStringLiteral("--");
    switch (user.platform.value_or(0)) {
    case 2:
        return user.phone.isNull() ? none : user.phone;
    case 3:
        return S::current().platform_weibo();
    case 5:
        return QStringLiteral("QQ");
    case 6:
        return user.email.isEmpty() ? none : user.email;
    case 7:
        return S::current().platform_wechat();
    case 10:
        return QStringLiteral("AppleID");
    default:
        return none;
    }
}

Book RecordTexts::defaultBook(const QString &signedInUserId, const QString &resourceHost)
{
    const S &s = S::current();
    return Book::newDefaultBook(
        signedInUserId, resourceHost, s.book_default_name(), s.book_type_richang());
}

QString RecordTexts::bookName(const Book &book)
{
    // Default names are compared only for id -1, so another book that happens to bear the same
    // name keeps it, while an empty name falls back for every id.
    const bool defaultName = book.name.isEmpty()
        || (book.bookId == -1
            && (book.name == Book::defaultName() || book.name == S::english("book_default_name")));
    return defaultName ? S::current().book_default_name() : book.name;
}

QString RecordTexts::imageFilterTitle(int value)
{
    const S &s = S::current();
    if (value == 1)
        return s.bill_image_has();
    if (value == 0)
        return s.bill_image_none();
    return s.all();
}

QString RecordTexts::sourceFilterTitle(int source)
{
    const S &s = S::current();
    switch (source) {
    case 0:
        return s.bill_source_by_hand();
    case 1:
        return s.bill_source_import();
    case 120:
        return s.repeattask_list_title();
    case 121:
        return s.installment_list_title();
    default:
        return s.all();
    }
}

QString RecordTexts::dateFilterTitle(const DateFilter &filter, bool isShort)
{
    using Kind = DateFilter::Kind;
    const S &s = S::current();
    // The date is read once, so the year comparisons and the two-year title agree even around
    // midnight at New Year.
    const QDate now = Clock::now().date();
    switch (filter.kind()) {
    case Kind::All:
        return s.all();
    case Kind::Year:
        // With the clock in 2026, a filter for 2026 is "this year" and one for 2025 "last year",
        // as 2025 + 1 equals 2026; 2023 is written out.
        if (filter.year() == now.year())
            return s.date_filter_this_year();
        if (filter.year() + 1 == now.year())
            return s.date_filter_last_year();
        return DateTimeExtension::formattedYear(QDate(filter.year(), 1, 1));
    case Kind::Month:
        if (filter.isThisMonth())
            return s.date_filter_this_month();
        if (filter.isLastMonth())
            return s.date_filter_last_month();
        // carriedDate keeps an out-of-range month usable: month 13 of 2025 becomes January 2026,
        // where a plain QDate would be invalid.
        return DateTimeExtension::formattedMonth(carriedDate(filter.year(), filter.month(), 1));
    case Kind::Incomplete:
        return QStringLiteral("ErrorDate");
    case Kind::Range:
        break;
    }
    // Ranges leave the switch and, apart from the two-year one, share a single title without their
    // dates. In 2026 the short two-year title is "2025~2026".
    if (!filter.isThis2Year())
        return s.date_title_custom();
    const int year = now.year();
    if (isShort)
        return QStringLiteral("%1~%2").arg(year - 1).arg(year);
    return twoYearsTitle(year);
}

QString RecordTexts::twoYearsTitle(int year)
{
    return DateTimeExtension::formattedYear(QDate(year - 1, 1, 1)) + QStringLiteral(" ~ ")
        + DateTimeExtension::formattedYear(QDate(year, 1, 1));
}

// Unlike dateFilterTitle, this writes years and months out instead of using relative wording, and
// shows the dates of a custom range.
QString RecordTexts::dateFilterTitleForStat(const DateFilter &filter)
{
    using Kind = DateFilter::Kind;
    switch (filter.kind()) {
    case Kind::Year:
        return DateTimeExtension::formattedYear(QDate(filter.year(), 1, 1));
    case Kind::Month:
        return DateTimeExtension::formattedMonth(carriedDate(filter.year(), filter.month(), 1));
    default:
        break;
    }
    // Both ends are dereferenced without a test of their own, so this relies on isThis2Year()
    // holding only for a filter with a start and an end.
    if (filter.isThis2Year()) {
        return QStringLiteral("%1 ~ %2")
            .arg(filter.start()->toLocalTime().date().year())
            .arg(filter.end()->toLocalTime().date().year());
    }
    // A filter lacking either end has no pair of dates to show, so it gets a general title.
    if (!filter.start() || !filter.end())
        return filter.isAll() ? S::current().all() : S::current().statistics_title();
    // The bounds become local time before their date is taken, since the same instant can fall on
    // another day in a different zone.
    return DateTimeExtension::formattedDate(filter.start()->toLocalTime().date())
        + QStringLiteral(" ~ ")
        + DateTimeExtension::formattedDate(filter.end()->toLocalTime().date());
}
