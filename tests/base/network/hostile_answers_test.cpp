// Answers of a broken or hostile service: a body that trickles in for ever, bodies without end,
// answers that unpack to far more than they weigh, and framing that could be read two ways. The
// API client's transport ends each of them within the post's limits, and the call fails with a
// toast that says so.

#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/network/api/common_request.h"
#include "base/network/curl_session.h"
#include "base/utils/device_utils.h"

#include "support/fake_api.h"
#include "support/hostile_http_server.h"
#include "support/qt_printers.h"
#include "support/spin_until.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using Failure = HttpAnswer::Failure;

namespace {

const QString kHostilePath = QStringLiteral("bill/list");

// The answer of `post` to `server`; none when the post is still open after 20 s.
std::optional<HttpAnswer> postTo(
    CurlSession &session, const HostileHttpServer &server, HttpPost post)
{
    post.url = server.url(kHostilePath);
    post.body = "a=1";
    const QFuture<HttpAnswer> future = session.post(std::move(post));
    if (!spinUntil([&future] { return future.isFinished(); }, 20000))
        return std::nullopt;
    return future.result();
}

QByteArray answerWithBody(const QByteArray &headers, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

} // namespace

// Each byte keeps the idle time-out from running out; the overall deadline (three idle time-outs
// unless the post names one) ends the post all the same, and its connection with it. A trickle
// slower than the idle time-out still ends at that.
TEST(HostileAnswers, ATrickleEndsAtTheDeadlineOrTheIdleTimeOut)
{
    const struct
    {
        const char *what;
        int intervalMs;
        const char *why;
    } cases[] = {
        { "a byte every 50 ms", 50, "did not end within 900 ms" },
        { "a byte every 5 s", 5000, "no data moved for 300 ms" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HostileHttpServer server;
        server.trickle(c.intervalMs);
        CurlSession session(QNetworkProxy(QNetworkProxy::NoProxy));
        HttpPost post;
        post.timeoutMs = 300;
        const std::optional<HttpAnswer> answer = postTo(session, server, post);
        ASSERT_TRUE(answer) << "the post is still open";
        EXPECT_EQ(answer->failure, Failure::Timeout);
        EXPECT_TRUE(answer->errorText.contains(QLatin1String(c.why)))
            << answer->errorText.toStdString();
        EXPECT_TRUE(answer->body.isEmpty());
        EXPECT_TRUE(spinUntil([&server] { return server.openConnections() == 0; }))
            << "the connection is still open";
    }
}

// What arrives (the body as sent, compressed or not) and what it unpacks to are both capped; an
// answer up to the caps is read whole.
TEST(HostileAnswers, AnswersPastTheirCapsFail)
{
    const QByteArray kilobyte(1000, 'x');
    const struct
    {
        const char *what;
        std::function<void(HostileHttpServer &)> answer;
        qint64 maxReceivedBytes;
        qint64 maxBodyBytes;
        Failure failure;
        qint64 bodySize; // of an answer read
        const char *why = ""; // what the failure names
    } cases[] = {
        { "a body of the cap",
            [&](HostileHttpServer &s) { s.answerRaw(answerWithBody({}, kilobyte)); },
            HttpPost::kMaxReceivedBytes, 1000, Failure::None, 1000 },
        { "a byte past the cap",
            [&](HostileHttpServer &s) { s.answerRaw(answerWithBody({}, kilobyte + 'x')); },
            HttpPost::kMaxReceivedBytes, 1000, Failure::TooLarge, 0, "unpacked" },
        { "gzip within the cap",
            [](HostileHttpServer &s) {
                s.answerRaw(answerWithBody("Content-Encoding: gzip\r\n", gzipOfZeros(2 << 20)));
            },
            HttpPost::kMaxReceivedBytes, 2 << 20, Failure::None, 2 << 20 },
        { "a gzip bomb",
            [](HostileHttpServer &s) {
                s.answerRaw(answerWithBody("Content-Encoding: gzip\r\n", gzipOfZeros(16 << 20)));
            },
            HttpPost::kMaxReceivedBytes, 1 << 20, Failure::TooLarge, 0, "unpacked" },
        { "compressed bytes count as they arrive",
            [](HostileHttpServer &s) {
                s.answerRaw(answerWithBody("Content-Encoding: gzip\r\n", gzipOfZeros(64 << 20)));
            },
            16 << 10, qint64(1) << 30, Failure::TooLarge, 0, "received" },
        { "an endless body", [](HostileHttpServer &s) { s.endless(); }, 1 << 20, qint64(1) << 30,
            Failure::TooLarge, 0, "received" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HostileHttpServer server;
        c.answer(server);
        CurlSession session(QNetworkProxy(QNetworkProxy::NoProxy));
        HttpPost post;
        post.maxReceivedBytes = c.maxReceivedBytes;
        post.maxBodyBytes = c.maxBodyBytes;
        const std::optional<HttpAnswer> answer = postTo(session, server, post);
        ASSERT_TRUE(answer) << "the post is still open";
        EXPECT_EQ(answer->failure, c.failure) << answer->errorText.toStdString();
        EXPECT_TRUE(answer->errorText.contains(QLatin1String(c.why)))
            << answer->errorText.toStdString();
        EXPECT_EQ(answer->body.size(), c.bodySize);
        if (c.failure == Failure::None) {
            EXPECT_EQ(answer->status, 200);
        } else {
            EXPECT_EQ(answer->status, 0);
        }
    }
}

// A body framed by two lengths, or a status line of another protocol than the connection's,
// could be read one way here and another way by whatever stands between: refused. Sound framing
// of every kind is read as before.
TEST(HostileAnswers, AnswersOfUnsoundFramingAreRefused)
{
    const struct
    {
        const char *what;
        QByteArray answer;
        Failure failure;
    } cases[] = {
        { "one length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Failure::None },
        { "HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", Failure::None },
        { "the same length twice",
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nok", Failure::None },
        { "an interim answer first",
            "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
            Failure::None },
        { "a chunked body with a trailer",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-Sum: 1\r\n\r\n",
            Failure::None },
        { "two lengths that disagree",
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\nokabc",
            Failure::Malformed },
        { "a list of lengths that disagree", "HTTP/1.1 200 OK\r\nContent-Length: 2, 5\r\n\r\nokabc",
            Failure::Malformed },
        { "an HTTP/2 status line on an HTTP/1 connection",
            "HTTP/2 200 \r\nContent-Length: 2\r\n\r\nok", Failure::Malformed },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HostileHttpServer server;
        server.answerRaw(c.answer);
        CurlSession session(QNetworkProxy(QNetworkProxy::NoProxy));
        const std::optional<HttpAnswer> answer = postTo(session, server, HttpPost());
        ASSERT_TRUE(answer) << "the post is still open";
        EXPECT_EQ(answer->failure, c.failure) << answer->errorText.toStdString();
        if (c.failure == Failure::None) {
            EXPECT_EQ(answer->status, 200);
            EXPECT_EQ(answer->body, "ok");
        } else {
            EXPECT_TRUE(answer->body.isEmpty());
        }
    }
}

// Through the request layer, with the client's own limits: the call fails (-1) and says why.
TEST(HostileAnswers, ACallOfAHostileAnswerFailsWithItsToast)
{
    // The texts of FakeApi's language, English.
    const S &english = S::load(QLocale(QLocale::English));
    const QString refused = english.network_error_common() + QStringLiteral(": (type=%1)");
    const struct
    {
        const char *what;
        std::function<void(HostileHttpServer &)> answer;
        int timeoutMs; // 0: the client's own
        QString toast; // outside network peak periods
    } cases[] = {
        { "a trickle", [](HostileHttpServer &s) { s.trickle(50); }, 300,
            english.network_error_timeout() + QStringLiteral(" (type=receiveTimeout)") },
        { "a gzip bomb",
            [](HostileHttpServer &s) {
                s.answerRaw(answerWithBody("Content-Encoding: gzip\r\n", gzipOfZeros(100 << 20)));
            },
            0, refused.arg(QLatin1String("answerTooLarge")) },
        { "an endless body", [](HostileHttpServer &s) { s.endless(); }, 0,
            refused.arg(QLatin1String("answerTooLarge")) },
        { "two lengths",
            [](HostileHttpServer &s) {
                s.answerRaw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 2\r\n\r\n"
                            "{\"ec\":200}");
            },
            0, refused.arg(QLatin1String("malformedAnswer")) },
        { "a status line of another protocol",
            [](HostileHttpServer &s) {
                s.answerRaw("HTTP/2 200 \r\nContent-Length: 10\r\n\r\n{\"ec\":200}");
            },
            0, refused.arg(QLatin1String("malformedAnswer")) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeApi api;
        HostileHttpServer server;
        c.answer(server);
        std::optional<ScopedApiTimeout> shortCalls;
        if (c.timeoutMs > 0)
            shortCalls.emplace(c.timeoutMs);
        ServerHostConfig::updateSelectHost(server.baseUrl().toString());
        const std::optional<ApiResult<void>> result = FakeApi::awaitWithin(
            CommonRequest(QStringLiteral("bill"), QStringLiteral("list")).post());
        ASSERT_TRUE(result) << "the call never ended";
        EXPECT_EQ(result->ec, -1);
        EXPECT_EQ(server.requests(), 1);
        if (c.timeoutMs > 0 && isNetworkPeakPeriod()) {
            EXPECT_TRUE(api.toasts.messages().isEmpty());
        } else {
            EXPECT_EQ(api.toasts.messages(), QStringList { c.toast });
        }
    }
}
