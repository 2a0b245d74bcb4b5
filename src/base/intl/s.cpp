// The hand-written members of S; the accessors are generated (intl/s_messages.cpp).
#include "base/intl/s.h"

#include "base/intl/display_language.h"
#include "base/intl/message_catalog.h"

#include <QLocale>

namespace {

QLocale &loadedLocale()
{
    static QLocale locale;
    return locale;
}

} // namespace

const S &S::current()
{
    static const S instance;
    if (!MessageCatalog::isSelected())
        languageProvider(); // its creation loads the display language
    return instance;
}

const S &S::load(const QLocale &locale)
{
    // Only the language picks the catalogue: zh_TW and zh_Hans_CN read the Chinese texts,
    // en_GB the English ones, and a language without a catalogue shows the English texts.
    MessageCatalog::select(locale.language() == QLocale::Chinese
            ? MessageCatalog::Language::Chinese
            : MessageCatalog::Language::English);
    loadedLocale() = locale;
    QLocale::setDefault(locale);
    return current();
}

QLocale S::locale()
{
    return loadedLocale();
}

QString S::text(std::string_view key) const
{
    const int index = MessageCatalog::indexOf(key);
    return index < 0 ? QString() : MessageCatalog::text(index);
}

QString S::english(std::string_view key)
{
    const int index = MessageCatalog::indexOf(key);
    return index < 0 ? QString() : MessageCatalog::english(index);
}

bool S::contains(std::string_view key)
{
    return MessageCatalog::indexOf(key) >= 0;
}

int S::keyCount()
{
    return kMessageRowCount;
}
