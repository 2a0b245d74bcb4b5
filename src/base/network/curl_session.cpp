#include "base/network/curl_session.h"

#include <QDebug>
#include <QHostAddress>
#include <QPromise>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest wait of the session's loop between two looks at its posts.
constexpr int kMaxPollMs = 1000;
// As many connections to one host as QNetworkAccessManager opens.
constexpr long kConnectionsPerHost = 6;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header line "Name: value", none when the name or the value could end the line early or
// smuggle another header in.
std::optional<std::string> headerLine(const QByteArray &name, const QByteArray &value)
{
    const auto unsafe = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    if (name.isEmpty() || std::any_of(name.begin(), name.end(), unsafe) || name.contains(':')
        || name.contains(' ') || name.contains('\t')
        || std::any_of(value.begin(), value.end(), unsafe))
        return std::nullopt;
    if (value.isEmpty()) // "Name;" is libcurl's form of a header sent without a value
        return name.toStdString() + ';';
    return name.toStdString() + ": " + value.toStdString();
}

// "scheme://host:port" of a proxy (an IPv6 host in brackets); empty for none.
std::string proxyUrl(const QNetworkProxy &proxy)
{
    const char *scheme = nullptr;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
        scheme = "http";
        break;
    case QNetworkProxy::Socks5Proxy:
        scheme = "socks5h";
        break;
    default:
        return {};
    }
    if (proxy.hostName().isEmpty() || proxy.port() == 0)
        return {};
    QString host = proxy.hostName();
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return std::string(scheme) + "://" + host.toStdString() + ':' + std::to_string(proxy.port());
}

// The protocol of the connection a transfer runs on, as far as it can be told.
enum class Wire {
    Http1,
    Http2,
    Unknown, // TLS through a library whose agreed protocol cannot be read here
};

// HTTP/2 is asked for over TLS only, so a connection without TLS speaks HTTP/1; over TLS the
// protocol is the one the handshake agreed on (ALPN "h2" or not).
Wire wireOf(CURL *easy)
{
    curl_tlssessioninfo *tls = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_TLS_SSL_PTR, &tls) != CURLE_OK || !tls || !tls->internals)
        return Wire::Http1;
    if (tls->backend != CURLSSLBACKEND_OPENSSL)
        return Wire::Unknown;
    const unsigned char *alpn = nullptr;
    unsigned int length = 0;
    SSL_get0_alpn_selected(static_cast<SSL *>(tls->internals), &alpn, &length);
    return length == 2 && alpn[0] == 'h' && alpn[1] == '2' ? Wire::Http2 : Wire::Http1;
}

// Whether a status line ("HTTP/1.1 200 OK", trimmed) names a protocol that `wire` speaks. libcurl
// itself takes an "HTTP/2" status line on an HTTP/1 connection and then treats the connection as
// one of HTTP/2.
bool statusLineFits(const QByteArray &line, Wire wire)
{
    switch (wire) {
    case Wire::Http1:
        return line.startsWith("HTTP/1.0 ") || line.startsWith("HTTP/1.1 ");
    case Wire::Http2:
        return line.startsWith("HTTP/2 ");
    case Wire::Unknown:
        return line.startsWith("HTTP/1.0 ") || line.startsWith("HTTP/1.1 ")
            || line.startsWith("HTTP/2 ");
    }
    return false;
}

} // namespace

// One post on its way: owned by the engine from `post` to its answer.
struct CurlJob
{
    HttpPost post;
    QPromise<HttpAnswer> promise;
    HttpAnswer answer;
    std::string url;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    // No data moved until `idleDeadline`; the post ends by `overallDeadline` at the latest.
    SteadyClock::time_point idleDeadline;
    SteadyClock::time_point overallDeadline;
    qint64 overallMs = 0;
    curl_off_t down = 0;
    curl_off_t up = 0;
    // The bytes of header lines received, for the cap on what arrives.
    qint64 headerBytes = 0;
    // Within the header lines of a response (after its status line, before the blank line).
    bool inHeaders = false;
    // The Content-Length of the response being read, once one was given.
    std::optional<QByteArray> contentLength;
    // Why the answer was refused while it arrived (the transfer is then aborted): the failure
    // and its log text replace libcurl's error.
    HttpAnswer::Failure refusal = HttpAnswer::Failure::None;
    QString refusalText;

