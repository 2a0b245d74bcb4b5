#include "base/network/api/abs_request.h"

#include "base/config/configs.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/network/api/api_client.h"
#include "base/network/api/api_request_helper.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/network_failure_notice.h"
#include "base/network/api/request_security.h"
#include "base/network/http_client.h"
#include "base/network/parser/abs_parser.h"
#include "base/utils/app_config.h"
#include "base/utils/device_utils.h"
#include "base/utils/json_sax_reader.h"
#include "base/utils/package_utils.h"
#include "base/utils/toast.h"

#include <QDebug>
#include <QLocale>
#include <QSysInfo>
#include <QUrl>

#include <climits>

namespace {

// Why a call ended before a valid answer was read; each kind has its toast.
enum class FailureKind {
    Timeout, // no data moved within the time-out, or the call outlived its deadline
    Connection, // no connection, refused, reset, certificate, proxy
    WrongRequest, // an HTTP status outside 200 to 400, or a redirect
    BadAnswer, // an answer the client refuses: too large, or of unsound framing
    Format, // the body is not the service's envelope
    Data, // the envelope's data is not of the parser's form
};

struct Failure
{
    FailureKind kind;
    // Technical detail for the log, and for the toasts that name it (time-out kind, format,
    // the kind of a refused answer).
    QString detail;
    // The HTTP status of a WrongRequest.
    int status = 0;
    // What the log says when it says more than `detail` (the transport's account).
    QString logText = {};
};

QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

QByteArray formBody(const AbsRequest::Params &params)
{
    QByteArray body;
    for (const auto &[key, value] : params) {
        if (!body.isEmpty())
            body += '&';
        body += encoded(key) + '=' + encoded(value);
    }
    return body;
}

// The headers of every request, in order, then the request's own over them; `who` is the
// sign-in the request is sent in.
AbsRequest::Headers buildHeaders(const AbsRequest &request, const RequestUser &who)
{
    const PackageInfo package = PackageUtils::getPackageInfoCompat();
    const AppConfig &config = AppConfig::current();
    const QString requestId = RequestSecurity::buildRequestId(
        config.buildNumber, package.packageName, request.area(), request.action());
    const QString token
        = RequestSecurity::buildRequestToken(requestId, request.area(), request.action());
    const QLocale locale = QLocale::system();

    AbsRequest::Headers headers;
    const auto add = [&headers](const char *name, const QByteArray &value) {
        headers.append(qMakePair(QByteArray(name), value));
    };
    add("Accept", "application/json");
    add("VS", package.buildNumber.toUtf8());
    add("VSN", encoded(package.version));
    add("os", config.platformCode.toUtf8());
    add("devid", Configs::getDeviceID().toUtf8());
    add("osvs", encoded(QSysInfo::prettyProductName()));
    add("Pkg", package.packageName.toUtf8());
    add("Devbrand", encoded(QStringLiteral("Windows")));
    add("Devname", encoded(QStringLiteral("Windows")));
    add("Mk", PackageUtils::getMarket().toUtf8());
    add("Ctrl", request.area().toUtf8());
    add("Act", request.action().toUtf8());
    add("Reqidv2", requestId.toUtf8());
    add("Tok", token.toUtf8());
    add("Clang", QLocale::languageToCode(locale.language()).toUtf8());
    // Left out when the locale names no country.
    if (locale.territory() != QLocale::AnyTerritory)
        add("CRegion", QLocale::territoryToCode(locale.territory()).toUtf8());
    // Signed in means a user and a token: the same rule as the "fr" parameter.
    if (!who.userId.isEmpty() && who.token)
        add("utoken", who.token->toUtf8());
    add("timezoneoffset", QByteArray::number(DeviceUtils::getTimeZoneOffsetInSec()));

    for (const auto &[name, value] : request.extraHeaders()) {
        bool replaced = false;
        for (auto &header : headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
                header.second = value;
                replaced = true;
            }
        }
        if (!replaced)
            headers.append(qMakePair(name, value));
    }
    return headers;
}

bool toastsAllowed(const AbsRequest &request)
{
    return !request.isBackground();
}

