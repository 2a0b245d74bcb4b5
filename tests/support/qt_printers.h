/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they stay in the Qt types' own
 * namespace and must be included before the expectations that print them.
 */
#pragma once

// GoogleTest printers for Qt values, so that failed expectations show readable text.

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDate &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : "(invalid date)");
}

// ISODate leaves out milliseconds, so times differing only there print alike.
inline void PrintTo(const QDateTime &time, std::ostream *os)
{
    *os << (time.isValid() ? time.toString(Qt::ISODate).toStdString() : "(invalid time)");
}

inline void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << 'x' << size.height();
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    // The separator precedes all but the first item: a and b print as ["a", "b"].
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << ']';
}
