/*
 * Keeps one handler for the whole process and a queue of calls that came while there was none.
 * invoke() runs a call at once when the handler is alive and otherwise queues it; init() works the
 * queue off, and expire() and reset() answer what they take out unhandled. A queued call leaves
 * the queue before its reply runs, so replies and handlers may call back into the channel. The
 * state has no lock, so all use belongs on one thread.
 */
#include "base/native_channel/native_method_channel.h"
#include "base/utils/timers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <exception>
#include <utility>

namespace {

struct Waiting
{
    quint64 id = 0;
    MethodCall call;
    NativeMethodChannel::Reply reply;
};

struct ChannelState
{
    NativeMethodChannel::Handler handler;
    QPointer<const QObject> context;
    // Tells a context that was destroyed, which leaves `context` null, from a handler installed
    // without one.
    bool hasContext = false;
    std::deque<Waiting> waiting;
    // Not set back by reset(), so a timer left from an earlier call cannot match a later one.
    quint64 lastWaitingId = 0;
};

ChannelState &channelState()
{
    static ChannelState s;
    return s;
}

// Not a pure query: a handler whose context is gone is cleared here.
bool handlerAlive()
{
    ChannelState &s = channelState();
    if (!s.handler)
        return false;
    if (s.hasContext && !s.context) {
        s.handler = nullptr;
        s.hasContext = false;
        return false;
    }
    return true;
}

void answer(const NativeMethodChannel::Reply &reply, const MethodResult &result)
{
    if (reply)
        reply(result);
}

void handle(const MethodCall &call, const NativeMethodChannel::Reply &reply)
{
    // The method only: the argument of "wechatAuth" is a sign-in code.
    qDebug().noquote() << "=====native call:" << call.method;
    // A copy: the handler may replace itself.
    const NativeMethodChannel::Handler handler = channelState().handler;
    MethodResult result;
    try {
        result = handler(call);
    } catch (const std::exception &e) {
        qWarning().noquote() << "=====native call" << call.method << "failed:" << e.what();
        result = MethodResult::error(QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
    // Outside the try, so an exception thrown by the reply is not taken for a failure of the
    // handler and answered a second time.
    answer(reply, result);
}

// The wait limit of the call `id` passed: when it still waits, it leaves the queue unhandled.
void expire(quint64 id)
{
    ChannelState &s = channelState();
    const auto it = std::find_if(
        s.waiting.begin(), s.waiting.end(), [id](const Waiting &w) { return w.id == id; });
    if (it == s.waiting.end())
        return;
    const Waiting expired = std::move(*it);
    s.waiting.erase(it);
    qWarning().noquote() << "=====native call" << expired.call.method
                         << "dropped: no handler in time";
    answer(expired.reply,
        MethodResult::error(QStringLiteral("notReady"), QStringLiteral("Not ready")));
}

} // namespace

void NativeMethodChannel::init(Handler handler, const QObject *context)
{
    try {
        ChannelState &s = channelState();
        s.handler = std::move(handler);
        s.context = context;
        s.hasContext = context != nullptr;
        if (!s.handler)
            return;
        std::deque<Waiting> waiting;
        waiting.swap(s.waiting);
        // The handler is checked before each call, since handling one may remove it or destroy its
        // context. Calls put back keep their ids, so their time limits still hold.
        for (Waiting &w : waiting) {
            if (handlerAlive())
                handle(w.call, w.reply);
            else
                s.waiting.push_back(std::move(w));
        }
    } catch (const std::exception &e) {
        qWarning() << "=====native channel handler not set:" << e.what();
    }
}

void NativeMethodChannel::release(const QObject *context)
{
    ChannelState &s = channelState();
    // A handler installed since then with another context stays.
    if (s.hasContext && s.context == context) {
        s.handler = nullptr;
        s.context = nullptr;
        s.hasContext = false;
    }
}

bool NativeMethodChannel::hasHandler()
{
    return handlerAlive();
}

void NativeMethodChannel::invoke(const MethodCall &call, Reply reply, int waitLimitMs)
{
    if (handlerAlive()) {
        handle(call, reply);
        return;
    }
    ChannelState &s = channelState();
    // With 16 calls waiting, the 17th is answered "busy" at once.
    if (static_cast<int>(s.waiting.size()) >= kMaxWaitingCalls) {
        answer(reply, MethodResult::error(QStringLiteral("busy"), QStringLiteral("Not ready")));
        return;
    }
    const quint64 id = ++s.lastWaitingId;
    s.waiting.push_back({ id, call, std::move(reply) });
    // A negative limit sets no timer: the call waits until a handler comes or reset() answers it.
    if (waitLimitMs >= 0)
        Timers::singleShot(waitLimitMs, QCoreApplication::instance(), [id] { expire(id); });
}

int NativeMethodChannel::waitingCount()
{
    return static_cast<int>(channelState().waiting.size());
}

void NativeMethodChannel::reset()
{
    ChannelState &s = channelState();
    s.handler = nullptr;
    s.context = nullptr;
    s.hasContext = false;
    std::deque<Waiting> waiting;
    waiting.swap(s.waiting);
    for (const Waiting &w : waiting)
        answer(w.reply, MethodResult::error(QStringLiteral("closed"), QStringLiteral("Closed")));
}
