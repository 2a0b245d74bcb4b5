/*
 * Follows a method call from the command line of a second start to the handler in the running
 * instance and its result back. The command line becomes a call, the wire form carries it as JSON
 * over a local socket, and the server passes it to a channel whose handler and waiting queue are
 * shared by the whole process. A handler lasts as long as its owner object; calls that find none
 * wait in a bounded queue, with or without a time limit. The client blocks, so the tests run it on
 * a worker thread while their own thread processes the server's events.
 */
#include "base/native_channel/channel_wire.h"
#include "base/native_channel/local_channel_server.h"
#include "base/native_channel/native_method_channel.h"
#include "base/startup/app_command_line.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrent>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChannelTest : public ::testing::Test
{
protected:
    // The channel's state is static and would outlive the test; without the reset, calls still
    // waiting would reach the next test's handler.
    void TearDown() override { NativeMethodChannel::reset(); }
};

// The call of a start with `command`, its line read as main reads it.
std::optional<MethodCall> callOfCommand(const QStringList &command)
{
    const AppCommandLine line = AppCommandLine::parse(command);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one. A refused line is reported and the function goes on.
    EXPECT_EQ(line.action, AppCommandLine::Action::Run) << line.text.toStdString();
    return ChannelCommandLine::callOf(line.shortcut, line.links);
}

// Runs the blocking client on a worker thread while this thread serves the socket.
std::optional<MethodResult> sendFromOtherThread(
    const QString &name, const ChannelWire::Request &request, int timeoutMs = 3000)
{
    // Captured by value, so the worker has its own copies of the name and the request.
    QFuture<std::optional<MethodResult>> future
        = QtConcurrent::run([=] { return LocalChannelClient::send(name, request, timeoutMs); });
    // The server lives on this thread. Waiting for the future without processing events would
    // leave the request unserved until the client's time ran out.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
}

// A request on the app's own channel; without arguments the call carries an invalid QVariant.
ChannelWire::Request call(const QString &method, const QVariant &arguments = {})
{
    return { NativeMethodChannel::kName, MethodCall { method, arguments } };
}

} // namespace

// Takes one channel through its whole life: a call before any handler, calls with one, a call
// after the owner is gone, and the closing of the channel.
TEST_F(ChannelTest, CallsWaitForTheHandlerAndAnUnknownMethodIsNotImplemented)
{
    QList<MethodResult> answers;
    NativeMethodChannel::invoke({ QStringLiteral("clickShortcut"), QStringLiteral("x") },
        [&](const MethodResult &r) { answers << r; });
    EXPECT_TRUE(answers.isEmpty()) << "no handler yet: the call waits";

    QStringList seen;
    auto owner = std::make_unique<QObject>();
    NativeMethodChannel::init(
        [&](const MethodCall &c) {
            seen << c.method;
            // An exception from the handler must not reach the caller of invoke(); it comes back
            // as an Error result.
            if (c.method == QLatin1String("boom"))
                throw std::runtime_error("broken");
            return c.method == QLatin1String("clickShortcut") ? MethodResult::success()
                                                              : MethodResult::notImplemented();
        },
        owner.get());
    // No events were processed since init(), so the waiting call was run and answered inside it.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].isSuccess());

    NativeMethodChannel::invoke(
        { QStringLiteral("other"), {} }, [&](const MethodResult &r) { answers << r; });
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers[1].isNotImplemented());
    EXPECT_EQ(answers[1].errorMessage, QStringLiteral("Not implemented"));

    NativeMethodChannel::invoke(
        { QStringLiteral("boom"), {} }, [&](const MethodResult &r) { answers << r; });
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[2].kind, MethodResult::Kind::Error);

    // The handler goes with its owner; later calls wait again.
    owner.reset();
    EXPECT_FALSE(NativeMethodChannel::hasHandler());
    NativeMethodChannel::invoke(
        { QStringLiteral("clickShortcut"), {} }, [&](const MethodResult &r) { answers << r; });
    EXPECT_EQ(answers.size(), 3);
    // Three calls reached the handler (clickShortcut, other, boom); the fourth only waits, so
    // neither count has moved.
    EXPECT_EQ(seen.size(), 3);
    // A channel that closes answers what still waits.
    NativeMethodChannel::reset();
    ASSERT_EQ(answers.size(), 4);
    EXPECT_EQ(answers[3].kind, MethodResult::Kind::Error);
}

