#pragma once

#include "base/remote_config/config_kit_data.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

class UserSession;

// The start-up work of the home window, one second after it starts and once per window: the
// what's-new sheet once per build, then, neither awaited, the client-configuration refresh
// (refreshClientConfigs with notify) and the pull of the remote configuration with its notice or
// upgrade offer. The views are reached through `Actions`; the object is a child of the home
// window, so nothing is shown once the window is gone.
class HomeStartupTasks : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 1000;

    // What the work shows. Each may be empty (nothing shown).
    struct Actions
    {
        // The what's-new sheet of this build: a task that ends when the sheet is closed; the
        // rest of the work does not wait for it.
        std::function<QCoro::Task<>()> showUpgradeLog;
        std::function<void(const ConfigKitNotice &)> showNotice;
        std::function<void(const UpgradeVersionInfo &)> showUpgrade;
    };

    // What the remote configuration's data make the window show: a notice wins (the offer is
    // then ignored in this run); an offer only when the what's-new sheet was not shown in this
    // run and the user has not set its version aside with "Not Now".
    struct Dialog
    {
        std::optional<ConfigKitNotice> notice;
        std::optional<UpgradeVersionInfo> offer;
    };

    // `session`: whose client configuration is stored.
    HomeStartupTasks(Actions actions, UserSession &session, QObject *parent = nullptr);

    // Runs the work `kDelayMs` after now, once: a second call does nothing. Nothing while
    // automatic runs are off.
    void schedule();
    // Whether `schedule` starts the work (on by default). The shared test main turns it off, so
    // that the windows tests make never ask the built-in hosts; tests of the work call `run`.
    static void setAutoRunEnabled(bool enabled);
    static bool autoRunEnabled();
    // Runs the work now (once per object, whatever called it first).
    void run();
    bool hasRun() const { return ran_; }
    // Whether this object's what's-new sheet is open, or is still to come (scheduled, not yet
    // run, and due for this build): what should follow the sheet waits for `upgradeLogClosed`.
    bool upgradeLogPending() const;

    // The system bool that says the what's-new sheet of `buildNumber` was shown.
    static QString upgradeLogKey(qint64 buildNumber);
    // Whether the what's-new sheet of `buildNumber` is due (not yet shown).
    static bool upgradeLogDue(qint64 buildNumber);
    // Whether the what's-new sheet of `buildNumber` is due; marks it shown when it is.
    static bool takeUpgradeLog(qint64 buildNumber);
    static Dialog chooseDialog(const std::optional<ConfigKitData> &data, bool upgradeLogShown);

    // Pulls the remote configuration and shows what `chooseDialog` picks, while this object
    // lives.
    QCoro::Task<void> startConfigKit(bool upgradeLogShown);

Q_SIGNALS:
    // The what's-new sheet shown by `run` was closed.
    void upgradeLogClosed();

private:
    Actions actions_;
    UserSession &session_;
    bool scheduled_ = false;
    bool ran_ = false;
    bool upgradeLogOpen_ = false;
};
