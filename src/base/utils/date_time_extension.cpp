#include "base/utils/date_time_extension.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(
        reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// One pattern generator per locale, made on first use: building one reads the locale's data
// and is far dearer than asking it for a pattern. Null when the locale has none.
icu::DateTimePatternGenerator *generatorFor(const QString &localeName, const icu::Locale &locale)
{
    static QHash<QString, std::shared_ptr<icu::DateTimePatternGenerator>> cache;
    const auto found = cache.constFind(localeName);
    if (found != cache.constEnd())
        return found->get();
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        generator.reset();
    cache.insert(localeName, generator);
    return generator.get();
}

// One formatter per locale and skeleton, made on first use (making a formatter is far dearer
// than formatting).
icu::SimpleDateFormat *formatterFor(const QString &skeleton, const QLocale &locale)
{
    static QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> cache;
    const QString localeName = locale.name();
    const QString key = localeName + u'|' + skeleton;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found->get();

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(localeName.toLatin1().constData());
    icu::DateTimePatternGenerator *generator = generatorFor(localeName, icuLocale);
    std::shared_ptr<icu::SimpleDateFormat> format;
    if (generator) {
        const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
        if (U_SUCCESS(status)) {
            format = std::make_shared<icu::SimpleDateFormat>(pattern, icuLocale, status);
            if (U_FAILURE(status))
                format.reset();
            else
                format->setTimeZone(*icu::TimeZone::getGMT());
        }
    }
    cache.insert(key, format);
    return format.get();
}

} // namespace

QString DateTimeExtension::formatSkeleton(
    const QDate &date, const QString &skeleton, const QLocale &locale)
{
    // The formatters are shared by every thread (the statistics are labelled on a reader's
    // thread) and an ICU formatter is not safe to use from two threads at once.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    icu::SimpleDateFormat *format = formatterFor(skeleton, locale);
    if (!format || !date.isValid())
        return locale.toString(date, QLocale::ShortFormat);
    // Noon UTC of the date, formatted in UTC: only the calendar fields matter.
    const QDateTime noon(date, QTime(12, 0), QTimeZone::utc());
    icu::UnicodeString out;
    format->format(static_cast<UDate>(noon.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString DateTimeExtension::formattedYear(const QDate &date, const QLocale &locale)
{
    return formatSkeleton(date, QStringLiteral("y"), locale);
}

QString DateTimeExtension::formattedMonth(const QDate &date, const QLocale &locale)
{
    return formatSkeleton(date, QStringLiteral("yM"), locale);
}

QString DateTimeExtension::formattedMonthShort(const QDate &date, const QLocale &locale)
{
    return formatSkeleton(date, QStringLiteral("MMM"), locale);
}

QString DateTimeExtension::formattedMonthDate(const QDate &date, const QLocale &locale)
{
    return formatSkeleton(date, QStringLiteral("Md"), locale);
}

QString DateTimeExtension::formattedDate(const QDate &date, const QLocale &locale)
{
    return formatSkeleton(date, QStringLiteral("yMd"), locale);
}
