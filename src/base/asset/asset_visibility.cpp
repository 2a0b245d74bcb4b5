#include "base/asset/asset_visibility.h"

#include "base/database/asset_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/network/api/asset_api.h"
#include "base/utils/when_done.h"

#include <QDebug>
#include <QHash>

#include <utility>

namespace asset_visibility {

namespace {

// The changes of visibility of each user's accounts: how many were started in this run, and how
// many of them the server has not answered yet.
struct Changes
{
    quint64 started = 0;
    int pending = 0;
};

QHash<QString, Changes> &changesByUser()
{
    static QHash<QString, Changes> changes;
    return changes;
}

// One change of visibility from its start until the server's answer: counted as pending while
// it lives (it moves into the request's coroutine, which ends with the answer).
class PendingChange
{
public:
    explicit PendingChange(QString userId)
        : userId_(std::move(userId))
    {
        Changes &changes = changesByUser()[userId_];
        ++changes.started;
        ++changes.pending;
    }
    PendingChange(PendingChange &&other) noexcept
        : userId_(std::move(other.userId_))
        , counted_(std::exchange(other.counted_, false))
    { }
    PendingChange(const PendingChange &) = delete;
    PendingChange &operator=(const PendingChange &) = delete;
    PendingChange &operator=(PendingChange &&) = delete;
    ~PendingChange()
    {
        if (counted_)
            --changesByUser()[userId_].pending;
    }

private:
    QString userId_;
    bool counted_ = true;
};

// Tells the server; the change is confirmed when the coroutine ends with the answer.
QCoro::Task<ApiResult<void>> tellServer(
    [[maybe_unused]] PendingChange change, QString userId, qint64 assetId)
{
    ApiResult<void> answer = co_await AssetAPI::visible(userId, assetId);
    if (!answer.isSuccess())
        qWarning() << "=====asset_visibility: the service did not take the change of" << assetId;
    co_return answer;
}

} // namespace

void toggle(Database *db, const QString &userId, Asset asset, const QObject *context)
{
    asset.toggleVisible();
    // Only the status is written: the row a list shows may be older than the table.
    AssetDao(db).updateFields(asset.assetId, Json { { "status", asset.status } });
    // Pending before the event: the lists it refreshes may ask the server at once.
    PendingChange change(userId);
    EventBus::eventBus().sendEvent(kEventAssetRefreshLocal);
    whenDone(tellServer(std::move(change), userId, asset.assetId), context,
        [](const ApiResult<void> &) {});
}

ListAsked ListAsked::now(const QString &userId)
{
    ListAsked asked;
    asked.userId_ = userId;
    const Changes changes = changesByUser().value(userId);
    asked.changesStarted_ = changes.started;
    asked.changePending_ = changes.pending > 0;
    return asked;
}

bool ListAsked::mayStore() const
{
    if (changePending_ || changesByUser().value(userId_).started != changesStarted_) {
        qInfo() << "=====asset_visibility: an account list asked for before a change of"
                << "visibility was confirmed is not stored";
        return false;
    }
    return true;
}

} // namespace asset_visibility
