/*
 * Reads typed values out of a page's argument map and gathers the faults instead of stopping at
 * the first. Each typed read goes through take(), which marks the key as read, and then converts
 * the value or records an error. accept() has to come last: it adds an error for each key left
 * unread and reports everything in one message. An empty optional does not tell an absent key from
 * a mistyped one; that shows only in accept(). The map is held by reference and must outlive the
 * reader.
 */
#include "base/utils/page_args.h"

#include "base/utils/handled_errors.h"

#include <cmath>
#include <limits>

namespace {

// Bool is left out, so longArg() refuses true as mistyped; boolArg() tests for it separately.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString
        || value.metaType().id() == QMetaType::QByteArray;
}

// A whole number from a number without a fraction or a text of one.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    bool ok = false;
    if (isText(value)) {
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    if (!isNumber(value))
        return std::nullopt;
    // The double serves only to refuse fractions, infinities and NaN, since toLongLong() alone
    // would turn 2.5 into a whole number. The result is converted from the original value, because
    // a double cannot hold every 64-bit integer: 9007199254740993 would lose its last digit.
    const double real = value.toDouble(&ok);
    if (!ok || !std::isfinite(real) || std::trunc(real) != real)
        return std::nullopt;
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

PageArgsReader::PageArgsReader(QString page, const PageArgs &args)
    : page_(std::move(page))
    , args_(args)
{ }

bool PageArgsReader::has(const QString &key) const
{
    // Does not mark the key as read: an argument that is only asked about here still counts as
    // unknown in accept().
    return args_.value(key).isValid();
}

QVariant PageArgsReader::take(const QString &key)
{
    // Marked before the value is looked at, so a mistyped argument is not reported a second time
    // as unknown.
    read_.insert(key);
    return args_.value(key);
}

void PageArgsReader::mistyped(const QString &key, const QVariant &value)
{
    errors_ << QStringLiteral("\"%1\" has the wrong type %2")
                   .arg(key, QString::fromLatin1(value.metaType().name()));
}

void PageArgsReader::missing(const QString &key)
{
    // A key present with a null value counts as missing but is still in the map; without this mark
    // accept() would also call it unknown.
    read_.insert(key);
    errors_ << QStringLiteral("\"%1\" is missing").arg(key);
}

void PageArgsReader::invalid(const QString &key, const QString &why)
{
    read_.insert(key);
    errors_ << QStringLiteral("\"%1\" %2").arg(key, why);
}

std::optional<qint64> PageArgsReader::longArg(const QString &key)
{
    const QVariant value = take(key);
    if (!value.isValid())
        return std::nullopt;
    const std::optional<qint64> number = wholeNumber(value);
    if (!number)
        mistyped(key, value);
    return number;
}

std::optional<int> PageArgsReader::intArg(const QString &key)
{
    const std::optional<qint64> number = longArg(key);
    if (!number)
        return std::nullopt;
    // 3000000000 fits the 64-bit read but not an int, and the cast below would change its value.
    if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        invalid(key, QStringLiteral("is out of range"));
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::optional<double> PageArgsReader::doubleArg(const QString &key)
{
    const QVariant value = take(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const double number
        = isNumber(value) || isText(value) ? value.toString().trimmed().toDouble(&ok) : 0;
    if (!ok || !std::isfinite(number)) {
        mistyped(key, value);
        return std::nullopt;
    }
    return number;
}

std::optional<bool> PageArgsReader::boolArg(const QString &key)
{
    const QVariant value = take(key);
    if (!value.isValid())
        return std::nullopt;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // The texts are compared with case, so "True" falls through to mistyped. Among numbers 1.0
    // counts as true, and 2 is mistyped.
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
    } else if (const std::optional<qint64> number = wholeNumber(value);
               number && (*number == 0 || *number == 1)) {
        return *number == 1;
    }
    mistyped(key, value);
    return std::nullopt;
}

std::optional<QString> PageArgsReader::textArg(const QString &key)
{
    const QVariant value = take(key);
    if (!value.isValid())
        return std::nullopt;
    // The text is returned untrimmed, unlike in the number and switch reads.
    if (isText(value) || isNumber(value))
        return value.toString();
    mistyped(key, value);
    return std::nullopt;
}

std::optional<QDateTime> PageArgsReader::dateTimeArg(const QString &key)
{
    const QVariant value = take(key);
    if (!value.isValid())
        return std::nullopt;
    if (value.metaType().id() != QMetaType::QDateTime) {
        mistyped(key, value);
        return std::nullopt;
    }
    return value.toDateTime();
}

bool PageArgsReader::accept()
{
    for (auto it = args_.constBegin(); it != args_.constEnd(); ++it) {
        if (!read_.contains(it.key()))
            errors_ << QStringLiteral("\"%1\" is unknown").arg(it.key());
    }
    if (errors_.isEmpty())
        return true;
    HandledErrors::report(
        QStringLiteral("page %1 not opened: %2").arg(page_, errors_.join(QStringLiteral("; "))));
    errors_.clear();
    return false;
}
