#include "support/fake_api.h"

#include "base/account/account_manager.h"
#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/network/api/network_failure_notice.h"
#include "base/network/http_client.h"
#include "base/records/user.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>

FakeApi::FakeApi()
{
    S::load(QLocale(QLocale::English));
    ServerHostConfig::updateSelectHost(service.baseUrl().toString());
    // Every bench starts as a run does: no network failure told yet.
    NetworkFailureNotice::reset();
}

FakeApi::~FakeApi()
{
    signOut();
}

void FakeApi::signIn(const QString &userId, const QString &token)
{
    User user;
    user.id = userId;
    user.name = QStringLiteral("Tester");
    AccountManager::accountManager().onPreLogin(user, token);
}

void FakeApi::signOut()
{
    AccountManager::accountManager().onPreLogin(std::nullopt, std::nullopt);
}

int FakeApi::repliesInFlight()
{
    // Every reply is deleted once what waited for it has read it, and every manager of the
    // application's clients is a child of the application object.
    qsizetype count = 0;
    const auto managers = QCoreApplication::instance()->findChildren<QNetworkAccessManager *>(
        Qt::FindDirectChildrenOnly);
    for (const QNetworkAccessManager *manager : managers)
        count += manager->findChildren<QNetworkReply *>().size();
    // The API calls go through each client's own session.
    return int(count) + HttpClient::postsInFlight();
}

bool FakeApi::waitForRequestsToEnd(int ms)
{
    const auto repliesLeft = [] { return repliesInFlight(); };
    QElapsedTimer timer;
    timer.start();
    // No reply left must hold across a round of events too: a queued call (an upload that
    // follows a finished compression, a retry) can still set off a request.
    int quietRounds = 0;
    while (quietRounds < 3 && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quietRounds = repliesLeft() == 0 ? quietRounds + 1 : 0;
    }
    return repliesLeft() == 0;
}

QList<FakeApi::SignInChange> FakeApi::signInChanges()
{
    return {
        { "signed out", [](FakeApi &api) { api.signOut(); }, false },
        { "another user signed in",
            [](FakeApi &api) { api.signIn(QStringLiteral("u200"), QStringLiteral("token-200")); },
            false },
        { "the same user still signed in", [](FakeApi &) {}, true },
    };
}