    void started()
    {
        const SteadyClock::time_point now = SteadyClock::now();
        overallMs = post.overallMs > 0 ? post.overallMs
                                       : qint64(post.timeoutMs) * HttpPost::kOverallPerTimeout;
        overallDeadline = now + std::chrono::milliseconds(overallMs);
        idleDeadline = now + std::chrono::milliseconds(post.timeoutMs);
    }
    void moved() { idleDeadline = SteadyClock::now() + std::chrono::milliseconds(post.timeoutMs); }
    void refuse(HttpAnswer::Failure failure, const QString &text)
    {
        if (refusal == HttpAnswer::Failure::None) {
            refusal = failure;
            refusalText = text;
        }
    }
    bool receivedTooMuch(qint64 bodyBytes)
    {
        if (headerBytes + bodyBytes <= post.maxReceivedBytes)
            return false;
        refuse(HttpAnswer::Failure::TooLarge,
            QStringLiteral("the answer went past %1 bytes received").arg(post.maxReceivedBytes));
        return true;
    }
    // Checks one header line of the answer; false refuses the answer.
    bool takeHeaderLine(const QByteArray &line);
};

bool CurlJob::takeHeaderLine(const QByteArray &raw)
{
    const QByteArray line = raw.trimmed();
    if (!inHeaders) {
        // What follows a response's blank line is a further response (after an interim answer
        // or a proxy's tunnel) or the trailer of a chunked body.
        if (!line.startsWith("HTTP/"))
            return true;
        if (!statusLineFits(line, wireOf(easy))) {
            refuse(HttpAnswer::Failure::Malformed,
                QStringLiteral("the status line \"%1\" is not of the connection's protocol")
                    .arg(QString::fromLatin1(line.left(40))));
            return false;
        }
        inHeaders = true;
        contentLength.reset();
        return true;
    }
    if (line.isEmpty()) {
        inHeaders = false;
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0
        || line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
        return true;
    // Repeated fields and lists of values must all say the same length; a body framed by two
    // lengths could be read as the one or the other.
    for (const QByteArray &piece : line.mid(colon + 1).split(',')) {
        const QByteArray value = piece.trimmed();
        if (contentLength && *contentLength != value) {
            refuse(HttpAnswer::Failure::Malformed,
                QStringLiteral("the answer gives two lengths, %1 and %2")
                    .arg(QString::fromLatin1(contentLength->left(20)),
                        QString::fromLatin1(value.left(20))));
            return false;
        }
        contentLength = value;
    }
    return true;
}

struct CurlSession::Engine
{
    explicit Engine(const QNetworkProxy &proxy)
        : proxy(proxyUrl(proxy))
        , proxyUser(proxy.user().toStdString())
        , proxyPassword(proxy.password().toStdString())
    { }

    // From any thread.
    void add(std::unique_ptr<CurlJob> job);
    // From the thread that owns the session; waits for the thread.
    void end();

    // The session's thread.
    void run();
    void start(std::unique_ptr<CurlJob> job);
    void complete(CURL *easy, CURLcode code);
    // Gives the job its answer and forgets it.
    void finish(CurlJob *job);

    const std::string proxy;
    const std::string proxyUser;
    const std::string proxyPassword;

    std::mutex mutex;
    std::deque<std::unique_ptr<CurlJob>> incoming; // under `mutex`
    bool ending = false; // under `mutex`
    bool ended = false; // under `mutex`: the thread is gone
    CURLM *multi = nullptr; // set before the thread starts, cleaned up by it
    std::thread thread;
    std::mutex joinMutex;

    std::vector<std::unique_ptr<CurlJob>> running; // the session's thread only
};

namespace {

// The sessions alive, for `endAll`.
struct SessionRegistry
{
    std::mutex mutex;
    std::vector<std::weak_ptr<CurlSession::Engine>> engines;
};

SessionRegistry &sessionRegistry()
{
    static SessionRegistry r;
    return r;
}

// The unpacked body. A size other than the one given aborts the transfer.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *job = static_cast<CurlJob *>(user);
    const qsizetype length = qsizetype(size * count);
    if (job->answer.body.size() + length > job->post.maxBodyBytes) {
        job->refuse(HttpAnswer::Failure::TooLarge,
            QStringLiteral("the answer went past %1 bytes unpacked").arg(job->post.maxBodyBytes));
        return 0;
    }
    job->answer.body.append(data, length);
    job->moved();
    return size * count;
}

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *job = static_cast<CurlJob *>(user);
    const qsizetype length = qsizetype(size * count);
    job->headerBytes += length;
    if (job->receivedTooMuch(job->down) || !job->takeHeaderLine(QByteArray(data, length)))
        return 0;
    job->answer.sent = true;
    job->moved();
    return size * count;
}

