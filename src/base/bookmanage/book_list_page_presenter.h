#pragma once

#include "base/book/book_list_presenter.h"
#include "base/bookmanage/book_tile_rules.h"
#include "base/records/book.h"
#include "base/utils/empty_reason.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QVariant>

#include <functional>
#include <optional>

class Database;
class UserSession;

// The book list page without its view: the shown (list type 1) or hidden (0) books of the
// signed-in user as `BookListPresenter` loads them, switching the current book on a tap,
// copying a book and the number of columns.
//
// Lists: the holders are the loading presenter's (`books`, `state`). Nothing is shown until the
// first list arrives (`loaded`); a failed server load keeps what is shown. `isRefreshing` holds
// from a reload until the load that ends it has ended. `state` tells the load apart from its
// end: a failed server load with no book to show is a failure the page offers to retry
// (`emptyReason`); the pull, F5 and the bar's button reload from the server (`reload(true)`),
// past the lists' 12-hour stamps.
//
// A tap: a hidden book only says that it cannot be chosen, the current book does nothing;
// another book becomes current through the switch of the application (`setSwitcher`), and after
// a real switch the home budget card follows the new book and its categories are fetched when
// due (not awaited); the page then closes.
class BookListPagePresenter : public QObject
{
public:
    // The per-user number of columns chosen on a phone (1 or 2).
    static constexpr auto kKeyColumns = "book_list_cols";

    enum class TapOutcome {
        Hidden, // a hidden book: the toast "Cannot select hidden ledgers", nothing else
        Current, // the current book: nothing
        NotSwitched, // the switch refused (nobody signed in): nothing else
        Switched, // the book is current now: the page closes
    };

    // `listType`: 1 the shown books, 0 the hidden ones. `db` null: the application's database.
    BookListPagePresenter(
        int listType, UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

    // The books shown: none until the first list arrived.
    StateHolder<std::optional<QList<Book>>> &books() { return lists_.books; }
    const StateHolder<std::optional<QList<Book>>> &books() const { return lists_.books; }
    bool loaded() const { return books().get().has_value(); }
    // Loading from a reload until the load that ends it; Failed (with the reason to show) when
    // that was a failed server load.
    StateHolder<LoadState> &state() { return lists_.state(); }
    const StateHolder<LoadState> &state() const { return lists_.state(); }
    bool isRefreshing() const { return state().get().isLoading(); }

    int listType() const { return listType_; }
    // The list of shown books has its app-bar actions (refresh, options, add) while someone is
    // signed in; the hidden list never.
    bool showsActions() const;
    // Why nothing is shown: none while there are books or a load runs, the failure of the last
    // load, else nothing yet.
    EmptyReason emptyReason() const;
    // The hidden list says that it is empty (and what hidden books are) once loaded empty.
    bool showsHiddenPlaceholder() const;
    // Whether the event "book_refresh_local" with `visibility` concerns this list: always without
    // data, else only when its list type is this one.
    bool reloadsOn(std::optional<int> visibility) const;
    bool isCurrent(const Book &book) const;

    // Reloads the list (`force`: from the server only). The task ends with the load.
    QCoro::Task<> reload(bool force);

    // A tap on the tile of `book` (see above).
    TapOutcome tap(const Book &book);

    // Asks the server for a copy of the book `bookId` and stores it; none when the server refused
    // (its message has been shown). Safe to let run after the presenter is gone.
    QCoro::Task<std::optional<Book>> copy(qint64 bookId) const;
    // Shows a copy made by `copy` at the end of the list.
    void addCopied(const Book &book);

    // The columns and tile ratio of the grid for `bookCount` books in a window of `window` size,
    // with the stored phone choice (`bookGridShape`).
    static BookGridShape gridShape(int bookCount, QSizeF window);
    BookGridShape gridShape(QSizeF window) const
    {
        return gridShape(loaded() ? int(books().get()->size()) : 0, window);
    }
    // The stored phone choice and its change (1 or 2; anything else is ignored).
    static int phoneColumns();
    static void setPhoneColumns(int columns);

    // The switch of the current book (default: the book manager's, with its toast): true when
    // the book became current.
    void setSwitcher(std::function<bool(const Book &)> switcher)
    {
        switcher_ = std::move(switcher);
    }

private:
    int listType_;
    UserSession &session_;
    Database *db_;
    std::function<bool(const Book &)> switcher_;
    BookListPresenter lists_; // loads the lists and holds them
};
