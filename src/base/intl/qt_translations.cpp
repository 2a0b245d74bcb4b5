/*
 * Switches Qt's own Chinese texts on and off with the display language. follow() compares the
 * wanted state with installed_ and acts only on a difference; loadOnce() supplies the translator,
 * trying the file at most once per instance.
 */
#include "base/intl/qt_translations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const QString kQtBaseChinese = QStringLiteral("qtbase_zh_CN");

} // namespace

QtTranslations::QtTranslations(QString folder)
    : folder_(std::move(folder))
{ }

QtTranslations::~QtTranslations()
{
    // The application object may already be gone here, and removeTranslator() needs one.
    if (installed_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
}

QString QtTranslations::defaultFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QtTranslations &QtTranslations::app()
{
    // Lives for the whole run: Qt keeps a pointer to the installed translator.
    static QtTranslations *const instance = new QtTranslations;
    return *instance;
}

void QtTranslations::follow(const QLocale &locale)
{
    if (!QCoreApplication::instance())
        return;
    const bool wanted = locale.language() == QLocale::Chinese;
    // A change from zh_CN to zh_TW ends here: both use the same file.
    if (wanted == installed_)
        return;
    if (!wanted) {
        QCoreApplication::removeTranslator(translator_.get());
        installed_ = false;
        return;
    }
    if (loadOnce())
        installed_ = QCoreApplication::installTranslator(translator_.get());
}

bool QtTranslations::loadOnce()
{
    if (tried_)
        return translator_ != nullptr;
    // Set before loading, so a failed attempt is neither repeated nor logged again.
    tried_ = true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(kQtBaseChinese, folder_)) {
        qWarning().noquote() << "Qt's Chinese texts not found in" << folder_
                             << "(qt6-translations-l10n); its dialogs and menus stay in English";
        return false;
    }
    // Kept only after success: later calls take non-null as loaded.
    translator_ = std::move(translator);
    return true;
}
