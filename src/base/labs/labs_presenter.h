#pragma once

#include "base/config/server_host_config.h"
#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

class Database;
class DataSyncerV2;
class UserSession;

// Whether the frame-rate overlay is on, for the window's overlay to follow the labs switch at
// once. Whoever reads "enable_fps" sets it (the root view at start, the labs page).
StateHolder<bool> &fpsSwitchProvider();

// The rules of the labs page: the frame-rate switch, the name of the route in use, the choice of
// a route, and the guarded reset of the synchronisation.
//
// The reset is offered only to a signed-in user and is his: the user is taken at the tap
// (`resetAsker`, before the confirmation) and the confirmed reset runs only while he is still the
// one signed in, so a page left open across a sign-out or a change of user never touches another
// user's bills. It runs in one step in an order that a crash cannot turn into lost bills: the
// reset time is stamped, the synchroniser forgets that user's pull times, then his synchronised
// bills are deleted in one transaction (BillSyncDao::deleteSyncedData: his books and his own
// bills of the default book; unpushed bills and other users' bills stay), and a full
// synchronisation starts that pulls them all again. A crash after the pull times are gone only
// makes the next synchronisation pull everything.
class LabsPresenter : public QObject
{
public:
    static constexpr qint64 kResetSpanMs = 60000;
    static constexpr auto kResetSyncTimeKey = "reset_sync_time";
    static constexpr auto kEnableFpsKey = "enable_fps";

    // `db` null: the application's database. `session` tells who is signed in when asked.
    LabsPresenter(
        DataSyncerV2 &syncer, Database *db, UserSession &session, QObject *parent = nullptr);

    // Whether the frame-rate overlay is on ("enable_fps" is 1).
    StateHolder<bool> fpsOn;
    static bool readFpsSetting();
    // Flips the switch and stores 1 or 0 under "enable_fps".
    void toggleFps();

    // The name of the first route of the region whose address is the one in use ("" for none).
    static QString currentRouteName();
    // Stores the route (the default route: "") for the region, drops the API client so that the
    // next request goes there, and says so with a toast.
    static void chooseRoute(const Host &route);

    enum class ResetCheck { SignedOut, Syncing, TooSoon, Ready };
    // Whether the reset may ask for confirmation now: only while someone is signed in, not
    // while a synchronisation runs (no message), not within 60 s of the last confirmed one
    // (toast "Do not operate frequently").
    ResetCheck checkReset() const;
    // The user who taps the reset now.
    AskedBy resetAsker() const;
    // The confirmed reset of the user who tapped (see the class comment). False, with nothing
    // done, when he is no longer the one signed in; false when the deletion failed (a toast
    // says why): the synchronisation is then not started.
    bool runReset(const AskedBy &tappedBy);

private:
    DataSyncerV2 &syncer_;
    Database *db_;
    UserSession &session_;
};
