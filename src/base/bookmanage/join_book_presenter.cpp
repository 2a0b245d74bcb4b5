/*
 * Runs the two steps of joining a book by its code. `startGetBookInfo` checks the text and asks
 * for the book, leaving it in `found` with its code; `startJoin` needs that result and hands the
 * code to `join`. The flags `querying` and `joining` are set before each request and cleared on
 * success and on failure, so that a second press is refused only while one runs.
 */
#include "base/bookmanage/join_book_presenter.h"

#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/network/api/book_api.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>

JoinBookPresenter::CodeCheck JoinBookPresenter::checkCode(const QString &code)
{
    if (code.isEmpty())
        return CodeCheck::Empty;
    if (code.size() < kMinCodeLength)
        return CodeCheck::Short;
    return CodeCheck::Ok;
}

JoinBookPresenter::JoinBookPresenter(
    UserSession &session, Database *db, std::function<void()> startSync, QObject *parent)
    : QObject(parent)
    , session_(session)
    , db_(db)
    , startSync_(std::move(startSync))
{
    if (!startSync_) {
        startSync_ = [] {
            whenDone(dataSyncerV2().startSync(), QCoreApplication::instance(), [](bool) {});
        };
    }
}

bool JoinBookPresenter::startGetBookInfo(const QString &fieldText)
{
    if (querying.get())
        return false;
    // The length is checked on the trimmed text: seven characters between two spaces are still too
    // short.
    const QString code = fieldText.trimmed();
    switch (checkCode(code)) {
    case CodeCheck::Empty:
        toast(S::current().book_invite_code_empty());
        return false;
    case CodeCheck::Short:
        toast(S::current().book_invite_code_short());
        return false;
    case CodeCheck::Ok:
        break;
    }
    querying.set(true);
    whenDone(
        BookAPI::getBookInfoByCode(session_.userId(), code), this,
        [this, code](const ApiResult<Book> &result) {
            if (result.isSuccess() && result.data) {
                // Set before `found`, so whoever reacts to the found book already reads its code.
                // A query without a result changes neither, and an earlier book stays joinable.
                foundCode_ = code;
                found.set(result.data);
            }
            querying.set(false);
        },
        [this](const TaskFailure &) { querying.set(false); });
    return true;
}

// Static and with its arguments by value: the coroutine keeps its own copies and needs no
// presenter when it resumes.
QCoro::Task<bool> JoinBookPresenter::join(
    Database *db, AskedBy asker, QString code, std::function<void()> startSync)
{
    const QString userId = asker.userId();
    const ApiResult<Book> result = co_await BookAPI::joinBookByCode(userId, code);
    // `mayStore` is asked after the answer, since the user may have changed during the wait; then
    // nothing is stored, sent or synchronised.
    if (!result.isSuccess() || !asker.mayStore("book join"))
        co_return false;
    if (result.data) {
        Book book = *result.data;
        // The lists read the books the user owns or is a member of: a joined book answered
        // without its member id would be stored out of their sight.
        if (book.userid != userId && book.memberId.isEmpty())
            book.memberId = userId;
        BookDao(db).insertOrReplace(book);
    }
    // Sent after the book is stored, so that lists reloading from the database can find it. A
    // success without a book in the answer also gets here, and the synchronisation still starts.
    EventBus::eventBus().sendEvent(kEventBookRefreshLocal);
    if (startSync)
        startSync();
    co_return true;
}

bool JoinBookPresenter::startJoin()
{
    if (joining.get() || !found.get())
        return false;
    joining.set(true);
    // The server makes the user a member whatever becomes of the page: the book is stored and
    // synchronised here too even when the page closed before the answer.
    whenDone(
        join(db_, session_.asker(), foundCode_, startSync_), this,
        [this](bool done) {
            joining.set(false);
            if (done)
                joined.set(true);
        },
        [this](const TaskFailure &) { joining.set(false); });
    return true;
}
