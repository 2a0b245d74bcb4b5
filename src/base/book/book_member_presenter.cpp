#include "base/book/book_member_presenter.h"

#include "base/book/book_manage_service.h"
#include "base/intl/s.h"

#include <QPointer>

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
    const quint64 generation = ++generation_;
    state.set(LoadState::loading());
    const QPointer<BookMemberPresenter> self(this);
    // Stored even when the page has gone meanwhile; shown only by the newest load of a live page.
    const ApiResult<QList<BookMember>> answer
        = co_await BookManageService::loadMembers(session_, userId_, bookId_, db_);
    if (!self || generation != self->generation_)
        co_return;
    if (!answer.isSuccess()) {
        self->state.set(
            LoadState::failed(answer.em.isEmpty() ? S::current().common_load_error() : answer.em));
        co_return;
    }
    if (answer.data)
        self->members.set(*answer.data);
    self->state.set(LoadState::loaded());
}

EmptyReason BookMemberPresenter::emptyReason() const
{
    return EmptyReason::of(state.get(), !members.get().isEmpty());
}

void BookMemberPresenter::removeFirst(const QString &memberId)
{
    QList<BookMember> list = members.get();
    if (BookManageService::removeFirstMember(list, memberId))
        members.set(list);
}
