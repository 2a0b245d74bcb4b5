#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

// One HTTP POST as the API client sends it: the URL, the headers in order, the body, its time
// limits and how much of an answer it reads.
struct HttpPost
{
    // The service's answers are about a megabyte at most; these leave room for growth and keep
    // a hostile or broken answer from filling the memory.
    static constexpr qint64 kMaxReceivedBytes = 32 * 1024 * 1024;
    static constexpr qint64 kMaxBodyBytes = 64 * 1024 * 1024;
    // The overall deadline of a post that names none, in idle time-outs.
    static constexpr int kOverallPerTimeout = 3;

    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The idle time-out: the post fails when no data moved for that long (connecting, sending or
    // waiting).
    int timeoutMs = 25000;
    // The overall deadline: the post fails when it has not ended that long after it started,
    // however steadily data trickles in. 0 or less: kOverallPerTimeout idle time-outs.
    int overallMs = 0;
    // The answer's bytes as they arrive (header lines and the body before unpacking), and the
    // body once unpacked: past either the post fails.
    qint64 maxReceivedBytes = kMaxReceivedBytes;
    qint64 maxBodyBytes = kMaxBodyBytes;
};

// What became of a post.
struct HttpAnswer
{
    enum class Failure {
        None, // an HTTP answer was read (any status)
        Timeout, // no data moved within the time-out, or the post outlived its deadline
        Connection, // no connection, refused, reset, certificate, proxy, cut, or the session ended
        TooLarge, // the answer went past the bytes received or unpacked that the post reads
        Malformed, // a status line of another protocol than the connection's, or
                   // Content-Length values that disagree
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
// deflate are unpacked. An answer is read within the post's limits (its idle time-out, its
// overall deadline, the bytes received and unpacked) and only when its framing is sound: its
// status line names the protocol the connection speaks (HTTP/2 only where TLS agreed on it) and
// its Content-Length values agree; otherwise the post fails, its partial body dropped.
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
