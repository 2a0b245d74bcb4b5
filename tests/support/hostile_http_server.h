#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A service on 127.0.0.1 that answers like a broken or hostile one: it reads each request (its
// head and the body its Content-Length gives) and then answers every request the same way, as
// set last:
//
//   HostileHttpServer server;
//   server.answerRaw("HTTP/2 200 \r\nContent-Length: 2\r\n\r\nok"); // bytes as they are
//   server.trickle(100);                          // a byte of a long body every 100 ms
//   server.endless();                             // a body without end, as fast as it is read
//
// A raw answer closes its connection once written; a trickle or an endless body goes on until the
// client closes the connection (or the server is destroyed).
class HostileHttpServer : public QTcpServer
{
public:
    HostileHttpServer();

    QUrl baseUrl() const;
    QUrl url(const QString &path) const;

    void answerRaw(QByteArray answer);
    void trickle(int intervalMs);
    void endless();

    // Requests read so far.
    int requests() const { return requests_; }
    // Connections still open.
    int openConnections() const;

private:
    void serve(QTcpSocket *client);
    void answer(QTcpSocket *client);

    std::function<void(QTcpSocket *)> answer_;
    int requests_ = 0;
};

// The API client's time-out shortened for a test (the shared client is dropped on both ends, so
// the calls of the test and those after it get a client of their time-out).
class ScopedApiTimeout
{
public:
    explicit ScopedApiTimeout(int ms);
    ~ScopedApiTimeout();
    ScopedApiTimeout(const ScopedApiTimeout &) = delete;
    ScopedApiTimeout &operator=(const ScopedApiTimeout &) = delete;
};

// `length` bytes of zeros compressed with gzip: a small answer that unpacks to a large one.
QByteArray gzipOfZeros(qint64 length);
