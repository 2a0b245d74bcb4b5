/*
 * Listens on a loopback port, gathers each connection's bytes until a full request is in, then
 * hands the socket to the one stored answer function. The answer setters only replace that
 * function, so a new setting applies to requests completed afterwards, while answers already
 * running keep their own timer or signal connection. Separate helpers shorten the API client's
 * time-out and build a highly compressible gzip body.
 */
#include "support/hostile_http_server.h"

#include "base/network/api/api_client.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

#include <memory>
#include <utility>

namespace {

// The length of a request's body as its head gives it (0 without one).
qint64 requestBodyLength(const QByteArray &head)
{
    // Splitting at the line feed leaves a carriage return on each line, which the trimming removes
    // before the number is parsed.
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

// Keeps the socket's send buffer filled while the client reads.
void feed(QTcpSocket *client)
{
    // Writing stops once 1 MiB (4 pieces of 256 KiB) is waiting, so a client that reads slowly
    // cannot make the buffer grow without limit.
    static const QByteArray piece(256 * 1024, ' ');
    while (client->state() == QAbstractSocket::ConnectedState
        && client->bytesToWrite() < 4 * piece.size())
        client->write(piece);
}

} // namespace

HostileHttpServer::HostileHttpServer()
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = nextPendingConnection())
            serve(client);
    });
    // Gives `answer_` a value from the start, since calling an empty std::function would throw.
    answerRaw("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
}

QUrl HostileHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()));
}

QUrl HostileHttpServer::url(const QString &path) const
{
    return baseUrl().resolved(QUrl(path));
}

void HostileHttpServer::answerRaw(QByteArray answer)
{
    answer_ = [answer = std::move(answer)](QTcpSocket *client) {
        client->write(answer);
        // Closes only after the pending bytes are written, so the answer is not cut short.
        client->disconnectFromHost();
    };
}

void HostileHttpServer::trickle(int intervalMs)
{
    answer_ = [intervalMs](QTcpSocket *client) {
        client->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                      "Content-Length: 1000000\r\n\r\n{");
        // The socket owns the timer, so the ticking ends when the socket is deleted.
        auto *timer = new QTimer(client);
        QObject::connect(timer, &QTimer::timeout, client, [client] { client->write(" "); });
        timer->start(intervalMs);
    };
}

void HostileHttpServer::endless()
{
    answer_ = [](QTcpSocket *client) {
        client->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                      "Connection: close\r\n\r\n");
        // Each write that drains the buffer tops it up again; the direct call below starts the
        // cycle.
        QObject::connect(client, &QTcpSocket::bytesWritten, client, [client] { feed(client); });
        feed(client);
    };
}

int HostileHttpServer::openConnections() const
{
    int open = 0;
    for (const QTcpSocket *socket : findChildren<QTcpSocket *>())
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

void HostileHttpServer::serve(QTcpSocket *client)
{
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    auto received = std::make_shared<QByteArray>();
    connect(client, &QTcpSocket::readyRead, this, [this, client, received] {
        received->append(client->readAll());
        const qsizetype end = received->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // With the blank line at offset 40 and a Content-Length of 5, the request is complete at
        // 40 + 4 + 5 = 49 bytes.
        const qint64 whole = end + 4 + requestBodyLength(received->left(end));
        if (received->size() < whole)
            return;
        received->remove(0, whole);
        ++requests_;
        answer_(client);
    });
}

ScopedApiTimeout::ScopedApiTimeout(int ms)
{
    ApiClient::setTimeoutMs(ms);
    ApiClient::drop();
}

ScopedApiTimeout::~ScopedApiTimeout()
{
    ApiClient::setTimeoutMs(0);
    ApiClient::drop();
}

QByteArray gzipOfZeros(qint64 length)
{
    z_stream stream {};
    // 15 window bits, and 16 for the gzip wrapper.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    static const QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    qint64 left = length;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 piece = std::min<qint64>(left, zeros.size());
        left -= piece;
        // For 2.5 MiB the pieces are 1, 1 and 0.5 MiB, and the last one finishes the stream; a
        // length of 0 still makes one finishing pass.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = uInt(piece);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            // A completely filled buffer may mean more output is waiting, so deflate runs again
            // before new input is set.
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}
