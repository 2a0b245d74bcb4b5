// The shared main of every test executable.
//
// Each test process runs with the Qt "offscreen" platform, in a fixed time zone
// (Asia/Shanghai, no daylight saving) and with a fresh, private home and application-data
// folder, so that settings, databases and caches of one test never meet another's.

#include "base/home/startup_tasks.h"
#include "base/image/network_image_fetcher.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

// Sanitizer defaults of every test process (ASAN_OPTIONS may still set anything). The leak check
// of GCC 12's sanitizers cannot walk the dynamic thread-local storage of libraries that Qt loads
// at run time under glibc 2.36 (libjpeg through the JPEG plugin): its tracer crashes at exit
// after pictures were decoded on worker threads. Those blocks hold no heap pointers of ours, so
// the sanitizers do not track them.
extern "C" __attribute__((used, visibility("default"))) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    // Quiet Qt's font database warnings on minimal machines; errors still show.
    qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/nelvox-test-XXXXXX"));
    if (!home.isValid()) {
        fprintf(stderr, "cannot create a temporary home folder\n");
        return 2;
    }
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStandardPaths::setTestModeEnabled(true);

    QApplication::setApplicationName(QStringLiteral("nelvox"));
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(nelvox);
    // Home windows made by tests do not run their start-up work against the built-in hosts.
    HomeStartupTasks::setAutoRunEnabled(false);
    // Pictures come only from this machine: no test looks up or reaches the built-in hosts.
    NetworkImageFetcher::setLoopbackOnly(true);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
