#pragma once

#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/filter/date_filter.h"

#include <memory>
#include <optional>

// The bill list of the home window for the chosen period: a day list for a month, a free range
// or all time (titles with the year except for a month), a month list for a year, with the
// period's totals. The owning page builds a new one when the period changes.
class HomePageDataList
{
public:
    explicit HomePageDataList(const DateFilter &filter);

    DateFilter dateFilter;

    // Stores the filter and regroups the list with `bills`, newest first (the kind of list
    // stays). `baseCurrency` null: the money settings' (on the window's thread only).
    void refresh(
        QList<Bill> bills, const DateFilter &filter, const QString &baseCurrency = QString());
    bool append(const Bill &bill);
    bool update(const std::optional<Bill> &bill);
    bool remove(const Bill &bill);
    // Marks the listed bills among `ids` synchronised (the rest of each row as it was); whether
    // any row changed.
    bool markSynced(const QList<qint64> &ids);

    bool isEmpty() const;
    std::optional<qsizetype> size() const;
    // The group or bill shown at `row`; none without a list.
    std::optional<BillListItem> item(qsizetype row) const;
    double totalIncome() const;
    double totalSpend() const;
    double getYuE() const; // income less spend

    // The list; null until one is built.
    AbsRangeBillList *rangeList() const { return rangeList_.get(); }

private:
    void buildList();

    std::unique_ptr<AbsRangeBillList> rangeList_;
};
