/*
 * Keeps the running display language and its stored code in step: `init` starts from what `stored`
 * reads, while `choose` saves the code first and then switches the provider from that same code.
 */
#include "base/config/app_language.h"

#include "base/intl/display_language.h"
#include "base/kv/kv.h"

#include <QDebug>

void AppLanguage::init()
{
    DisplayLanguage::init(stored());
}

QString AppLanguage::stored()
{
    try {
        return KV::getSysString(QLatin1String(kKey), QString());
    } catch (const KvTypeError &e) {
        qWarning() << "=====stored language is not a text:" << e.what();
        return QString();
    }
}

void AppLanguage::choose(const QLocale &locale)
{
    const QString code = DisplayLanguage::codeOf(locale);
    KV::saveSysString(QLatin1String(kKey), code);
    languageProvider().set(DisplayLanguage::fromCode(code));
}
