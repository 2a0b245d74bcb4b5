#pragma once

#include "base/kv/refresh_stamp.h"
#include "base/network/api/api_result.h"
#include "base/presenter/list_load.h"
#include "base/presenter/page_loader.h"
#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

// How a list that the server owns and the database keeps is read, fetched and stored.
template<typename T> struct StoredListSteps
{
    std::function<QList<T>()> read; // the stored list, in the order shown
    std::function<QCoro::Task<ApiResult<QList<T>>>()> remote; // the server's list
    std::function<void(const QList<T> &)> store {}; // replaces the stored list of the user
    // In place of `store` and the read after it, for a list whose store keeps more than the
    // answer (rows the server no longer lists, marks of the user's own): stores the answer and
    // gives the list to show. None: `store`, then `read`.
    std::function<QList<T>(const QList<T> &)> storeGiving {};
    QString stampKey; // the per-user time of the last list from the server
    qint64 spanMs = 0; // how long that list stays fresh
    // Who asks the server: the answer is stored only while he is still signed in.
    std::optional<AskedBy> askedBy;
    const char *what = "stored list";
};

// The store of a server's answer to such a list, in the one order every loader of one follows:
// nothing while `asker` (when given) is no longer the one signed in (the answer is dropped and
// logged as `what`: none), else `store`, then the stamp `stampKey`, renewed only once the store
// has succeeded (a store that throws leaves the stamp as it was, so the list stays due). Gives
// what `store` gave. Run it in the turn of the answer, with no `co_await` before the store.
template<typename Store>
std::optional<std::invoke_result_t<const Store &>> storeThenStamp(
    const std::optional<AskedBy> &asker, const char *what, const QString &stampKey,
    const Store &store)
{
    if (asker && !asker->mayStore(what))
        return std::nullopt;
    std::optional<std::invoke_result_t<const Store &>> stored(store());
    recordExpire(stampKey);
    return stored;
}

// One refresh of such a list on `shown` through `loader`, as a `loadList`. The first (while
// `localLoaded` is false) shows what is stored and asks the server only when nothing is stored or
// the last list from the server is older than the span; every later one asks the server. A
// successful answer replaces the user's stored list, renews the stamp and shows the list read
// again; an answer that comes after a sign-out or a change of user is dropped (with `storeGiving`,
// the list shown is the one it gives). A step that throws (the read, the store) ends the load
// Failed with "Load Error!", and the stamp stays as it was. Setting `localLoaded` back to false
// makes the next refresh read the database first again.
template<typename T>
void refreshStoredList(PageLoader &loader, bool &localLoaded, StateHolder<QList<T>> &shown,
    const StoredListSteps<T> &steps)
{
    using Answer = ApiResult<QList<T>>;
    ListLoadSteps<QList<T>, Answer> load;
    if (!localLoaded) {
        localLoaded = true;
        load.read = steps.read;
        load.show = [&shown](QList<T> list) { shown.set(std::move(list)); };
        load.askServer = [key = steps.stampKey, span = steps.spanMs](const QList<T> &stored) {
            return stored.isEmpty() || isExpired(key, span);
        };
    }
    // The asker is checked by `storeThenStamp`, right before the store: an answer it drops ends
    // the load as it stood, nothing stored, stamped or shown.
    load.remote = steps.remote;
    load.showRemote = [&shown, read = steps.read, store = steps.store,
                          storeGiving = steps.storeGiving, asker = steps.askedBy, what = steps.what,
                          key = steps.stampKey](const Answer &answer) {
        const QList<T> list = answer.data.value_or(QList<T>());
        if (storeGiving) {
            std::optional<QList<T>> given
                = storeThenStamp(asker, what, key, [&] { return storeGiving(list); });
            if (given)
                shown.set(std::move(*given));
            return;
        }
        if (storeThenStamp(asker, what, key, [&] {
                store(list);
                return true;
            }))
            shown.set(read());
    };
    loadList(loader, std::move(load));
}