// Shows a toast of `request`: one of a background refresh waits for open dialogs to close.
void tell(const AbsRequest &request, const QString &message)
{
    ToastRequest toastRequest;
    toastRequest.message = message;
    toastRequest.waitForDialogs = request.isBackgroundRefresh();
    showToast(toastRequest);
}

// The toast of a failure before a valid answer was read, as NetworkFailureNotice rules: the
// failure of a user's request is told; a background refresh fails quietly, except for the one
// offline notice of a signed-in user. `signedIn`: the request was sent in a sign-in.
void onRequestError(const AbsRequest &request, const Failure &failure, bool signedIn)
{
    qWarning().noquote() << "=====request" << request.requestPath() << "failed:"
                         << (failure.logText.isEmpty() ? failure.detail : failure.logText)
                         << (request.isBackgroundRefresh() ? "(background refresh)" : "");
    if (!toastsAllowed(request))
        return;
    const S &s = S::current();
    // During network peak periods slow answers are expected; the user is not told.
    if (failure.kind == FailureKind::Timeout && isNetworkPeakPeriod())
        return;
    const NetworkFailureNotice::Notice notice = NetworkFailureNotice::noticeFor({
        .backgroundRefresh = request.isBackgroundRefresh(),
        .signedIn = signedIn,
        .unreachable
        = failure.kind == FailureKind::Connection || failure.kind == FailureKind::Timeout,
    });
    if (notice == NetworkFailureNotice::Notice::None)
        return;
    if (notice == NetworkFailureNotice::Notice::Offline) {
        tell(request, s.network_offline_notice());
        return;
    }
    switch (failure.kind) {
    case FailureKind::Timeout:
        tell(request,
            withParentheses(s.network_error_timeout(), QStringLiteral("type=") + failure.detail));
        return;
    case FailureKind::Format:
        tell(request, s.network_error_common() + QStringLiteral(": ") + failure.detail);
        return;
    case FailureKind::BadAnswer:
        tell(request,
            withParentheses(s.network_error_common() + QLatin1Char(':'),
                QStringLiteral("type=") + failure.detail));
        return;
    case FailureKind::Data:
        tell(request, s.network_error_common());
        return;
    case FailureKind::WrongRequest:
        tell(request, s.network_error_wrong_code() + QString::number(failure.status));
        tell(request, s.network_error_connection());
        return;
    case FailureKind::Connection:
        tell(request, s.network_error_connection());
        return;
    }
}

// Hands `read` the value the parser reads: the object under its key when the data object holds
// that key, else the data object; none for no data, null and the empty list some servers write
// for an empty object. Any other form is not what the parser reads. The value is lent, never
// copied (a pulled page is a megabyte of JSON): the value under the key is moved out for the
// call and put back after it.
void readParserValue(std::optional<Json> &data, const ParserBase &parser,
    const std::function<void(const std::optional<Json> &)> &read)
{
    if (!data) {
        read(std::nullopt);
        return;
    }
    Json *under = nullptr;
    if (!parser.key.isEmpty() && data->is_object()) {
        const auto it = data->find(parser.key.toStdString());
        if (it != data->end())
            under = &*it;
    }
    const Json &value = under ? *under : *data;
    if (value.is_null() || (value.is_array() && value.empty())) {
        read(std::nullopt);
        return;
    }
    if (!value.is_object())
        throw JsonTypeError(
            "the answer's data is not an object but " + std::string(value.type_name()));
    if (!under) {
        read(data);
        return;
    }
    std::optional<Json> lent(std::move(*under));
    struct PutBack
    {
        Json &to;
        std::optional<Json> &from;
        ~PutBack() { to = std::move(*from); }
    } putBack { *under, lent };
    read(lent);
}

// Reads a successful answer (code 200); `read` takes the parser's value.
ApiResult<void> readSuccess(const AbsRequest &request, const QString &em, std::optional<Json> data,
    const std::function<void(const std::optional<Json> &)> &read)
{
    ApiResult<void> result;
    result.ec = 200;
    result.em = em;
    if (const std::shared_ptr<const ParserBase> &parser = request.requestParser()) {
        if (parser->readsData() && read)
            readParserValue(data, *parser, read);
    }
    if (data && data->is_object())
        result.json = std::move(data);
    if (!em.isEmpty() && !request.isSilent() && toastsAllowed(request))
        tell(request, em);
    return result;
}

