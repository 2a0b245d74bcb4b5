#pragma once

#include <QPointer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// One HTTP client: a QNetworkAccessManager with a base URL that request paths are resolved
// against and a time-out. Every client of the process is built with `create`, which gives it the
// proxy of `ProxyHttpOverrides`. TLS certificates are always checked (nothing ignores SSL
// errors).
//
// The time-out is applied per request as a transfer time-out: a request fails when no data moved
// for that long, which covers connecting, sending and waiting for the answer.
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
    const QUrl &baseUrl() const { return baseUrl_; }
    int timeoutMs() const { return timeoutMs_; }

    // `path` resolved against the base URL ("bill/syncall" -> "<base>bill/syncall").
    QUrl resolve(const QString &path) const;

private:
    HttpClient(const QUrl &baseUrl, int timeoutMs);

    QPointer<QNetworkAccessManager> manager_;
    QUrl baseUrl_;
    int timeoutMs_;
};
