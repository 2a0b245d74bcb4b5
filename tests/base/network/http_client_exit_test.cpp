// The network threads of HTTP clients end before the application object starts to end.
//
// A manager's network thread hands every event to the application object. The application's
// destructor clears QCoreApplication::instance() before it deletes its children, so a network
// thread still running then (its manager a child of the application, or kept by a holder that
// ends among the static objects after main) can find the instance set and call through it once it
// is null: a crash at exit, after all work went well, whenever the thread is busy at that moment.
//
// The test executable is its own child process: the parent starts it again with only the
// disabled test HttpClientExitChild.DISABLED_KeepsItsClientsUntilExit selected. The child makes
// requests and keeps its clients in holders that live until exit. It checks twice: from the first
// child of the application object, which ends right after the instance was cleared (exit code 4
// when a network thread still runs there), and right after main has returned (the holders are
// not gone yet; exit code 3 when any thread besides the main one still runs).

#include "base/network/api/api_client.h"
#include "base/network/api/common_request.h"
#include "base/network/curl_session.h"
#include "base/network/http_client.h"

#include "support/fake_api.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr auto kExitChildVariable = "NELVOX_HTTP_EXIT_CHILD";
constexpr auto kExitChildTest = "HttpClientExitChild.DISABLED_KeepsItsClientsUntilExit";
constexpr int kExitThreadsLeftCode = 3;
constexpr int kNetworkThreadAtApplicationEndCode = 4;
// "QNetworkAccessManager thread" as the system keeps thread names (15 characters).
constexpr auto kNetworkThreadName = "QNetworkAccessM";

// The names of the threads besides the main one, those named `only` when it is given.
std::vector<std::string> otherThreads(const char *only = nullptr)
{
    const std::string mainThread = std::to_string(getpid());
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == mainThread)
            continue;
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (!only || name == only)
            names.push_back(name);
    }
    return names;
}

// Ends the process with `code`, naming them, when threads besides the main one (those named
// `only`) run. A thread that was told to end and waited for may still be leaving (the system ends
// it a moment after it has finished its work), so threads get a few seconds to go; a thread that
// was never told to end stays.
void exitWhenThreadsAreLeft(int code, const char *when, const char *only = nullptr)
{
    std::vector<std::string> left = otherThreads(only);
    for (int i = 0; i < 500 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = otherThreads(only);
    }
    if (left.empty())
        return;
    std::string names;
    for (const std::string &name : left)
        names += " \"" + name + "\"";
    std::fprintf(stderr, "threads still running %s:%s\n", when, names.c_str());
    std::fflush(stderr);
    _exit(code);
}

void exitWhenThreadsAreLeftAfterMain()
{
    exitWhenThreadsAreLeft(kExitThreadsLeftCode, "after the application object ended");
}

// A child of the application object made before any manager: the application deletes its children
// in the order they were made, after its destructor has cleared QCoreApplication::instance(), so
// this one ends first, when a network thread that still runs can meet the cleared instance.
class ApplicationEndWatch : public QObject
{
public:
    ApplicationEndWatch()
        : QObject(QCoreApplication::instance())
    { }
    ~ApplicationEndWatch() override
    {
        if (QCoreApplication::instance()) {
            std::fprintf(stderr, "the watch ended before the application object\n");
            std::fflush(stderr);
            _exit(kNetworkThreadAtApplicationEndCode);
        }
        exitWhenThreadsAreLeft(kNetworkThreadAtApplicationEndCode,
            "once the application object was no longer the instance", kNetworkThreadName);
        // The API calls' sessions end with the managers.
        exitWhenThreadsAreLeft(kNetworkThreadAtApplicationEndCode,
            "once the application object was no longer the instance", CurlSession::kThreadName);
    }
};

// The child: API calls through the shared client, and a client of its own, both kept by holders
// that end with the process.
TEST(HttpClientExitChild, DISABLED_KeepsItsClientsUntilExit)
{
    if (!qEnvironmentVariableIsSet(kExitChildVariable))
        GTEST_SKIP() << "run by HttpClientExit in a child process";
    ASSERT_TRUE(QCoreApplication::instance()->findChildren<QNetworkAccessManager *>().isEmpty())
        << "the watch must be made before any manager";
    new ApplicationEndWatch;
    static std::shared_ptr<HttpClient> kept;
    {
        FakeApi api;
        api.service.onData(QStringLiteral("bill/other"), FakeService::Json::object());
        ASSERT_TRUE(api.await(CommonRequest("bill", "other").post()).isSuccess());
        kept = ApiClient::shared();

        static const std::shared_ptr<HttpClient> own
            = HttpClient::create(api.service.baseUrl(), 5000);
        api.service.serveFile(QStringLiteral("file"), "content");
        QNetworkReply *reply
            = own->manager()->get(QNetworkRequest(own->resolve(QStringLiteral("file"))));
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(reply->readAll(), "content");
        reply->deleteLater();
    }
    // What the checks at exit watch for.
    EXPECT_FALSE(otherThreads(kNetworkThreadName).empty());
    EXPECT_FALSE(otherThreads(CurlSession::kThreadName).empty());
    std::atexit(&exitWhenThreadsAreLeftAfterMain);
}

TEST(HttpClientExit, NoNetworkThreadOutlivesTheApplication)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kExitChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=") + QString::fromLatin1(kExitChildTest) });
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
