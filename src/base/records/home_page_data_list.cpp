/*
 * Wraps one grouped bill list, by day or by month, and passes changes, rows and totals through to
 * it. The constructor picks the kind of list from the filter and groups it without bills; the
 * bills arrive later through refresh or append. Since refresh does not call buildList, a filter
 * that needs another kind of list needs a new object.
 */
#include "base/records/home_page_data_list.h"

#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_month.h"

#include <QSet>

HomePageDataList::HomePageDataList(const DateFilter &filter)
    : dateFilter(filter)
{
    buildList();
    rangeList_->refresh({});
}

void HomePageDataList::buildList()
{
    const int y = dateFilter.year();
    const int m = dateFilter.month();
    // Just a year of 1 or more without a month goes on to the month list: 2024 with month 0 does,
    // while 2024 with month 5, or year 0, gets a day list.
    if (y < 1 || m > 0) {
        const bool showYear = !(y >= 1 && m > 0);
        // A cast of the null pointer gives null, so the first call builds a list; later a day list
        // is kept if its showYear already fits.
        auto *day = dynamic_cast<RangeBillListDay *>(rangeList_.get());
        if (day && day->showYear == showYear)
            return;
        rangeList_ = std::make_unique<RangeBillListDay>(showYear);
        return;
    }
    if (dynamic_cast<RangeBillListMonth *>(rangeList_.get()))
        return;
    rangeList_ = std::make_unique<RangeBillListMonth>();
}

void HomePageDataList::refresh(
    QList<Bill> bills, const DateFilter &filter, const QString &baseCurrency)
{
    dateFilter = filter;
    // Given for this grouping only: a later change on the window's thread reads the settings.
    rangeList_->fixedBaseCurrency = baseCurrency;
    rangeList_->refresh(std::move(bills), true);
    rangeList_->fixedBaseCurrency = QString();
}

bool HomePageDataList::append(const Bill &bill)
{
    rangeList_->append({ bill });
    return true;
}

bool HomePageDataList::update(const std::optional<Bill> &bill)
{
    if (!bill)
        return false;
    return rangeList_->update(bill);
}

bool HomePageDataList::remove(const Bill &bill)
{
    return rangeList_->remove(bill);
}

bool HomePageDataList::markSynced(const QList<qint64> &ids)
{
    if (!rangeList_ || ids.isEmpty())
        return false;
    const QSet<qint64> settled(ids.cbegin(), ids.cend());
    // Changed copies are gathered first and applied after the loop, because update may alter the
    // list being walked.
    QList<Bill> marked;
    for (const Bill &bill : rangeList_->bills()) {
        // Bills already synchronised are passed over, so they do not count as changed rows.
        if (bill.status != Bill::kStatusSynced && settled.contains(bill.id)) {
            marked.append(bill);
            marked.last().status = Bill::kStatusSynced;
        }
    }
    for (const Bill &bill : std::as_const(marked))
        rangeList_->update(bill);
    return !marked.isEmpty();
}

bool HomePageDataList::isEmpty() const
{
    return !rangeList_ || rangeList_->rowCount() == 0;
}

std::optional<qsizetype> HomePageDataList::size() const
{
    if (!rangeList_)
        return std::nullopt;
    return rangeList_->rowCount();
}

std::optional<BillListItem> HomePageDataList::item(qsizetype row) const
{
    if (!rangeList_)
        return std::nullopt;
    return rangeList_->itemAt(row);
}

double HomePageDataList::totalIncome() const
{
    return rangeList_ ? rangeList_->totalStat().totalIncome() : 0;
}

double HomePageDataList::totalSpend() const
{
    return rangeList_ ? rangeList_->totalStat().totalSpend() : 0;
}

double HomePageDataList::getYuE() const
{
    return rangeList_ ? rangeList_->totalStat().jieYu() : 0;
}
