/*
 * Fills the tag pages' holders from the database or the server and turns the user's actions into
 * TagListService requests. Both kinds of load end in show, the one place that sets `groups`.
 * Actions run through endWith, which reduces an answer or an escaped failure to one bool for the
 * caller. They leave `groups` alone: the service raises the view counters after its local write,
 * and a fresh load brings the change in.
 */
#include "base/tags/tag_manage_presenter.h"

#include "base/database/tag_dao.h"
#include "base/database/tag_group_dao.h"
#include "base/intl/s.h"
#include "base/network/api/background_refresh.h"
#include "base/tags/tag_list_service.h"
#include "base/tags/tag_refresh.h"
#include "base/utils/color_hex.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace {

// Runs `task` and hands whether it succeeded to `onEnd` while `context` lives; a failure that
// escaped the task counts as not succeeded (and is reported).
template<typename T>
void endWith(QCoro::Task<T> task, const QObject *context, std::function<void(bool)> onEnd)
{
    whenDone(
        std::move(task), context,
        [onEnd](const T &result) {
            // Calling an empty std::function throws, so this test is what lets callers leave
            // `onEnd` out.
            if (onEnd)
                onEnd(result.isSuccess());
        },
        [onEnd](const TaskFailure &failure) {
            qWarning().noquote() << "tag action failed:" << failure.message;
            if (onEnd)
                onEnd(false);
        });
}

} // namespace

