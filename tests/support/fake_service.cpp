/*
 * Runs a small HTTP server on the local host that plays the service for tests. handleRequest turns
 * each request into a record, picks the answer (a served file for GET, otherwise a handler, the
 * fallback or a 404) and hands it to respond, which sends it now, later, on release, or breaks the
 * connection. The server works from the Qt event loop, so a test has to keep that loop running, as
 * the two wait functions do. The free functions at the end are shared by areas that keep JSON
 * records on top of this server.
 */
#include "support/fake_service.h"

#include "base/utils/secure_url.h"

#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <QTimer>
#include <algorithm>
#include <cstdio>

#include <memory>
#include <utility>

namespace {

// Applied both when a path is registered and when it is looked up, so "/user/info" and "user/info"
// meet under one key. A slash at the end is kept and makes a different path.
QString normalisedPath(const QString &path)
{
    QString p = path;
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

} // namespace

// Keeps the fields in the order sent, repeated names included. A pair is split at its first "=",
// so "v=a=b" gives "v" with "a=b", and a name without "=" gets an empty value.
QList<QPair<QString, QString>> decodeFormBody(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    if (body.isEmpty())
        return fields;
    const QList<QByteArray> pairs = body.split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs must become spaces before the percent decoding: "a+b%2Bc" gives "a b+c". The
        // other way round, the decoded plus would be lost as well.
        key.replace('+', ' ');
        value.replace('+', ' ');
        fields.append({ QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)) });
    }
    return fields;
}

// Tells a field sent empty from one not sent, which field() answers alike.
bool FakeService::Request::hasField(const QString &name) const
{
    for (const auto &f : fields)
        if (f.first == name)
            return true;
    return false;
}

// The first one wins when a name was sent more than once.
QString FakeService::Request::field(const QString &name) const
{
    for (const auto &f : fields)
        if (f.first == name)
            return f.second;
    return {};
}

// Header names are compared without regard to case, as HTTP has it; the first match wins.
QByteArray FakeService::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool FakeService::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Sets the code inside the JSON body only. The HTTP status keeps the default of Reply, so an error
// made this way is told by "ec" and not by the status line.
FakeService::Reply FakeService::Reply::envelope(int ec, const QString &em, const Json &data)
{
    Json body = Json::object();
    body["ec"] = ec;
    body["em"] = em.toStdString();
    body["data"] = data;
    Reply reply;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

FakeService::Reply FakeService::Reply::ok(const Json &data, const QString &em)
{
    return envelope(200, em, data);
}

FakeService::Reply FakeService::Reply::error(int ec, const QString &em)
{
    return envelope(ec, em, Json::object());
}

// For answers outside the envelope: body, status and content type go out as given.
FakeService::Reply FakeService::Reply::raw(
    int status, const QByteArray &body, const QByteArray &contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

// The body still reads as a success with "ec" 200; the redirect is in the HTTP status and the
// Location header alone.
FakeService::Reply FakeService::Reply::redirect(int status, const QUrl &to)
{
    Reply reply = envelope(200, QString(), Json::object());
    reply.status = status;
    reply.location = to.toEncoded();
    return reply;
}

// Only sets a mark; respond acts on it and drops the connection before a byte is written.
FakeService::Reply FakeService::Reply::cutConnection()
{
    Reply reply;
    reply.cut = true;
    return reply;
}

// Needs a real body, since respond sends the first half of it before closing.
FakeService::Reply FakeService::Reply::cutInTheAnswer()
{
    Reply reply = envelope(200, QString(), Json::object());
    reply.cutMidAnswer = true;
    return reply;
}

// Port 0 lets the system choose a free port. If none can be had the test program ends here,
// whereas the constructor with a port leaves port_ at 0 for its caller to check.
FakeService::FakeService()
    : FakeService(0)
{
    if (port_ == 0)
        qFatal("FakeService: cannot listen on 127.0.0.1");
}

// The earlier loopback setting is read in the initialiser list, before the body changes it; the
// destructor needs the old value.
FakeService::FakeService(quint16 port)
    : loopbackHttpWasAllowed_(SecureUrl::loopbackHttpAllowed())
{
    port_ = listen(QHostAddress::LocalHost, port);
    // The service speaks plain http on 127.0.0.1: hosts of it pass the https rule while it lives.
    SecureUrl::setLoopbackHttpAllowed(true);
}

// Puts back what held when this service was made. Services that overlap should therefore end in
// the reverse order: if the first one goes first, it restores its own earlier value while the
// second still runs.
FakeService::~FakeService()
{
    SecureUrl::setLoopbackHttpAllowed(loopbackHttpWasAllowed_);
}

QUrl FakeService::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_));
}