TEST_F(ChannelTest, WireFormRoundTripsAndRefusesWhatIsNotARequest)
{
    const auto request
        = ChannelWire::decodeRequest(ChannelWire::encodeRequest(call(QStringLiteral("wechatAuth"),
            QVariantList { QStringLiteral("c0de"), QStringLiteral("st") })));
    ASSERT_TRUE(request && request->call);
    EXPECT_EQ(request->channel, NativeMethodChannel::kName);
    EXPECT_EQ(request->call->method, QStringLiteral("wechatAuth"));
    EXPECT_EQ(request->call->arguments.toStringList(),
        (QStringList { QStringLiteral("c0de"), QStringLiteral("st") }));

    // A request without a call is valid and means a plain start. It has to stay distinct from a
    // line that cannot be read, which gives no request at all.
    const auto activate = ChannelWire::decodeRequest(
        ChannelWire::encodeRequest({ NativeMethodChannel::kName, std::nullopt }));
    ASSERT_TRUE(activate);
    EXPECT_FALSE(activate->call);

    // Refused in turn: nothing at all, JSON that is no object, no JSON, a missing channel, a
    // method that is no string, and an empty method.
    for (const char *bad : { "", "[]", "not json", "{\"method\":\"x\"}",
             "{\"channel\":\"c\",\"method\":5}", "{\"channel\":\"c\",\"method\":\"\"}" })
        EXPECT_FALSE(ChannelWire::decodeRequest(QByteArray(bad))) << bad;
    // The filler alone is as long as the limit, so the braces and the key push the line over it.
    EXPECT_FALSE(ChannelWire::decodeRequest(
        "{\"channel\":\"" + QByteArray(ChannelWire::kMaxMessageBytes, 'a') + "\"}"));

    // One result of each kind, since a caller tells "not implemented" from a real error by the
    // kind alone.
    for (const MethodResult &r :
        { MethodResult::success(QStringLiteral("v")), MethodResult::notImplemented(),
            MethodResult::error(QStringLiteral("c"), QStringLiteral("m")) }) {
        const auto back = ChannelWire::decodeResult(ChannelWire::encodeResult(r));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, r.kind);
        EXPECT_EQ(back->value, r.value);
        EXPECT_EQ(back->errorMessage, r.errorMessage);
    }
}

