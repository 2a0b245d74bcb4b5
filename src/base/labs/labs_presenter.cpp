/*
 * Runs the labs page's switch, route choice and reset on top of the settings store, the host
 * configuration and the synchroniser. The frame-rate value lives in the store, in the presenter
 * and in a process-wide holder, and a toggle updates all three. For a reset the page calls
 * checkReset, then resetAsker, and hands that user to runReset after the confirmation.
 */
#include "base/labs/labs_presenter.h"

#include "base/book/user_session.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/db_error.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/sync/data_syncer_v2.h"
#include "base/sync/sync_state.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>
#include <QDebug>

StateHolder<bool> &fpsSwitchProvider()
{
    static StateHolder<bool> holder(false);
    return holder;
}

LabsPresenter::LabsPresenter(
    DataSyncerV2 &syncer, Database *db, UserSession &session, QObject *parent)
    : QObject(parent)
    , fpsOn(readFpsSetting())
    , syncer_(syncer)
    , db_(db)
    , session_(session)
{
    fpsSwitchProvider().set(fpsOn.get());
}

bool LabsPresenter::readFpsSetting()
{
    try {
        // Absent, 0 or 2 all read as off. A value of another kind is logged and also reads as off,
        // so it cannot make the constructor throw.
        return KV::getSysInt(QString::fromLatin1(kEnableFpsKey)).value_or(0) == 1;
    } catch (const KvTypeError &e) {
        qWarning() << "=====frame-rate overlay setting is not an integer:" << e.what();
        return false;
    }
}

void LabsPresenter::toggleFps()
{
    const bool on = !fpsOn.get();
    KV::saveSysInt(QString::fromLatin1(kEnableFpsKey), on ? 1 : 0);
    fpsOn.set(on);
    fpsSwitchProvider().set(on);
}

QString LabsPresenter::currentRouteName()
{
    const QString inUse = ServerHostConfig::getSelectHost();
    for (const Host &route : ServerHostConfig::getSelectHostList()) {
        if (route.url == inUse)
            return route.label;
    }
    return QString();
}

void LabsPresenter::chooseRoute(const Host &route)
{
    toast(S::current().network_route_switch());
    ServerHostConfig::updateSelectHost(route.url);
}

LabsPresenter::ResetCheck LabsPresenter::checkReset() const
{
    // Asked first because the stamp read below is a per-user key, which would be the bare key
    // while nobody is signed in.
    if (!session_.signedIn())
        return ResetCheck::SignedOut;
    if (syncStateProvider().get().syncing || syncer_.isSyncing())
        return ResetCheck::Syncing;
    if (!isExpired(QString::fromLatin1(kResetSyncTimeKey), kResetSpanMs)) {
        toast(S::current().common_refresh_too_quick());
        return ResetCheck::TooSoon;
    }
    return ResetCheck::Ready;
}

AskedBy LabsPresenter::resetAsker() const
{
    return session_.asker();
}

bool LabsPresenter::runReset(const AskedBy &tappedBy)
{
    // Nothing of it without its user: a reset tapped by one user never runs for another (or
    // for nobody), whatever happened while the confirmation was open.
    if (tappedBy.userId().isEmpty() || !tappedBy.mayStore("sync reset"))
        return false;
    // From here to the deletion nothing waits, so every step is this user's. Stamped first, so
    // that a failed deletion also waits out the span.
    recordExpire(QString::fromLatin1(kResetSyncTimeKey));
    // Must come before the deletion: if the bills went first and the run ended there, the old pull
    // times would remain and the next pull could pass over the deleted bills.
    syncer_.reset();
    try {
        BillSyncDao(db_).deleteSyncedData(tappedBy.userId());
    } catch (const DbError &e) {
        qWarning() << "=====reset of the synchronisation: deleting the bills failed:" << e.what();
        toast(QString::fromUtf8(e.what()));
        return false;
    }
    // The outcome goes to an empty callback, so true means the synchronisation was started, not
    // that it succeeded.
    whenDone(syncer_.startSync(/*byUser=*/true), QCoreApplication::instance(), [](bool) {});
    return true;
}
