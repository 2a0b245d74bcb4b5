#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The arguments of a page opened by name, as in-app links and callers pass them. Each page that
// takes arguments has an `Args` struct whose `toArgs()` writes this map and whose `fromArgs()`
// reads it back through a `PageArgsReader`; nothing else builds or reads the map.
using PageArgs = QVariantMap;

// Reads the arguments of one page by key and type. A value of the wrong type, a required key
// that is missing, and a key the page never reads (an unknown argument) each make `accept()`
// false and are reported through `HandledErrors` with the page's name, so a page is never opened
// on arguments it does not understand.
//
// Numbers are taken from numbers and from texts that are whole numbers (links from the server
// carry texts); a switch from a bool, 0 or 1, or "true"/"false"; a text from a text or a number;
// a record only from a value of its own type. A key whose value is null counts as absent.
class PageArgsReader
{
public:
    PageArgsReader(QString page, const PageArgs &args);

    bool has(const QString &key) const;

    // The value under `key` converted to T; none when absent or mistyped (mistyped is an error).
    std::optional<int> intArg(const QString &key);
    std::optional<qint64> longArg(const QString &key);
    std::optional<double> doubleArg(const QString &key);
    std::optional<bool> boolArg(const QString &key);
    std::optional<QString> textArg(const QString &key);
    std::optional<QDateTime> dateTimeArg(const QString &key);
    template<typename T> std::optional<T> recordArg(const QString &key)
    {
        const QVariant value = take(key);
        if (!value.isValid())
            return std::nullopt;
        if (value.metaType() != QMetaType::fromType<T>()) {
            mistyped(key, value);
            return std::nullopt;
        }
        return value.value<T>();
    }

    // Records the error of a required argument that is missing (or of a value out of range).
    void missing(const QString &key);
    void invalid(const QString &key, const QString &why);

    // True when every read succeeded and every key was read; else reports each fault once.
    bool accept();

private:
    QVariant take(const QString &key);
    void mistyped(const QString &key, const QVariant &value);

    QString page_;
    const PageArgs &args_;
    QSet<QString> read_;
    QStringList errors_;
};