// Texts cross the wire as they are, both ways: a leading U+FEFF (which Qt's JSON reader drops),
// NUL, characters beyond the BMP, quotes and escapes, line breaks.
TEST_F(ChannelTest, TextsCrossTheWireCharacterForCharacter)
{
    // The mark is tried alone, doubled, in front and at the end, because a reader may treat only
    // the first one in a text specially.
    const QString bom(QChar(0xFEFF));
    const QString nul(QChar(0));
    // One character but two UTF-16 units, D83D DE00, so splitting or dropping a unit would show.
    const QString face = QString::fromUcs4(U"\U0001F600");
    const QString texts[] = {
        bom,
        bom + bom,
        bom + QStringLiteral("clickShortcut"),
        bom + QStringLiteral("c0de"),
        QStringLiteral("st") + bom,
        nul,
        QStringLiteral("a") + nul + QStringLiteral("b"),
        face,
        bom + face,
        QStringLiteral("\"quoted\\\" \\u0041 /"),
        QStringLiteral("line\nbreak\r\ttab"),
        QString::fromUtf8("\xe8\xae\xb0\xe8\xb4\xa6"),
        QString(QChar(0xFFFE)) + QChar(0x200B),
    };
    for (const QString &t : texts) {
        // Traced as hex, as several of these texts are invisible or contain NUL.
        SCOPED_TRACE(t.toUtf8().toHex().toStdString());
        // The same text serves as channel, method and list item at once; the item with "s" in
        // front has it away from the start of the string.
        const auto request = ChannelWire::decodeRequest(ChannelWire::encodeRequest(
            { t, MethodCall { t, QVariantList { t, QStringLiteral("s") + t } } }));
        ASSERT_TRUE(request && request->call);
        EXPECT_EQ(request->channel, t);
        EXPECT_EQ(request->call->method, t);
        EXPECT_EQ(
            request->call->arguments.toStringList(), (QStringList { t, QStringLiteral("s") + t }));

        // A single text as the whole argument, not wrapped in a list, must come back as a text.
        const auto single = ChannelWire::decodeRequest(
            ChannelWire::encodeRequest(call(QStringLiteral("clickShortcut"), t)));
        ASSERT_TRUE(single && single->call);
        EXPECT_EQ(single->call->arguments.toString(), t);

        // Map keys need the same care as values. The 7 and the true next to the text show that
        // numbers and booleans are not turned into texts.
        const auto mapped = ChannelWire::decodeRequest(ChannelWire::encodeRequest(
            call(QStringLiteral("m"), QVariantMap { { t, QVariantList { t, 7, true } } })));
        ASSERT_TRUE(mapped && mapped->call);
        const QVariantMap map = mapped->call->arguments.toMap();
        ASSERT_EQ(map.size(), 1);
        EXPECT_EQ(map.firstKey(), t);
        const QVariantList list = map.first().toList();
        ASSERT_EQ(list.size(), 3);
        EXPECT_EQ(list[0].toString(), t);
        EXPECT_EQ(list[1].toLongLong(), 7);
        EXPECT_EQ(list[2].toBool(), true);

        // The way back is checked too: a success carries the text as its value, an error as both
        // code and message.
        const auto value
            = ChannelWire::decodeResult(ChannelWire::encodeResult(MethodResult::success(t)));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->value.toString(), t);
        const auto error
            = ChannelWire::decodeResult(ChannelWire::encodeResult(MethodResult::error(t, t)));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorCode, t);
        EXPECT_EQ(error->errorMessage, t);
    }

    // Lines written by another writer: the bytes of the mark itself and its escape both read
    // as the mark; a method that is only the mark is a method.
    for (const QByteArray &line : { QByteArray("{\"channel\":\"c\",\"method\":\"\xef\xbb\xbf\"}"),
             QByteArray(R"({"channel":"c","method":"\ufeff"})") }) {
        // The first line holds the three UTF-8 bytes EF BB BF; the second, a raw literal, holds
        // the six characters of the JSON escape. Both must give the one character U+FEFF.
        const auto request = ChannelWire::decodeRequest(line);
        ASSERT_TRUE(request && request->call) << line.toStdString();
        EXPECT_EQ(request->call->method, bom);
    }
    // Bytes that are no UTF-8 and nesting beyond any request are refused.
    EXPECT_FALSE(ChannelWire::decodeRequest("{\"channel\":\"c\xff\"}"));
    // The brackets are balanced and the line is short, so only the depth of 100 arrays can be the
    // reason for refusing it.
    EXPECT_FALSE(ChannelWire::decodeRequest("{\"channel\":\"c\",\"method\":\"m\",\"arguments\":"
        + QByteArray(100, '[') + QByteArray(100, ']') + "}"));
}

