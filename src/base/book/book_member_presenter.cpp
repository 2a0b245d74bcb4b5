/*
 * Loads one book's members through the page loader into a state holder the page shows, and takes a
 * removed member out of that list without asking the server again.
 */
#include "base/book/book_member_presenter.h"

#include "base/book/book_manage_service.h"
#include "base/presenter/load_ended.h"

BookMemberPresenter::BookMemberPresenter(
    QString userId, qint64 bookId, UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , userId_(std::move(userId))
    , bookId_(bookId)
    , session_(session)
    , db_(db)
{ }

QCoro::Task<> BookMemberPresenter::load()
{
    // The remote step captures copies and the session reference, not the presenter, which may be
    // gone by then; the session has to outlive the call.
    loader_.load<ApiResult<QList<BookMember>>>({
        // Stored by the service even when the page has gone meanwhile.
        .remote
        = [&session = session_, userId = userId_, bookId = bookId_,
              db = db_] { return BookManageService::loadMembers(session, userId, bookId, db); },
        .showRemote =
            [this](const ApiResult<QList<BookMember>> &answer) {
                if (answer.data)
                    members.set(*answer.data);
            },
    });
    return loadEnded(loader_);
}

EmptyReason BookMemberPresenter::emptyReason() const
{
    return EmptyReason::of(loader_.state.get(), !members.get().isEmpty());
}

void BookMemberPresenter::removeFirst(const QString &memberId)
{
    // Works on a copy, so an unknown id leaves the holder unset.
    QList<BookMember> list = members.get();
    if (BookManageService::removeFirstMember(list, memberId))
        members.set(list);
}
