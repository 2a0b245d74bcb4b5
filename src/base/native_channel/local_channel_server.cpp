/*
 * Carries one request and one answer per connection between two processes over a local socket. On
 * the server side start() decides by a lock file whether this process listens; each connection
 * then gathers bytes up to a newline, the line is decoded and checked, and its call goes to
 * NativeMethodChannel, whose reply may come later and closes the connection. The client side does
 * the same exchange with blocking waits under one deadline. The command-line part only chooses
 * which call, if any, a start stands for.
 */
#include "base/native_channel/local_channel_server.h"

#include "base/native_channel/native_method_channel.h"
#include "base/utils/app_config.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// True when the process at the other end of `socket` runs as this user. The socket file is
// already private to the user; this also refuses a peer that got hold of it another way.
bool peerIsThisUser(QLocalSocket *socket)
{
#ifdef Q_OS_LINUX
    ucred cred {};
    socklen_t size = sizeof(cred);
    const int fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == geteuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

void writeAndClose(QLocalSocket *socket, const MethodResult &result)
{
    // The reply can come seconds after the request, when the peer has already left: the QPointer
    // held in onRequest is then null or the socket is no longer connected, and the answer is
    // dropped.
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(ChannelWire::encodeResult(result));
    socket->flush();
    // Pending bytes are still written before the socket closes; its disconnected signal then
    // deletes it, as connected in serve().
    socket->disconnectFromServer();
}

} // namespace

QString LocalChannelServer::defaultName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString id = AppConfig::current().applicationId;
    if (runtime.isEmpty())
        return id;
    return QDir(runtime).filePath(id);
}

LocalChannelServer::LocalChannelServer(QString name, QObject *parent)
    : QObject(parent)
    , name_(std::move(name))
{ }

LocalChannelServer::~LocalChannelServer()
{
    // Closed here because lock_ is released when the members go, before QObject deletes its child
    // server_. Otherwise a new instance could take the lock while this one still held the socket.
    if (server_)
        server_->close();
}

LocalChannelServer::Role LocalChannelServer::start()
{
    if (server_)
        return Role::Primary;
    lock_ = std::make_unique<QLockFile>(name_ + QStringLiteral(".lock"));
    // A lock whose process is gone counts as stale at once; a living holder keeps it.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        // Only this error means another holder. Any other, such as a folder without write
        // permission, tells nothing about a second instance, so the start goes on as primary.
        if (lock_->error() == QLockFile::LockFailedError) {
            lock_.reset();
            return Role::Secondary;
        }
        qWarning() << "=====instance lock unavailable:" << lock_->error();
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &LocalChannelServer::onNewConnection);
    // We hold the lock: a socket file still there was left by a run that ended abruptly.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_))
        qWarning().noquote() << "=====native channel not listening:" << server_->errorString();
    return Role::Primary;
}

bool LocalChannelServer::isListening() const
{
    return server_ && server_->isListening();
}

void LocalChannelServer::onNewConnection()
{
    while (QLocalSocket *socket = server_->nextPendingConnection())
        serve(socket);
}

void LocalChannelServer::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket)) {
        qWarning() << "=====native channel: refused a peer of another user";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Never restarted, so the limit covers the whole request and a peer that sends a byte now and
    // then is cut off too. Being a child of the socket, the timer goes with it.
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, [socket] { socket->abort(); });
    timeout->start(kReadTimeoutMs);

    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, timeout] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf('\n');
        // A line may arrive in several pieces. Without a newline, waiting goes on up to 65536
        // bytes; one byte more and the request is answered "tooLong".
        if (end < 0 && buffer->size() <= ChannelWire::kMaxMessageBytes)
            return;
        timeout->stop();
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        if (end < 0) {
            writeAndClose(socket,
                MethodResult::error(QStringLiteral("tooLong"), QStringLiteral("Request too long")));
            return;
        }
        onRequest(socket, buffer->left(end));
    });
}

void LocalChannelServer::onRequest(QLocalSocket *socket, const QByteArray &line)
{
    const auto request = ChannelWire::decodeRequest(line);
    if (!request) {
        writeAndClose(socket,
            MethodResult::error(QStringLiteral("badRequest"), QStringLiteral("Bad request")));
        return;
    }
    if (request->channel != NativeMethodChannel::kName) {
        writeAndClose(socket,
            MethodResult::error(
                QStringLiteral("unknownChannel"), QStringLiteral("Unknown channel")));
        return;
    }
    // Raised only after the line and the channel name were accepted, and before the call is handed
    // on, so the window is asked forward even when the call then has to wait.
    Q_EMIT activationRequested();
    if (!request->call) {
        writeAndClose(socket, MethodResult::success());
        return;
    }
    // The read time-out is over; the channel's wait limit now bounds how long the call may wait
    // for its handler, so the connection never stays open for good.
    NativeMethodChannel::invoke(
        *request->call,
        [socket = QPointer<QLocalSocket>(socket)](
            const MethodResult &result) { writeAndClose(socket, result); },
        waitLimitMs_);
}

std::optional<MethodResult> LocalChannelClient::send(
    const QString &name, const ChannelWire::Request &request, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(name);
        // remainingTime() is 0 once the deadline has passed; the lower bound gives each step one
        // last try of 1 ms.
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return std::nullopt;
        // A refused connection fails at once, so without a pause the loop would spin until the
        // deadline.
        QThread::msleep(50);
    }
    socket.write(ChannelWire::encodeRequest(request));
    if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
        return std::nullopt;
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= ChannelWire::kMaxMessageBytes) {
        if (!socket.bytesAvailable()
            && !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        answer.append(socket.readAll());
    }
    socket.disconnectFromServer();
    const qsizetype end = answer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    return ChannelWire::decodeResult(answer.left(end));
}

std::optional<MethodCall> ChannelCommandLine::callOf(
    const std::optional<QString> &shortcut, const QStringList &links)
{
    if (shortcut)
        return MethodCall { QStringLiteral("clickShortcut"), *shortcut };
    for (const QString &link : links) {
        const QUrl url(link, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != kScheme)
            continue;
        QString target = url.host() + url.path();
        target.remove(QLatin1Char('/'));
        if (target == QLatin1String("wechat-auth")) {
            const QUrlQuery query(url);
            // A missing item gives an empty text, so code and state keep their positions in the
            // list.
            return MethodCall { QStringLiteral("wechatAuth"),
                QVariantList { query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded),
                    query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) } };
        }
    }
    return std::nullopt;
}
