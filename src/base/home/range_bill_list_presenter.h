#pragma once

#include "base/home/home_page_data_loader.h"
#include "base/presenter/page_loader.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class Database;

// How one load of the main bill list ended.
enum class HomeListLoad {
    Shown, // read and published in `data`
    Dropped, // superseded before it read: a newer load, another book or another period answers
    Failed, // the read failed (reported as a handled error); `data` keeps what it holds
};

// Loads the current book's bills of a period into a HomePageDataList for the main bill list
// (`RangeBillListPresenter`).
//
// A load is a reload of its `PageLoader`: it reads after the event that started it has been
// handled, so several loads started in one turn of the event loop (a book switch resets the
// period, the period's listener reloads) read the database once. When its turn comes it reads
// only while it is still the latest load, its book is still the current book and its period
// still the home period; otherwise it is dropped without reading. A result is never replaced by
// an older one. Each list read is published in `data` (then `loaded` turns true); `loadState` is
// busy from every load until the latest ends, and failed after a failed read (no toast).
class RangeBillListPresenter : public QObject
{
public:
    // `context` gives the user and the current book at each load; `homePeriod` the period the
    // list should show now (null: any).
    RangeBillListPresenter(Database *db, std::function<HomeLoadContext()> context,
        std::function<DateFilter()> homePeriod, QObject *parent = nullptr);

    // The list of the latest load: an empty list of the current calendar month until the first.
    StateHolder<HomePageDataList> data { HomePageDataList(DateFilter::newMonthFilter()) };
    // False until the first load has published `data`.
    StateHolder<bool> loaded { false };

    // Loads the bills of `period` and publishes the list in `data`.
    QCoro::Task<HomeListLoad> loadData(DateFilter period);
    StateHolder<LoadState> &loadState() { return loader_.state; }

    // The platform refresh hook: whether the platform refresh would run, that is when `force`
    // is set or now lies within the period as the current book bounds it. The refresh itself
    // does nothing on the desktop.
    bool refreshWidget(const DateFilter &period, bool force) const;

    // After a change of user: when `data` holds the list of a user who is no longer signed in,
    // the loading look and an empty list of the same period until the next load publishes (a
    // failed read then shows nothing of the user who has gone). Whether it forgot anything.
    bool forgetOtherUser();

    // Database reads made (tests and benchmarks).
    quint64 reads() const { return reads_; }

private:
    Database *db_;
    std::function<HomeLoadContext()> context_;
    std::function<DateFilter()> homePeriod_;
    quint64 reads_ = 0;
    QString readUserId_; // whose bills the latest read holds
    QString shownUserId_; // whose bills `data` holds
    PageLoader loader_ { QStringLiteral("RangeBillListPresenter") };
};
