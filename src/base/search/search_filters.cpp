/*
 * Holds the page's confirmed filters, tells whether they restrict the search, and exposes them to
 * it as a query. A confirmed choice is copied in first; the query then points at those copies, so
 * changing the filters also changes what an existing query refers to.
 */
#include "base/search/search_filters.h"

#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/records/bill.h"

void SearchFilters::takeMoreFilter(const MoreFilterChoice &choice)
{
    money = choice.money;
    types = TypesFilter(false);
    types.copy(&choice.types);
    // Checked after the copy, since the marker arrives with the copied types; the debt types are
    // added beside it.
    if (types.contains(kDebtMarker)) {
        for (int debtType : { Bill::kTypeDebtBorrow, Bill::kTypeDebtLend, Bill::kTypeInterestIncome,
                 Bill::kTypeInterestSpend, Bill::kTypeDebtRepay, Bill::kTypeDebtReceive })
            types.add(debtType);
    }
    source = choice.source;
    image = choice.image;
    assets = choice.assets;
    tags = choice.tags;
    withoutAssets = choice.withoutAssets;
    includeSubCategories = choice.includeSubCategories;
}

bool SearchFilters::moreFilterActive() const
{
    const bool hasMoney = money && (money->min >= 0 || money->max > 0);
    return hasMoney || !types.isAll();
}

bool SearchFilters::narrows() const
{
    // An unset filter and one holding its "all" value, such as a source of -1, both count as not
    // narrowing.
    return !date.isAll() || moreFilterActive() || (source && source->source != -1)
        || (image && image->value != -1) || (assets && !assets->isAll())
        || (tags && !tags->tags().isEmpty()) || withoutAssets;
}

BillSearch SearchFilters::query(const QString &keyword) const
{
    BillSearch q;
    q.keyword = keyword;
    q.date = &date;
    // A filter that is not set becomes a null pointer.
    q.money = money ? &*money : nullptr;
    q.types = &types;
    q.source = source ? &*source : nullptr;
    q.image = image ? &*image : nullptr;
    q.assets = assets ? &*assets : nullptr;
    q.tags = tags ? &*tags : nullptr;
    q.withoutAssets = withoutAssets;
    q.includeSubCategories = includeSubCategories;
    q.newestFirst = newestFirst;
    return q;
}

QString searchBooksTitle(qsizetype bookCount)
{
    const QString title = S::current().book();
    if (bookCount < 2)
        return title;
    return withParentheses(title, QString::number(bookCount));
}