TagManagePresenter::TagManagePresenter(
    qint64 status, UserSession &session, Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , status_(status)
    , session_(session)
    , db_(db)
    , userId_(std::move(userId))
{ }

QList<TagGroup> TagManagePresenter::loadFromCache()
{
    QList<TagGroup> list;
    // A throwing read must not escape: loadAuto takes the empty result as nothing cached and goes
    // on to ask for the complete set.
    try {
        list = TagDao(db_).listAllTags(userId_, QString(), status_);
    } catch (const std::exception &e) {
        qDebug().noquote() << "tags: local read failed:" << e.what();
        return {};
    }
    show(list, false);
    return list;
}

void TagManagePresenter::loadFromAPI(bool force, std::function<void()> onDone)
{
    // An unforced load sends 0 as well while no refresh time is stored.
    const qint64 lastTime = force ? 0 : TagListService::lastRefreshTime();
    // Shown only while this load is the newest; none: nothing to show (a failure is only logged).
    const auto answer = loader_.loadAnswered<std::optional<QList<TagGroup>>>(
        [this](const std::optional<QList<TagGroup>> &stored) {
            if (stored)
                show(narrowToStatus(*stored, status_), true);
        });
    whenDone(
        TagListService::listAndStore(db_, session_, userId_, lastTime, false), this,
        [answer, onDone](const std::optional<QList<TagGroup>> &stored) {
            // Shows the answer before `onDone` runs, so the callback finds the new `groups` if
            // this load is still the newest.
            answer(stored);
            if (onDone)
                onDone();
        },
        [answer, onDone](const TaskFailure &failure) {
            qWarning().noquote() << "tags: list failed:" << failure.message;
            // The loader has to hear of a failure too, or this load would never end for it. None
            // leaves the shown list as it is.
            answer(std::nullopt);
            if (onDone)
                onDone();
        });
}

void TagManagePresenter::loadAuto(bool force, std::function<void()> onDone)
{
    if (force)
        return loadFromAPI(true, std::move(onDone));
    const QList<TagGroup> cached = loadFromCache();
    // The page's own load (a forced one is the user's): a background refresh.
    const BackgroundRefresh background;
    // With nothing cached, an answer holding only recent changes would leave out older tags, so
    // the complete set is asked for.
    loadFromAPI(cached.isEmpty(), std::move(onDone));
}

QList<TagGroup> TagManagePresenter::narrowToStatus(QList<TagGroup> list, qint64 status)
{
    if (status == -1)
        return list;
    for (TagGroup &group : list) {
        if (!group.tags || group.tags->isEmpty())
            continue;
        // With `status` 1, tags of status 1, 2, 1 leave the first and third in their order; a
        // group holding only status 2 ends with an empty list.
        QList<Tag> kept;
        for (const Tag &tag : *group.tags) {
            if (tag.status == status)
                kept << tag;
        }
        group.tags = kept;
    }
    return list;
}

void TagManagePresenter::show(const QList<TagGroup> &list, bool fromApi)
{
    // Set first, so that whoever reacts to `groups` already reads the right origin.
    fromServer.set(fromApi);
    groups.set(list);
    // A stored server list is news for an open tag selector too.
    if (fromApi)
        refreshTagsSelectProvider().bump();
}

std::optional<QColor> TagManagePresenter::startColorFor(const std::optional<TagGroup> &group)
{
    // Also guards the last() below, which must not be called on an empty list.
    if (!group || !showsTags(*group))
        return std::nullopt;
    const QColor color = hexToColor(group->tags->last().color);
    // A colour text that does not parse is treated like a group without tags.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

QString TagManagePresenter::colorText(const QColor &color)
{
    return colorToHex(color);
}

bool TagManagePresenter::showsTags(const TagGroup &group)
{
    return group.tags && !group.tags->isEmpty();
}

bool TagManagePresenter::saveTag(const QString &groupId, const QString &name, const QString &color,
    const std::optional<Tag> &tag, bool busyFlag, std::function<void(bool)> onEnd)
{
    if (name.isEmpty())
        return false;
    // Only a new tag is checked: one that is merely recoloured keeps its name and would be refused
    // as a duplicate of itself.
    if (!tag && TagDao(db_).findByName(userId_, name, groupId)) {
        toast(S::current().tag_exist());
        return false;
    }
    // Raised after the early returns, because only the request's end clears it.
    if (busyFlag)
        tagBusy.set(true);
    endWith(TagListService::submitTag(
                db_, session_, userId_, groupId, tag ? tag->id : QString(), name, color),
        this, [this, busyFlag, onEnd](bool ok) {
            if (busyFlag)
                tagBusy.set(false);
            if (onEnd)
                onEnd(ok);
        });
    return true;
}

bool TagManagePresenter::changeGroup(
    const Tag &tag, const TagGroup &group, std::function<void(bool)> onEnd)
{
    // Passing `tag` along makes this a change, so the duplicate check is skipped; `tagBusy` stays
    // untouched.
    return saveTag(group.id, tag.name, tag.color, tag, false, std::move(onEnd));
}

bool TagManagePresenter::saveGroup(
    const std::optional<TagGroup> &group, const QString &name, std::function<void(bool)> onEnd)
{
    const QString trimmed = name.trimmed();
    // Lets one group request run at a time; a second call gives false without a toast and never
    // runs its `onEnd`.
    if (trimmed.isEmpty() || groupBusy.get())
        return false;
    if (!group && TagGroupDao(db_).findByName(userId_, trimmed)) {
        toast(S::current().tag_group_exist());
        return false;
    }
    groupBusy.set(true);
    endWith(
        TagListService::submitGroup(db_, session_, userId_, group ? group->id : QString(), trimmed),
        this, [this, onEnd](bool ok) {
            // Cleared before `onEnd`, so the callback can call saveGroup again without being
            // turned away by the busy check.
            groupBusy.set(false);
            if (onEnd)
                onEnd(ok);
        });
    return true;
}

void TagManagePresenter::archiveTag(const Tag &tag, std::function<void(bool)> onEnd)
{
    // Nothing is returned, so `onEnd` alone tells the outcome; a request the service declined to
    // send arrives there as false too.
    endWith(TagListService::archiveTag(db_, session_, userId_, tag.id), this, std::move(onEnd));
}

void TagManagePresenter::deleteTag(
    const Tag &tag, bool notifyBills, std::function<void(bool)> onEnd)
{
    endWith(TagListService::deleteTag(db_, session_, userId_, tag.id, notifyBills), this,
        std::move(onEnd));
}

void TagManagePresenter::deleteGroup(const TagGroup &group, std::function<void(bool)> onEnd)
{
    // The group is copied into the coroutine's parameter, so the caller's object may go while the
    // request runs.
    endWith(TagListService::deleteGroup(db_, session_, userId_, group), this, std::move(onEnd));
}
