#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates written in the patterns of the display language. The display language sets the default
// QLocale when it loads, so the defaults below follow it; the patterns are locale skeletons, so
// the language decides order and separators ("3/2024" in English, "2024年3月" in Chinese).
class DateTimeExtension
{
public:
    // Skeleton "y": 2024
    static QString formattedYear(const QDate &date, const QLocale &locale = QLocale());
    // Skeleton "yM": 3/2024
    static QString formattedMonth(const QDate &date, const QLocale &locale = QLocale());
    // Skeleton "MMM": Mar
    static QString formattedMonthShort(const QDate &date, const QLocale &locale = QLocale());
    // Skeleton "Md": 3/9
    static QString formattedMonthDate(const QDate &date, const QLocale &locale = QLocale());
    // Skeleton "yMd": 3/9/2024
    static QString formattedDate(const QDate &date, const QLocale &locale = QLocale());

    // `date` in the best pattern of `locale` for a date skeleton.
    static QString formatSkeleton(
        const QDate &date, const QString &skeleton, const QLocale &locale);
};
