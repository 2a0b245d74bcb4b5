#pragma once

#include "base/records/tag.h"
#include "base/records/tag_group.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class Database;
class UserSession;

// The state of the two tag sort pages: the user's tag groups (the ungrouped tags are no stored
// group and are not listed), or the tags of one group whatever their status (a null or empty
// group id: the tags without a group), put into a new order by moving rows and saved.
//
// The shown order is the page's own until a save: only a 200 answer stores exactly the order
// that was sent (positions 0, 1, 2 ...) and makes it the saved one; a refused save keeps the new
// order on screen for another try or "Cancel", which goes back to the saved order. Rows do not
// move while a save runs. After every save the tag views are told to reload.
class TagSortPresenter : public QObject
{
public:
    enum class Kind { Groups, Tags };

    // `userId`: the signed-in user's id, empty while nobody is signed in. `db` null: the
    // application's database.
    TagSortPresenter(Kind kind, QString groupId, UserSession &session, Database *db, QString userId,
        QObject *parent = nullptr);

    Kind kind() const { return kind_; }
    // The shown order (one of the two lists, after the kind).
    StateHolder<QList<TagGroup>> groups;
    StateHolder<QList<Tag>> tags;
    StateHolder<bool> changed { false };
    StateHolder<bool> saving { false };

    int count() const;
    // Reads the list from the database; it becomes the saved and the shown order.
    void load();
    // The row's place once removed, for a drop at `to` counted before the removal (the
    // reorderable list's count): one less when it moves down.
    static int insertionIndex(int from, int to);
    // Moves the row at `from` to the drop position `to`; false when nothing moved (or a save
    // runs).
    bool move(int from, int to);
    // The saved order back on screen.
    void cancel();
    // Sends the shown order; `onEnd(success)` runs after the answer while the presenter lives.
    // False when a save already runs.
    bool save(std::function<void(bool)> onEnd = {});

private:
    Kind kind_;
    QString groupId_;
    UserSession &session_;
    Database *db_;
    QString userId_;
    QList<TagGroup> savedGroups_;
    QList<Tag> savedTags_;
};
