#include "base/network/http_client.h"

#include "base/network/app_network_managers.h"
#include "base/network/proxy/proxy_http_overrides.h"

#include <QNetworkAccessManager>

std::shared_ptr<HttpClient> HttpClient::create(const QUrl &baseUrl, int timeoutMs)
{
    return std::shared_ptr<HttpClient>(new HttpClient(baseUrl, timeoutMs));
}

HttpClient::HttpClient(const QUrl &baseUrl, int timeoutMs)
    : manager_(AppNetworkManagers::create())
    , baseUrl_(baseUrl)
    , timeoutMs_(timeoutMs)
{
    manager_->setProxy(ProxyHttpOverrides::proxyForNewClient());
    manager_->setTransferTimeout(timeoutMs);
}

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
    return baseUrl_.resolved(QUrl(path));
}
