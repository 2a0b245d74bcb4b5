#pragma once

#include "base/native_channel/channel_wire.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The local transport of the native call-back channel on this desktop: a local socket named
// after the application identifier, in the user's private runtime folder, that only the user's
// own processes may open. A second start of the application, an action of the desktop file or
// the sign-in URL handler writes one call into it (see ChannelWire and ChannelCommandLine); the
// running application hands it to NativeMethodChannel and writes the answer back.
//
// One instance of the application runs at a time: the first start takes an instance lock beside
// the socket and listens; a later start finds the lock taken and forwards its call instead
// (LocalChannelClient). A lock left by a process that died is taken over, and so is its socket.
class LocalChannelServer : public QObject
{
    Q_OBJECT
public:
    enum class Role { Primary, Secondary };

    // A connection that sends nothing complete within this time is closed.
    static constexpr int kReadTimeoutMs = 5000;
    // A call that waits for its handler (the window is not ready yet) is answered "not ready"
    // after this time and not run later; the connection closes.
    static constexpr int kWaitLimitMs = 10000;

    // "<runtime folder>/<application identifier>" (the bare identifier where the platform has no
    // private runtime folder: Qt then places it in the temporary folder, still user-only).
    static QString defaultName();

    explicit LocalChannelServer(QString name = defaultName(), QObject *parent = nullptr);
    ~LocalChannelServer() override;

    // Takes the instance lock and listens: Primary. Secondary when another running instance
    // holds the lock. A primary that cannot listen runs without the channel (logged).
    Role start();
    bool isListening() const;
    const QString &name() const { return name_; }
    // Replaces kWaitLimitMs for the calls that arrive from now on.
    void setWaitLimitMs(int ms) { waitLimitMs_ = ms; }

Q_SIGNALS:
    // A request arrived: the window should come to the front.
    void activationRequested();

private:
    void onNewConnection();
    void serve(QLocalSocket *socket);
    void onRequest(QLocalSocket *socket, const QByteArray &line);

    QString name_;
    int waitLimitMs_ = kWaitLimitMs;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
};

// The sending side: one request to the running instance, waiting for its answer.
class LocalChannelClient
{
public:
    // Long enough to hear the "not ready" of a call that waited in vain for the window.
    static constexpr int kDefaultTimeoutMs = LocalChannelServer::kWaitLimitMs + 2000;

    // Sends `request` to the instance listening on `name`, trying to connect until `timeoutMs`
    // has passed (the instance may be starting). The answer, or none when nobody answered.
    // Blocks the calling thread: meant for a second start before its event loop runs.
    static std::optional<MethodResult> send(const QString &name,
        const ChannelWire::Request &request, int timeoutMs = kDefaultTimeoutMs);
};

// The calls that arrive on the command line of a start.
class ChannelCommandLine
{
public:
    // The URL scheme the desktop registers for the application ("nelvox://...").
    static inline const QString kScheme = QStringLiteral("nelvox");

    // The call of a start, from what its command line gave (read by AppCommandLine): the value
    // of "--shortcut": "clickShortcut" with the identifier (the desktop file's actions);
    // else the first link "nelvox://wechat-auth?code=<code>&state=<state>": "wechatAuth" with
    // [code, state] (the browser's return from a WeChat sign-in). Anything else: none, and the
    // start only opens (or shows) the window.
    static std::optional<MethodCall> callOf(
        const std::optional<QString> &shortcut, const QStringList &links);
};