QUrl FakeService::url(const QString &path) const
{
    return baseUrl().resolved(QUrl(normalisedPath(path)));
}

// A second call for a path replaces the handler. Handlers are not asked for GET requests, which
// look in the served files only.
void FakeService::on(const QString &path, Handler handler)
{
    handlers_.insert(normalisedPath(path), std::move(handler));
}

// Keeps a copy of the data, so the answer doesn't follow later changes to the caller's object.
void FakeService::onData(const QString &path, const Json &data)
{
    on(path, [data](const Request &) { return Reply::ok(data); });
}

// Reached by GET only; another method on the same path goes to the handlers.
void FakeService::serveFile(
    const QString &path, const QByteArray &content, const QByteArray &contentType, int status)
{
    files_.insert(normalisedPath(path), File { content, contentType, status });
}

QList<FakeService::Request> FakeService::requestsTo(const QString &path) const
{
    const QString p = normalisedPath(path);
    QList<Request> out;
    for (const Request &r : requests_)
        if (r.path == p)
            out.append(r);
    return out;
}

// An empty path matches any request and so gives the newest one of all.
std::optional<FakeService::Request> FakeService::lastRequest(const QString &path) const
{
    const QString p = normalisedPath(path);
    for (auto it = requests_.crbegin(); it != requests_.crend(); ++it)
        if (p.isEmpty() || it->path == p)
            return *it;
    return std::nullopt;
}

// The count is the total recorded, not the number still to come: after two requests, a wait for 3
// ends with the next one. Events are processed in between because the server needs the loop to
// take requests in; merely sleeping would hold it up too. Requests made while recording is off
// don't count.
bool FakeService::waitForRequests(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (requests_.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return requests_.size() >= count;
}

// Returns true on both ways out, as the request has been dealt with and nothing is left for
// missingHandler.
bool FakeService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request recorded;
    recorded.path = normalisedPath(request.url().path());
    recorded.headers = request.headers();
    recorded.body = request.body();
    if (request.method() == QHttpServerRequest::Method::Post) {
        recorded.method = "POST";
        recorded.fields = decodeFormBody(recorded.body);
    } else if (request.method() == QHttpServerRequest::Method::Get) {
        recorded.method = "GET";
    } else {
        recorded.method = "OTHER";
    }
    // Recorded before the answer is worked out, so a handler already finds its own request in the
    // list.
    if (recordRequests_)
        requests_.append(recorded);

    // Files are answered before the filter and the fallback come into play; neither sees a GET
    // request.
    if (recorded.method == "GET") {
        const auto file = files_.constFind(recorded.path);
        if (file == files_.constEnd())
            respond(request, socket, Reply::raw(404, "no such file"));
        else
            respond(request, socket, Reply::raw(file->status, file->content, file->contentType));
        return true;
    }

    const auto handler = handlers_.constFind(recorded.path);
    // Wrapped in a function so that the filter decides: it can call it and alter the reply, or
    // return its own reply, in which case the handler never runs.
    const std::function<Reply()> answer = [&]() {
        if (handler != handlers_.constEnd())
            return (*handler)(recorded);
        if (fallback_)
            return fallback_(recorded);
        return Reply::raw(404, "no handler for " + recorded.path.toUtf8());
    };
    respond(request, socket, filter_ ? filter_(recorded, answer) : answer());
    return true;
}

void FakeService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    respond(request, socket, Reply::raw(404, "not found"));
}

// The whole sending is packed into one function object, so the same steps serve an answer sent at
// once, after a delay or on release.
void FakeService::respond(const QHttpServerRequest &request, QTcpSocket *socket, const Reply &reply)
{
    if (reply.cut) {
        socket->abort();
        return;
    }
    // The responder writes to the socket; it is kept alive until the (possibly delayed) answer.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // By the time a held or delayed answer goes out the client may have left. The pointer turns
    // null when the socket is deleted, and the state test covers one that is closed but still
    // there; the answer is then dropped silently.
    QPointer<QTcpSocket> guard(socket);
    auto send = [responder, guard, reply] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        responder->writeHeader("Content-Type", reply.contentType);
        // The full size is announced even for an answer cut midway: of a body of 101 bytes, 50 are
        // written against a promised 101, so the client can tell that it is incomplete.
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        if (!reply.location.isEmpty())
            responder->writeHeader("Location", reply.location);
        if (reply.cutMidAnswer) {
            // Half of the body, then the connection goes (what is written is still sent).
            responder->writeBody(reply.body.left(reply.body.size() / 2));
            guard->disconnectFromHost();
            return;
        }
        responder->writeBody(reply.body);
    };
    // Holding goes before a delay: a reply with both waits for its release and is then sent
    // without the delay. The timer is bound to this object, so a delayed answer is not sent once
    // the service is gone.
    if (holding_ || reply.held)
        held_.append({ normalisedPath(request.url().path()), send });
    else if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

