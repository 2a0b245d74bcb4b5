#pragma once

#include "base/database/background_reader.h"
#include "base/home/dashboard_rules.h"
#include "base/presenter/page_loader.h"
#include "base/records/book.h"
#include "base/records/filter/date_filter.h"
#include "base/records/home_page_data_list.h"
#include "base/records/time_range_statistics.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class Database;
class UserSession;

// Who and which book the home lists read for: the signed-in user's id ("" when nobody is signed
// in) and the current book; the user's name names his bills without a member name in the
// dashboard's statistics.
struct HomeLoadContext
{
    QString userId;
    Book book;
    QString userName = QString();

    // The signed-in user and the current book of `session`.
    static HomeLoadContext of(const UserSession &session);
};

// The home list of `period`: the non-deleted bills of the context's book whose time lies in the
// period as the book's configuration bounds it (in the default book, id -1, only the user's),
// newest first, grouped and totalled as HomePageDataList does. Throws DbError.
HomePageDataList loadHomePageData(
    Database *db, const HomeLoadContext &context, const DateFilter &period);

// What the desktop dashboard draws of a published list, worked out with it off the window's
// thread: the category pie's statistics (`LocalStatHelper::processStat` of the list's bills,
// prepared) and the bar chart of the period (`dashboard::buildDashboardChart`). `list` is the
// range list of the data they belong to (`HomePageDataList::rangeList()`); a card that finds
// another list in the data works its figures out itself.
struct HomeDashboardModels
{
    const AbsRangeBillList *list = nullptr;
    std::optional<TimeRangeStatistics> pie;
    std::optional<dashboard::DashboardChart> chart;

    bool belongTo(const HomePageDataList &data) const { return list && list == data.rangeList(); }
};

// The loader of the desktop home data (`homeDataProvider`): the same bills as the phone list,
// published in a holder that the desktop list, the dashboard and the calendar cards watch.
//
// Loads are reloads of its `PageLoader`: each reads after the current event has been handled, and
// is published only while it is the latest load and its user and book are still the signed-in
// user and the current book (an answer read for someone who signed out meanwhile is dropped), so
// a burst of requests reads once and a late answer never replaces a newer one. The bills are
// read, grouped and summed, and the dashboard's models worked out, on a `BackgroundReader` (a
// month of a large book takes longer than a frame), with the base currency of the user's money
// settings taken on the window's thread when the load starts; the window's thread only takes
// the finished list and models. A database without a file is read on the window's thread.
class HomePageDataLoader : public QObject
{
public:
    // `context` is asked at each load.
    HomePageDataLoader(
        Database *db, std::function<HomeLoadContext()> context, QObject *parent = nullptr);

    // The desktop home data; an empty list of the current calendar month until a load arrives.
    StateHolder<HomePageDataList> data;
    // The dashboard's models of the data, set just before `data` by every load.
    StateHolder<HomeDashboardModels> models;
    // False until the first load has published `data`: until then the views show their loading
    // look instead of an empty period.
    StateHolder<bool> loaded { false };

    // Loads the period's bills into `data`. True when the list was read (published, or dropped
    // for a newer load); false when the loader is gone or the read failed (reported as a
    // handled error, `data` unchanged).
    QCoro::Task<bool> loadData(DateFilter period);
    // Forgets published data that were read for another user than the context's now (a sign-in,
    // a sign-out): `loaded` falls back to false (the views' loading look, which also drops their
    // parts still to come) and `data` (an empty list of the same period) and `models` are
    // emptied, so nothing of a user who has gone stays in sight until the next load. Whether it
    // forgot anything.
    bool forgetOtherUser();
    // Whom the published data were read for (empty: nobody signed in, or nothing published).
    const QString &shownUserId() const { return shownUserId_; }

    // Loads that read the database (for tests).
    quint64 reads() const { return reader_.started(); }
    // Whether the bills are read off the window's thread.
    bool offThread() const { return reader_.threaded(); }

private:
    Database *db_;
    std::function<HomeLoadContext()> context_;
    QString shownUserId_; // whom the published data were read for
    // Before the loader, so that the loader goes first: a read awaited when the reader goes then
    // finds its loader gone.
    BackgroundReader reader_;
    PageLoader loader_ { QStringLiteral("HomePageDataLoader") };
};