TEST_F(ChannelTest, CommandLineGivesTheCallsOfShortcutsAndTheSignInReturn)
{
    const QString app = QStringLiteral("nelvox");
    // The identifier may follow as its own argument, as here, or after an equals sign, as in the
    // next call. It is passed on unchanged.
    auto parsed = callOfCommand({ app, QStringLiteral("--shortcut"),
        QStringLiteral("com.tovarin.nelvox.desktop.add_spend") });
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->method, QStringLiteral("clickShortcut"));
    EXPECT_EQ(parsed->arguments.toString(), QStringLiteral("com.tovarin.nelvox.desktop.add_spend"));

    parsed = callOfCommand({ app, QStringLiteral("--shortcut=a.statics") });
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->arguments.toString(), QStringLiteral("a.statics"));

    // The query is percent-decoded, so AB%2BC arrives as AB+C. The handler gets a list with the
    // code first and the state second.
    parsed = callOfCommand({ app, QStringLiteral("nelvox://wechat-auth?code=AB%2BC&state=s1") });
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->method, QStringLiteral("wechatAuth"));
    EXPECT_EQ(parsed->arguments.toStringList(),
        (QStringList { QStringLiteral("AB+C"), QStringLiteral("s1") }));

    // (A "--shortcut" without its identifier and a link of another scheme are errors of the
    // command line: see AppCommandLine.)
    for (const QStringList &none :
        { QStringList { app }, QStringList { app, QStringLiteral("nelvox://other?code=1") } })
        EXPECT_FALSE(callOfCommand(none)) << none.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ChannelTest, ASecondStartForwardsItsCallToTheRunningInstanceOverAPrivateSocket)
{
    QTemporaryDir dir;
    // A full path, so the socket file lies in the temporary directory and cannot meet that of a
    // running app.
    const QString name = dir.filePath(QStringLiteral("com.tovarin.nelvox.desktop"));

    // A socket file left by a run that died is taken over.
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    LocalChannelServer first(name);
    ASSERT_EQ(first.start(), LocalChannelServer::Role::Primary);
    ASSERT_TRUE(first.isListening());
    // Keeps only the group and other bits of the permissions; none of them may be set.
    EXPECT_EQ(QFileInfo(name).permissions()
            & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
        QFileDevice::Permissions())
        << "only the user may open the socket";

    LocalChannelServer second(name);
    // The second server finds the first one answering and leaves the socket to it; the requests
    // below still reach the first.
    EXPECT_EQ(second.start(), LocalChannelServer::Role::Secondary);

    QList<MethodCall> handled;
    auto owner = std::make_unique<QObject>();
    NativeMethodChannel::init(
        [&](const MethodCall &c) {
            // Records whatever reaches the handler, so an unchanged count later proves that a
            // request was stopped before it.
            handled << c;
            return c.method == QLatin1String("clickShortcut") ? MethodResult::success()
                                                              : MethodResult::notImplemented();
        },
        owner.get());
    QSignalSpy activations(&first, &LocalChannelServer::activationRequested);

    auto answer = sendFromOtherThread(
        name, call(QStringLiteral("clickShortcut"), QStringLiteral("id.add_income")));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isSuccess());
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled[0].arguments.toString(), QStringLiteral("id.add_income"));

    answer = sendFromOtherThread(name, call(QStringLiteral("launchRockets")));
    ASSERT_TRUE(answer);
    // An unknown method is still answered: the caller gets a result of that kind, not an empty
    // optional as when nobody listens.
    EXPECT_TRUE(answer->isNotImplemented());

    // A plain second start only brings the window forward.
    answer = sendFromOtherThread(name, { NativeMethodChannel::kName, std::nullopt });
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isSuccess());
    EXPECT_EQ(handled.size(), 2);
    // Three requests, three activations: the shortcut, the unknown method and the plain start. A
    // call brings the window forward too, even one the handler does not know.
    EXPECT_EQ(activations.size(), 3);

    // Another channel's name is refused without reaching the handler.
    answer = sendFromOtherThread(name,
        { QStringLiteral("other/channel"), MethodCall { QStringLiteral("clickShortcut"), {} } });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, MethodResult::Kind::Error);
    EXPECT_EQ(handled.size(), 2);

    // Garbage is answered and closed; the server goes on.
    {
        // A bare socket instead of the client, which could only send well-formed requests.
        QFuture<QByteArray> raw = QtConcurrent::run([name] {
            QLocalSocket s;
            s.connectToServer(name);
            // Empty bytes decode to no result, so a failed connection fails the test at the ASSERT
            // below.
            if (!s.waitForConnected(2000))
                return QByteArray();
            s.write("garbage\n");
            s.waitForBytesWritten(2000);
            QByteArray got;
            // Ends when the server closes the connection or stays silent for 2 s. The readAll()
            // after the loop takes what came in with the close.
            while (s.waitForReadyRead(2000))
                got += s.readAll();
            return got + s.readAll();
        });
        while (!raw.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The line end is cut off before decoding.
        const auto result = ChannelWire::decodeResult(raw.result().trimmed());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->errorCode, QStringLiteral("badRequest"));
    }

    // Nobody listening: no answer within the time.
    QTemporaryDir other;
    // The directory exists but holds no socket. With no server to keep running, the blocking
    // client can be called on this thread.
    EXPECT_FALSE(LocalChannelClient::send(
        other.filePath(QStringLiteral("none")), call(QStringLiteral("clickShortcut")), 200));
}

