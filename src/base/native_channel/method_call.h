#pragma once

#include <QString>
#include <QVariant>

// One call of the native call-back channel: a method name and its argument (a text, a list of
// texts ... as the caller sends it).
struct MethodCall
{
    QString method;
    QVariant arguments;
};

// The answer to a call: success (with an optional value), an error with a code and a message, or
// "not implemented" for a method the application does not know.
struct MethodResult
{
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::Success;
    QVariant value;
    QString errorCode;
    QString errorMessage;

    static MethodResult success(QVariant value = {})
    {
        return { Kind::Success, std::move(value), {}, {} };
    }
    static MethodResult error(QString code, QString message)
    {
        return { Kind::Error, {}, std::move(code), std::move(message) };
    }
    static MethodResult notImplemented()
    {
        return { Kind::NotImplemented, {}, QStringLiteral("notImplemented"),
            QStringLiteral("Not implemented") };
    }

    bool isSuccess() const { return kind == Kind::Success; }
    bool isNotImplemented() const { return kind == Kind::NotImplemented; }
};
