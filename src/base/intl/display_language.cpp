#include "base/intl/display_language.h"

#include "base/intl/qt_translations.h"
#include "base/intl/s.h"

namespace {

bool isSupportedLanguage(QLocale::Language language)
{
    return language == QLocale::English || language == QLocale::Chinese;
}

} // namespace

const QList<QLocale> &DisplayLanguage::supportedLocales()
{
    static const QList<QLocale> locales { QLocale(QLocale::English), QLocale(QLocale::Chinese) };
    return locales;
}

bool DisplayLanguage::isSupported(const QLocale &locale)
{
    return isSupportedLanguage(locale.language());
}

QLocale DisplayLanguage::choose(const QString &storedLanguage, const QLocale &systemLocale)
{
    const QString stored = storedLanguage.trimmed().toLower();
    if (!stored.isEmpty()) {
        QLocale::Language language = QLocale::codeToLanguage(stored);
        if (language == QLocale::AnyLanguage)
            language = QLocale(stored).language(); // a full name such as "zh_CN"
        if (isSupportedLanguage(language))
            return QLocale(language);
    }
    if (isSupported(systemLocale))
        return systemLocale;
    return QLocale(QLocale::Chinese);
}

QLocale DisplayLanguage::fromCode(const QString &code)
{
    return QLocale(QLocale::codeToLanguage(code));
}

QString DisplayLanguage::codeOf(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

void DisplayLanguage::init(const QString &storedLanguage)
{
    languageProvider().set(choose(storedLanguage, QLocale::system()));
}

StateHolder<QLocale> &languageProvider()
{
    // Lives for the whole run. The texts (ours and Qt's own) follow the holder through the first
    // connection made to it, so they are loaded before any view that watches the holder hears of
    // a change.
    static StateHolder<QLocale> *const holder = [] {
        auto *created = new StateHolder<QLocale>(DisplayLanguage::choose({}, QLocale::system()));
        const auto load = [created] {
            S::load(created->get());
            QtTranslations::app().follow(created->get());
        };
        QObject::connect(created, &StateHolderBase::changed, created, load);
        load();
        return created;
    }();
    return *holder;
}
