#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/user_log.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Database;

// The user's local log for its page: the newest 400 lines of the signed-in user (lines written
// while nobody was signed in belong to "", so they show only while nobody is signed in; other
// users' lines never show), optionally of one chosen tag, with the tags of the loaded lines in
// the order they first appear.
//
// The tag chips: shown only when a loaded line has a tag; "All" first, chosen when no tag is;
// then each tag. With a tag chosen only its lines load, so the chips are "All" and that tag until
// "All" is chosen again.
class UserLogPresenter : public QObject
{
public:
    static constexpr qint64 kLimit = 400;

    // `db` null: the application's database; `userId` "" while nobody is signed in.
    UserLogPresenter(Database *db, QString userId, QObject *parent = nullptr);

    // The chosen tag; "" for all. Choosing loads again.
    StateHolder<QString> selectTag;
    StateHolder<QList<UserLog>> logs;
    // The tags of the loaded lines, in first-appearance order.
    StateHolder<QStringList> tags;
    StateHolder<LoadState> &loadState() { return loader_.state; }

    void load();
    // A chip was chosen: "" for "All". Unchoosing a chip does nothing.
    void chooseTag(const QString &tag);
    // Whether the chips show (at least one loaded line has a tag).
    bool showsChips() const { return !tags.get().isEmpty(); }

private:
    Database *db_;
    QString userId_;
    PageLoader loader_ { QStringLiteral("UserLogPresenter") };
};
