/*
 * Starts the application as a separate process in a temporary home and collects what it prints. An
 * AppDataFolder comes first: its constructor lays out the folders, the screen file and the
 * settings store, and its environment() points the child process at them. runApp then starts the
 * program named by appBinary(), reads its output until the caller's `done` holds, and waits for
 * its end. The temporary folder is removed with the AppDataFolder object, so that object must
 * outlive the runs made in it.
 */
#include "app_run.h"

#include "base/account/account_manager.h"
#include "base/config/server_host_config.h"
#include "base/kv/kv.h"
#include "base/records/user.h"

#include "bill_fixture.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <chrono>
#include <stdexcept>

namespace {

// A loopback port with nothing listening: taken from the system, then let go.
quint16 closedLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 9;
    // Read before close(), after which serverPort() gives 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

QString appBinary()
{
    const QByteArray fromEnv = qgetenv("NELVOX_APP_BINARY");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
#ifdef NELVOX_APP_BINARY
    return QStringLiteral(NELVOX_APP_BINARY);
#else
    // A name without a folder: QProcess then looks for the program in PATH.
    return QStringLiteral("nelvox");
#endif
}

AppDataFolder::AppDataFolder(const BillFixture *fixture)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    const QDir root(dir_.path());
    for (const char *sub : { "data/nelvox", "config", "cache", "run" })
        root.mkpath(QLatin1String(sub));
    // The XDG rules want a runtime folder that only its owner can use (mode 0700).
    QFile::setPermissions(root.filePath(QStringLiteral("run")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile screens(root.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the screen configuration");
    screens.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,)"
                  R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    screens.close();

    const QString appData = root.filePath(QStringLiteral("data/nelvox"));
    // Opened before the proxy and the sign-in are set, so that both go to the store in this
    // folder.
    KV::openAt(appData);
    ServerHostConfig::resetCaches();
    ServerHostConfig::setServerProxy(QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()));
    if (fixture) {
        const QString db = QDir(appData).filePath(QStringLiteral("nelvoxapp.db"));
        if (!QFile::copy(fixture->path, db))
            throw std::runtime_error("cannot copy the fixture's database");
        User user;
        user.id = fixture->userId;
        user.name = QStringLiteral("bench");
        AccountManager &accounts = AccountManager::accountManager();
        accounts.onPreLogin(user, QStringLiteral("bench-token"));
        if (!accounts.afterLogin())
            throw std::runtime_error("the fixture's user was not stored as signed in");
        accounts.onPreLogin(std::nullopt, std::nullopt);
    }
    KV::close();
}

QProcessEnvironment AppDataFolder::environment(
    const QString &probeVariable, const QString &probeValue) const
{
    const QDir root(dir_.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
        QStringLiteral("offscreen:configfile=") + root.filePath(QStringLiteral("screens.json")));
    // The event loop without GLib tells when it wakes as well as when it waits, which the page
    // probe needs to measure frames.
    env.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    // Inserted last, so it wins if `probeVariable` names one of the variables above.
    env.insert(probeVariable, probeValue);
    return env;
}

AppRun runApp(const AppDataFolder &folder, const QString &probeVariable, const QString &probeValue,
    int timeoutMs, const std::function<bool(const QByteArray &)> &done)
{
    AppRun run;
    QProcess process;
    process.setProcessEnvironment(folder.environment(probeVariable, probeValue));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const auto begin = std::chrono::steady_clock::now();
    // Counted from just before start(), so `wallMs` includes launching the process. The steady
    // clock does not jump when the system time is changed.
    const auto elapsedMs = [&begin] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
            .count();
    };
    process.start(appBinary(), {});
    // On this early return `exitCode` stays -1 and `wallMs` stays 0.
    if (!process.waitForStarted(10'000)) {
        run.error = QStringLiteral("cannot start ") + appBinary() + QStringLiteral(": ")
            + process.errorString();
        return run;
    }
    bool finished = false;
    // `done` sees all the output so far, not just the latest piece, and is asked once on empty
    // output before the first read. Each wait lasts at most 100 ms, so the time limit is checked
    // even when the program prints nothing.
    while (!done(run.output) && elapsedMs() < timeoutMs) {
        if (process.waitForReadyRead(100))
            run.output += process.readAllStandardOutput();
        else if (process.state() == QProcess::NotRunning)
            break;
    }
    run.wallMs = elapsedMs();
    // `timeoutMs` bounds only the loop above; the program then has up to 30 s more to end by
    // itself. With a limit of 60000 ms, a hanging program is killed after about 90 s.
    finished = process.waitForFinished(30'000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
        run.error = QStringLiteral("did not end in time");
    }
    run.output += process.readAllStandardOutput();
    run.exitCode = process.exitCode();
    // A killed process also reports a crash exit, so an error that is already set is kept.
    if (run.error.isEmpty() && process.exitStatus() != QProcess::NormalExit)
        run.error = QStringLiteral("crashed");
    // `done` is asked again on the complete output: a program that exits normally without printing
    // what was expected also gets an error, made of this suffix alone. Only the last 600 bytes of
    // standard error are kept.
    if (!run.error.isEmpty() || !done(run.output))
        run.error += QStringLiteral(" (exit %1; last errors: %2)")
                         .arg(run.exitCode)
                         .arg(QString::fromLocal8Bit(process.readAllStandardError().right(600)));
    return run;
}
