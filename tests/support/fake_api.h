#pragma once

#include "support/fake_service.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// A bench for server calls: a fresh settings store, the fake service as the API host (the
// selected route), every toast recorded, English texts and nobody signed in.
//
//   FakeApi api;
//   api.service.onData("book/list", {{"list", Json::array()}});
//   const ApiResult<QList<Book>> result = api.await(BookAPI::list("u1", 1));
//   EXPECT_EQ(api.service.lastRequest("book/list")->field("uid"), "u1");
class FakeApi
{
public:
    FakeApi();
    ~FakeApi();
    FakeApi(const FakeApi &) = delete;
    FakeApi &operator=(const FakeApi &) = delete;

    TempSettings settings;
    FakeService service;
    RecordingToasts toasts;

    // Signs `userId` in with `token` (in memory, as a sign-in answer does before it is stored).
    void signIn(const QString &userId = QStringLiteral("u100"),
        const QString &token = QStringLiteral("token-100"));
    void signOut();

    // What may happen to the signed-in user "u100" while a request is on its way, for tables of
    // the rule that an answer belongs to the user who asked: he signs out, another user ("u200")
    // signs in, or nothing changes. `kept`: whether his answer is still stored and shown.
    struct SignInChange
    {
        const char *name;
        std::function<void(FakeApi &)> meanwhile;
        bool kept;
    };
    static QList<SignInChange> signInChanges();

    // Runs the event loop until no request of the application's HTTP clients is under way any
    // more and what waited for each answer has taken it (or `ms` have passed); false when
    // requests remain. A test that sets off a request it does not wait for (an upload, a report)
    // calls it before it ends: the clients end with the application object, and a request cut
    // off there never gives back what waits for its answer.
    static bool waitForRequestsToEnd(int ms = 15000);
    // The requests of the application's HTTP clients under way, or answered and not yet taken.
    static int repliesInFlight();

    // Runs the event loop until the task is done and gives its result.
    template<class T> static T await(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }
    // The same for a task that might never end: none when it is still running after `ms` (it
    // then runs on by itself), so that a test of an ending fails instead of waiting for ever.
    template<class T> static std::optional<T> awaitWithin(QCoro::Task<T> task, int ms = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!task.isReady()) {
            if (waited.elapsed() > ms)
                return std::nullopt;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return QCoro::waitFor(std::move(task));
    }
};
