#pragma once

#include "base/database/bill_search_dao.h"
#include "base/records/book.h"
#include "base/records/filter/assets_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/filter/image_filter.h"
#include "base/records/filter/money_filter.h"
#include "base/records/filter/source_filter.h"
#include "base/records/filter/tags_filter.h"
#include "base/records/filter/types_filter.h"

#include <QList>
#include <QString>

#include <optional>

// What the search's filter panel hands to the page on Confirm: every filter but the keyword,
// the period and the books. The page stores copies, so later edits in the panel reach it only
// through the next Confirm.
struct MoreFilterChoice
{
    MoneyFilter money;
    TypesFilter types { true }; // single choice; the debt marker stands for the six debt types
    SourceFilter source;
    ImageFilter image;
    std::optional<AssetsFilter> assets;
    std::optional<TagsFilter> tags;
    bool withoutAssets = false;
    bool includeSubCategories = true;
};

// The filters, switches and order of the bill search. The first search covers the current book,
// all periods and all types.
struct SearchFilters
{
    // The panel's "Loan Debt" choice; it stays in the types and matches no bill.
    static constexpr int kDebtMarker = 679;

    DateFilter date;
    std::optional<MoneyFilter> money;
    TypesFilter types; // multiple choice, {-1}: all types
    QList<Book> books; // searched one after the other, in this order
    std::optional<SourceFilter> source;
    std::optional<ImageFilter> image;
    std::optional<AssetsFilter> assets;
    std::optional<TagsFilter> tags;
    bool withoutAssets = false;
    bool includeSubCategories = true;
    bool newestFirst = true;

    // Takes copies of what the filter panel confirmed; the debt marker adds the six debt types
    // (borrow, lend, interest income, interest expense, repayment, collection).
    void takeMoreFilter(const MoreFilterChoice &choice);
    // Whether the Filter entry is marked: an amount bound is set or a type is chosen. The other
    // filters do not mark it.
    bool moreFilterActive() const;
    // Whether any filter leaves bills out: a period, an amount bound, types, a source, images,
    // accounts, tags or the without-accounts switch (the books do not count).
    bool narrows() const;
    // The query of `keyword`; it points into these filters, which must outlive it.
    BillSearch query(const QString &keyword) const;
};

// The Books entry's title: "Books", or "Books(n)" for two or more books.
QString searchBooksTitle(qsizetype bookCount);
