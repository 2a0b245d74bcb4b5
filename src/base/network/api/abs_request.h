#pragma once

#include "base/network/api/api_result.h"
#include "base/network/api/param_value.h"
#include "base/network/api/request_user.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class JsonListTap;
class ParserBase;

// One call of the service's API: the area and action of its path, the form parameters, the
// parser of the answer's data, and how failures are told to the user. Built with the setters of
// `CommonRequest<T>`, posted once with its `post`.
//
// Posting adds the common parameter "fr" (the signed-in user's id), the device and application
// headers, the login token and the signed request identity, sends the form as a POST to the path
// under the current API host, reads the envelope {"ec", "em", "data"}, shows the standard toasts,
// signs the user out when the server demands it, and completes with an `ApiResult`. It never
// throws. Redirects are never followed: a 3xx answer is a failed call (told as a wrong status).
//
// The user and token are those of the sign-in the request is sent for (`RequestUser`: its own,
// a `SentFor` scope's when it was posted, else the sign-in of the moment it is posted); a request
// whose sign-in is no longer the current one is not sent and fails (ec -1, nothing shown).
class AbsRequest
{
public:
    // Called for answers with a code other than 200 with the code and the message (a null
    // QString for none). True means "handled": the standard toasts are skipped.
    using ErrorCallback = std::function<std::optional<bool>(int code, const QString &em)>;
    using Params = QList<QPair<QString, QString>>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // "<area>/<action>", empty until `path` was set.
    const QString &requestPath() const { return path_; }
    const QString &area() const { return area_; }
    const QString &action() const { return action_; }
    // The form parameters in the order first added.
    const Params &params() const { return params_; }
    // The value of parameter `key`, none when it was not added.
    std::optional<QString> paramValue(const QString &key) const;
    const Headers &extraHeaders() const { return headers_; }
    const std::shared_ptr<const ParserBase> &requestParser() const { return parser_; }
    const ErrorCallback &errorCallback() const { return onError_; }
    bool isSilent() const { return silent_; }
    bool isBackground() const { return background_; }
    // Posted by a background refresh (BackgroundRefresh): its network failures are told once
    // until the service answers again (NetworkFailureNotice), and its toasts wait for open
    // dialogs to close.
    bool isBackgroundRefresh() const { return backgroundRefresh_; }
    // The sign-in the request is sent for; none: the one of the moment it is posted.
    const std::optional<RequestUser> &sentForUser() const { return sentFor_; }

protected:
    // Reads the value meant for the request's parser (the data object, or the value under the
    // parser's key; none for no data) into the typed result. Called for a successful answer of a
    // request whose parser reads data, before the answer's message is shown; what it throws
    // makes the call fail as data of the wrong form.
    using DataReader = std::function<void(const std::optional<Json> &value)>;

    // Sends `request`: `timeOutInSec` above 0 replaces the shared client's 25-second time-out for
    // this call only. Completes with the code, message and raw data of the answer. With `tap`
    // (the parser's, kept by the caller until the call completes), the elements of the tap's
    // list go to it while the answer is parsed.
    static QCoro::Task<ApiResult<void>> send(AbsRequest request, std::optional<int> timeOutInSec,
        DataReader read, JsonListTap *tap = nullptr);

    void setPath(const QString &area, const QString &action);
    // Skips an empty key or a value without text; a key already present keeps its first value.
    void addParam(const QString &key, const ParamValue &value);
    // The first value of a header wins.
    void addHeader(const QByteArray &name, const QByteArray &value);

    QString path_;
    QString area_;
    QString action_;
    Params params_;
    Headers headers_;
    std::shared_ptr<const ParserBase> parser_;
    ErrorCallback onError_;
    bool silent_ = false;
    bool background_ = false;
    bool backgroundRefresh_ = false;
    std::optional<RequestUser> sentFor_;

    friend class RequestSender;
};
