#pragma once

#include "base/intl/s.h"

#include <QLocale>

// For its lifetime, the texts of `S` in the language of `locale`; the language loaded before
// comes back after.
class TextsLanguageScope
{
public:
    explicit TextsLanguageScope(const QLocale &locale)
        : saved_(S::locale())
    {
        S::load(locale);
    }
    ~TextsLanguageScope() { S::load(saved_); }
    TextsLanguageScope(const TextsLanguageScope &) = delete;
    TextsLanguageScope &operator=(const TextsLanguageScope &) = delete;

    static QLocale english() { return QLocale(QLocale::English); }
    static QLocale chinese() { return QLocale(QLocale::Chinese, QLocale::China); }

private:
    QLocale saved_;
};
