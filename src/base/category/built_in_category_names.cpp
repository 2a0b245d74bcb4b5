/*
 * Compares the language code recorded for the stored built-in names with the display language, and
 * has the rows renamed when they differ. noteStored() writes the record, follow() reads it and
 * updates it after a rename, and install() ties follow() to later changes of language.
 */
#include "base/category/built_in_category_names.h"

#include "base/database/category_dao.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/handled_errors.h"

#include <QCoreApplication>
#include <QDebug>

#include <exception>

namespace {

QString displayCode()
{
    return DisplayLanguage::codeOf(S::locale());
}

QString storedCode()
{
    try {
        return KV::getSysString(QLatin1String(BuiltInCategoryNames::kKeyLanguage))
            .value_or(QString());
    } catch (const std::exception &e) {
        // An unreadable setting counts as absent, so follow() leaves the names alone instead of
        // failing.
        qWarning() << "=====built-in category language unreadable:" << e.what();
        return QString();
    }
}

} // namespace

void BuiltInCategoryNames::noteStored()
{
    KV::saveSysString(QLatin1String(kKeyLanguage), displayCode());
}

bool BuiltInCategoryNames::follow(Database *db)
{
    const QString stored = storedCode();
    const QString wanted = displayCode();
    if (stored.isEmpty() || stored == wanted)
        return false;
    try {
        const int renamed = CategoryDao(db).renameBuiltIns();
        qDebug() << "built-in categories renamed to" << wanted << ":" << renamed;
    } catch (const std::exception &e) {
        qWarning() << "=====built-in categories not renamed:" << e.what();
        HandledErrors::report(
            QStringLiteral("BuiltInCategoryNames: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    // Recorded only after the rename succeeded; written earlier, the codes would match next time
    // and the retry would be skipped.
    KV::saveSysString(QLatin1String(kKeyLanguage), wanted);
    return true;
}

void BuiltInCategoryNames::install()
{
    follow();
    static QMetaObject::Connection following;
    // Keeps a second install() from connecting follow() twice.
    if (!following) {
        following = QObject::connect(&languageProvider(), &StateHolderBase::changed,
            QCoreApplication::instance(), [] { follow(); });
    }
}