// `down`: the body's bytes as they arrived, before unpacking. Non-zero aborts the transfer.
int onProgress(void *user, curl_off_t, curl_off_t down, curl_off_t upTotal, curl_off_t up)
{
    auto *job = static_cast<CurlJob *>(user);
    if (down != job->down || up != job->up) {
        job->down = down;
        job->up = up;
        job->moved();
    }
    if (upTotal > 0 && up >= upTotal)
        job->answer.sent = true;
    return job->receivedTooMuch(down) ? 1 : 0;
}

// Called for every socket libcurl opens: the post is connecting.
int onNewSocket(void *user, curl_socket_t, curlsocktype)
{
    static_cast<CurlJob *>(user)->answer.connecting = true;
    return CURL_SOCKOPT_OK;
}

} // namespace

void CurlSession::Engine::add(std::unique_ptr<CurlJob> job)
{
    {
        const std::lock_guard lock(mutex);
        if (!ending) {
            incoming.push_back(std::move(job));
            curl_multi_wakeup(multi);
            return;
        }
    }
    // Never started: nothing of the session's is touched.
    HttpAnswer answer;
    answer.failure = HttpAnswer::Failure::Connection;
    answer.errorText = QStringLiteral("the HTTP session has ended");
    job->promise.addResult(std::move(answer));
    job->promise.finish();
}

void CurlSession::Engine::end()
{
    const std::lock_guard join(joinMutex);
    {
        const std::lock_guard lock(mutex);
        if (ended)
            return;
        ending = true;
        curl_multi_wakeup(multi);
    }
    if (thread.joinable())
        thread.join();
    const std::lock_guard lock(mutex);
    ended = true;
}

void CurlSession::Engine::start(std::unique_ptr<CurlJob> job)
{
    CurlJob *const j = job.get();
    std::string blocked;
    for (const auto &[name, value] : j->post.headers) {
        const std::optional<std::string> line = headerLine(name, value);
        if (!line) {
            blocked = name.toStdString();
            break;
        }
        j->headers = curl_slist_append(j->headers, line->c_str());
    }
    // No "Expect: 100-continue" round trip before a large body.
    j->headers = curl_slist_append(j->headers, "Expect:");
    j->easy = curl_easy_init();
    if (!blocked.empty() || !j->easy) {
        j->answer.failure = HttpAnswer::Failure::Connection;
        j->answer.errorText = blocked.empty()
            ? QStringLiteral("no HTTP handle")
            : QStringLiteral("header %1 refused: it holds a line break")
                  .arg(QString::fromStdString(blocked));
        finish(j);
        return;
    }
    j->url = j->post.url.toEncoded().toStdString();
    CURL *e = j->easy;
    curl_easy_setopt(e, CURLOPT_URL, j->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A post ended while its host name is still being looked up (its time-out, the session's
    // end) leaves the lookup to finish on its own instead of waiting for it: the session's other
    // posts, and a thread that ends the session, do not wait on a slow name server.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    // The point of this transport: each write leaves at once.
    curl_easy_setopt(e, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    // Never the proxy of the environment: the session's, or none.
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(e, CURLOPT_NOPROXY, "");
    if (!proxy.empty() && !proxyUser.empty()) {
        curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, proxyUser.c_str());
        curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, proxyPassword.c_str());
    }
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(j->post.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, j->post.body.constData());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, j->headers);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Mozilla/5.0");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, j);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, j);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, j);
    curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &onNewSocket);
    curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, j);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, j->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, j);
    j->started();
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        j->answer.failure = HttpAnswer::Failure::Connection;
        j->answer.errorText = QStringLiteral("the post could not be started");
        finish(j);
        return;
    }
    running.push_back(std::move(job));
}

void CurlSession::Engine::complete(CURL *easy, CURLcode code)
{
    const auto it = std::find_if(running.begin(), running.end(),
        [easy](const std::unique_ptr<CurlJob> &job) { return job->easy == easy; });
    if (it == running.end())
        return;
    CurlJob *const job = it->get();
    if (job->refusal != HttpAnswer::Failure::None) {
        job->answer.failure = job->refusal;
        job->answer.errorText = job->refusalText;
        job->answer.status = 0;
        job->answer.body.clear();
    } else if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        job->answer.status = int(status);
        job->answer.sent = true;
    } else {
        job->answer.failure = code == CURLE_OPERATION_TIMEDOUT ? HttpAnswer::Failure::Timeout
                                                               : HttpAnswer::Failure::Connection;
        job->answer.errorText
            = QString::fromUtf8(job->error[0] ? job->error : curl_easy_strerror(code));
        job->answer.body.clear();
    }
    finish(job);
}

