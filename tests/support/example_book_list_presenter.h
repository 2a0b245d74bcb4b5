#pragma once

#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/network/api/book_api.h"
#include "base/presenter/page_loader.h"
#include "base/records/book.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <vector>

// The presenter of the worked example in "Writing a page" (docs/architecture.md): the books of
// the signed-in user, those stored here at once, then the server's list, which replaces them.
// Tests check the page pattern with it, without widgets and under its example page. It is written
// exactly as a presenter in src/base/<feature>/ would be.
class ExampleBookListPresenter : public QObject
{
public:
    ExampleBookListPresenter(Database *db, QString userId, QObject *parent = nullptr)
        : QObject(parent)
        , db_(db)
        , userId_(std::move(userId))
    { }

    // What the page shows.
    StateHolder<QList<Book>> books;
    StateHolder<LoadState> &loadState() { return loader_.state; }

    // The stored books at once, then the server's.
    void load()
    {
        loader_.load<ApiResult<QList<Book>>>({
            .local = [this] { books.set(readBooks()); },
            .remote = [userId = userId_] { return BookAPI::list(userId, 1); },
            .showRemote = [this](const ApiResult<QList<Book>> &answer) { storeAndShow(answer); },
            .askedBy = UserSession::app().askerFor(userId_), // stored only for this user
        });
    }

    // The server's list again; what is stored is already on screen.
    void refresh()
    {
        loader_.load<ApiResult<QList<Book>>>({
            .remote = [userId = userId_] { return BookAPI::list(userId, 1); },
            .showRemote = [this](const ApiResult<QList<Book>> &answer) { storeAndShow(answer); },
            .askedBy = UserSession::app().askerFor(userId_),
        });
    }

private:
    QList<Book> readBooks() const
    {
        const std::vector<Book> rows = BookDao(db_).listAll({}, { { "sort" }, { "bookid" } });
        return QList<Book>(rows.begin(), rows.end());
    }

    // The server's list replaces the user's stored one (one transaction), then is shown as
    // stored.
    void storeAndShow(const ApiResult<QList<Book>> &answer)
    {
        BookDao(db_).replaceUserRows(userId_, answer.data.value_or(QList<Book> {}));
        books.set(readBooks());
    }

    Database *db_;
    QString userId_;
    PageLoader loader_ { QStringLiteral("ExampleBookListPresenter") };
};
