/*
 * Turns calls and their results into single lines of JSON and back. Encoding builds a JSON object,
 * converts any argument or value with jsonOf and ends in line(); decoding begins in object(),
 * which yields a parsed object or nothing, then picks out members and rebuilds nested values with
 * variantOf. A refused line is reported by an empty optional, not by an exception, so the kind of
 * a member is tested before it is read. No state is kept between calls.
 */
#include "base/native_channel/channel_wire.h"

#include "base/utils/json.h"
#include "base/utils/utf8_text.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <limits>
#include <string>

// The lines are written and read through nlohmann::json, whose texts are the UTF-8 bytes as they
// are: QJsonDocument drops a U+FEFF at the start of a text, which changed a method, a sign-in
// code or a shortcut beginning with one on its way.

namespace ChannelWire {

namespace {

// Arguments are a text or a short list; anything nested deeper than this is no request of ours.
constexpr int kMaxDepth = 32;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The value has to be a string already: get_ref throws for another kind, so callers test the type
// first.
QString text(const Json &value)
{
    return utf8Text(value.get_ref<const std::string &>());
}

// Recurses through lists and maps. A type without a case of its own travels as text where it can
// be converted and comes back as a QString, so the two directions are not exact inverses for such
// values.
Json jsonOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return utf8(value.toString());
    case QMetaType::QStringList: {
        // Started as an explicit array so that an empty list is written as [] and not as null,
        // which a default Json would give.
        Json list = Json::array();
        for (const QString &item : value.toStringList())
            list.push_back(utf8(item));
        return list;
    }
    case QMetaType::QVariantList: {
        Json list = Json::array();
        for (const QVariant &item : value.toList())
            list.push_back(jsonOf(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[utf8(it.key())] = jsonOf(it.value());
        return object;
    }
    default:
        return value.canConvert<QString>() ? Json(utf8(value.toString())) : Json(nullptr);
    }
}

// None when `value` nests deeper than the limit.
std::optional<QVariant> variantOf(const Json &value, int depth = 0)
{
    // The outermost value has depth 0. A number inside 32 nested lists has depth 32 and is
    // accepted; inside 33 lists it has depth 33 and the whole value is refused.
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (value.type()) {
    case Json::value_t::null:
        // A valid QVariant that holds null. It keeps an explicit null, such as "value": null in a
        // reply, apart from the invalid QVariant that stands for a missing member.
        return QVariant::fromValue(nullptr);
    case Json::value_t::boolean:
        return QVariant(value.get<bool>());
    case Json::value_t::number_integer:
        return QVariant(qlonglong(value.get<std::int64_t>()));
    case Json::value_t::number_unsigned: {
        // The parser stores integers without a minus sign as unsigned. Those that fit are brought
        // to qlonglong, so 5 and -5 arrive as the same type and only values above
        // 9223372036854775807 stay qulonglong.
        const std::uint64_t n = value.get<std::uint64_t>();
        if (n <= std::uint64_t(std::numeric_limits<qlonglong>::max()))
            return QVariant(qlonglong(n));
        return QVariant(qulonglong(n));
    }
    case Json::value_t::number_float:
        return QVariant(value.get<double>());
    case Json::value_t::string:
        return QVariant(text(value));
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(value.size()));
        for (const Json &item : value) {
            std::optional<QVariant> v = variantOf(item, depth + 1);
            if (!v)
                return std::nullopt;
            list.append(std::move(*v));
        }
        return QVariant(list);
    }
    case Json::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it) {
            std::optional<QVariant> v = variantOf(it.value(), depth + 1);
            if (!v)
                return std::nullopt;
            map.insert(utf8Text(it.key()), std::move(*v));
        }
        return QVariant(map);
    }
    default:
        return QVariant();
    }
}

// dump() with indent -1 puts no line breaks between members and escapes those inside texts, so the
// newline appended here is the only raw one. Readers depend on that: they cut at the first
// newline.
QByteArray line(const Json &object)
{
    // Texts come from QStrings, so they are UTF-8; should one not be, it is written with U+FFFD
    // rather than failing the whole line.
    const std::string out = object.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(out.data(), qsizetype(out.size())) + '\n';
}

std::optional<Json> object(const QByteArray &line)
{
    if (line.size() > kMaxMessageBytes)
        return std::nullopt;
    const QByteArray trimmed = line.trimmed();
    Json doc = Json::parse(trimmed.constBegin(), trimmed.constEnd(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    return doc;
}

// The pointer refers into `object` and holds only while that lives unchanged. Null means the key
// is absent; a JSON null under the key still gives a pointer.
const Json *member(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The text under `key`; an empty text when it is missing or no text.
QString textOf(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    return value && value->is_string() ? text(*value) : QString();
}

} // namespace

QByteArray encodeRequest(const Request &request)
{
    Json o = Json::object();
    o["channel"] = utf8(request.channel);
    if (request.call) {
        o["method"] = utf8(request.call->method);
        if (request.call->arguments.isValid())
            o["arguments"] = jsonOf(request.call->arguments);
    }
    return line(o);
}

std::optional<Request> decodeRequest(const QByteArray &line)
{
    const std::optional<Json> o = object(line);
    if (!o)
        return std::nullopt;
    const Json *channel = member(*o, "channel");
    if (!channel || !channel->is_string())
        return std::nullopt;
    Request request;
    request.channel = text(*channel);
    const Json *method = member(*o, "method");
    if (!method)
        return request;
    // A "method" that is present but empty or not a text is refused; treating it as absent would
    // turn a malformed call into a plain request to show the window.
    if (!method->is_string() || method->get_ref<const std::string &>().empty())
        return std::nullopt;
    MethodCall call;
    call.method = text(*method);
    const Json *arguments = member(*o, "arguments");
    // An explicit null counts as no arguments, so `arguments` stays invalid in both cases.
    if (arguments && !arguments->is_null()) {
        std::optional<QVariant> value = variantOf(*arguments);
        if (!value)
            return std::nullopt;
        call.arguments = std::move(*value);
    }
    request.call = std::move(call);
    return request;
}

QByteArray encodeResult(const MethodResult &result)
{
    Json o = Json::object();
    switch (result.kind) {
    case MethodResult::Kind::Success:
        o["result"] = "success";
        if (result.value.isValid())
            o["value"] = jsonOf(result.value);
        break;
    case MethodResult::Kind::NotImplemented:
        o["result"] = "notImplemented";
        o["message"] = utf8(result.errorMessage);
        break;
    case MethodResult::Kind::Error:
        o["result"] = "error";
        o["code"] = utf8(result.errorCode);
        o["message"] = utf8(result.errorMessage);
        break;
    }
    return line(o);
}

std::optional<MethodResult> decodeResult(const QByteArray &line)
{
    const std::optional<Json> o = object(line);
    if (!o)
        return std::nullopt;
    const QString kind = textOf(*o, "result");
    if (kind == QLatin1String("success")) {
        const Json *value = member(*o, "value");
        if (!value)
            return MethodResult::success();
        std::optional<QVariant> v = variantOf(*value);
        if (!v)
            return std::nullopt;
        return MethodResult::success(std::move(*v));
    }
    if (kind == QLatin1String("notImplemented"))
        return MethodResult::notImplemented();
    // A missing code or message becomes an empty text; the error itself is still delivered.
    if (kind == QLatin1String("error"))
        return MethodResult::error(textOf(*o, "code"), textOf(*o, "message"));
    return std::nullopt;
}

} // namespace ChannelWire
