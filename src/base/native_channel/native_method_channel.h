#pragma once

#include "base/native_channel/method_call.h"

#include <functional>

class QObject;

// The native call-back channel "com.tovarin.nelvox/nelvox": the desktop side (a window shortcut,
// the result of a WeChat sign-in in the browser) calls the application, the application only
// answers. The home holder installs the one handler; the transport that carries calls into this
// process (LocalChannelServer) hands each call to `invoke`.
//
// Calls are handled one at a time on the view thread. A call that arrives before a handler is
// installed (during start-up) waits, and is handled and answered once one is; a call given a wait
// limit is dropped when the limit passes first and answered "not ready", so the caller is never
// kept waiting for good and the call does not run later unannounced. Only the method name of a
// call is written to the log: the arguments can hold sign-in secrets.
class NativeMethodChannel
{
public:
    static inline const QString kName = QStringLiteral("com.tovarin.nelvox/nelvox");
    // Calls kept while no handler is installed; later ones are answered with an error.
    static constexpr int kMaxWaitingCalls = 16;

    using Handler = std::function<MethodResult(const MethodCall &call)>;
    using Reply = std::function<void(const MethodResult &result)>;

    // Sets `handler` as the channel's method-call handler (null removes it). With a `context`,
    // the handler goes when that object is destroyed. Calls that were waiting are handled now.
    static void init(Handler handler, const QObject *context = nullptr);
    // Removes the handler when it was installed with `context`.
    static void release(const QObject *context);
    static bool hasHandler();

    // Hands `call` to the handler and answers through `reply` (at once, or once a handler is
    // installed). A handler that throws answers an error; the channel goes on. With a
    // `waitLimitMs` of 0 or more, a call still waiting for a handler after that time is taken
    // out of the queue and answered with the error "notReady" (needs the event loop to run).
    static void invoke(const MethodCall &call, Reply reply = {}, int waitLimitMs = -1);
    // How many calls wait for a handler.
    static int waitingCount();

    // Forgets the handler and the waiting calls (each answered with an error).
    static void reset();
};