void CurlSession::Engine::finish(CurlJob *job)
{
    if (job->easy) {
        curl_multi_remove_handle(multi, job->easy);
        curl_easy_cleanup(job->easy);
        job->easy = nullptr;
    }
    curl_slist_free_all(job->headers);
    job->headers = nullptr;
    job->promise.addResult(std::move(job->answer));
    job->promise.finish();
    const auto it = std::find_if(running.begin(), running.end(),
        [job](const std::unique_ptr<CurlJob> &j) { return j.get() == job; });
    if (it != running.end())
        running.erase(it);
}

void CurlSession::Engine::run()
{
    pthread_setname_np(pthread_self(), kThreadName);
    for (;;) {
        std::deque<std::unique_ptr<CurlJob>> fresh;
        bool stop = false;
        {
            const std::lock_guard lock(mutex);
            fresh.swap(incoming);
            stop = ending;
        }
        if (stop) {
            for (std::unique_ptr<CurlJob> &job : fresh)
                running.push_back(std::move(job));
            while (!running.empty()) {
                CurlJob *const job = running.back().get();
                job->answer = HttpAnswer();
                job->answer.failure = HttpAnswer::Failure::Connection;
                job->answer.errorText = QStringLiteral("the HTTP session has ended");
                finish(job);
            }
            break;
        }
        for (std::unique_ptr<CurlJob> &job : fresh)
            start(std::move(job));

        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                complete(message->easy_handle, message->data.result);
        }

        // The time-outs: no data moved for the post's time, or its deadline passed.
        const SteadyClock::time_point now = SteadyClock::now();
        auto wait = std::chrono::milliseconds(kMaxPollMs);
        for (size_t i = 0; i < running.size();) {
            CurlJob *const job = running[i].get();
            if (job->idleDeadline <= now || job->overallDeadline <= now) {
                job->answer.failure = HttpAnswer::Failure::Timeout;
                job->answer.errorText = job->overallDeadline <= now
                    ? QStringLiteral("the post did not end within %1 ms").arg(job->overallMs)
                    : QStringLiteral("no data moved for %1 ms").arg(job->post.timeoutMs);
                job->answer.body.clear();
                job->answer.status = 0;
                finish(job); // erases it from `running`
                continue;
            }
            const SteadyClock::time_point next = std::min(job->idleDeadline, job->overallDeadline);
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(next - now));
            ++i;
        }
        // Returns early on socket activity, libcurl's own timers and `curl_multi_wakeup`.
        curl_multi_poll(multi, nullptr, 0, int(wait.count()), nullptr);
    }
    curl_multi_cleanup(multi);
    multi = nullptr;
}

CurlSession::CurlSession(const QNetworkProxy &proxy)
    : engine_(std::make_shared<Engine>(proxy))
{
    initCurlOnce();
    engine_->multi = curl_multi_init();
    curl_multi_setopt(engine_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
    engine_->thread = std::thread([engine = engine_.get()] { engine->run(); });
    SessionRegistry &r = sessionRegistry();
    const std::lock_guard lock(r.mutex);
    std::erase_if(r.engines, [](const std::weak_ptr<Engine> &e) { return e.expired(); });
    r.engines.push_back(engine_);
}

CurlSession::~CurlSession()
{
    engine_->end();
}

QFuture<HttpAnswer> CurlSession::post(HttpPost post)
{
    auto job = std::make_unique<CurlJob>();
    job->post = std::move(post);
    job->promise.start();
    QFuture<HttpAnswer> future = job->promise.future();
    engine_->add(std::move(job));
    return future;
}

void CurlSession::endAll()
{
    std::vector<std::shared_ptr<Engine>> engines;
    {
        SessionRegistry &r = sessionRegistry();
        const std::lock_guard lock(r.mutex);
        for (const std::weak_ptr<Engine> &e : r.engines) {
            if (std::shared_ptr<Engine> engine = e.lock())
                engines.push_back(std::move(engine));
        }
        r.engines.clear();
    }
    for (const std::shared_ptr<Engine> &engine : engines)
        engine->end();
}
