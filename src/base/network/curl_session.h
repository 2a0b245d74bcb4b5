#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

// One HTTP POST as the API client sends it: the URL, the headers in order, the body and the
// time-out (a post fails when no data moved for that long: connecting, sending or waiting).
struct HttpPost
{
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutMs = 25000;
};

// What became of a post.
struct HttpAnswer
{
    enum class Failure {
        None, // an HTTP answer was read (any status)
        Timeout, // no data moved within the time-out
        Connection, // no connection, refused, reset, certificate, proxy, cut, or the session ended
    };
    Failure failure = Failure::None;
    // The HTTP status; 0 when no answer was read.
    int status = 0;
    QByteArray body;
    // For the log.
    QString errorText;
    // Whether the whole request went out or the answer's headers arrived.
    bool sent = false;
    // Whether a new connection was opened for the post (a reused one is past connecting).
    bool connecting = false;
};

// The API client's HTTP transport: libcurl's multi interface on a thread of its own, one
// connection cache per session (connections kept alive and reused, up to 6 per host; HTTP/2 over
// TLS where the service offers it).
//
// Why not QNetworkAccessManager: over HTTP/1.1 it writes a request body in 16 KB pieces with
// Nagle's algorithm on and offers no way to turn it off, so every piece after the first waits for
// the service's delayed acknowledgement (tens of milliseconds a request on any link). libcurl
// sends with TCP_NODELAY.
//
// The rules of the request layer hold here too: certificates and host names are always checked
// (TLS 1.2 at least), only http and https are spoken, redirects are never followed (a 3xx answer
// comes back as it is), no proxy of the environment is used, no cookie is kept, and a header
// with a line break or a NUL is refused before anything is sent. Answers compressed with gzip or
// deflate are unpacked.
//
// `post` may be called from any thread; the future finishes on the session's thread (a
// QFutureWatcher, or QCoro's co_await, resumes in the awaiting thread). Every future gets an
// answer: a session that ends fails the posts still under way and every later one
// (Failure::Connection). Sessions end when they are destroyed or by `endAll`, which
// AppNetworkManagers calls as the application object starts to end, so that no thread is left at
// exit.
class CurlSession
{
public:
    // The name of a session's thread as the system shows it (at most 15 characters).
    static constexpr const char *kThreadName = "NelvoxHttpPost";

    // `proxy`: an HTTP or SOCKS 5 proxy for every post, or none (any other type).
    explicit CurlSession(const QNetworkProxy &proxy);
    ~CurlSession();
    CurlSession(const CurlSession &) = delete;
    CurlSession &operator=(const CurlSession &) = delete;

    QFuture<HttpAnswer> post(HttpPost post);

    // Ends every session still alive: their threads stop and are waited for.
    static void endAll();

    struct Engine;

private:
    std::shared_ptr<Engine> engine_;
};
