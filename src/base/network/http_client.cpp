/*
 * Sends API posts through a curl session and leaves other requests to a Qt network manager, both
 * using the proxy read once at construction. A post has its URL and time-out completed here, then
 * crosses to the session's thread while the coroutine waits on the future.
 */
#include "base/network/http_client.h"

#include "base/network/app_network_managers.h"
#include "base/network/proxy/proxy_http_overrides.h"

#include <QCoro/QCoroFuture>
#include <QNetworkAccessManager>

#include <atomic>

namespace {

std::atomic<int> gPostsInFlight { 0 };

struct PostInFlight
{
    PostInFlight() { ++gPostsInFlight; }
    ~PostInFlight() { --gPostsInFlight; }
    // A copy would lower the count a second time without having raised it.
    PostInFlight(const PostInFlight &) = delete;
    PostInFlight &operator=(const PostInFlight &) = delete;
};

} // namespace

std::shared_ptr<HttpClient> HttpClient::create(const QUrl &baseUrl, int timeoutMs)
{
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<HttpClient>(new HttpClient(baseUrl, timeoutMs));
}

HttpClient::HttpClient(const QUrl &baseUrl, int timeoutMs)
    : manager_(AppNetworkManagers::create())
    , baseUrl_(baseUrl)
    , timeoutMs_(timeoutMs)
    , proxy_(ProxyHttpOverrides::proxyForNewClient())
{
    manager_->setProxy(proxy_);
    manager_->setTransferTimeout(timeoutMs);
}

// The QPointer is null if the application's end already deleted the manager.
HttpClient::~HttpClient()
{
    // The last user may be a request that resumed from the manager's own "finished" signal.
    if (manager_)
        manager_->deleteLater();
}

QNetworkAccessManager *HttpClient::manager() const
{
    return manager_.data();
}

QUrl HttpClient::resolve(const QString &path) const
{
    // The base path needs its trailing slash: "/api/" with "bill" gives "/api/bill", but "/api"
    // gives "/bill".
    return baseUrl_.resolved(QUrl(path));
}

int HttpClient::postsInFlight()
{
    return gPostsInFlight.load();
}

QCoro::Task<HttpAnswer> HttpClient::post(HttpPost post)
{
    // No lock guards this first creation, hence the one-thread rule.
    if (!session_)
        session_ = std::make_unique<CurlSession>(proxy_);
    if (post.url.isRelative())
        post.url = baseUrl_.resolved(post.url);
    // Set before the hand-over, since the session derives the default overall deadline from it:
    // 25000 ms gives 75000 ms.
    if (post.timeoutMs <= 0)
        post.timeoutMs = timeoutMs_;
    const QFuture<HttpAnswer> answer = session_->post(std::move(post));
    // Counted until the caller resumes with the answer, or its task is dropped.
    const PostInFlight counted;
    co_return co_await answer;
}
