#pragma once

#include "base/presenter/page_loader.h"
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
// the page can offer "Retry". Loads run through the presenter's `PageLoader`: a newer load
// supersedes the one under way, and only the newest load of a live presenter is shown; the
// answer is stored even when the page has gone meanwhile (`BookManageService::loadMembers`).
class BookMemberPresenter : public QObject
{
public:
    // `db` null: the application's database.
    BookMemberPresenter(QString userId, qint64 bookId, UserSession &session, Database *db = nullptr,
        QObject *parent = nullptr);

    StateHolder<QList<BookMember>> members;
    // Loading while a load runs; Failed with the text to show (the server's message, else "Load
    // Error!") when the newest was refused.
    StateHolder<LoadState> &loadState() { return loader_.state; }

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
    PageLoader loader_ { QStringLiteral("BookMemberPresenter") };
};
