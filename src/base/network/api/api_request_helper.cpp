/*
 * Unwraps the error that an answer of code 8888 carries as JSON in its message, and routes it by
 * its inner code. A built callback owns its list of pairs and decodes the message again on each
 * such answer. It gives true once a pair matches, even one without a handler, and false in the
 * remaining cases.
 */
#include "base/network/api/api_request_helper.h"

#include "base/utils/json.h"

#include <QDebug>

std::optional<InnerError> decodeInnerError(const QString &em)
{
    if (em.isEmpty())
        return std::nullopt;
    // Malformed text gives a discarded value here rather than an exception, and the object check
    // below turns that away too.
    const Json json = Json::parse(em.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        qWarning() << "=====the message of code 8888 is not a JSON object";
        return std::nullopt;
    }
    InnerError inner;
    if (const auto code = json.find("code"); code != json.end() && !code->is_null()) {
        if (!code->is_number_integer()) {
            qWarning() << "=====the inner code of code 8888 is not an integer";
            return std::nullopt;
        }
        inner.code = code->get<qint64>();
    }
    if (const auto msg = json.find("msg"); msg != json.end() && !msg->is_null()) {
        if (!msg->is_string()) {
            qWarning() << "=====the inner message of code 8888 is not a text";
            return std::nullopt;
        }
        inner.msg = QString::fromStdString(msg->get<std::string>());
    }
    return inner;
}

AbsRequest::ErrorCallback buildOnRequestErrorMultiple(
    QList<QPair<std::optional<qint64>, InnerErrorHandler>> handlers)
{
    return [handlers = std::move(handlers)](int code, const QString &em) -> std::optional<bool> {
        if (code != 8888)
            return false;
        const std::optional<InnerError> inner = decodeInnerError(em);
        if (!inner || inner->msg.isNull())
            return false;
        for (const auto &[expected, handler] : handlers) {
            // Two optionals are compared, so a pair with std::nullopt matches an answer without a
            // code; of two equal pairs only the first runs.
            if (expected == inner->code) {
                if (handler)
                    handler(inner->msg);
                return true;
            }
        }
        return false;
    };
}

AbsRequest::ErrorCallback buildOnRequestErrorWithExtraMsg(
    std::optional<qint64> code, InnerErrorHandler handler)
{
    return buildOnRequestErrorMultiple({ { code, std::move(handler) } });
}
