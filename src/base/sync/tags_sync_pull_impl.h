#pragma once

#include "base/sync/base_sync_pull.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class Database;
class TagGroup;
class UserSession;

// The tag puller: at the start of every full synchronisation, asks the server for the user's
// tag groups with their tags changed after the last refresh. A non-empty answer is the complete
// set and replaces what is stored; an empty one changes nothing.
//
// The refresh time ("tags_refresh_time7", per user, milliseconds) is stored only after the set
// was saved, and is taken from the answer itself (its latest creation or update time), never
// from this device's clock: a save that fails asks for the same set again, and a device whose
// clock runs ahead of the server's still hears of later changes.
class TagsSyncPullImpl : public BaseSyncPull
{
public:
    static constexpr auto kRefreshTimeKey = "tags_refresh_time7";

    // `session` tells at each answer whether its user is still signed in. `db` null: the
    // application's database.
    explicit TagsSyncPullImpl(UserSession &session, Database *db = nullptr);

    QCoro::Task<PullResult> start() override;

    // The latest change time the groups and their tags carry, in milliseconds; 0 for none.
    static qint64 latestChangeMs(const QList<TagGroup> &groups);

    // The one rule of storing a tag list answer, shared by every reader of "tag/list": an empty
    // answer to an incremental request (`complete` false) changes nothing; any other answer
    // replaces the user's groups and tags (TagDao::saveAllTags), and only once it is stored the
    // refresh time under `timeKey` moves on to the answer's latest change time when that is
    // later than the stored one. True when the answer was stored. Database errors reach the
    // caller (and then no time is written).
    static bool storeAnswer(Database *db, const QString &userId, const QString &timeKey,
        const QList<TagGroup> &groups, bool complete);
    // The per-user settings key of the refresh time for the user signed in now.
    static QString refreshTimeKey();

private:
    QCoro::Task<PullResult> doSync(QString userId, QString timeKey);

    UserSession &session_;
    Database *db_;
};
