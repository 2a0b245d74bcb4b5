/*
 * Reads the user's tag groups from the database on each call and drops those whose id the caller's
 * set holds.
 */
#include "base/tags/select_tag_group_presenter.h"

#include "base/database/tag_group_dao.h"

SelectTagGroupPresenter::SelectTagGroupPresenter(Database *db, QString userId)
    : db_(db)
    , userId_(std::move(userId))
{ }

QList<TagGroup> SelectTagGroupPresenter::groups(const QSet<QString> &leaveOut) const
{
    return TagGroupDao(db_).listAllOfUser(
        userId_, [&leaveOut](const TagGroup &group) { return !leaveOut.contains(group.id); });
}
