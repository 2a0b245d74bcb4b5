#pragma once

#include "base/utils/state_holder.h"
#include "base/yearcard/year_card_config.h"
#include "base/yearcard/year_card_theme.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Database;
class QImage;
class UserSession;

// The share card page without its widgets: the year's figures, the data mode and theme the
// user switches, the busy flag of a save or share, and where the image goes.
//
// `load` computes the statistics of the year for the chosen books (the current book when none
// is named) from the database, builds the card's figures and raises the largest expense by the
// largest installment plan of the year in those books (`InstallmentDao::listByYear`).
class ShareCardPresenter : public QObject
{
public:
    // `db` null: the application's database.
    ShareCardPresenter(Database *db, UserSession &session, int year, QList<qint64> bookIds,
        QObject *parent = nullptr);

    // The figures; none until `load` has run or when it failed.
    StateHolder<std::optional<YearCardConfig>> config;
    StateHolder<int> themeIndex { 0 };
    // Set from the moment a path is known until a save or share has finished.
    StateHolder<bool> busy { false };

    void load();
    // Data mode 1 <-> 2 (the two totals shown or hidden).
    void toggleData();
    // The next of the five themes.
    void toggleStyle();
    const YearCardTheme &theme() const { return YearCardTheme::getTheme(themeIndex.get()); }

    // Sets busy unless it already is; false when a save or share is under way (the press is
    // ignored).
    bool begin();
    // Reports "ShareYearCard" with "type" ("save" or "share") and the theme's name, and clears
    // busy.
    void finish(const QString &type);

    // "Nelvox-ShareCard-" + the current year (of `today`, not the card's) + ".png".
    static QString getSavedFileName(const QDate &today);
    // The share file in the folder `tempDir`: the folder joined with the saved file name, or
    // none when there is no folder.
    static std::optional<QString> shareFilePath(const QString &tempDir, const QDate &today);
    // Writes `image` to `path` as PNG data, creating missing folders; false for a null image or
    // a failed write (the file is written whole or not at all).
    static bool writePng(const QImage &image, const QString &path);

private:
    Database *db_;
    UserSession &session_;
    int year_;
    QList<qint64> bookIds_;
};
