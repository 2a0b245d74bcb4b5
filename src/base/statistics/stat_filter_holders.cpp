/*
 * Changes the page's filters and signals reloads through the `refresh` counter. `setDate` alone
 * does not bump it, so methods that combine several changes can finish with a single reload.
 */
#include "base/statistics/stat_filter_holders.h"

// Members are initialised in declaration order, and `currency` is built from `date`, so `date`
// must stay declared before it.
StatFilterHolders::StatFilterHolders(const std::optional<Book> &book, QObject *parent)
    : QObject(parent)
    , date(DateFilter::newMonthFilter())
    , books(book)
    , currency(date, std::nullopt)
    , refresh(0)
{ }

void StatFilterHolders::setDate(const DateFilter &period)
{
    // Cleared before the period is written, so whatever reacts to the new period no longer finds
    // the old currency.
    currency.reset();
    date.set(period);
}

void StatFilterHolders::choosePeriod(const DateFilter &period)
{
    setDate(period);
    refresh.bump();
}

void StatFilterHolders::chooseCurrency(const std::optional<QString> &code)
{
    currency.set(code ? std::optional<CurrencyFilter>(CurrencyFilter(*code)) : std::nullopt);
    refresh.bump();
}

void StatFilterHolders::applyFilters(const std::optional<DateFilter> &period,
    const BookFilter *chosenBooks, const BookMemberFilter *chosenMembers)
{
    // Uses `setDate` instead of `choosePeriod`, which would add a second reload.
    if (period)
        setDate(*period);
    if (chosenBooks)
        books.copy(*chosenBooks);
    if (chosenMembers)
        members.copy(chosenMembers);
    refresh.bump();
}

bool StatFilterHolders::filterInForce(qint64 currentBookId) const
{
    const DateFilter &period = date.get();
    if (period.start() && period.end())
        return true;
    if (books.books().size() >= 2 || !books.contains(currentBookId))
        return true;
    return !members.members().isEmpty();
}

QStringList StatFilterHolders::currencyChoices(const std::optional<QSet<QString>> &currencies)
{
    if (!currencies || currencies->size() < 2)
        return {};
    QStringList codes(currencies->begin(), currencies->end());
    codes.sort();
    return codes;
}
