/*
 * Loads one user's local log lines, and the tags found in them, for the page. Setting selectTag is
 * what starts a reload: the constructor ties its change to load(), which reads the rows, collects
 * the tags in the same pass and then fills both holders. Construction alone loads nothing.
 */
#include "base/userlog/user_log_presenter.h"

#include "base/database/user_log_dao.h"

#include <utility>

namespace {

struct LoadedLog
{
    QList<UserLog> lines;
    QStringList tags;
};

} // namespace

UserLogPresenter::UserLogPresenter(Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
{
    connect(&selectTag, &StateHolderBase::changed, this, [this] { load(); });
}

void UserLogPresenter::load()
{
    loader_.requestReload<LoadedLog>({
        .read =
            [this] {
                const QString tag = selectTag.get();
                const Where where = tag.isEmpty()
                    ? Where::equals({ "userid" }, { userId_ })
                    : Where::equals({ "userid", "tag" }, { userId_, tag });
                LoadedLog loaded;
                for (UserLog &line :
                    UserLogDao(db_).listAll(where, { { "time", false } }, kLimit)) {
                    // Has to come before the line is moved away below. Lines tagged a, none, b, a
                    // give the tags a, b.
                    if (!line.tag.isEmpty() && !loaded.tags.contains(line.tag))
                        loaded.tags.append(line.tag);
                    loaded.lines.append(std::move(line));
                }
                return loaded;
            },
        .show =
            [this](LoadedLog loaded) {
                tags.set(std::move(loaded.tags));
                logs.set(std::move(loaded.lines));
            },
    });
}

void UserLogPresenter::chooseTag(const QString &tag)
{
    // No load() is needed here: the change signal connected in the constructor brings it.
    selectTag.set(tag);
}
