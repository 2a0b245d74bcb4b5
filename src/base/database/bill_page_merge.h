#pragma once

#include "base/records/bill.h"

#include <QList>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

// One keyset page of a list read in parts (a part per book or per index range): each part gives
// its first bills after the page's place, one more than the page holds, in the list's order;
// merged, the first `size` of them are the page and the next one is where the page after starts.
class BillPageMerge
{
public:
    explicit BillPageMerge(int size)
        : size_(size)
    { }

    // Merges the bills of one part in, `before(a, b)` telling whether `a` comes first (a bill of
    // the parts added earlier comes first among equals); at most the page and one more are kept.
    template<typename Before> void add(QList<Bill> part, const Before &before)
    {
        if (merged_.isEmpty()) {
            merged_ = std::move(part);
        } else if (!part.isEmpty()) {
            QList<Bill> both;
            both.reserve(merged_.size() + part.size());
            std::merge(std::make_move_iterator(merged_.begin()),
                std::make_move_iterator(merged_.end()), std::make_move_iterator(part.begin()),
                std::make_move_iterator(part.end()), std::back_inserter(both), before);
            merged_ = std::move(both);
        }
        if (merged_.size() > size_ + 1)
            merged_.resize(size_ + 1);
    }

    // The page's bills into `bills`, and the bill after them into `next` (left as it is when the
    // parts end within the page).
    void takePage(QList<Bill> &bills, std::optional<Bill> &next)
    {
        if (merged_.size() > size_) {
            next = std::move(merged_[size_]);
            merged_.resize(size_);
        }
        bills = std::move(merged_);
    }

private:
    QList<Bill> merged_;
    qsizetype size_;
};
