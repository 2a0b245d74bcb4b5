/*
 * Exercises the fake HTTP service through a real QNetworkAccessManager, plus its form decoder on
 * its own. The network tests start a service on an ephemeral port, register handlers or files,
 * send requests through QCoro and compare both the client's answer and what the service recorded.
 * Client and service share the test's thread, so waiting has to go through QCoro::waitFor, which
 * keeps the event loop running; a blocking wait would stop the service from answering.
 */
#include "support/fake_clock.h"
#include "support/fake_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

// The parts of a finished reply that outlive the QNetworkReply. `httpStatus` stays 0 when no HTTP
// status arrived, as after a time-out or a cut connection.
struct Answer
{
    int httpStatus = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

// The URL and the body are taken by value because the coroutine suspends: its frame then owns them
// until the reply is finished. `nam` is only a pointer and must outlive the task. A
// `transferTimeoutMs` of 0 sets no time-out.
QCoro::Task<Answer> postForm(
    QNetworkAccessManager *nam, QUrl url, QByteArray body, int transferTimeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Ctrl", "bill");
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(co_await nam->post(request, body));
    Answer answer;
    answer.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->error();
    // An aborted reply may be closed already, and a closed device cannot be read.
    if (reply->isOpen())
        answer.body = reply->readAll();
    co_return answer;
}

QByteArray formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Percent-encoding the names and values keeps the separators unambiguous: "x+y &z" becomes
        // "x%2By%20%26z", so neither the plus nor the ampersand is mistaken for form syntax.
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

TEST(FakeService, PostRoundTripThroughQCoro)
{
    FakeService service;
    service.on(QStringLiteral("bill/syncall"), [](const FakeService::Request &request) {
        FakeService::Json data;
        data["echo"] = request.field(QStringLiteral("v")).toStdString();
        return FakeService::Reply::ok(data);
    });

    QNetworkAccessManager nam;
    // The values contain quotes, a plus, a blank, an ampersand and non-ASCII text, which get lost
    // or split when either side encodes wrongly.
    const QByteArray body = formBody({ { QStringLiteral("uid"), QStringLiteral("42") },
        { QStringLiteral("v"), QStringLiteral("{\"a\":\"x+y &z\"}") },
        { QStringLiteral("note"), QStringLiteral("记账") } });
    const Answer answer
        = QCoro::waitFor(postForm(&nam, service.url(QStringLiteral("bill/syncall")), body, 0));

    ASSERT_EQ(answer.error, QNetworkReply::NoError);
    EXPECT_EQ(answer.httpStatus, 200);
    const auto json = FakeService::Json::parse(answer.body.toStdString());
    EXPECT_EQ(json["ec"], 200);
    EXPECT_EQ(json["data"]["echo"], "{\"a\":\"x+y &z\"}");
    // The envelope keeps its key order.
    EXPECT_EQ(json.begin().key(), "ec");

    ASSERT_EQ(service.requests().size(), 1);
    const FakeService::Request request = *service.lastRequest(QStringLiteral("bill/syncall"));
    EXPECT_EQ(request.method, "POST");
    ASSERT_EQ(request.fields.size(), 3);
    EXPECT_EQ(request.fields[0].first, QStringLiteral("uid"));
    EXPECT_EQ(request.field(QStringLiteral("note")), QStringLiteral("记账"));
    // The header was sent as "Ctrl", so this also covers the case-insensitive lookup.
    EXPECT_EQ(request.header("ctrl"), "bill");
}

TEST(FakeService, FailureReplies)
{
    FakeService service;
    service.on(QStringLiteral("a/status"),
        [](const auto &) { return FakeService::Reply::raw(500, "boom"); });
    service.on(QStringLiteral("a/text"), [](const auto &) {
        return FakeService::Reply::raw(200, "<html>not json</html>", "text/html");
    });
    // The answer comes after 2000 ms while the client below gives up after 200 ms, so the time-out
    // always comes first.
    service.on(QStringLiteral("a/slow"),
        [](const auto &) { return FakeService::Reply::ok().after(2000); });
    service.on(
        QStringLiteral("a/cut"), [](const auto &) { return FakeService::Reply::cutConnection(); });

    QNetworkAccessManager nam;
    const Answer status
        = QCoro::waitFor(postForm(&nam, service.url(QStringLiteral("a/status")), "", 0));
    EXPECT_EQ(status.httpStatus, 500);
    EXPECT_EQ(status.body, "boom");

    const Answer text
        = QCoro::waitFor(postForm(&nam, service.url(QStringLiteral("a/text")), "", 0));
    EXPECT_EQ(text.httpStatus, 200);
    EXPECT_EQ(text.body, "<html>not json</html>");

    const Answer slow
        = QCoro::waitFor(postForm(&nam, service.url(QStringLiteral("a/slow")), "", 200));
    EXPECT_EQ(slow.error, QNetworkReply::OperationCanceledError);

    const Answer cut = QCoro::waitFor(postForm(&nam, service.url(QStringLiteral("a/cut")), "", 0));
    EXPECT_NE(cut.error, QNetworkReply::NoError);

    // Nothing is registered under this path, so the service's default 404 answers. The request is
    // still recorded, as the count at the end shows.
    const Answer missing
        = QCoro::waitFor(postForm(&nam, service.url(QStringLiteral("no/where")), "", 0));
    EXPECT_EQ(missing.httpStatus, 404);
    EXPECT_EQ(service.requestCount(QStringLiteral("a/status")), 1);
    // The HTTP client may resend once on a connection closed without an answer.
    EXPECT_GE(service.requestCount(QStringLiteral("a/cut")), 1);
    EXPECT_EQ(service.requestCount(QStringLiteral("no/where")), 1);
}

TEST(FakeService, ServesFilesOverGet)
{
    FakeService service;
    service.serveFile(QStringLiteral("config/nx.json"), R"({"v":1})");
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(
        nam.get(QNetworkRequest(service.url(QStringLiteral("config/nx.json")))));
    QCoro::waitFor(qCoro(reply.get()).waitForFinished());
    EXPECT_EQ(reply->readAll(), R"({"v":1})");
    EXPECT_EQ(service.lastRequest()->method, "GET");
}

TEST(FakeService, DecodesFormBodies)
{
    const auto fields = decodeFormBody("a=1&b=x+y&c=%E8%AE%B0&d&=e");
    // The five fields include "d", which has no equals sign and gets an empty value, and "=e",
    // which is kept with an empty name. The size is asserted first because the lines below index
    // into the list.
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[1].second, QStringLiteral("x y"));
    EXPECT_EQ(fields[2].second, QStringLiteral("记"));
    EXPECT_EQ(fields[3].first, QStringLiteral("d"));
    EXPECT_TRUE(fields[3].second.isEmpty());
}
