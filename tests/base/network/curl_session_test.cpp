// The API calls' transport (CurlSession behind HttpClient::post): what it sends, how, and the
// rules of the request layer it keeps (certificates checked, no proxy of the environment, no
// header that could smuggle another in).

#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/network/api/api_client.h"
#include "base/network/api/common_request.h"
#include "base/network/curl_session.h"
#include "base/utils/device_utils.h"

#include "support/fake_api.h"
#include "support/qt_printers.h"
#include "support/scoped_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

using Reply = FakeService::Reply;
using Request = FakeService::Request;

namespace {

const QString kSessionTestPath = QStringLiteral("bill/list");

CommonRequest<> sessionTestCall()
{
    return CommonRequest(QStringLiteral("bill"), QStringLiteral("list"));
}

// The TCP_NODELAY setting of each socket of this process connected to 127.0.0.1:`port` (the
// client's ends of the connections to a service there).
QList<int> noDelayOfConnectionsTo(quint16 port)
{
    QList<int> settings;
    const QStringList fds
        = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &name : fds) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (!ok)
            continue;
        sockaddr_in peer {};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0
            || peer.sin_family != AF_INET || ntohs(peer.sin_port) != port)
            continue;
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size) == 0)
            settings.append(noDelay);
    }
    return settings;
}

QByteArray pemOf(const std::function<int(BIO *)> &write)
{
    BIO *bio = BIO_new(BIO_s_mem());
    write(bio);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, qsizetype(size));
    BIO_free(bio);
    return pem;
}

// A key and a self-signed certificate for 127.0.0.1, made with OpenSSL for the test (PEM).
QPair<QByteArray, QByteArray> selfSignedFor127()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION *san
        = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
    }
    X509_sign(cert, key, EVP_sha256());
    const QByteArray certificate
        = pemOf([cert](BIO *bio) { return PEM_write_bio_X509(bio, cert); });
    const QByteArray privateKey = pemOf([key](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
    X509_free(cert);
    EVP_PKEY_free(key);
    return { certificate, privateKey };
}

// A TLS server on 127.0.0.1 with a self-signed certificate; counts the bytes it could read
// through TLS (a client that refuses the certificate sends none).
class SelfSignedTlsServer
{
public:
    SelfSignedTlsServer()
    {
        const auto [certificate, key] = selfSignedFor127();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certificate, QSsl::Pem));
        config.setPrivateKey(QSslKey(key, QSsl::Ec, QSsl::Pem));
        server_.setSslConfiguration(config);
        QObject::connect(&server_, &QSslServer::startedEncryptionHandshake, &server_,
            [this](QSslSocket *socket) {
                ++connections_;
                QObject::connect(socket, &QIODevice::readyRead, socket,
                    [this, socket] { plainBytes_ += socket->readAll().size(); });
            });
        server_.listen(QHostAddress::LocalHost, 0);
    }

    bool valid() const { return server_.isListening() && QSslSocket::supportsSsl(); }
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }
    qint64 plainBytes() const { return plainBytes_; }

private:
    QSslServer server_;
    int connections_ = 0;
    qint64 plainBytes_ = 0;
};

// Spins the event loop until `future` is finished (10 s at most).
bool waitForAnswer(const QFuture<HttpAnswer> &future)
{
    QDeadlineTimer deadline(10000);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.isFinished();
}

// A listening socket on 127.0.0.1 whose queue of connections is full and never accepted: a
// further connection to it stays unopened (its SYN is dropped) until the client gives up.
class FullListener
{
public:
    FullListener()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0
            || listen(listener_, 0) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // A backlog of 0 holds one connection; one more fills it for sure.
        for (int i = 0; i < 2; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
            fillers_.append(fd);
        }
    }
    ~FullListener()
    {
        for (const int fd : std::as_const(fillers_))
            close(fd);
        if (listener_ >= 0)
            close(listener_);
    }
    FullListener(const FullListener &) = delete;
    FullListener &operator=(const FullListener &) = delete;

    quint16 port() const { return port_; }

