/*
 * Loads a user's import packs into an observable list and deletes single packs, first on the
 * server and then locally. Both paths take an `AskedBy` for the user the page was opened for and
 * ask it twice: before sending, and again before storing, as the signed-in user can change while
 * the answer is awaited. Deletion is split so that a static task does the server and database work
 * without the presenter, while the list and the `deleting` flag are updated only if it still
 * exists.
 */
#include "base/import_pack/import_list_presenter.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/network/api/import_api.h"
#include "base/network/api/request_user.h"
#include "base/utils/date_utils.h"
#include "base/utils/handled_errors.h"
#include "base/utils/when_done.h"

ImportListPresenter::ImportListPresenter(UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , session_(session)
    , openedBy_(session.userId())
    , db_(db)
{ }

bool ImportListPresenter::refresh()
{
    if (loader_.isLoading())
        return false;
    whenDone(refreshTask(), this, [] {});
    return true;
}

QCoro::Task<> ImportListPresenter::refreshTask()
{
    // Checked again because this task can be started without `refresh`.
    if (loader_.isLoading())
        co_return;
    // The answer may come after the page (and this presenter with its loader) has gone: then
    // the loader drops it.
    // The packs of the user the page was opened for, shown only while he is signed in.
    const AskedBy asker = session_.askerFor(openedBy_);
    const auto answer = loader_.loadAnswered<ApiResult<QList<ImportPack>>>(
        [this, asker](const ApiResult<QList<ImportPack>> &result) {
            // A success without data empties the list; a failure leaves it as it was.
            if (result.isSuccess() && asker.mayStore("import pack list"))
                packs.set(result.data.value_or(QList<ImportPack>()));
        });
    // The load has begun by now, so it is answered with a failure instead of being left without an
    // end.
    if (!asker.maySend("import pack list")) {
        answer(ApiResult<QList<ImportPack>>::failure());
        co_return;
    }
    QCoro::Task<ApiResult<QList<ImportPack>>> request
        = sentFor(RequestUser::of(openedBy_), [&] { return ImportAPI::packs(asker.userId()); });
    const ApiResult<QList<ImportPack>> result = co_await std::move(request);
    answer(result);
}

QCoro::Task<bool> ImportListPresenter::deleteOnServer(Database *db, AskedBy asker, qint64 packId)
{
    if (!asker.maySend("import pack deletion"))
        co_return false;
    QCoro::Task<ApiResult<void>> request = sentFor(RequestUser::of(asker.userId()),
        [&] { return ImportAPI::deletePack(asker.userId(), packId); });
    const ApiResult<void> result = co_await std::move(request);
    if (!result.isSuccess())
        co_return false;
    // The server deleted the pack; its bills go here too, for the user who deleted it only.
    if (asker.mayStore("import pack deletion")) {
        // A local failure is reported but the result stays true, because the pack is already gone
        // on the server. The event is sent in that case too.
        try {
            BillDao(db).deleteImportList(asker.userId(), packId);
        } catch (const std::exception &e) {
            HandledErrors::report(QStringLiteral("import pack: local bills not deleted: ")
                + QString::fromUtf8(e.what()));
        }
        EventBus::eventBus().sendEvent(kEventBillMainRefreshLocal);
    }
    co_return true;
}

bool ImportListPresenter::deletePack(const ImportPack &pack, std::function<void(bool)> onEnd)
{
    if (deleting.get())
        return false;
    deleting.set(true);
    // Copied because `pack` may be gone when the answer comes.
    const qint64 packId = pack.id;
    // Serves the answer and the failure alike; the flag is cleared first so that `onEnd` can start
    // another deletion.
    const auto end = [this, onEnd](bool deleted) {
        deleting.set(false);
        if (onEnd)
            onEnd(deleted);
    };
    // The local half runs to its end even when the page is left before the answer.
    whenDone(
        deleteOnServer(db_, session_.askerFor(openedBy_), packId), this,
        [this, packId, end](bool deleted) {
            if (deleted) {
                // Read anew, since a `refresh` may have replaced the list while the deletion was
                // under way.
                QList<ImportPack> left = packs.get();
                left.removeIf([packId](const ImportPack &p) { return p.id == packId; });
                packs.set(left);
            }
            end(deleted);
        },
        [end](const TaskFailure &) { end(false); });
    return true;
}

QString ImportListPresenter::countLine(const ImportPack &pack)
{
    const QString time = pack.time ? time2DateTime(*pack.time) : QString();
    // A pack without a time gives a line that starts with the two spaces.
    return time + QStringLiteral("  ") + QString::number(pack.count)
        + countUnit(pack.count, S::current().common_tiao(), S::current().common_tiao_one());
}

QString ImportListPresenter::fileLine(const ImportPack &pack)
{
    if (!pack.info || pack.info->name.isEmpty())
        return QString();
    return S::current().import_pack_file_prefix() + pack.info->name;
}
