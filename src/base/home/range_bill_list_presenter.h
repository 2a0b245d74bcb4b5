#pragma once

#include "base/home/home_page_data_loader.h"
#include "base/presenter/page_loader.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class Database;

// The view side of the main bill list's load (`RangeBillListView`): it takes each list that a
// load publishes.
class RangeBillListView
{
public:
    virtual ~RangeBillListView() = default;
    virtual void onGetData(HomePageDataList list) = 0;
};

// How one load of the main bill list ended.
enum class HomeListLoad {
    Shown, // read and handed to the view
    Dropped, // superseded before it read: a newer load, another book or another period answers
    Failed, // the read failed (reported as a handled error); the view keeps what it shows
};

// Loads the current book's bills of a period into a HomePageDataList for the main bill list
// (`RangeBillListPresenterImpl`).
//
// A load is a reload of its `PageLoader`: it reads after the event that started it has been
// handled, so several loads started in one turn of the event loop (a book switch resets the
// period, the period's listener reloads) read the database once. When its turn comes it reads
// only while it is still the latest load, its book is still the current book and its period
// still the home period; otherwise it is dropped without reading. A result is never replaced by
// an older one. `loadState` is busy from every load until the latest ends, and failed after a
// failed read (no toast).
class RangeBillListPresenterImpl : public QObject
{
public:
    // `view` may be null. `context` gives the user and the current book at each load (null:
    // HomeLoadContext::current); `homePeriod` the period the list should show now (null: any).
    RangeBillListPresenterImpl(RangeBillListView *view, Database *db,
        std::function<HomeLoadContext()> context, std::function<DateFilter()> homePeriod,
        QObject *parent = nullptr);

    // Loads the bills of `period` and hands the list to the view.
    QCoro::Task<HomeListLoad> loadData(DateFilter period);
    StateHolder<LoadState> &loadState() { return loader_.state; }

    // The platform refresh hook: whether the platform refresh would run, that is when `force`
    // is set or now lies within the period as the current book bounds it. The refresh itself
    // does nothing on the desktop.
    bool refreshWidget(const DateFilter &period, bool force) const;

    // Database reads made (tests and benchmarks).
    quint64 reads() const { return reads_; }

private:
    RangeBillListView *view_;
    Database *db_;
    std::function<HomeLoadContext()> context_;
    std::function<DateFilter()> homePeriod_;
    quint64 reads_ = 0;
    PageLoader loader_ { QStringLiteral("RangeBillListPresenterImpl") };
};