// A shortcut and a sign-in return whose texts begin with U+FEFF reach the running instance's
// handler unchanged.
TEST_F(ChannelTest, CallsFromASecondStartKeepALeadingByteOrderMark)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("com.tovarin.nelvox.desktop"));
    LocalChannelServer first(name);
    ASSERT_EQ(first.start(), LocalChannelServer::Role::Primary);
    QList<MethodCall> handled;
    auto owner = std::make_unique<QObject>();
    NativeMethodChannel::init(
        [&](const MethodCall &c) {
            handled << c;
            // Sends the arguments back, so one exchange tests the texts in both directions.
            return MethodResult::success(c.arguments);
        },
        owner.get());

    const QString bom(QChar(0xFEFF));
    const QString app = QStringLiteral("nelvox");
    const struct
    {
        // The whole line with the program name first, as AppCommandLine::parse() expects it.
        QStringList command;
        QString method;
        QStringList texts; // the arguments as texts
    } cases[] = {
        { { app, QStringLiteral("--shortcut=") + bom + QStringLiteral("id.add") },
            QStringLiteral("clickShortcut"), { bom + QStringLiteral("id.add") } },
        { { app, QStringLiteral("--shortcut"), bom }, QStringLiteral("clickShortcut"), { bom } },
        { { app, QStringLiteral("nelvox://wechat-auth?code=%EF%BB%BFc0de&state=%EF%BB%BFs1") },
            QStringLiteral("wechatAuth"),
            { bom + QStringLiteral("c0de"), bom + QStringLiteral("s1") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.join(u' ').toStdString());
        const std::optional<MethodCall> parsed = callOfCommand(c.command);
        ASSERT_TRUE(parsed);
        // One handler serves all the cases, so the list is emptied before each request and must
        // then hold exactly one call.
        handled.clear();
        const auto answer = sendFromOtherThread(name, { NativeMethodChannel::kName, parsed });
        ASSERT_TRUE(answer && answer->isSuccess());
        ASSERT_EQ(handled.size(), 1);
        EXPECT_EQ(handled[0].method, c.method);
        // A shortcut's argument is a single text, which QVariant turns into a list of one; that
        // lets both kinds of call share this check. In the sign-in link %EF%BB%BF decodes to the
        // mark in front of c0de and s1.
        EXPECT_EQ(handled[0].arguments.toStringList(), c.texts);
        EXPECT_EQ(answer->value.toStringList(), c.texts) << "and back";
    }
}

