#pragma once

#include "base/network/curl_session.h"

#include <QCoro/QCoroTask>
#include <QNetworkProxy>
#include <QPointer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// One HTTP client: a base URL that request paths are resolved against, a time-out and a proxy
// (every client of the process is built with `create`, which gives it the proxy of
// `ProxyHttpOverrides`), with two transports: `post` (the API calls) goes through a
// `CurlSession` of the client's own, made at its first post, which sends without waiting for
// acknowledgements; `manager()` is a QNetworkAccessManager for the other requests (the remote
// configuration, crash reports, uploads). TLS certificates are always checked by both (nothing
// ignores SSL errors).
//
// The time-out is applied per request as a transfer time-out: a request fails when no data moved
// for that long, which covers connecting, sending and waiting for the answer. A post also fails
// once it has run HttpPost::kOverallPerTimeout time-outs in all, and past the caps of HttpPost on
// its answer.
//
// Clients are shared by the requests that use them (std::shared_ptr): a client that is dropped
// while requests are still running lives until the last of them finishes. The manager is deleted
// through the event loop, never from inside one of its own signals.
//
// The manager ends as the application object starts to end at the latest (`AppNetworkManagers`):
// its network thread must be gone before the application's destructor clears the instance, and a
// client kept by a process-wide holder would otherwise end only among the static objects at exit.
// A client used after that has no manager.
class HttpClient
{
public:
    static std::shared_ptr<HttpClient> create(const QUrl &baseUrl, int timeoutMs);

    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    QNetworkAccessManager *manager() const;
    // Sends `post` (a relative URL is resolved against the base URL; a time-out of 0 or less is
    // the client's) and resumes in the calling thread with its answer. From the thread that made
    // the client, which the caller keeps until the answer is taken.
    QCoro::Task<HttpAnswer> post(HttpPost post);
    // The posts of every client under way or answered and not yet taken by their callers.
    static int postsInFlight();
    const QUrl &baseUrl() const { return baseUrl_; }
    int timeoutMs() const { return timeoutMs_; }

    // `path` resolved against the base URL ("bill/syncall" -> "<base>bill/syncall").
    QUrl resolve(const QString &path) const;

private:
    HttpClient(const QUrl &baseUrl, int timeoutMs);

    QPointer<QNetworkAccessManager> manager_;
    QUrl baseUrl_;
    int timeoutMs_;
    QNetworkProxy proxy_;
    std::unique_ptr<CurlSession> session_;
};
