#pragma once

#include <QtHttpServer/QAbstractHttpServer>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// A stand-in for the service's HTTP API on 127.0.0.1 with an ephemeral port.
//
// Tests register a handler per path ("bill/syncall") and read back every request the service
// received. A reply is normally the service's envelope {"ec","em","data"}, but can also be any
// HTTP status, a body that is not JSON, a delayed answer (time-out tests) or a connection cut
// without an answer. GET requests are answered from files registered with `serveFile`.
// While a service lives, plain http hosts on the loopback address pass the https rule of
// SecureUrl, so the application's hosts can name it.
//
// The local service (tools/local_service) runs it as a program: on a port it chooses, without
// keeping the requests, with a filter in front of every handler (its sign-in check and its
// store) and a fallback for the paths nobody registered.
class FakeService : public QAbstractHttpServer
{
public:
    using Json = nlohmann::ordered_json;

    struct Request
    {
        QByteArray method; // "POST", "GET"
        QString path; // without the leading "/", e.g. "bill/syncall"
        QList<QPair<QString, QString>> fields; // decoded form fields, in the order sent
        QList<QPair<QByteArray, QByteArray>> headers; // as received
        QByteArray body;

        bool hasField(const QString &name) const;
        QString field(const QString &name) const; // empty when missing
        QByteArray header(const QByteArray &name) const; // case-insensitive, empty when missing
        bool hasHeader(const QByteArray &name) const;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;
        bool cut = false; // close the connection without answering
        // Send the status, the headers and only part of the body, then close the connection.
        // Unlike `cut`, the client never sends the request again by itself (an HTTP client
        // resends a request whose kept-alive connection closed before any answer).
        bool cutMidAnswer = false;
        bool held = false; // held back until `releaseHeld`, as under `holdAnswers`
        QByteArray location; // the header "Location" when not empty (a redirect)

        // The service's envelope.
        static Reply envelope(int ec, const QString &em = {}, const Json &data = Json::object());
        static Reply ok(const Json &data = Json::object(), const QString &em = {});
        static Reply error(int ec, const QString &em);
        // Any status and body, e.g. an HTTP 500 or a body that is not JSON.
        static Reply raw(
            int status, const QByteArray &body, const QByteArray &contentType = "text/plain");
        static Reply cutConnection();
        // A redirect (`status` 301, 302, 303, 307, 308) to `to`, with an envelope as its body.
        static Reply redirect(int status, const QUrl &to);
        static Reply cutInTheAnswer();

        Reply &after(int ms)
        {
            delayMs = ms;
            return *this;
        }
    };

    using Handler = std::function<Reply(const Request &)>;
    // Runs in front of the handler of every POST request: gives the reply itself or calls
    // `answer` for the handler's (or the fallback's).
    using Filter = std::function<Reply(const Request &, const std::function<Reply()> &answer)>;

    // Listens on 127.0.0.1 at an ephemeral port; a service that cannot listen ends the process.
    FakeService();
    // Listens on 127.0.0.1 at `port` (0: an ephemeral one). `isListening()` tells whether it
    // could.
    explicit FakeService(quint16 port);
    ~FakeService() override;

    bool isListening() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>/": the base URL that API paths are resolved against.
    QUrl baseUrl() const;
    QUrl url(const QString &path) const;

    // Answers POST requests to `path` (no leading "/").
    void on(const QString &path, Handler handler);
    // Answers POST requests to `path` with a success envelope carrying `data`.
    void onData(const QString &path, const Json &data);
    // Answers GET requests to `path` with `content`.
    void serveFile(const QString &path, const QByteArray &content,
        const QByteArray &contentType = "application/json", int status = 200);

    QList<Request> requests() const { return requests_; }
    QList<Request> requestsTo(const QString &path) const;
    int requestCount(const QString &path) const { return requestsTo(path).size(); }
    std::optional<Request> lastRequest(const QString &path = {}) const;
    void clearRequests() { requests_.clear(); }
    // Whether requests are kept for `requests()` (on by default; a long-running service turns it
    // off).
    void setRecordRequests(bool on) { recordRequests_ = on; }

    void setFilter(Filter filter) { filter_ = std::move(filter); }
    // Answers POST requests to paths without a handler (by default an HTTP 404).
    void setFallback(Handler fallback) { fallback_ = std::move(fallback); }

    // Spins the event loop until `count` requests have arrived or `timeoutMs` has passed.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // Holds back the answers of the requests that arrive from now on (their handlers run and the
    // requests are recorded at once), until `releaseHeld`: a test can change who is signed in
    // while a request is on its way. `holdAnswers(false)` answers later requests at once again.
    void holdAnswers(bool hold = true) { holding_ = hold; }
    // Sends the held answers (`count` of them, the oldest first; -1: all), in the order the
    // requests came; gives how many were sent.
    int releaseHeld(int count = -1);
    // Sends the held answers of the requests to `path` alone, oldest first, the others staying
    // held: a test answers requests in another order than they came. Gives how many were sent.
    int releaseHeldOf(const QString &path);
    int heldCount() const { return int(held_.size()); }
    // The paths of the held answers, oldest first.
    QStringList heldPaths() const;
    // Spins the event loop until `count` answers are held or `timeoutMs` has passed.
    bool waitForHeld(int count, int timeoutMs = 5000) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct File
    {
        QByteArray content;
        QByteArray contentType;
        int status = 200;
    };

    void respond(const QHttpServerRequest &request, QTcpSocket *socket, const Reply &reply);

    bool loopbackHttpWasAllowed_ = false;
    quint16 port_ = 0;
    bool recordRequests_ = true;
    struct HeldAnswer
    {
        QString path;
        std::function<void()> send;
    };

    bool holding_ = false;
    QList<HeldAnswer> held_;
    Filter filter_;
    Handler fallback_;
    QHash<QString, Handler> handlers_;
    QHash<QString, File> files_;
    QList<Request> requests_;
};

// Decodes an application/x-www-form-urlencoded body ('+' is a blank, %XX escapes).
QList<QPair<QString, QString>> decodeFormBody(const QByteArray &body);

// The records a fake area keeps (plans, tasks), as the local service saves and restores them:
// the list under `key` and the next id to give.
FakeService::Json fakeRecordsState(
    const QList<FakeService::Json> &records, const char *key, qint64 nextId);
// Restores what `fakeRecordsState` gave; false (nothing changed) when `state` has no list under
// `key`. A state without a next id starts at `firstId`.
bool restoreFakeRecords(const FakeService::Json &state, const char *key,
    QList<FakeService::Json> &records, qint64 &nextId, qint64 firstId);
// The record whose "id" is `id`, or null.
FakeService::Json findFakeRecord(const QList<FakeService::Json> &records, qint64 id);

// The data of a fake area's answer that may book bills: `record` under `key` (when given), and
// under "bills" the bills `booked`, then those of `queued`, which it empties; no "bills" when there
// are none.
FakeService::Json fakeAnswerWithBills(const char *key,
    const std::optional<FakeService::Json> &record, const QList<FakeService::Json> &booked,
    QList<FakeService::Json> &queued);

// The id in form field `name` of a request, or `none` when it is missing or not a number.
qint64 fakeFieldId(const FakeService::Request &request, const char *name, qint64 none = -1);
// A number as the service writes amounts: text with two decimals; anything else as it is.
FakeService::Json fakeAmountText(const FakeService::Json &value);
// An object without its null members.
FakeService::Json fakeWithoutNulls(const FakeService::Json &object);