// A negative count releases all, a count above what is held is cut down to it, and the oldest go
// first. Holding itself stays as it is, so later requests are still held if it is on. The result
// also counts answers whose client has left.
int FakeService::releaseHeld(int count)
{
    const qsizetype n = count < 0 ? held_.size() : std::min<qsizetype>(count, held_.size());
    const QList<HeldAnswer> answers = held_.first(n);
    // Taken off the list before any is sent, so an answer can't go out a second time if the list
    // is used meanwhile.
    held_.remove(0, n);
    for (const HeldAnswer &answer : answers)
        answer.send();
    return int(answers.size());
}

int FakeService::releaseHeldOf(const QString &path)
{
    const QString p = normalisedPath(path);
    QList<HeldAnswer> answers;
    // The index stays put after a removal, since the next answer moves into that place. Answers
    // for other paths keep their order.
    for (qsizetype i = 0; i < held_.size();) {
        if (held_[i].path == p)
            answers.append(held_.takeAt(i));
        else
            ++i;
    }
    for (const HeldAnswer &answer : std::as_const(answers))
        answer.send();
    return int(answers.size());
}

QStringList FakeService::heldPaths() const
{
    QStringList paths;
    for (const HeldAnswer &answer : held_)
        paths << answer.path;
    return paths;
}

// Counts what is held at the moment, so answers already released no longer help to reach the
// number.
bool FakeService::waitForHeld(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (held_.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return held_.size() >= count;
}

// With the key "tasks" and two records made from 5000 on, this gives an object with "tasks", an
// array of two, and "nextId" 5002.
FakeService::Json fakeRecordsState(
    const QList<FakeService::Json> &records, const char *key, qint64 nextId)
{
    FakeService::Json list = FakeService::Json::array();
    for (const FakeService::Json &record : records)
        list.push_back(record);
    return FakeService::Json { { key, list }, { "nextId", nextId } };
}

bool restoreFakeRecords(const FakeService::Json &state, const char *key,
    QList<FakeService::Json> &records, qint64 &nextId, qint64 firstId)
{
    // All tests on the shape come before the clear, so a refused state leaves the present records
    // and counter alone.
    if (!state.is_object() || !state.contains(key) || !state[key].is_array())
        return false;
    records.clear();
    for (const FakeService::Json &record : state[key])
        records.append(record);
    nextId = state.value("nextId", firstId);
    return true;
}

FakeService::Json findFakeRecord(const QList<FakeService::Json> &records, qint64 id)
{
    for (const FakeService::Json &record : records) {
        // The id is compared as Json, so a record without one, or with a text there, is simply no
        // match and raises no type error.
        if (record.value("id", FakeService::Json()) == id)
            return record;
    }
    return FakeService::Json();
}

// Bills booked by the change come first, then those the test queued. The queue is emptied here, so
// they are answered once. With neither, "bills" is left out rather than sent as an empty array.
FakeService::Json fakeAnswerWithBills(const char *key,
    const std::optional<FakeService::Json> &record, const QList<FakeService::Json> &booked,
    QList<FakeService::Json> &queued)
{
    FakeService::Json data = FakeService::Json::object();
    if (record)
        data[key] = *record;
    if (!queued.isEmpty() || !booked.isEmpty()) {
        FakeService::Json bills = FakeService::Json::array();
        for (const FakeService::Json &bill : booked)
            bills.push_back(bill);
        for (const FakeService::Json &bill : std::as_const(queued))
            bills.push_back(bill);
        data["bills"] = bills;
        queued.clear();
    }
    return data;
}

// A missing, empty or only partly numeric field such as "12a" gives none.
qint64 fakeFieldId(const FakeService::Request &request, const char *name, qint64 none)
{
    bool ok = false;
    const qint64 id = request.field(QString::fromLatin1(name)).toLongLong(&ok);
    return ok ? id : none;
}

// Rounds to two decimals: 3 becomes "3.00" and 12.5 becomes "12.50". Texts and null pass through
// unchanged, so an amount already turned can go through again.
FakeService::Json fakeAmountText(const FakeService::Json &value)
{
    if (!value.is_number())
        return value;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value.get<double>());
    return std::string(buffer);
}

// Builds a new object and leaves the input as it is. Only direct members are tested, so a caller
// that wants nulls gone from a nested object has to pass that object too.
FakeService::Json fakeWithoutNulls(const FakeService::Json &object)
{
    FakeService::Json out = FakeService::Json::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().is_null())
            out[it.key()] = it.value();
    }
    return out;
}
