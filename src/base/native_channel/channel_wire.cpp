#include "base/native_channel/channel_wire.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace ChannelWire {

namespace {

QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> object(const QByteArray &line)
{
    if (line.size() > kMaxMessageBytes)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

QByteArray encodeRequest(const Request &request)
{
    QJsonObject o;
    o.insert(QStringLiteral("channel"), request.channel);
    if (request.call) {
        o.insert(QStringLiteral("method"), request.call->method);
        if (request.call->arguments.isValid())
            o.insert(QStringLiteral("arguments"), QJsonValue::fromVariant(request.call->arguments));
    }
    return line(o);
}

std::optional<Request> decodeRequest(const QByteArray &text)
{
    const auto o = object(text);
    if (!o || !o->value(QStringLiteral("channel")).isString())
        return std::nullopt;
    Request request;
    request.channel = o->value(QStringLiteral("channel")).toString();
    const QJsonValue method = o->value(QStringLiteral("method"));
    if (method.isUndefined())
        return request;
    if (!method.isString() || method.toString().isEmpty())
        return std::nullopt;
    MethodCall call;
    call.method = method.toString();
    const QJsonValue arguments = o->value(QStringLiteral("arguments"));
    if (!arguments.isUndefined() && !arguments.isNull())
        call.arguments = arguments.toVariant();
    request.call = std::move(call);
    return request;
}

QByteArray encodeResult(const MethodResult &result)
{
    QJsonObject o;
    switch (result.kind) {
    case MethodResult::Kind::Success:
        o.insert(QStringLiteral("result"), QStringLiteral("success"));
        if (result.value.isValid())
            o.insert(QStringLiteral("value"), QJsonValue::fromVariant(result.value));
        break;
    case MethodResult::Kind::NotImplemented:
        o.insert(QStringLiteral("result"), QStringLiteral("notImplemented"));
        o.insert(QStringLiteral("message"), result.errorMessage);
        break;
    case MethodResult::Kind::Error:
        o.insert(QStringLiteral("result"), QStringLiteral("error"));
        o.insert(QStringLiteral("code"), result.errorCode);
        o.insert(QStringLiteral("message"), result.errorMessage);
        break;
    }
    return line(o);
}

std::optional<MethodResult> decodeResult(const QByteArray &text)
{
    const auto o = object(text);
    if (!o)
        return std::nullopt;
    const QString kind = o->value(QStringLiteral("result")).toString();
    if (kind == QLatin1String("success")) {
        const QJsonValue value = o->value(QStringLiteral("value"));
        return MethodResult::success(value.isUndefined() ? QVariant() : value.toVariant());
    }
    if (kind == QLatin1String("notImplemented"))
        return MethodResult::notImplemented();
    if (kind == QLatin1String("error"))
        return MethodResult::error(o->value(QStringLiteral("code")).toString(),
            o->value(QStringLiteral("message")).toString());
    return std::nullopt;
}

} // namespace ChannelWire
