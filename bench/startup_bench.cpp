#include "base/account/account_manager.h"
#include "base/config/server_host_config.h"
#include "base/records/user.h"
#include "base/settings/kv.h"
#include "base/startup/startup_probe.h"

#include "bill_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

// The start-up of the application itself: the built program started offscreen with the start-up
// probe (StartupProbe), which prints the time from the process's start to the home's first frame
// and the peak resident memory until then, and quits. Two data folders: an empty start (no
// settings, no database: signed out) and one whose database is a copy of the 1,000,000-bill
// fixture with the fixture's user signed in. Counters: both cases' first frame (ms, as the
// program measured it, from the kernel's record of its start; and the wall time seen from here,
// start to line), peak memory (MB) and the ratio fixture / empty. Goals: the fixture's first
// frame within 1.2x the empty one's; peak memory under 200 MB.
//
// The fixture's ten years end with the current year, so the home's current month holds bills as
// it would for a user who books every day. Nothing reaches beyond 127.0.0.1: every HTTP client of
// the program goes through a proxy on a closed loopback port. The program is the `nelvox` of the
// same build folder (NELVOX_APP_BINARY names another).

namespace {

QString appBinary()
{
    const QByteArray fromEnv = qgetenv("NELVOX_APP_BINARY");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QStringLiteral(NELVOX_APP_BINARY);
}

// A loopback port with nothing listening: taken from the system, then let go.
quint16 closedLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 9;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A home folder for one start: the standard folders inside it, a 1920x1080 offscreen screen (so
// the window opens at its default 1200x700, the desktop layout), and the settings store with the
// loopback proxy and, with `fixture`, its user signed in and its database copied in.
class DataFolder
{
public:
    explicit DataFolder(const BillFixture *fixture)
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        const QDir root(dir_.path());
        for (const char *sub : { "data/nelvox", "config", "cache", "run" })
            root.mkpath(QLatin1String(sub));
        QFile::setPermissions(root.filePath(QStringLiteral("run")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile screens(root.filePath(QStringLiteral("screens.json")));
        if (!screens.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the screen configuration");
        screens.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,)"
                      R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        screens.close();

        const QString appData = root.filePath(QStringLiteral("data/nelvox"));
        KV::openAt(appData);
        ServerHostConfig::resetCaches();
        ServerHostConfig::setServerProxy(
            QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()));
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

    QProcessEnvironment environment() const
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
        env.insert(QString::fromLatin1(StartupProbe::kEnvironmentVariable), QStringLiteral("1"));
        return env;
    }

private:
    QTemporaryDir dir_;
};

const BillFixture &fixture()
{
    static const BillFixture f = [] {
        BillFixtureOptions options;
        options.firstYear = QDate::currentDate().year() - options.years + 1;
        return buildBillFixture(options);
    }();
    return f;
}

// Prepared once each, the empty one first (it leaves no one signed in).
DataFolder &folder(bool withFixture)
{
    static DataFolder empty(nullptr);
    if (!withFixture)
        return empty;
    static DataFolder full(&fixture());
    return full;
}

struct Start
{
    StartupProbe::Reading reading;
    double wallMs = 0; // from here: the program started until its line arrived
};

std::optional<Start> startOnce(const DataFolder &data, QString *error)
{
    QProcess process;
    process.setProcessEnvironment(data.environment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const auto begin = std::chrono::steady_clock::now();
    process.start(appBinary(), {});
    if (!process.waitForStarted(10'000)) {
        *error = QStringLiteral("cannot start ") + appBinary() + QStringLiteral(": ") + process.errorString();
        return std::nullopt;
    }
    QByteArray out;
    std::optional<StartupProbe::Reading> reading;
    while (!reading && process.waitForReadyRead(60'000)) {
        out += process.readAllStandardOutput();
        reading = StartupProbe::parseLine(out);
    }
    const auto end = std::chrono::steady_clock::now();
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished();
    }
    if (!reading) {
        out += process.readAllStandardOutput();
        reading = StartupProbe::parseLine(out);
    }
    if (!reading) {
        *error = QStringLiteral("no start-up line; exit %1; last errors: %2")
                     .arg(process.exitCode())
                     .arg(QString::fromLocal8Bit(process.readAllStandardError().right(600)));
        return std::nullopt;
    }
    return Start { *reading, std::chrono::duration<double, std::milli>(end - begin).count() };
}

struct Totals
{
    double frameMs = 0;
    double wallMs = 0;
    double peakMb = 0; // the largest of the runs
    int runs = 0;

    void add(const Start &s)
    {
        frameMs += s.reading.firstFrameMs;
        wallMs += s.wallMs;
        peakMb = std::max(peakMb, double(s.reading.peakRssKb) / 1024.0);
        ++runs;
    }
    double meanFrame() const { return runs ? frameMs / runs : 0; }
    double meanWall() const { return runs ? wallMs / runs : 0; }
};

bool runInto(benchmark::State &state, bool withFixture, Totals &totals)
{
    QString error;
    const std::optional<Start> s = startOnce(folder(withFixture), &error);
    if (!s) {
        state.SkipWithError(error.toStdString().c_str());
        return false;
    }
    totals.add(*s);
    return true;
}

// Both cases in turn within every iteration, so that both see the same load of a shared machine.
// One start of each is made first and not counted: the first start on a folder does one-time
// work (an empty folder's database and settings are created) and reads cold files.
void BM_StartupFixtureBesideEmpty(benchmark::State &state)
{
    Totals empty;
    Totals full;
    {
        Totals warm;
        if (!runInto(state, false, warm) || !runInto(state, true, warm))
            return;
    }
    for (auto _ : state) {
        if (!runInto(state, false, empty) || !runInto(state, true, full))
            return;
    }
    state.counters["empty_frame_ms"] = empty.meanFrame();
    state.counters["fixture_frame_ms"] = full.meanFrame();
    state.counters["ratio_frame"] = empty.meanFrame() > 0 ? full.meanFrame() / empty.meanFrame() : 0;
    state.counters["empty_wall_ms"] = empty.meanWall();
    state.counters["fixture_wall_ms"] = full.meanWall();
    state.counters["ratio_wall"] = empty.meanWall() > 0 ? full.meanWall() / empty.meanWall() : 0;
    state.counters["empty_peak_mb"] = empty.peakMb;
    state.counters["fixture_peak_mb"] = full.peakMb;
}
BENCHMARK(BM_StartupFixtureBesideEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One case on its own: 0 the empty start, 1 the fixture signed in.
void BM_Startup(benchmark::State &state)
{
    const bool withFixture = state.range(0) == 1;
    Totals totals;
    {
        Totals warm;
        if (!runInto(state, withFixture, warm))
            return;
    }
    for (auto _ : state) {
        if (!runInto(state, withFixture, totals))
            return;
    }
    state.counters["frame_ms"] = totals.meanFrame();
    state.counters["wall_ms"] = totals.meanWall();
    state.counters["peak_mb"] = totals.peakMb;
}
BENCHMARK(BM_Startup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
