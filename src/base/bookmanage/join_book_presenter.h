#pragma once

#include "base/records/book.h"
#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Database;
class UserSession;

// Joining another user's book by its invitation code, without the page. Two steps: the code is
// checked here and sent to the server, which names the book it belongs to (`found`); then the
// user joins that book, which is stored, every book list reloads ("book_refresh_local" without
// data), a full synchronisation brings its bills, and `joined` turns true (the page closes).
//
// A code is the field's text trimmed; an empty one and one shorter than 8 characters are
// refused with a toast before anything is sent; longer ones go as they are. A query answered
// without a book stays on the first step; a refused query or join leaves the step as it was
// (the request layer has shown why). Each button ignores presses while its request runs.
class JoinBookPresenter : public QObject
{
public:
    static constexpr int kMinCodeLength = 8;

    enum class CodeCheck { Ok, Empty, Short };
    static CodeCheck checkCode(const QString &code);

    // `startSync`: starts the full synchronisation (default: the application's synchroniser,
    // not awaited). `db` null: the application's database.
    explicit JoinBookPresenter(UserSession &session, Database *db = nullptr,
        std::function<void()> startSync = {}, QObject *parent = nullptr);

    StateHolder<bool> querying { false };
    StateHolder<bool> joining { false };
    // The book the code belongs to: the second step once set.
    StateHolder<std::optional<Book>> found;
    StateHolder<bool> joined { false };
    // The code that found `found`.
    const QString &foundCode() const { return foundCode_; }

    // The first step with the field's text: false when refused here (toast shown) or a query
    // runs already; true when the query was sent.
    bool startGetBookInfo(const QString &fieldText);
    // The second step; false when no book was found or a join runs already.
    bool startJoin();

    // The join itself, to its end whatever becomes of the page: "book/addbycode" with `code`;
    // on success (and while the user who asked is still signed in) stores the book, sends
    // "book_refresh_local" and starts the synchronisation. True when the user joined.
    static QCoro::Task<bool> join(
        Database *db, AskedBy asker, QString code, std::function<void()> startSync);

private:
    UserSession &session_;
    Database *db_;
    std::function<void()> startSync_;
    QString foundCode_;
};
