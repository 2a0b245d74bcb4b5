/*
 * Relays each accepted connection's single request to a loopback origin, driven wholly by socket
 * signals, so a running Qt event loop is needed. The request head is gathered until its blank
 * line, checked, rewritten from proxy form to origin form, and sent over a second socket whose
 * bytes are copied back as they arrive. The origin's disconnect ends the client's connection.
 */
#include "support/loopback_http_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

namespace {

void refuse(QTcpSocket *client)
{
    client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    client->disconnectFromHost();
}

} // namespace

LoopbackHttpProxy::LoopbackHttpProxy()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = nextPendingConnection())
            serve(client);
    });
}

QString LoopbackHttpProxy::hostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void LoopbackHttpProxy::serve(QTcpSocket *client)
{
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    auto head = std::make_shared<QByteArray>();
    connect(client, &QTcpSocket::readyRead, this, [this, client, head] {
        if (head->contains("\r\n\r\n")) {
            client->readAll(); // one request per connection: the rest is ignored
            return;
        }
        head->append(client->readAll());
        const qsizetype end = head->indexOf("\r\n\r\n");
        // The head may arrive in pieces; it stays in the shared buffer until a later readyRead
        // completes it.
        if (end < 0)
            return;
        const QList<QByteArray> lines = head->left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QUrl target(QString::fromLatin1(requestLine.value(1)));
        if (requestLine.size() != 3 || requestLine[0] != "GET" || target.scheme() != "http"
            || target.host() != QStringLiteral("127.0.0.1")) {
            refuse(client);
            return;
        }
        requests_.append(target);
        QByteArray forwarded = "GET " + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
            + " HTTP/1.1\r\n";
        if (!forwarded.startsWith("GET /"))
            forwarded = "GET /" + forwarded.mid(4);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const QByteArray name = line.left(line.indexOf(':')).toLower();
            // Proxy headers and the client's Connection header concern this hop only; the proxy
            // adds its own Connection line below.
            if (line.isEmpty() || name.startsWith("proxy-") || name == "connection")
                continue;
            forwarded += line + "\r\n";
        }
        forwarded += "Connection: close\r\n\r\n";
        // As the client's child, the origin socket is deleted with it.
        auto *origin = new QTcpSocket(client);
        QPointer<QTcpSocket> back(client);
        connect(origin, &QTcpSocket::connected, origin,
            [origin, forwarded] { origin->write(forwarded); });
        connect(origin, &QTcpSocket::readyRead, origin, [origin, back] {
            if (back)
                back->write(origin->readAll());
        });
        connect(origin, &QTcpSocket::disconnected, origin, [back] {
            if (back)
                back->disconnectFromHost();
        });
        connect(
            origin, &QTcpSocket::errorOccurred, origin, [back](QAbstractSocket::SocketError error) {
                // A refused connection has produced no answer yet, so the 502 is the first thing
                // the client receives.
                if (error == QAbstractSocket::ConnectionRefusedError && back)
                    refuse(back);
            });
        origin->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(target.port(80)));
    });
}
