#pragma once

#include "base/records/filter/book_filter.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QObject>

#include <optional>

// The five holders of one statistics page: its period, books, members, currency and the refresh
// counter. They live and die with the page, so a new page starts again from the current month,
// the given book, no member and every currency.
//
// The currency choice belongs to one period: setting the period (even to an equal one) clears
// it. A control that changes a filter writes it here and then bumps `refresh`; the page reloads
// on every bump.
class StatFilterHolders : public QObject
{
public:
    // The current month and `book` alone (none: no book).
    explicit StatFilterHolders(const std::optional<Book> &book, QObject *parent = nullptr);

    StateHolder<DateFilter> date;
    BookFilter books;
    BookMemberFilter members;
    StateHolder<std::optional<CurrencyFilter>> currency;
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
};
