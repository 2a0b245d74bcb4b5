#pragma once

#include "base/utils/state_holder.h"

#include <QList>
#include <QLocale>
#include <QString>

// The choice of the display language. Two languages exist: English ("en") and Chinese ("zh").
// The display language is the one stored in the system-scope setting "app_language" when that
// is set, else the system's language when it is English or Chinese, else Chinese.
class DisplayLanguage
{
public:
    // The supported locales, language codes only: English first, then Chinese.
    static const QList<QLocale> &supportedLocales();

    // Whether a locale's language is one of the supported ones; script and territory play no
    // part (zh_Hant_TW and en_GB are supported).
    static bool isSupported(const QLocale &locale);

    // The display locale at start, from the stored "app_language" value (empty when none) and
    // the system's locale:
    // - a stored "en" or "zh" gives that language (a locale of the language alone);
    // - otherwise a supported system locale is used unchanged, script and territory included;
    // - otherwise Chinese.
    // A stored value that names neither language (only a damaged or hand-edited settings file
    // holds one) counts as not set.
    static QLocale choose(const QString &storedLanguage, const QLocale &systemLocale);

    // The locale of a language code as the language option offers it ("zh", "en").
    static QLocale fromCode(const QString &code);

    // The language code stored for a locale under "app_language": "en" or "zh".
    static QString codeOf(const QLocale &locale);

    // Sets the display language at start-up, once the settings store has been read: the state
    // of languageProvider() becomes choose(storedLanguage, QLocale::system()).
    static void init(const QString &storedLanguage);
};

// The process-wide holder of the display locale. Views watch it to re-text themselves; the
// language option sets it (and stores the code under "app_language"). Every change loads the
// texts of the new language into S (and Qt's own texts, see QtTranslations) before any watcher
// hears of it, so S::current() already answers in the new language when the views refresh; no
// restart is needed. On its first use its state is DisplayLanguage::choose("", QLocale::system())
// until DisplayLanguage::init runs.
StateHolder<QLocale> &languageProvider();
