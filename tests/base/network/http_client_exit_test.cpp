// The network threads of HTTP clients end with the application object.
//
// A client kept by a process-wide holder (the API client, the upload queue's store clients) is
// destroyed only among the static objects at the end of the process, after main has returned.
// Its manager's network thread must be gone by then: a thread still running while the process
// tears down its static objects crashes it at exit, after all work went well.
//
// The test executable is its own child process: the parent starts it again with only the
// disabled test HttpClientExitChild.DISABLED_KeepsItsClientsUntilExit selected. The child makes
// requests, keeps its clients in holders that live until exit, and registers a check that runs
// right after main has returned (the application object is gone, the holders are not): it ends
// the process with the exit code 3 when any thread besides the main one is still running.

#include "base/network/api/api_client.h"
#include "base/network/api/common_request.h"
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

#include <unistd.h>

namespace {

constexpr auto kExitChildVariable = "NELVOX_HTTP_EXIT_CHILD";
constexpr auto kExitChildTest = "HttpClientExitChild.DISABLED_KeepsItsClientsUntilExit";
constexpr int kExitThreadsLeftCode = 3;

// The names of the threads besides the main one.
std::string otherThreads()
{
    const std::string mainThread = std::to_string(getpid());
    std::string names;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == mainThread)
            continue;
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        names += " \"" + name + "\"";
    }
    return names;
}

// Ends the process with kExitThreadsLeftCode, naming them, when threads besides the main one run.
// A thread that was told to end and waited for may still be leaving (the system ends it a moment
// after it has finished its work), so threads get a few seconds to go; a thread that was never
// told to end stays.
void exitWhenThreadsAreLeft()
{
    std::string left = otherThreads();
    for (int i = 0; i < 500 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = otherThreads();
    }
    if (left.empty())
        return;
    std::fprintf(stderr, "threads still running after the application object ended:%s\n",
        left.c_str());
    std::fflush(stderr);
    _exit(kExitThreadsLeftCode);
}

// The child: API calls through the shared client, and a client of its own, both kept by holders
// that end with the process.
TEST(HttpClientExitChild, DISABLED_KeepsItsClientsUntilExit)
{
    if (!qEnvironmentVariableIsSet(kExitChildVariable))
        GTEST_SKIP() << "run by HttpClientExit in a child process";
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
    std::atexit(&exitWhenThreadsAreLeft);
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
