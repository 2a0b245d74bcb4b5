#pragma once

#include "base/utils/functions.h"

#include <QString>

#include <concepts>
#include <cstddef>
#include <optional>

// A form parameter's value in its text form, or none (a parameter without value is not sent).
// Built implicitly: texts as they are (a null QString is none, "" an empty value), integers in
// decimal, doubles as the application writes them ("12.0", `doubleToString`), booleans as "true"
// or "false", an empty optional or nullptr as none.
class ParamValue
{
public:
    ParamValue(std::nullptr_t) { }
    ParamValue(std::nullopt_t) { }
    ParamValue(const char *text)
    {
        if (text)
            text_ = QString::fromUtf8(text);
    }
    ParamValue(const QString &text)
    {
        if (!text.isNull())
            text_ = text;
    }
    ParamValue(bool value)
        : text_(value ? QStringLiteral("true") : QStringLiteral("false"))
    { }
    template<std::integral T>
    requires(!std::same_as<T, bool>) ParamValue(T value)
        : text_(QString::number(value))
    { }
    ParamValue(double value)
        : text_(doubleToString(value))
    { }
    template<class T> ParamValue(const std::optional<T> &value)
    {
        if (value)
            text_ = ParamValue(*value).text_;
    }

    const std::optional<QString> &text() const { return text_; }

private:
    std::optional<QString> text_;
};
