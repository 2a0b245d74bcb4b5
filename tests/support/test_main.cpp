// The shared main of every test executable.
//
// Each test process runs with the Qt "offscreen" platform, in a fixed time zone
// (Asia/Shanghai, no daylight saving) and with a fresh, private home and application-data
// folder, so that settings, databases and caches of one test never meet another's.

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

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

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
