// The shared main of every test executable (tests/support/test_main.h).
//
// Each test process runs with the Qt "offscreen" platform, in a fixed time zone (Asia/Shanghai,
// no daylight saving). CTest starts a program once per suite (tests/suite_tests.cmake), so the
// tests of a suite share a process: each test gets a fresh, private home and application-data
// folder of its own, and the fixtures (TempSettings and the like) reset the process-wide state
// they use. A suite that cannot share a process is listed in tests/CMakeLists.txt and runs a
// process per test.

#include "support/test_main.h"

#include "base/book/user_session.h"
#include "base/home/startup_tasks.h"
#include "base/image/network_image_fetcher.h"
#include "base/startup/app_startup.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

// Sanitizer defaults of every test process (ASAN_OPTIONS may still set anything). The leak check
// of GCC 12's sanitizers cannot walk the dynamic thread-local storage of libraries that Qt loads
// at run time under glibc 2.36 (libjpeg through the JPEG plugin): its tracer crashes at exit
// after pictures were decoded on worker threads. Those blocks hold no heap pointers of ours, so
// the sanitizers do not track them.
extern "C" __attribute__((used, visibility("default"))) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

namespace {

// Gives this process a fresh, private home and application-data folder, removed when `home`
// goes. Qt and the application read these variables at each use, not once.
bool makeHome(std::optional<QTemporaryDir> &home)
{
    home.emplace(QDir::tempPath() + QStringLiteral("/nelvox-test-XXXXXX"));
    if (!home->isValid()) {
        fprintf(stderr, "cannot create a temporary home folder\n");
        return false;
    }
    qputenv("HOME", home->path().toUtf8());
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home->path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home->path() + QStringLiteral("/runtime")).toUtf8());
    QDir().mkpath(home->path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home->path() + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// Every test starts in a home folder of its own, though the tests of a suite share a process.
class FreshHomePerTest : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        makeHome(home_);
        // The picture cache follows the home; a new home that happens to take an earlier one's
        // path is laid out again as well.
        NetworkImageFetcher::resetCacheFolder();
    }
    void OnTestEnd(const testing::TestInfo &) override { home_.reset(); }
    std::optional<QTemporaryDir> home_;
};

} // namespace

int runTestMain(int argc, char **argv, const TestApplicationFactory &makeApplication)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    // Quiet Qt's font database warnings on minimal machines; errors still show.
    qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");

    std::optional<QTemporaryDir> home;
    if (!makeHome(home))
        return 2;
    QStandardPaths::setTestModeEnabled(true);

    QCoreApplication::setApplicationName(QStringLiteral("nelvox"));
    const std::unique_ptr<QGuiApplication> app = makeApplication(argc, argv);
    Q_INIT_RESOURCE(nelvox);
    // Home windows made by tests do not run their start-up work against the built-in hosts.
    HomeStartupTasks::setAutoRunEnabled(false);
    // Pictures come only from this machine: no test looks up or reaches the built-in hosts.
    NetworkImageFetcher::setLoopbackOnly(true);
    // The run-wide synchroniser works for the application's session, as in the application.
    AppStartup::installSession(UserSession::app());

    ::testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    return RUN_ALL_TESTS();
}
