/*
 * Fetches one book's invitation code for the session's user and publishes it through `code` and
 * `status`. Both callbacks set `code` before `status`, so whoever reacts to the end of loading
 * reads the matching code.
 */
#include "base/bookmanage/book_invite_code_state.h"

#include "base/book/user_session.h"
#include "base/network/api/book_api.h"
#include "base/texts/clipboard.h"
#include "base/utils/when_done.h"

BookInviteCodeState::BookInviteCodeState(UserSession &session, qint64 bookId, QObject *parent)
    : QObject(parent)
    , session_(session)
    , bookId_(bookId)
{ }

void BookInviteCodeState::load()
{
    status.set(Status::Loading);
    whenDone(
        BookAPI::getInviteCode(session_.userId(), bookId_), this,
        [this](const ApiResult<QString> &result) {
            // A refusal by the server still ends in Done, only without a code.
            code.set(result.isSuccess() ? result.data : std::nullopt);
            status.set(Status::Done);
        },
        [this](const TaskFailure &) {
            code.set(std::nullopt);
            status.set(Status::Failed);
        });
}

bool BookInviteCodeState::copy() const
{
    const std::optional<QString> &current = code.get();
    if (!current || current->isEmpty())
        return false;
    copyToClipboard(*current);
    return true;
}
