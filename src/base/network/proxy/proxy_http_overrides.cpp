#include "base/network/proxy/proxy_http_overrides.h"

#include "base/config/server_host_config.h"

#include <QDebug>

namespace {

QString &pendingTestProxy()
{
    static QString value;
    return value;
}

QNetworkProxy proxyFor(const QString &text, const char *what)
{
    if (std::optional<QNetworkProxy> proxy = ProxyHttpOverrides::parse(text))
        return *proxy;
    // A setting that is not host and port: the page that stores it checks its form, so only a
    // hand-edited store gets here. Said once per client; the client connects directly.
    qWarning().noquote() << "=====proxy" << what
                         << "is not host:port, connecting directly:" << text;
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

} // namespace

void ProxyHttpOverrides::setTestProxy(const QString &hostPort)
{
    pendingTestProxy() = hostPort.trimmed();
}

QString ProxyHttpOverrides::testProxy()
{
    return pendingTestProxy();
}

QNetworkProxy ProxyHttpOverrides::proxyForNewClient()
{
    QString &pending = pendingTestProxy();
    if (!pending.isEmpty()) {
        const QString text = pending;
        pending.clear();
        return proxyFor(text, "under test");
    }
    const QString configured = ServerHostConfig::getServerProxy();
    if (!configured.isEmpty())
        return proxyFor(configured, "setting");
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

std::optional<QNetworkProxy> ProxyHttpOverrides::parse(const QString &hostPort)
{
    const QString text = hostPort.trimmed();
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(QLatin1Char(':')))
        return std::nullopt; // an IPv6 host must be in brackets
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    if (host.isEmpty() || !ok || port < 1 || port > 65535)
        return std::nullopt;
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port));
}
