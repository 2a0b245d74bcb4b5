/*
 * Backs a tag selector: it shows the locally stored tags first, then refreshes them from the
 * server unless that happened recently. Both sources go through onGetData, which sets the groups
 * and counts together. toggle edits the chosen tags and submitTag creates a new one, with
 * `creating` blocking a second submission until the first ends.
 */
#include "base/tags/bill_tags_select_presenter.h"

#include "base/book/user_session.h"
#include "base/database/tag_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/background_refresh.h"
#include "base/tags/tag_list_service.h"
#include "base/tags/tag_manage_presenter.h"
#include "base/tags/tag_refresh.h"
#include "base/utils/clock.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QDebug>

#include <exception>
#include <utility>

BillTagsSelectPresenter::BillTagsSelectPresenter(
    QList<Tag> initialTags, UserSession &session, Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , selection(std::move(initialTags))
    , session_(session)
    , db_(db)
    , userId_(std::move(userId))
{ }

void BillTagsSelectPresenter::loadData(const QString &keyword)
{
    QList<TagGroup> list;
    try {
        list = TagDao(db_).listAllTags(userId_, keyword, Tag::kStatusNormal);
    } catch (const std::exception &e) {
        // A failed read leaves the list empty, and an empty list is fetched whatever the throttle
        // says.
        qDebug().noquote() << "tag selector: local read failed:" << e.what();
    }
    // Must precede loadFromAPI, which decides from the groups set here whether the throttle
    // applies.
    onGetData(list, keyword);
    loadFromAPI();
}

void BillTagsSelectPresenter::onGetData(const QList<TagGroup> &list, const QString &keyword)
{
    int count = 0;
    for (const TagGroup &group : list)
        count += group.tags ? int(group.tags->size()) : 0;
    groups.set(list);
    tagCount.set(count);
    // Without a keyword nothing was searched for, so the found count is 0 even when tags are
    // listed.
    foundCount.set(keyword.isEmpty() ? 0 : count);
}

bool BillTagsSelectPresenter::recentlyRefreshed() const
{
    const std::optional<qint64> last = KV::getUserInt(QString::fromLatin1(kSelectRefreshKey));
    // False when no time was ever stored, so a first load goes to the server.
    return last && Clock::nowMs() - *last <= kRefreshSpanMs;
}

void BillTagsSelectPresenter::loadFromAPI()
{
    if (!groups.get().isEmpty() && recentlyRefreshed())
        return;
    // Built when the request starts, so the time is later written under the same key even if the
    // signed-in user changes meanwhile.
    const QString throttleKey = KV::userKey(QString::fromLatin1(kSelectRefreshKey));
    // None: the list was not fetched (refused, or a failure, which is only logged).
    const auto answer = loader_.loadAnswered<std::optional<QList<TagGroup>>>(
        [this, throttleKey](const std::optional<QList<TagGroup>> &stored) {
            // The time below is written only for a fetched list, so a refused or failed request is
            // tried again at the next load.
            if (!stored)
                return;
            KV::setInt(throttleKey, Clock::nowMs());
            onGetData(TagManagePresenter::narrowToStatus(*stored, Tag::kStatusNormal), QString());
        });
    // The selector's own load: a background refresh.
    whenDone(
        asBackgroundRefresh(
            [this] { return TagListService::listAndStore(db_, session_, userId_, 0, true); }),
        this, [answer](const std::optional<QList<TagGroup>> &stored) { answer(stored); },
        [answer](const TaskFailure &failure) {
            qWarning().noquote() << "tag selector: list failed:" << failure.message;
            answer(std::nullopt);
        });
}

BillTagsSelectPresenter::Toggle BillTagsSelectPresenter::toggle(const Tag &tag)
{
    Toggle result;
    QList<Tag> chosen = selection.get();
    // Tested before the sign-in and the limit, so a chosen tag can be removed while signed out or
    // with a full selection.
    if (chosen.contains(tag)) {
        chosen.removeAll(tag);
        result = Toggle::Removed;
    } else if (!session_.signedIn()) {
        // This return and the one for a full selection skip the publishing below, so no watcher
        // hears of a refused toggle.
        return Toggle::SignedOut;
    } else if (chosen.size() >= kMaxTags) {
        toast(S::current().tag_max_count_toast());
        return Toggle::Full;
    } else {
        chosen.append(tag);
        result = Toggle::Added;
    }
    // The selection and the shared provider are updated before the callback, which therefore finds
    // both already holding the new list.
    selection.set(chosen);
    billTagsProvider().set(chosen);
    if (onSelectChanged)
        onSelectChanged(chosen);
    return result;
}

bool BillTagsSelectPresenter::submitTag(const QString &text, std::function<void()> onEnd)
{
    const QString name = text.trimmed();
    // A refused submission returns false and never calls `onEnd`; callers must not wait for it.
    if (creating.get() || name.isEmpty())
        return false;
    creating.set(true);
    const auto end = [this, onEnd] {
        // Lowered before `onEnd`, so that callback may submit another tag at once.
        creating.set(false);
        if (onEnd)
            onEnd();
    };
    // The answer itself is not examined: a request the server refuses ends the same way as a
    // successful one, and the new tag is not added to the selection here.
    whenDone(
        TagListService::submitTag(db_, session_, userId_, QString(), QString(), name, QString()),
        this, [end](const ApiResult<Tag> &) { end(); },
        [end](const TaskFailure &failure) {
            qWarning().noquote() << "tag selector: new tag failed:" << failure.message;
            end();
        });
    return true;
}
