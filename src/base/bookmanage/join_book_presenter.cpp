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
                foundCode_ = code;
                found.set(result.data);
            }
            querying.set(false);
        },
        [this](const TaskFailure &) { querying.set(false); });
    return true;
}

bool JoinBookPresenter::startJoin()
{
    if (joining.get() || !found.get())
        return false;
    joining.set(true);
    const AskedBy asker = session_.asker();
    const QString userId = asker.userId();
    whenDone(
        BookAPI::joinBookByCode(userId, foundCode_), this,
        [this, userId, asker](const ApiResult<Book> &result) {
            if (!result.isSuccess() || !asker.mayStore("book join")) {
                joining.set(false);
                return;
            }
            if (result.data) {
                Book book = *result.data;
                // The lists read the books the user owns or is a member of: a joined book
                // answered without its member id would be stored out of their sight.
                if (book.userid != userId && book.memberId.isEmpty())
                    book.memberId = userId;
                BookDao(db_).insertOrReplace(book);
            }
            EventBus::eventBus().sendEvent(kEventBookRefreshLocal);
            startSync_();
            joining.set(false);
            joined.set(true);
        },
        [this](const TaskFailure &) { joining.set(false); });
    return true;
}
