/*
 * Keeps a working order of tag groups or tags beside the last saved one. load() fills both lists
 * from the database, move() edits only the shown one and raises `changed`, and cancel() or a
 * successful save() makes the two equal again and lowers it. `saving` is the lock shared by
 * move(), cancel() and save(): while it is up each of them returns early, so none of them alters
 * the shown list between the request and its answer.
 */
#include "base/tags/tag_sort_presenter.h"

#include "base/database/tag_dao.h"
#include "base/tags/tag_list_service.h"
#include "base/utils/when_done.h"

#include <QDebug>

#include <utility>

namespace {

// Both positions are checked first because QList::move needs valid indexes. With 4 rows, from 1 to
// 4 gives index 3, the last place; from 1 to 2 gives 1, the row's own place, which counts as no
// move.
template<typename T> bool moveIn(QList<T> &list, int from, int to)
{
    const int at = TagSortPresenter::insertionIndex(from, to);
    if (from < 0 || from >= list.size() || at < 0 || at >= list.size() || at == from)
        return false;
    list.move(from, at);
    return true;
}

} // namespace

TagSortPresenter::TagSortPresenter(
    Kind kind, QString groupId, UserSession &session, Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , kind_(kind)
    , groupId_(std::move(groupId))
    , session_(session)
    , db_(db)
    , userId_(std::move(userId))
{ }

int TagSortPresenter::count() const
{
    return int(kind_ == Kind::Groups ? groups.get().size() : tags.get().size());
}

void TagSortPresenter::load()
{
    TagDao dao(db_);
    if (kind_ == Kind::Groups) {
        savedGroups_.clear();
        for (const TagGroup &group : dao.listAllTags(userId_, QString(), -1, false)) {
            if (!group.id.isEmpty())
                savedGroups_ << group;
        }
        groups.set(savedGroups_);
    } else {
        savedTags_ = dao.listByGroupId(userId_, groupId_);
        tags.set(savedTags_);
    }
    changed.set(false);
}

int TagSortPresenter::insertionIndex(int from, int to)
{
    return from < to ? to - 1 : to;
}

bool TagSortPresenter::move(int from, int to)
{
    if (saving.get())
        return false;
    bool moved = false;
    if (kind_ == Kind::Groups) {
        // Edited on a copy, so the holder receives one complete new order, and nothing at all when
        // the move is refused.
        QList<TagGroup> list = groups.get();
        moved = moveIn(list, from, to);
        if (moved)
            groups.set(list);
    } else {
        QList<Tag> list = tags.get();
        moved = moveIn(list, from, to);
        if (moved)
            tags.set(list);
    }
    if (moved)
        changed.set(true);
    return moved;
}

void TagSortPresenter::cancel()
{
    if (saving.get())
        return;
    if (kind_ == Kind::Groups)
        groups.set(savedGroups_);
    else
        tags.set(savedTags_);
    changed.set(false);
}

bool TagSortPresenter::save(std::function<void(bool)> onEnd)
{
    if (saving.get())
        return false;
    saving.set(true);
    // The answer and the failure both end here, so `saving` is lowered whatever the outcome. It is
    // lowered before onEnd runs, so the callback may start another save.
    const auto finish = [this, onEnd](bool ok) {
        saving.set(false);
        if (ok) {
            // What was sent is what is stored now: the shown order did not move meanwhile.
            if (kind_ == Kind::Groups)
                savedGroups_ = groups.get();
            else
                savedTags_ = tags.get();
            changed.set(false);
        }
        if (onEnd)
            onEnd(ok);
    };
    const auto failed = [finish](const TaskFailure &failure) {
        qWarning().noquote() << "tag order not saved:" << failure.message;
        finish(false);
    };
    if (kind_ == Kind::Groups) {
        whenDone(
            TagListService::reorderGroups(db_, session_, userId_, groups.get()), this,
            [finish](const ApiResult<void> &r) { finish(r.isSuccess()); }, failed);
    } else {
        whenDone(
            TagListService::reorderTags(db_, session_, userId_, tags.get()), this,
            [finish](const ApiResult<void> &r) { finish(r.isSuccess()); }, failed);
    }
    return true;
}
