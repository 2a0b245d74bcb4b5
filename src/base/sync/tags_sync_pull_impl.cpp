/*
 * Fetches the user's tag groups changed since a stored time and replaces the local set with the
 * answer. start guards against a second run and fixes the user and settings key, doSync makes the
 * request, and storeAnswer saves the set before moving the time on. That order matters: a time
 * written first would hide a set that was never saved.
 */
#include "base/sync/tags_sync_pull_impl.h"

#include "base/book/user_session.h"
#include "base/database/tag_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/tag_api.h"
#include "base/records/tag_group.h"
#include "base/sync/pull_result.h"
#include "base/utils/toast.h"

#include <QDebug>

#include <algorithm>
#include <exception>

TagsSyncPullImpl::TagsSyncPullImpl(UserSession &session, Database *db)
    : session_(session)
    , db_(db)
{ }

QCoro::Task<PullResult> TagsSyncPullImpl::start()
{
    if (isActive() || !session_.signedIn())
        co_return PullResult::notRun();
    onStart();
    // User and key are both read before the wait, so an answer arriving after a change of user
    // cannot move another user's refresh time.
    const QString userId = session_.userId();
    const QString timeKey = refreshTimeKey();
    const PullResult result = co_await doSync(userId, timeKey);
    // Reached after a failed request too, because doSync turns standard exceptions into a failed
    // result. Without it the worker would stay active and refuse every later start.
    onEnd();
    co_return result;
}

QCoro::Task<PullResult> TagsSyncPullImpl::doSync(QString userId, QString timeKey)
{
    try {
        // Taken before the request, so that mayStore can judge the answer against the user who
        // asked.
        const AskedBy asker = session_.askerFor(userId);
        const qint64 last = KV::getInt(timeKey).value_or(0);
        QCoro::Task<ApiResult<QList<TagGroup>>> request = asBackgroundRefresh(
            [&] { return TagAPI::listAll(userId, last, true); }, isBackground());
        const ApiResult<QList<TagGroup>> result = co_await std::move(request);
        // Silent: a refused request shows nothing; an answer for a user who has gone is
        // dropped.
        if (!result.isSuccess() || !asker.mayStore("tag pull"))
            co_return PullResult::fail();
        const QList<TagGroup> groups = result.data.value_or(QList<TagGroup>());
        // The synchroniser never takes an empty answer for an emptied set.
        storeAnswer(db_, userId, timeKey, groups, false);
        co_return PullResult::success(int(groups.size()));
    } catch (const std::exception &e) {
        qWarning().noquote() << "tag pull failed:" << e.what();
        toast(S::current().sync_error_prefix() + QString::fromUtf8(e.what()));
    }
    co_return PullResult::fail();
}

qint64 TagsSyncPullImpl::latestChangeMs(const QList<TagGroup> &groups)
{
    qint64 latest = 0;
    for (const TagGroup &group : groups) {
        // Times are in seconds until the final multiplication: a group created at 100 with a tag
        // updated at 250 gives 250000.
        latest = std::max(latest, group.createtime);
        if (group.tags) {
            for (const Tag &tag : *group.tags)
                latest = std::max({ latest, tag.createtime, tag.updatetime });
        }
    }
    return latest * 1000;
}

bool TagsSyncPullImpl::storeAnswer(Database *db, const QString &userId, const QString &timeKey,
    const QList<TagGroup> &groups, bool complete)
{
    // With `complete` true an empty list goes on to be saved, which is how a full answer can clear
    // the user's tags.
    if (groups.isEmpty() && !complete)
        return false;
    if (!TagDao(db).saveAllTags(userId, groups))
        return false;
    // Only once the set is stored; an answer without times keeps the old one, so the next
    // refresh asks for the set again rather than miss a change.
    const qint64 changed = latestChangeMs(groups);
    // The time only moves forward. With 250000 stored, an answer whose latest change is 200000 is
    // saved but leaves the time alone.
    if (changed > KV::getInt(timeKey).value_or(0))
        KV::setInt(timeKey, changed);
    return true;
}

QString TagsSyncPullImpl::refreshTimeKey()
{
    return KV::userKey(QString::fromLatin1(kRefreshTimeKey));
}
