#pragma once

#include "base/network/api/abs_request.h"
#include "base/network/parser/abs_parser.h"

#include <utility>

// The request that the API classes build, one per call; every setter returns the request so
// that calls chain:
//
//   co_return co_await CommonRequest()
//       .path("book", "list")
//       .userId(userId)
//       .parser<BookListParser>()
//       .post();
class CommonRequest : public AbsRequest
{
public:
    CommonRequest() = default;
    CommonRequest(const QString &area, const QString &action) { setPath(area, action); }

    // Area and action: the path "<area>/<action>", also sent as the headers "Ctrl" and "Act".
    CommonRequest &path(const QString &area, const QString &action)
    {
        setPath(area, action);
        return *this;
    }
    // Adds a form parameter: skipped for an empty key or no value; the first value of a key
    // wins.
    CommonRequest &param(const QString &key, const ParamValue &value)
    {
        addParam(key, value);
        return *this;
    }
    CommonRequest &userId(const ParamValue &value) { return param(QStringLiteral("uid"), value); }
    CommonRequest &dataId(const ParamValue &value) { return param(QStringLiteral("did"), value); }
    CommonRequest &bookId(const ParamValue &value)
    {
        return param(QStringLiteral("bookid"), value);
    }
    CommonRequest &type(const ParamValue &value) { return param(QStringLiteral("t"), value); }
    // "v": as a rule a JSON text built by the caller.
    CommonRequest &value(const ParamValue &value) { return param(QStringLiteral("v"), value); }
    CommonRequest &pageIndex(const ParamValue &value)
    {
        return param(QStringLiteral("page"), value);
    }
    // The header "timezoneoffset" with `offsetInSec` (replacing the current offset that every
    // request sends); the first value wins.
    CommonRequest &header(int offsetInSec)
    {
        addHeader("timezoneoffset", QByteArray::number(offsetInSec));
        return *this;
    }

    // The parser of the answer's data.
    CommonRequest &parser(std::shared_ptr<const ParserBase> parser)
    {
        parser_ = std::move(parser);
        return *this;
    }
    template<class P, class... Args> CommonRequest &parser(Args &&...args)
    {
        parser_ = std::make_shared<const P>(std::forward<Args>(args)...);
        return *this;
    }
    // No toasts of the server's messages (transport failures are still told).
    CommonRequest &silent(bool on = true)
    {
        silent_ = on;
        return *this;
    }
    // No toasts at all: for work the user did not start (error and usage logs). Only a forced
    // sign-out is still told.
    CommonRequest &background(bool on = true)
    {
        background_ = on;
        return *this;
    }
    CommonRequest &onError(ErrorCallback callback)
    {
        onError_ = std::move(callback);
        return *this;
    }
};
