#pragma once

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

// Qt's own texts in the display language: the buttons and labels of its standard dialogs (the
// file dialog), the entries of a text field's context menu, the platform theme's button names.
// Qt keeps them apart from the program, one file per module and language in the folder
// QLibraryInfo::path(QLibraryInfo::TranslationsPath) (on Debian from qt6-translations-l10n).
//
// Every Chinese locale reads qtbase_zh_CN, the Simplified Chinese that the application's own
// texts are written in; English needs no file. The file is read the first time Chinese is
// chosen and kept for the run: a later switch only installs or removes it, and Qt re-texts its
// widgets at once. A missing or unreadable file logs one line and leaves Qt's texts in English.
class QtTranslations
{
public:
    explicit QtTranslations(QString folder = defaultFolder());
    ~QtTranslations(); // removes its texts when installed
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Installs Qt's texts for `locale`'s language, or removes them for English. Before the
    // application object exists nothing is installed (Qt has nowhere to put them).
    void follow(const QLocale &locale);
    bool isInstalled() const { return installed_; }

    static QString defaultFolder();
    // The run's instance, which follows languageProvider().
    static QtTranslations &app();

private:
    bool loadOnce();

    QString folder_;
    std::unique_ptr<QTranslator> translator_; // once read
    bool tried_ = false;
    bool installed_ = false;
};
