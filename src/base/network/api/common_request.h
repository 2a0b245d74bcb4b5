#pragma once

#include "base/network/api/abs_request.h"
#include "base/network/parser/abs_parser.h"

#include <memory>
#include <type_traits>
#include <utility>

// The request that the API classes build, one per call; every setter returns the request so
// that calls chain. `T` is what the request's parser makes: a request starts as
// `CommonRequest<>` (no data, `post` gives `ApiResult<void>`), and `parser<P>()` turns it into a
// `CommonRequest<R>` for the `AbsParser<R>` that `P` is, whose `post` gives `ApiResult<R>`:
//
//   QCoro::Task<ApiResult<QList<Book>>> BookAPI::list(const QString &userId, int kind)
//   {
//       return CommonRequest(u"book"_s, u"list"_s)
//           .userId(apiparams::uid(userId))
//           .type(kind)
//           .parser<BookListParser>()
//           .post();
//   }
template<class T = void> class CommonRequest : public AbsRequest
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

    // The same request with the parser of the answer's data, `P` built from `args`: an
    // `AbsParser<R>` makes it a `CommonRequest<R>`; `EmptyParser` (whose `Result` is void)
    // leaves it without data. A request has one parser.
    template<class P, class... Args> CommonRequest<typename P::Result> parser(Args &&...args) const
    {
        using R = typename P::Result;
        static_assert(std::is_void_v<T>, "a request has one parser");
        static_assert(std::is_void_v<R> ? std::is_base_of_v<ParserBase, P>
                                        : std::is_base_of_v<AbsParser<R>, P>,
            "a parser is an AbsParser<R> whose Result is R, or EmptyParser");
        CommonRequest<R> typed(static_cast<const AbsRequest &>(*this));
        typed.parser_ = std::make_shared<const P>(std::forward<Args>(args)...);
        return typed;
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
    // Sent for `user` (taken when the user asked): with his id as "fr" and his token, and not
    // sent at all when he is no longer signed in with that token (base/network/api/request_user.h).
    CommonRequest &sentFor(RequestUser user)
    {
        sentFor_ = std::move(user);
        return *this;
    }
    CommonRequest &onError(ErrorCallback callback)
    {
        onError_ = std::move(callback);
        return *this;
    }

    // Sends the request. `timeOutInSec` above 0 replaces the shared client's 25-second time-out
    // for this call only. The request is copied into the call, so a temporary can be posted.
    QCoro::Task<ApiResult<T>> post(std::optional<int> timeOutInSec = std::nullopt) const
    {
        if constexpr (std::is_void_v<T>) {
            return send(*this, timeOutInSec, {});
        } else {
            // `parser<P>()` is the only way to a CommonRequest<T> and sets an AbsParser<T>.
            return postParsed(
                *this, std::static_pointer_cast<const AbsParser<T>>(parser_), timeOutInSec);
        }
    }

private:
    template<class> friend class CommonRequest;

    explicit CommonRequest(const AbsRequest &request)
        : AbsRequest(request)
    { }

    static QCoro::Task<ApiResult<T>> postParsed(AbsRequest request,
        std::shared_ptr<const AbsParser<T>> parser,
        std::optional<int> timeOutInSec) requires(!std::is_void_v<T>)
    {
        std::optional<T> data;
        // A parser with a key reads the value under it as a tree.
        const std::unique_ptr<JsonListTap> tap = parser->key.isEmpty() ? parser->newTap() : nullptr;
        ApiResult<void> answer = co_await send(
            std::move(request), timeOutInSec,
            [&data, &parser, &tap](const std::optional<Json> &value) {
                data = parser->parseFromJson(value, tap.get());
            },
            tap.get());
        ApiResult<T> result;
        static_cast<ApiResult<void> &>(result) = std::move(answer);
        if (result.isSuccess())
            result.data = std::move(data);
        co_return result;
    }
};
