#pragma once

#include "base/intl/display_language.h"
#include "base/utils/state_holder.h"

#include <QLocale>

// For its lifetime, the run's display language is `locale`: our texts and Qt's own (the command
// line parser's, the dialogs') follow it; the language before comes back after. A test that reads
// a text does not depend on the language an earlier test of its process left, nor on the system's.
class DisplayLanguageScope
{
public:
    explicit DisplayLanguageScope(const QLocale &locale)
        : saved_(languageProvider().get())
    {
        languageProvider().set(locale);
    }
    ~DisplayLanguageScope() { languageProvider().set(saved_); }
    DisplayLanguageScope(const DisplayLanguageScope &) = delete;
    DisplayLanguageScope &operator=(const DisplayLanguageScope &) = delete;

private:
    QLocale saved_;
};