private:
    int listener_ = -1;
    quint16 port_ = 0;
    QList<int> fillers_;
};

} // namespace

// Nagle's algorithm holds each piece of a body after the first until the service acknowledges
// the one before, which it delays: the client's sockets have it off.
TEST(CurlSession, ApiCallsGoOutOnConnectionsWithoutNagle)
{
    FakeApi api;
    api.service.on(kSessionTestPath, [](const Request &) { return Reply::ok(); });
    ASSERT_TRUE(api.await(sessionTestCall().param("v", QString(200000, QLatin1Char('x'))).post())
                    .isSuccess());
    // The connection is kept alive for the next call.
    const QList<int> noDelay = noDelayOfConnectionsTo(api.service.port());
    ASSERT_FALSE(noDelay.isEmpty()) << "no connection to the service left open";
    for (const int setting : noDelay)
        EXPECT_NE(setting, 0);
}

// The form arrives byte for byte whatever its size: empty, in one write with the header, and in
// several writes.
TEST(CurlSession, FormsOfAnySizeArriveWhole)
{
    const struct
    {
        const char *what;
        qsizetype length;
    } cases[] = {
        { "no form", 0 },
        { "a small form", 100 },
        { "above 64 KB", 64 * 1024 + 1 },
        { "300 KB", 300 * 1024 },
    };
    // Characters that the form encodes: separators, a blank, a plus, Chinese, an emoji.
    const QString pattern = QString::fromUtf8("a&b=c d+e%f\xe4\xb8\xad\xf0\x9f\x98\x80\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeApi api;
        api.service.on(kSessionTestPath, [](const Request &) { return Reply::ok(); });
        QString value;
        while (value.size() < c.length)
            value += pattern;
        value.truncate(c.length);
        CommonRequest<> call = sessionTestCall();
        if (c.length > 0)
            call.param("v", value);
        ASSERT_TRUE(api.await(call.post()).isSuccess());
        const std::optional<Request> got = api.service.lastRequest(kSessionTestPath);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_FALSE(got->hasHeader("Expect")) << "no round trip before the body";
        if (c.length == 0) {
            EXPECT_TRUE(got->body.isEmpty());
        } else {
            ASSERT_EQ(got->fields.size(), 1);
            EXPECT_EQ(got->field(QStringLiteral("v")), value);
        }
    }
}

// http_proxy and its kin name proxies the user never chose in the application: the calls go
// direct.
TEST(CurlSession, ProxiesOfTheEnvironmentAreNotUsed)
{
    FakeApi api;
    FakeService proxy;
    for (FakeService *service : { &api.service, &proxy })
        service->on(kSessionTestPath, [](const Request &) { return Reply::ok(); });
    const ScopedEnvironment environment(
        { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" },
        QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()).toUtf8());
    ApiClient::drop();
    ASSERT_TRUE(api.await(sessionTestCall().post()).isSuccess());
    EXPECT_EQ(api.service.requestCount(kSessionTestPath), 1);
    EXPECT_TRUE(proxy.requests().isEmpty());
}

// A service whose certificate no trusted authority signed gets no request: the handshake fails
// before the form (and the token) leave, and the call fails with the connection toast.
TEST(CurlSession, UntrustedCertificatesGetNoRequest)
{
    SelfSignedTlsServer tls;
    if (!tls.valid())
        GTEST_SKIP() << "no TLS server on this machine";
    FakeApi api;
    api.signIn(QStringLiteral("u9"), QStringLiteral("tok-9"));
    ServerHostConfig::updateSelectHost(QStringLiteral("https://127.0.0.1:%1/").arg(tls.port()));
    const ApiResult<void> result = api.await(sessionTestCall().param("v", "secret").post());
    EXPECT_EQ(result.ec, -1);
    EXPECT_EQ(api.toasts.messages(), QStringList { S::current().network_error_connection() });
    EXPECT_GE(tls.connections(), 1) << "the client did try the service";
    // The server's side of the handshake ends on the event loop.
    QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(tls.plainBytes(), 0) << "nothing was sent through TLS";
}