// Reads an answer with a code other than 200.
// `sentToken` is the session token the request was sent with (none while nobody was signed in):
// a demand to end the session ends that session only.
ApiResult<void> readRefusal(
    const AbsRequest &request, int ec, const QString &em, const std::optional<QString> &sentToken)
{
    ApiResult<void> result;
    result.ec = ec;
    result.em = em;
    qInfo().noquote() << "=====request" << request.requestPath() << "refused with code" << ec;

    if (const AbsRequest::ErrorCallback &callback = request.errorCallback()) {
        if (callback(ec, em).value_or(false))
            return result;
    }
    if (ec == 8888) {
        const std::optional<InnerError> inner = decodeInnerError(em);
        if (inner && inner->code == 40005) {
            // The session that ended is the one the request was sent in: an answer that comes
            // after a sign-out or another user's sign-in leaves whoever is signed in now alone,
            // and tells him nothing of it.
            if (!RequestUser::endSession(sentToken)) {
                qInfo() << "=====the server ended a session that is no longer the current one";
                return result;
            }
            qInfo() << "=====the server ended the session: signed out";
        }
        // The server's reason is told even for silent and background requests: the user may
        // just have been signed out.
        if (inner && !inner->msg.isEmpty())
            tell(request, inner->msg);
        else if (!request.isSilent() && toastsAllowed(request))
            tell(request, S::current().network_error_retry());
        return result;
    }
    if (em.isEmpty())
        result.em = S::current().network_error_retry();
    if (!request.isSilent() && toastsAllowed(request))
        tell(request, result.em);
    return result;
}

// Builds the answer's tree as Json::parse does, except that the elements of the list under the
// tap's key in the root's "data" object go to the tap as they are parsed: the tree holds an
// empty list there.
class TappedAnswer : public nlohmann::json_sax<Json>
{
public:
    TappedAnswer(Json &root, JsonListTap &tap)
        : tree_(root, false)
        , tap_(tap)
    { }

