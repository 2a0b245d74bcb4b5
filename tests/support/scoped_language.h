#pragma once

#include "base/intl/s.h"

#include <QLocale>

// For its lifetime, the texts of `S` in the language of `locale`; the language loaded before
// comes back after.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const QLocale &locale)
        : saved_(S::locale())
    {
        S::load(locale);
    }
    ~ScopedLanguage() { S::load(saved_); }
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;

    static QLocale english() { return QLocale(QLocale::English); }
    static QLocale chinese() { return QLocale(QLocale::Chinese, QLocale::China); }

private:
    QLocale saved_;
};