// A header value with a line break would end the header early and add headers of its own making
// (a token read from an answer, a request's own header): the call is refused before anything is
// sent.
TEST(CurlSession, HeadersWithLineBreaksAreRefusedBeforeSending)
{
    for (const QString &token :
        { QStringLiteral("tok\r\nX-Injected: 1"), QStringLiteral("tok\nX-Injected: 1"),
            QStringLiteral("tok\rX"), QString::fromUtf8("tok\0x", 5) }) {
        SCOPED_TRACE(token.toStdString());
        FakeApi api;
        api.service.on(kSessionTestPath, [](const Request &) { return Reply::ok(); });
        api.signIn(QStringLiteral("u9"), token);
        const ApiResult<void> result = api.await(sessionTestCall().post());
        EXPECT_EQ(result.ec, -1);
        EXPECT_EQ(api.toasts.messages(), QStringList { S::current().network_error_connection() });
        EXPECT_TRUE(api.service.requests().isEmpty());
    }
}

// A session that ends (destroyed, or at the application's end) answers the posts under way as
// failed connections, so nothing waits for ever.
TEST(CurlSession, AnEndingSessionAnswersThePostsUnderWay)
{
    FakeService service;
    service.on(kSessionTestPath, [](const Request &) { return Reply::ok(); });
    service.holdAnswers();
    auto session = std::make_unique<CurlSession>(QNetworkProxy(QNetworkProxy::NoProxy));
    HttpPost post;
    post.url = service.url(kSessionTestPath);
    post.body = "a=1";
    const QFuture<HttpAnswer> answer = session->post(post);
    ASSERT_TRUE(service.waitForHeld(1));
    EXPECT_FALSE(answer.isFinished());
    session.reset();
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result().failure, HttpAnswer::Failure::Connection);
    EXPECT_EQ(answer.result().status, 0);
    service.releaseHeld();
}

// The answer as the service gave it: any status with its body, a redirect not followed.
TEST(CurlSession, AnswersComeBackAsGiven)
{
    FakeService service;
    FakeService elsewhere;
    elsewhere.on(kSessionTestPath, [](const Request &) { return Reply::raw(200, "elsewhere"); });
    CurlSession session(QNetworkProxy(QNetworkProxy::NoProxy));
    const struct
    {
        const char *what;
        Reply reply;
        int status;
        QByteArray body;
    } cases[] = {
        { "200", Reply::raw(200, "fine"), 200, "fine" },
        { "500 with a body", Reply::raw(500, "oops"), 500, "oops" },
        { "a redirect", Reply::redirect(302, elsewhere.url(kSessionTestPath)), 302, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        service.on(kSessionTestPath, [&](const Request &) { return c.reply; });
        HttpPost post;
        post.url = service.url(kSessionTestPath);
        const QFuture<HttpAnswer> future = session.post(post);
        ASSERT_TRUE(waitForAnswer(future));
        const HttpAnswer answer = future.result();
        EXPECT_EQ(answer.failure, HttpAnswer::Failure::None);
        EXPECT_EQ(answer.status, c.status);
        if (!c.body.isNull()) {
            EXPECT_EQ(answer.body, c.body);
        }
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// The time-out toast names what was waited for: a connection that never opened is a
// "connectionTimeout" (a request that went out and got no answer is a "receiveTimeout", in
// request_layer_test.cpp).
TEST(CurlSession, AConnectionThatNeverOpensTimesOutAsAConnectionTimeout)
{
    FullListener full;
    ASSERT_NE(full.port(), 0);
    FakeApi api;
    ServerHostConfig::updateSelectHost(QStringLiteral("http://127.0.0.1:%1/").arg(full.port()));
    const ApiResult<void> result = api.await(sessionTestCall().post(/*timeOutInSec=*/1));
    EXPECT_EQ(result.ec, -1);
    if (isNetworkPeakPeriod()) {
        EXPECT_TRUE(api.toasts.messages().isEmpty());
    } else {
        EXPECT_EQ(api.toasts.messages(),
            QStringList { S::current().network_error_timeout() + " (type=connectionTimeout)" });
    }
}
