#pragma once

#include "base/records/filter/book_filter.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

// The five holders of one statistics page: its period, books, members, currency and the refresh
// counter. They live and die with the page, so a new page starts again from the current month,
// the given book, no member and every currency.
//
// The currency choice belongs to one period: it returns to "all" whenever the period changes,
// and setting the period through `setDate` clears it even for an equal period. A control that
// changes a filter writes it here and then bumps `refresh` once; the page reloads on every bump.
class StatFilterHolders : public QObject
{
public:
    // The current month and `book` alone (none: no book).
    explicit StatFilterHolders(const std::optional<Book> &book, QObject *parent = nullptr);

    StateHolder<DateFilter> date;
    BookFilter books;
    BookMemberFilter members;
    DependentStateHolder<std::optional<CurrencyFilter>> currency;
    StateHolder<qint64> refresh;

    // Sets the period and clears the currency choice.
    void setDate(const DateFilter &period);
    // Sets the period and reloads.
    void choosePeriod(const DateFilter &period);
    // Chooses a currency (none: all) and reloads.
    void chooseCurrency(const std::optional<QString> &code);
    // What the phone filter page hands back: each given filter replaces the held one, then one
    // reload.
    void applyFilters(const std::optional<DateFilter> &period, const BookFilter *chosenBooks,
        const BookMemberFilter *chosenMembers);

    // Whether a filter other than the default is in force (the phone filter button's tint): a
    // period with both range ends (the two-year span too), books other than `currentBookId`
    // alone, or a chosen member.
    bool filterInForce(qint64 currentBookId) const;

    // The codes the currency button offers, sorted; none (no button) for fewer than two.
    static QStringList currencyChoices(const std::optional<QSet<QString>> &currencies);
};