    bool null() override { return tapping_ ? tap_.null() : tree_.null(); }
    bool boolean(bool val) override { return tapping_ ? tap_.boolean(val) : tree_.boolean(val); }
    bool number_integer(number_integer_t val) override
    {
        return tapping_ ? tap_.number_integer(val) : tree_.number_integer(val);
    }
    bool number_unsigned(number_unsigned_t val) override
    {
        return tapping_ ? tap_.number_unsigned(val) : tree_.number_unsigned(val);
    }
    bool number_float(number_float_t val, const string_t &s) override
    {
        return tapping_ ? tap_.number_float(val, s) : tree_.number_float(val, s);
    }
    bool string(string_t &val) override { return tapping_ ? tap_.string(val) : tree_.string(val); }
    bool binary(binary_t &val) override { return tapping_ ? tap_.binary(val) : tree_.binary(val); }
    bool key(string_t &val) override
    {
        if (tapping_)
            return tap_.key(val);
        if (depth_ == 1)
            rootKey_ = val;
        else if (depth_ == 2 && inData_)
            dataKey_ = val;
        return tree_.key(val);
    }
    bool start_object(std::size_t elements) override
    {
        if (tapping_) {
            ++tapDepth_;
            return tap_.start_object(elements);
        }
        if (depth_ == 1)
            inData_ = rootKey_ == "data";
        ++depth_;
        return tree_.start_object(elements);
    }
    bool end_object() override
    {
        if (tapping_) {
            --tapDepth_;
            return tap_.end_object();
        }
        if (--depth_ == 1)
            inData_ = false;
        return tree_.end_object();
    }
    bool start_array(std::size_t elements) override
    {
        if (tapping_) {
            ++tapDepth_;
            return tap_.start_array(elements);
        }
        if (depth_ == 2 && inData_ && dataKey_ == tap_.listKey()) {
            tapping_ = true;
            tapDepth_ = 0;
            tap_.beginList();
            return tree_.start_array(0) && tree_.end_array();
        }
        ++depth_;
        return tree_.start_array(elements);
    }
    bool end_array() override
    {
        if (tapping_) {
            if (tapDepth_ == 0) {
                tapping_ = false;
                return true;
            }
            --tapDepth_;
            return tap_.end_array();
        }
        --depth_;
        return tree_.end_array();
    }
    bool parse_error(std::size_t position, const std::string &last_token,
        const nlohmann::detail::exception &ex) override
    {
        return tree_.parse_error(position, last_token, ex);
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> tree_;
    JsonListTap &tap_;
    // Open containers of the tree; 1 inside the root.
    int depth_ = 0;
    // Inside the object under the root's "data".
    bool inData_ = false;
    std::string rootKey_;
    std::string dataKey_;
    // Inside the tapped list, and the depth within it.
    bool tapping_ = false;
    int tapDepth_ = 0;
};

// The body's tree, discarded when it is no JSON; with `tap`, the tap's list is left to it.
Json parseAnswer(const QByteArray &body, JsonListTap *tap)
{
    if (!tap)
        return Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    Json root;
    TappedAnswer handler(root, *tap);
    bool parsed = false;
    try {
        parsed = readJsonSax(std::string_view(body.constData(), size_t(body.size())), &handler);
    } catch (const std::exception &e) {
        // The tap's reading of an element failed: as for a tree the parser could not read.
        throw Failure { FailureKind::Data, QString::fromUtf8(e.what()) };
    }
    if (!parsed)
        return Json(Json::value_t::discarded);
    return root;
}

// Reads the envelope {"ec", "em", "data"} of a body that arrived with an accepted status.
// Throws Failure for a body that is not such an envelope.
ApiResult<void> readEnvelope(const AbsRequest &request, const QByteArray &body,
    const std::function<void(const std::optional<Json> &)> &read,
    const std::optional<QString> &sentToken, JsonListTap *tap)
{
    Json root = parseAnswer(body, tap);
    if (root.is_discarded())
        throw Failure { FailureKind::Format, QStringLiteral("the answer is not JSON") };
    if (!root.is_object())
        throw Failure { FailureKind::Format, QStringLiteral("the answer is not an object") };
    const auto ecIt = root.find("ec");
    if (ecIt == root.end() || !ecIt->is_number_integer())
        throw Failure { FailureKind::Format, QStringLiteral("the answer has no integer \"ec\"") };
    const qint64 ec64 = ecIt->get<qint64>();
    if (ec64 < INT_MIN || ec64 > INT_MAX)
        throw Failure { FailureKind::Format, QStringLiteral("\"ec\" is out of range") };
    const int ec = int(ec64);
    // The service answered: the network works again.
    NetworkFailureNotice::onAnswer();

    QString em;
    if (const auto emIt = root.find("em"); emIt != root.end() && emIt->is_string())
        em = QString::fromStdString(emIt->get<std::string>());

    if (ec != 200)
        return readRefusal(request, ec, em, sentToken);

    std::optional<Json> data;
    if (const auto dataIt = root.find("data"); dataIt != root.end())
        data = std::move(*dataIt);
    try {
        return readSuccess(request, em, std::move(data), read);
    } catch (const std::exception &e) {
        // Outside input of the wrong form: the call failed, the page is not disturbed.
        throw Failure { FailureKind::Data, QString::fromUtf8(e.what()) };
    }
}

} // namespace

// Runs one posted request; owns its copy of the request for the whole call.
class RequestSender
{
public:
    static QCoro::Task<ApiResult<void>> send(AbsRequest request, std::optional<int> timeOutInSec,
        AbsRequest::DataReader read, JsonListTap *tap);
};

