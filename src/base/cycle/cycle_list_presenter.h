#pragma once

#include "base/book/user_session.h"
#include "base/database/order_by_col.h"
#include "base/kv/kv.h"
#include "base/network/api/api_result.h"
#include "base/presenter/page_loader.h"
#include "base/presenter/stored_list_refresh.h"
#include "base/records/filter/sort_filter.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <span>
#include <string>

class Database;

// What tells the installment list from the repeat task list, besides its table and server area:
// where the sort and the stamp of the last list from the server are stored, from how many entries
// the sort button shows, and how the stored list is read.
template<typename T> struct CycleListKind
{
    QString loaderName;
    const char *what = "cycle list"; // names a dropped answer in the log
    QLatin1String sortKey;
    QLatin1String stampKey;
    int sortButtonFrom = 0;
    // The stored list of `userId` in the order of `sort`.
    std::function<QList<T>(Database *db, const QString &userId, const SortFilter &sort)> read;
};

// A list of the signed-in user's plans or tasks: from the database (`Dao`) at once, from the
// server (`Api::list`) only when needed, in one of the kind's sort orders.
//
// The first `refresh` shows the stored list and asks the server only when it is empty or the last
// list from the server is more than two hours old; every later `refresh` (the refresh button)
// asks the server. A successful list replaces the user's rows and is shown read back from them, in
// the local order. A refused list leaves the rows, the stamp and the shown list as they were.
// Setting `localLoaded_` back to false makes the next `refresh` read the database first again.
template<typename T, typename Dao, typename Api> class CycleListPresenter : public QObject
{
public:
    static constexpr qint64 kRefreshSpanMs = 7200000;

    StateHolder<QList<T>> items;
    // Loading while a load runs; every load ends (Loaded or Failed), so a refresh button always
    // stops.
    StateHolder<LoadState> &loadState() { return loader_.state; }

    const SortFilter &currentSort() const { return sort_; }
    // Applies and stores a sort; the stored list is shown in it, the server is not asked.
    void sort(int column, bool ascending)
    {
        sort_ = SortFilter(column, ascending);
        items.set(readStored());
        KV::saveUserString(kind_.sortKey, sort_.getValue());
    }
    // A tap on the sort menu's entry `column`: the current column reverses its direction,
    // another keeps the direction in force.
    void tapSort(int column)
    {
        sort(column, column == sort_.column ? !sort_.ascending : sort_.ascending);
    }
    bool showsSortButton() const { return items.get().size() >= kind_.sortButtonFrom; }

    // The order of a sort from the kind's fixed table of expressions, one per sort column (any
    // other column: the first) and its direction. Only this table reaches SQL: the stored
    // setting picks a row.
    static OrderByCol orderIn(std::span<const std::string> columns, const SortFilter &sort)
    {
        const bool known = sort.column >= 0 && std::size_t(sort.column) < columns.size();
        return { columns[known ? std::size_t(sort.column) : 0], sort.ascending };
    }

protected:
    // `db` null: the application's database; `userId` "" when nobody is signed in; an answer
    // from the server is stored only while `session` still has him signed in. Reads the stored
    // sort (none or damaged: creation time, newest first).
    CycleListPresenter(
        CycleListKind<T> kind, Database *db, QString userId, UserSession &session, QObject *parent)
        : QObject(parent)
        , db_(db)
        , userId_(std::move(userId))
        , session_(session)
        , sort_(SortFilter::parse(KV::getUserString(kind.sortKey, QString())))
        , kind_(std::move(kind))
        , loader_(kind_.loaderName)
    { }

    void refresh()
    {
        refreshStoredList<T>(loader_, localLoaded_, items,
            {
                .read = [this] { return readStored(); },
                .remote = [userId = userId_, sort = sort_] { return Api::list(userId, sort); },
                .store = [this](const QList<T> &list) { Dao(db_).replaceUserRows(userId_, list); },
                .stampKey = kind_.stampKey,
                .spanMs = kRefreshSpanMs,
                .askedBy = session_.askerFor(userId_),
                .what = kind_.what,
            });
    }

    QList<T> readStored() const { return kind_.read(db_, userId_, sort_); }

    Database *db_;
    QString userId_;
    UserSession &session_;
    SortFilter sort_;
    bool localLoaded_ = false;

private:
    CycleListKind<T> kind_;
    PageLoader loader_;
};
