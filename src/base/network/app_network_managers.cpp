#include "base/network/app_network_managers.h"

#include "base/network/curl_session.h"

#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

#include <utility>

namespace {

// Only the application's thread touches these: managers made elsewhere are not kept here.
struct Registry
{
    QList<QPointer<QNetworkAccessManager>> managers;
    // The application object whose destructor runs `endAll`. Qt empties its list of post routines
    // as it runs them, so a manager made after that (during the application's own teardown)
    // registers the routine again, and Qt's next call of the list runs it.
    QPointer<QCoreApplication> routineFor;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

QNetworkAccessManager *AppNetworkManagers::create()
{
    QCoreApplication *const app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread())
        return new QNetworkAccessManager();
    Registry &r = registry();
    if (r.routineFor != app) {
        qAddPostRoutine(&AppNetworkManagers::endAll);
        r.routineFor = app;
    }
    r.managers.removeAll(nullptr);
    auto *manager = new QNetworkAccessManager(app);
    r.managers.append(manager);
    return manager;
}

void AppNetworkManagers::endAll()
{
    Registry &r = registry();
    r.routineFor = nullptr;
    // Taken out first: deleting a manager deletes its replies, whose owners may make a new one.
    const QList<QPointer<QNetworkAccessManager>> managers = std::exchange(r.managers, {});
    for (const QPointer<QNetworkAccessManager> &manager : managers)
        delete manager.data();
    // The API calls' sessions too: their threads are gone before the instance is cleared.
    CurlSession::endAll();
}
