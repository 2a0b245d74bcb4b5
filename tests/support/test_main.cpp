// The shared main of every test executable.
//
// Every test runs in a process of its own, with the Qt "offscreen" platform, in a fixed time zone
// (Asia/Shanghai, no daylight saving) and with a fresh, private home and application-data
// folder, so that settings, databases, caches and process-wide holders of one test never meet
// another's.
//
// A program asked for several tests (CTest runs one program per suite) does not start itself
// again for each: it forks a child per test before the toolkit or any test has run, waits for it
// and reports the failed ones by name at the end. Starting a sanitized test program costs far
// more than most tests, and a fork starts from the same clean state. One test alone, a listing,
// a shuffled or repeated run, or NELVOX_TESTS_IN_ONE_PROCESS=1 run in this process as they are.

#include "base/home/startup_tasks.h"
#include "base/image/network_image_fetcher.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// Sanitizer defaults of every test process (ASAN_OPTIONS may still set anything). The leak check
// of GCC 12's sanitizers cannot walk the dynamic thread-local storage of libraries that Qt loads
// at run time under glibc 2.36 (libjpeg through the JPEG plugin): its tracer crashes at exit
// after pictures were decoded on worker threads. Those blocks hold no heap pointers of ours, so
// the sanitizers do not track them.
extern "C" __attribute__((used, visibility("default"))) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Q_INIT_RESOURCE declares the resource's initialiser where it stands: outside any namespace.
static void initResources()
{
    Q_INIT_RESOURCE(nelvox);
}

namespace {

// The longest a single test may run before it is stopped and reported as failed.
constexpr auto kTestTimeLimit = std::chrono::seconds(300);

// Runs the selected tests in this process: a fresh home, the toolkit, then GoogleTest.
int runHere(int argc, char **argv)
{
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
    initResources();
    // Home windows made by tests do not run their start-up work against the built-in hosts.
    HomeStartupTasks::setAutoRunEnabled(false);
    // Pictures come only from this machine: no test looks up or reaches the built-in hosts.
    NetworkImageFetcher::setLoopbackOnly(true);

    return RUN_ALL_TESTS();
}

// GoogleTest's pattern match: '*' any run of characters, '?' any one.
bool matchesPattern(const char *pattern, const char *name)
{
    for (;; ++pattern, ++name) {
        switch (*pattern) {
        case '\0':
        case ':':
            return *name == '\0';
        case '?':
            if (*name == '\0')
                return false;
            break;
        case '*':
            return (*name != '\0' && matchesPattern(pattern, name + 1))
                || matchesPattern(pattern + 1, name);
        default:
            if (*pattern != *name)
                return false;
        }
    }
}

bool matchesAny(const std::string &patterns, const std::string &name)
{
    size_t start = 0;
    while (start <= patterns.size()) {
        if (matchesPattern(patterns.c_str() + start, name.c_str()))
            return true;
        const size_t colon = patterns.find(':', start);
        if (colon == std::string::npos)
            return false;
        start = colon + 1;
    }
    return false;
}

// The full names of the tests the filter flag selects, in the order GoogleTest would run them.
std::vector<std::string> selectedTests()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    const size_t dash = filter.find('-');
    std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative
        = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    if (positive.empty())
        positive = "*";
    const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);

    std::vector<std::string> names;
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo &info = *suite.GetTestInfo(t);
            const std::string name = std::string(suite.name()) + "." + info.name();
            const bool disabled = std::string(suite.name()).rfind("DISABLED_", 0) == 0
                || std::string(info.name()).rfind("DISABLED_", 0) == 0;
            if (disabled && !alsoDisabled)
                continue;
            if (matchesAny(positive, name) && !matchesAny(negative, name))
                names.push_back(name);
        }
    }
    return names;
}

// Waits for the child, stopping it once it has run past the time limit. Its wait status, and
// whether it was stopped.
std::pair<int, bool> waitFor(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + kTestTimeLimit;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return { status, false };
        if (done < 0 && errno != EINTR)
            return { -1, false };
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return { status, true };
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

// Runs each test in a child of its own and reports the failed ones by name.
int runForked(int argc, char **argv, const std::vector<std::string> &tests)
{
    std::vector<std::string> failed;
    for (const std::string &test : tests) {
        std::cout.flush();
        fflush(stdout);
        fflush(stderr);
        const pid_t child = fork();
        if (child < 0) {
            perror("fork");
            return 2;
        }
        if (child == 0) {
            GTEST_FLAG_SET(filter, test);
            // exit(), not _exit(): the leak check and static destructors run as at a normal end.
            exit(runHere(argc, argv));
        }
        const auto [status, stopped] = waitFor(child);
        if (stopped) {
            std::cout << "[  FAILED  ] " << test << " was stopped after " << kTestTimeLimit.count()
                      << " s" << std::endl;
            failed.push_back(
                test + " (stopped after " + std::to_string(kTestTimeLimit.count()) + " s)");
        } else if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            const std::string how = status != -1 && WIFSIGNALED(status)
                ? "signal " + std::to_string(WTERMSIG(status))
                : "exit code " + std::to_string(status == -1 ? -1 : WEXITSTATUS(status));
            failed.push_back(test + " (" + how + ")");
        }
    }
    std::cout << "[==========] " << tests.size() << " tests, each in a process of its own; "
              << failed.size() << " failed" << (failed.empty() ? "." : ":") << std::endl;
    for (const std::string &name : failed)
        std::cout << "[  FAILED  ] " << name << std::endl;
    return failed.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    // Quiet Qt's font database warnings on minimal machines; errors still show.
    qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");

    ::testing::InitGoogleTest(&argc, argv);

    const bool oneProcess = GTEST_FLAG_GET(list_tests) || GTEST_FLAG_GET(shuffle)
        || GTEST_FLAG_GET(repeat) != 1
        || qEnvironmentVariableIntValue("NELVOX_TESTS_IN_ONE_PROCESS");
    if (!oneProcess) {
        const std::vector<std::string> tests = selectedTests();
        if (tests.size() > 1)
            return runForked(argc, argv, tests);
    }
    return runHere(argc, argv);
}
