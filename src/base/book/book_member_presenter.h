#pragma once

#include "base/records/book_member.h"
#include "base/utils/empty_reason.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class Database;
class UserSession;

// The members of one book on its settings page, as the server lists them ("book/members"; every
// opening, pull, F5 and "Retry" asks again, and a successful answer replaces the book's stored
// members). A refused load keeps the members shown; with none shown, `emptyReason` says why so
// the page can offer "Retry". A newer load supersedes the one under way.
class BookMemberPresenter : public QObject
{
public:
    // `db` null: the application's database.
    BookMemberPresenter(QString userId, qint64 bookId, UserSession &session, Database *db = nullptr,
        QObject *parent = nullptr);

    StateHolder<QList<BookMember>> members;
    StateHolder<LoadState> state;

    // Loads the members; the task ends with the load (a pull's indicator waits for it).
    QCoro::Task<> load();
    // Why no member is shown: none while some are or a load runs, the failure, else nothing yet.
    EmptyReason emptyReason() const;
    // The owner removed `memberId`: the first member with that id leaves the list.
    void removeFirst(const QString &memberId);

private:
    QString userId_;
    qint64 bookId_;
    UserSession &session_;
    Database *db_;
    quint64 generation_ = 0;
};
