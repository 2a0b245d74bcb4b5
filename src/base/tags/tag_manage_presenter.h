#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/tag.h"
#include "base/records/tag_group.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Database;
class UserSession;

// Loads the tag groups of one tag status for a page (1: the tag list page, 2: the archived
// tags, -1: any), the local tables first and then the server, and runs the page's tag and group
// actions with their rules (duplicate names, busy flags, the colour text that is sent).
//
// Server work goes through TagListService, whose local writes and refresh counters happen even
// when the page is gone by the time the answer comes; what follows for the page itself (its
// holders, flags and callbacks) runs only while this presenter lives. The server loads run
// through the presenter's `PageLoader`: a newer one supersedes the one under way (its answer is
// stored but not shown).
class TagManagePresenter : public QObject
{
public:
    // `userId`: the signed-in user's id, empty while nobody is signed in. `db` null: the
    // application's database.
    TagManagePresenter(qint64 status, UserSession &session, Database *db, QString userId,
        QObject *parent = nullptr);

    // What the page shows, groups whose tags are narrowed to the presenter's status: read from
    // the local tables, or a server answer that was just stored, in the server's order.
    StateHolder<QList<TagGroup>> groups;
    // Whether `groups` is such a server answer (set before `groups`).
    StateHolder<bool> fromServer { false };
    // Busy while the server is asked.
    StateHolder<LoadState> &loadState() { return loader_.state; }
    // A new tag from the bottom bar is being sent; a group is being sent.
    StateHolder<bool> tagBusy { false };
    StateHolder<bool> groupBusy { false };

    qint64 status() const { return status_; }
    Database *database() const { return db_; }
    const QString &userId() const { return userId_; }

    // The user's groups with their tags of this status, from the local tables; shown in
    // `groups`. Empty (`groups` unchanged) when the read fails.
    QList<TagGroup> loadFromCache();
    // Asks the server: `force` for the complete set, else what changed after the last refresh.
    // A stored answer is shown narrowed to this status, and an open tag selector is told to
    // reload; `onDone` (may be empty) runs once the request ended either way, while the
    // presenter lives.
    void loadFromAPI(bool force, std::function<void()> onDone = {});
    // The page's load: with `force` the complete set from the server; otherwise the cached list
    // first, then the server (the complete set when nothing is cached).
    void loadAuto(bool force, std::function<void()> onDone = {});

    // The groups of an answer with their tag lists narrowed to `status` (-1 keeps all); groups
    // keep their places, a group may end with no tags.
    static QList<TagGroup> narrowToStatus(QList<TagGroup> groups, qint64 status);

    // -- Actions ---------------------------------------------------------------------------------

    // The colour a new tag starts on: the last tag's colour of a group that shows tags, else
    // none (the dialog's default).
    static std::optional<QColor> startColorFor(const std::optional<TagGroup> &group);
    // The colour text sent for a colour chosen in the edit dialog: six lower-case digits.
    static QString colorText(const QColor &color);

    // Saves a tag: new when `tag` is none (then a tag of that name in `groupId` is refused with
    // "Tag already exists"), else a change of `tag`. `groupId` null: no group given (the bottom
    // bar), empty: the ungrouped tags. An empty name does nothing. With `busyFlag` `tagBusy`
    // is held while the request runs. Gives false when nothing was sent; `onEnd` runs once the
    // request ended (success or not), while the presenter lives.
    bool saveTag(const QString &groupId, const QString &name, const QString &color,
        const std::optional<Tag> &tag, bool busyFlag, std::function<void(bool)> onEnd = {});
    // Moves `tag` to `group` with its name and its colour text as stored.
    bool changeGroup(const Tag &tag, const TagGroup &group, std::function<void(bool)> onEnd = {});
    // Adds a group (`group` none) or renames one; the name is trimmed. Nothing when it is empty
    // or a group request runs; a new name that a group of the user has is refused with "Group
    // already exists".
    bool saveGroup(const std::optional<TagGroup> &group, const QString &name,
        std::function<void(bool)> onEnd = {});
    // Archives or restores a tag.
    void archiveTag(const Tag &tag, std::function<void(bool)> onEnd = {});
    // Deletes a tag; `notifyBills`: the tag list page also tells the bill lists.
    void deleteTag(const Tag &tag, bool notifyBills, std::function<void(bool)> onEnd = {});
    // Deletes a group; its tags become ungrouped.
    void deleteGroup(const TagGroup &group, std::function<void(bool)> onEnd = {});

    // Whether a group shows tags on this page (a group without shown tags is deleted without
    // asking).
    static bool showsTags(const TagGroup &group);

private:
    void show(const QList<TagGroup> &list, bool fromApi);

    qint64 status_;
    UserSession &session_;
    Database *db_;
    QString userId_;
    PageLoader loader_ { QStringLiteral("TagManagePresenter") };
};