// A call given a wait limit that passes before any handler is installed leaves the queue: it is
// answered "not ready" once, never runs later, and frees its place for later calls.
TEST_F(ChannelTest, ACallWaitingLongerThanItsLimitIsAnsweredNotReadyAndNeverRuns)
{
    QList<QPair<QString, MethodResult>> answers;
    // Makes a callback that files its result under a tag. The tag is copied because the callback
    // runs long after the argument is gone; the list is shared by reference.
    const auto replyAs = [&answers](const QString &tag) {
        return [&answers, tag](const MethodResult &r) { answers.append({ tag, r }); };
    };
    // Enough limited calls to fill the queue: once they expired, new calls wait again.
    for (int i = 0; i < NativeMethodChannel::kMaxWaitingCalls; ++i)
        NativeMethodChannel::invoke(
            { QStringLiteral("clickShortcut"), i }, replyAs(QStringLiteral("limited")), 20);
    // One call more than the queue holds. It is turned away at once with "busy", without waiting
    // for its own 20 ms.
    NativeMethodChannel::invoke(
        { QStringLiteral("clickShortcut"), {} }, replyAs(QStringLiteral("busy")), 20);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].second.errorCode, QStringLiteral("busy"));

    // The busy answer plus one for each call that filled the queue.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return answers.size() == 1 + NativeMethodChannel::kMaxWaitingCalls; }, 5000));
    // Skips the busy answer, which came first.
    for (const auto &[tag, result] : answers.mid(1)) {
        EXPECT_EQ(tag, QStringLiteral("limited"));
        EXPECT_EQ(result.kind, MethodResult::Kind::Error);
        EXPECT_EQ(result.errorCode, QStringLiteral("notReady"));
    }
    EXPECT_EQ(NativeMethodChannel::waitingCount(), 0);

    // A call without limit (the start's own call) waits on while a limited one expires.
    answers.clear();
    NativeMethodChannel::invoke(
        { QStringLiteral("clickShortcut"), QStringLiteral("own") }, replyAs(QStringLiteral("own")));
    // Queued behind the call without limit, yet it expires first: a waiting call at the head does
    // not hold up the limits of those behind it.
    NativeMethodChannel::invoke({ QStringLiteral("clickShortcut"), QStringLiteral("limited") },
        replyAs(QStringLiteral("limited")), 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 5000));
    EXPECT_EQ(answers[0].first, QStringLiteral("limited"));
    EXPECT_EQ(NativeMethodChannel::waitingCount(), 1);
    answers.clear();

    QStringList handled;
    auto owner = std::make_unique<QObject>();
    NativeMethodChannel::init(
        [&handled](const MethodCall &c) {
            handled << c.arguments.toString();
            return MethodResult::success();
        },
        owner.get());
    // Installing the handler runs what still waits, which is now only the call without limit.
    EXPECT_EQ(handled, QStringList { QStringLiteral("own") }) << "expired calls never run";
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].second.isSuccess());

    // A call handled before its limit is answered once: the limit passing later adds nothing.
    owner.reset();
    // The old owner is gone, so this call waits again, this time with a limit of 30 ms.
    NativeMethodChannel::invoke({ QStringLiteral("clickShortcut"), QStringLiteral("late") },
        replyAs(QStringLiteral("late")), 30);
    // No events are processed between the call and this new handler, so the call is handled before
    // its limit can take effect.
    owner = std::make_unique<QObject>();
    NativeMethodChannel::init(
        [](const MethodCall &) { return MethodResult::success(); }, owner.get());
    // Twice the limit, so a timer left running would have fired by now and added an answer.
    QTest::qWait(60);
    // The answer to "own" from before and the one to "late".
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers[1].second.isSuccess());
}

// Over the socket: a call that finds no handler keeps the connection only until the server's
// wait limit, then the caller hears "not ready" and the connection closes.
TEST_F(ChannelTest, ASocketCallWithoutHandlerIsAnsweredNotReadyAfterTheWaitLimit)
{
    QTemporaryDir dir;
    LocalChannelServer server(dir.filePath(QStringLiteral("channel")));
    ASSERT_EQ(server.start(), LocalChannelServer::Role::Primary);
    // Far below the client's 5000 ms, so the server's limit is the one that ends the wait.
    server.setWaitLimitMs(100);

    QElapsedTimer elapsed;
    elapsed.start();
    const auto answer = sendFromOtherThread(
        server.name(), call(QStringLiteral("clickShortcut"), QStringLiteral("id.add_spend")), 5000);
    ASSERT_TRUE(answer) << "the caller heard an answer";
    EXPECT_EQ(answer->errorCode, QStringLiteral("notReady"));
    // Well before the client would give up, so the answer came from the server's limit.
    EXPECT_LT(elapsed.elapsed(), 4000);
    // The expired call has also left the queue, not only been answered.
    EXPECT_EQ(NativeMethodChannel::waitingCount(), 0);

    QStringList handled;
    auto owner = std::make_unique<QObject>();
    NativeMethodChannel::init(
        [&handled](const MethodCall &c) {
            handled << c.method;
            return MethodResult::success();
        },
        owner.get());
    // Waiting calls run inside init(), so an empty list right after it is already conclusive.
    EXPECT_TRUE(handled.isEmpty()) << "the refused call does not run once the window is ready";
}
