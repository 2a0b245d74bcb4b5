#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP proxy on 127.0.0.1 for tests of proxy settings: it takes requests in the proxy
// form ("GET http://127.0.0.1:<port>/path HTTP/1.1"), forwards each to its loopback origin with
// "Connection: close" and pipes the answer back. Only GET to 127.0.0.1 is forwarded; anything
// else is answered 502. `requests()` holds the absolute URLs it forwarded.
class LoopbackHttpProxy : public QTcpServer
{
public:
    LoopbackHttpProxy();

    quint16 port() const { return serverPort(); }
    // "127.0.0.1:<port>", as the proxy settings store it.
    QString hostPort() const;
    QList<QUrl> requests() const { return requests_; }

private:
    void serve(QTcpSocket *client);

    QList<QUrl> requests_;
};