QCoro::Task<ApiResult<void>> RequestSender::send(AbsRequest request,
    std::optional<int> timeOutInSec, AbsRequest::DataReader read, JsonListTap *tap)
{
    if (request.path_.isEmpty()) {
        // A programming error: reported loudly, but the page still gets a failed result.
        qCritical() << "=====a request was posted without a path";
        if (toastsAllowed(request))
            toast(S::current().network_error_common());
        co_return ApiResult<void>::failure();
    }

    // The sign-in the request is sent in: the one it was asked in, when that is still the current
    // one. A request for a user who signed out, or under whose sign-in another user signed in,
    // is never sent: it would go out for him under the other's token, or for nobody.
    const RequestUser now = RequestUser::now();
    const RequestUser who = request.sentFor_.value_or(now);
    if (who != now) {
        qInfo().noquote() << "=====request" << request.requestPath() << "not sent: asked by user"
                          << (who.userId.isEmpty() ? QStringLiteral("(nobody)") : who.userId)
                          << "whose sign-in is no longer the current one";
        co_return ApiResult<void>::failure();
    }
    std::optional<QString> sentToken;
    if (!who.userId.isEmpty() && who.token) {
        request.addParam(QStringLiteral("fr"), who.userId);
        sentToken = who.token;
    }

    const std::shared_ptr<HttpClient> client = ApiClient::shared();
    const int timeoutMs
        = timeOutInSec && *timeOutInSec > 0 ? *timeOutInSec * 1000 : client->timeoutMs();

    HttpPost post;
    post.url = client->resolve(request.path_);
    post.headers = buildHeaders(request, who);
    // The form's type, whatever a request's own headers said.
    post.headers.removeIf([](const QPair<QByteArray, QByteArray> &header) {
        return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    });
    post.headers.append(qMakePair(
        QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")));
    post.body = formBody(request.params_);
    post.timeoutMs = timeoutMs;
    // Redirects are never followed by the client (a redirect would carry the login token, the
    // signature and the whole form to another host): their answer fails the call below.
    const HttpAnswer answer = co_await client->post(std::move(post));

    try {
        if (answer.failure == HttpAnswer::Failure::Timeout) {
            // Whether the request went out or the answer's headers arrived, and whether a new
            // connection was opened at all (a reused one is past connecting).
            throw Failure { FailureKind::Timeout,
                answer.sent || !answer.connecting ? QStringLiteral("receiveTimeout")
                                                  : QStringLiteral("connectionTimeout"),
                0, answer.errorText };
        }
        if (answer.failure == HttpAnswer::Failure::TooLarge)
            throw Failure { FailureKind::BadAnswer, QStringLiteral("answerTooLarge"), 0,
                answer.errorText };
        if (answer.failure == HttpAnswer::Failure::Malformed)
            throw Failure { FailureKind::BadAnswer, QStringLiteral("malformedAnswer"), 0,
                answer.errorText };
        if (answer.failure != HttpAnswer::Failure::None || answer.status == 0)
            throw Failure { FailureKind::Connection, answer.errorText };
        const int code = answer.status;
        if (code < 200 || code > 400 || (code >= 300 && code < 400))
            throw Failure { FailureKind::WrongRequest, QStringLiteral("HTTP status %1").arg(code),
                code };
        co_return readEnvelope(request, answer.body, read, sentToken, tap);
    } catch (const Failure &failure) {
        onRequestError(request, failure, sentToken.has_value());
    }
    co_return ApiResult<void>::failure();
}

QCoro::Task<ApiResult<void>> AbsRequest::send(
    AbsRequest request, std::optional<int> timeOutInSec, DataReader read, JsonListTap *tap)
{
    // Taken now, while the call that posts the request runs.
    request.backgroundRefresh_ = request.backgroundRefresh_ || BackgroundRefresh::active();
    if (!request.sentFor_)
        request.sentFor_ = SentFor::active();
    return RequestSender::send(std::move(request), timeOutInSec, std::move(read), tap);
}

std::optional<QString> AbsRequest::paramValue(const QString &key) const
{
    for (const auto &[k, v] : params_)
        if (k == key)
            return v;
    return std::nullopt;
}

void AbsRequest::setPath(const QString &area, const QString &action)
{
    area_ = area;
    action_ = action;
    path_ = area + QLatin1Char('/') + action;
}

void AbsRequest::addParam(const QString &key, const ParamValue &value)
{
    if (key.isEmpty() || !value.text())
        return;
    for (const auto &param : std::as_const(params_))
        if (param.first == key)
            return;
    params_.append({ key, *value.text() });
}

void AbsRequest::addHeader(const QByteArray &name, const QByteArray &value)
{
    for (const auto &header : std::as_const(headers_))
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return;
    headers_.append({ name, value });
}
