#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/bill.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/filter/date_filter.h"
#include "base/statistics/single_stat_subject.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Database;

// One load of the single-statistics page: the subject's bills of a period, grouped, and the
// period they were loaded for (the figures, charts and flag sheets read this one).
struct SingleStatResult
{
    std::shared_ptr<const AbsRangeBillList> list;
    DateFilter period;
};

// The presenter of the single-statistics page: loads the subject's bills of the period in
// `period` (the page passes `categoryDateProvider`) whenever the period changes or `refresh` is
// called, and publishes them, grouped by day for a month and by month otherwise, in `result`.
//
// Loads are reloads of its `PageLoader`, coalesced on the event loop: a burst of changes reads
// once, and a result is published only when no request came during its read. `state` turns busy
// only while nothing is shown yet; a failed load keeps the last result, reports the error and
// sets `state` to failed with the text to show (no toast).
class SingleStatPresenter : public QObject
{
    // First: `state` is its state.
    PageLoader loader_ { QStringLiteral("SingleStatPresenter") };

public:
    SingleStatPresenter(Database *db, SingleStatSubject subject, QString userId,
        StateHolder<DateFilter> *period, QObject *parent = nullptr);

    // None until the first load has ended.
    StateHolder<std::optional<SingleStatResult>> result;
    StateHolder<LoadState> &state = loader_.state;

    const SingleStatSubject &subject() const { return subject_; }
    // Loads again for the current period (the page's bill events).
    void refresh();

    // Reads run (tests).
    qint64 runs() const { return runs_; }

    // The subject's bills of `period` (newest first): a tag's or a group's bills of every book
    // (a group without tags has none), a category's with its sub-categories, a member's of the
    // member's book, an account's moves; none for a subject of kind None.
    static QList<Bill> query(Database *db, const SingleStatSubject &subject,
        const DateFilter &period, const QString &userId);
    // The bills as the page lists them: by day without the year for a month period, by month
    // otherwise; tag statistics only for a tag group.
    static std::shared_ptr<AbsRangeBillList> group(
        QList<Bill> bills, const DateFilter &period, bool loadTagStat);

private:
    SingleStatResult run();

    Database *db_;
    SingleStatSubject subject_;
    QString userId_;
    StateHolder<DateFilter> *period_;
    qint64 runs_ = 0;
};
