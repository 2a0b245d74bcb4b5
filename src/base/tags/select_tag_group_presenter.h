#pragma once

#include "base/records/tag_group.h"

#include <QList>
#include <QSet>
#include <QString>

class Database;

// The tag group picker ("Change group") without its view: the groups a tag may move to.
class SelectTagGroupPresenter
{
public:
    // `userId`: the signed-in user's id, empty while nobody is signed in. `db` null: the
    // application's database.
    SelectTagGroupPresenter(Database *db, QString userId);

    // The user's stored groups in the tag order, those whose id is in `leaveOut` left out.
    QList<TagGroup> groups(const QSet<QString> &leaveOut) const;

private:
    Database *db_;
    QString userId_;
};
