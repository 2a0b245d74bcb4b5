#pragma once

// Environment variables set for a test's scope, put back as they were (or unset) at its end.
// Qt and the application read them at each use (the home and cache folders, proxies).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtGlobal>

#include <optional>

class ScopedEnvironment
{
public:
    ScopedEnvironment(const QList<QByteArray> &names, const QByteArray &value)
    {
        for (const QByteArray &name : names) {
            saved_.append({ name,
                qEnvironmentVariableIsSet(name.constData())
                    ? std::optional<QByteArray>(qgetenv(name.constData()))
                    : std::nullopt });
            qputenv(name.constData(), value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : saved_) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved_;
};
