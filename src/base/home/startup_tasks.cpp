/*
 * Runs a window's start-up work: the upgrade log sheet, the client configuration refresh and the
 * remote configuration pull. schedule starts run by a timer, or run is called directly, and ran_
 * keeps the work to one time either way. The sheet is decided first, because startConfigKit passes
 * that result to chooseDialog, which then holds back an upgrade offer.
 */
#include "base/home/startup_tasks.h"
#include "base/utils/timers.h"

#include "base/home/refresh_client_configs.h"
#include "base/kv/kv.h"
#include "base/remote_config/config_kit.h"
#include "base/utils/app_config.h"
#include "base/utils/when_done.h"

#include <QPointer>

#include <exception>

namespace {

bool startupAutoRun = true;

} // namespace

void HomeStartupTasks::setAutoRunEnabled(bool enabled)
{
    startupAutoRun = enabled;
}

bool HomeStartupTasks::autoRunEnabled()
{
    return startupAutoRun;
}

HomeStartupTasks::HomeStartupTasks(Actions actions, UserSession &session, QObject *parent)
    : QObject(parent)
    , actions_(std::move(actions))
    , session_(session)
{ }

void HomeStartupTasks::schedule()
{
    // The automatic switch is tested only here, so a direct call of run works while it is off.
    if (scheduled_ || ran_ || !startupAutoRun)
        return;
    scheduled_ = true;
    Timers::singleShot(kDelayMs, this, [this] { run(); });
}

void HomeStartupTasks::run()
{
    if (ran_)
        return;
    ran_ = true;
    // Stores the shown mark before the sheet opens, so a later window of the same build finds it
    // no longer due.
    const bool logShown = takeUpgradeLog(AppConfig::current().buildNumber);
    if (logShown && actions_.showUpgradeLog) {
        upgradeLogOpen_ = true;
        whenDone(actions_.showUpgradeLog(), this, [this] {
            // Cleared before the signal, so a slot that asks upgradeLogPending gets false.
            upgradeLogOpen_ = false;
            Q_EMIT upgradeLogClosed();
        });
    }
    // Neither is awaited by the other nor by the what's-new sheet.
    whenDone(refreshClientConfigs(session_, true), this, [](bool) {});
    whenDone(startConfigKit(logShown), this, [] {});
}

QString HomeStartupTasks::upgradeLogKey(qint64 buildNumber)
{
    return QStringLiteral("show_upgrade_log_") + QString::number(buildNumber);
}

bool HomeStartupTasks::upgradeLogPending() const
{
    if (upgradeLogOpen_)
        return true;
    return scheduled_ && !ran_ && actions_.showUpgradeLog
        && upgradeLogDue(AppConfig::current().buildNumber);
}

bool HomeStartupTasks::upgradeLogDue(qint64 buildNumber)
{
    try {
        return !KV::getSysBool(upgradeLogKey(buildNumber));
    } catch (const std::exception &) {
        return true; // a value of another kind: not a record of the sheet
    }
}

bool HomeStartupTasks::takeUpgradeLog(qint64 buildNumber)
{
    if (!upgradeLogDue(buildNumber))
        return false;
    KV::saveSysBool(upgradeLogKey(buildNumber), true);
    return true;
}

HomeStartupTasks::Dialog HomeStartupTasks::chooseDialog(
    const std::optional<ConfigKitData> &data, bool upgradeLogShown)
{
    if (!data)
        return {};
    if (data->notice)
        return { .notice = data->notice, .offer = std::nullopt };
    if (upgradeLogShown)
        return {};
    return { .notice = std::nullopt, .offer = data->offerToShow() };
}

QCoro::Task<void> HomeStartupTasks::startConfigKit(bool upgradeLogShown)
{
    // The object may be destroyed while the pull is awaited, so no member may be touched after it
    // until this pointer has been checked.
    const QPointer<HomeStartupTasks> self(this);
    const std::optional<ConfigKitData> data = co_await ConfigKit::pull();
    if (!self)
        co_return;
    const Dialog dialog = chooseDialog(data, upgradeLogShown);
    if (dialog.notice && actions_.showNotice)
        actions_.showNotice(*dialog.notice);
    else if (dialog.offer && actions_.showUpgrade)
        actions_.showUpgrade(*dialog.offer);
}
