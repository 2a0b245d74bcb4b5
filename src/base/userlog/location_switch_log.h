#pragma once

#include <QString>

class Database;
class UserSession;

// The user-log line of a region switch: tag "SwitchLocation", "old=<mark>;new=<mark>" for the
// signed-in user ("" when signed out). The mainland's mark is the empty text, so a first switch
// abroad is written "old=;new=xp" and the way back "old=xp;new=Empty".
class LocationSwitchLog
{
public:
    // Makes every region switch (ImageHostConfig::updateLocation) store its line, for the user
    // of `session` (which outlives the run), in `db`, the application's database when none is
    // given. Start-up installs it.
    static void install(const UserSession &session, Database *db = nullptr);

    // Stores the line of one switch. The switch itself is already done: a line that cannot be
    // stored is logged and reported as a handled error, never thrown at the caller.
    static void record(const QString &oldMark, const QString &newMark, const UserSession &session,
        Database *db = nullptr);
};
