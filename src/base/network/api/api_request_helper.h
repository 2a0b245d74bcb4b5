#pragma once

#include "base/network/api/abs_request.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// The inner error that the server wraps in the message of code 8888: {"code": <integer>,
// "msg": <text>}.
struct InnerError
{
    std::optional<qint64> code;
    // A null QString when "msg" is missing or null.
    QString msg;
};

// Reads the message of a code-8888 answer; none (logged) when it is not such an object.
std::optional<InnerError> decodeInnerError(const QString &em);

using InnerErrorHandler = std::function<void(const QString &msg)>;

// An error callback for answers of code 8888: the first pair whose code equals the inner code,
// while the inner message is present, is "handled": its handler (when it has one) gets the inner
// message and the standard toasts are skipped. Other codes, undecodable messages and inner codes
// without a pair are not handled.
AbsRequest::ErrorCallback buildOnRequestErrorMultiple(
    QList<QPair<std::optional<qint64>, InnerErrorHandler>> handlers);

// The same with one pair (inner codes such as 40006 for an account bound elsewhere, 8001 while
// an import is still running).
AbsRequest::ErrorCallback buildOnRequestErrorWithExtraMsg(
    std::optional<qint64> code, InnerErrorHandler handler);
