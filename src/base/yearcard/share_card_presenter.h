#pragma once

#include "base/database/background_reader.h"
#include "base/presenter/page_loader.h"
#include "base/records/book.h"
#include "base/utils/state_holder.h"
#include "base/yearcard/year_card_config.h"
#include "base/yearcard/year_card_theme.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Database;
class QImage;
class TimeRangeStatistics;
class UserSession;

// The share card page without its widgets: the year's figures, the data mode and theme the
// user switches, the busy flag of a save or share, and where the image goes.
//
// `load` builds the card's figures from the statistics the statistics page holds for the year
// (its books, members and currency), so the card's totals are the page's; opened without them
// (by name, from a link) it computes the year's statistics for the chosen books (the current
// book when none is named). It then raises the largest expense by the largest installment plan
// of the year in those books (`InstallmentDao::listByYear`). The work (the walk over the year's
// bills, the reads) runs off the window's thread on a `BackgroundReader`; `loadState` is
// Loading meanwhile, and an answer for a user who is no longer the signed-in one is dropped.
class ShareCardPresenter : public QObject
{
public:
    // `db` null: the application's database. `statistics`: the year's statistics as the
    // statistics page computed them for `bookIds`; none: computed here.
    ShareCardPresenter(Database *db, UserSession &session, int year, QList<qint64> bookIds,
        std::shared_ptr<const TimeRangeStatistics> statistics, QObject *parent = nullptr);

    // The figures; none until a load has ended or when it failed.
    StateHolder<std::optional<YearCardConfig>> config;
    StateHolder<LoadState> &loadState() { return loader_.state; }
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

    // What a load computes from, taken on the window's thread.
    struct Request
    {
        int year = 0;
        QList<qint64> bookIds;
        std::shared_ptr<const TimeRangeStatistics> statistics; // null: computed from the bills
        std::optional<User> user; // the signed-in user
        QString userId;
        Book currentBook;
        QString baseCurrency;
    };
    // The figures of `request` read through `db`; runs on the reader's thread.
    static YearCardConfig compute(Database &db, const Request &request);

private:
    UserSession &session_;
    int year_;
    QList<qint64> bookIds_;
    std::shared_ptr<const TimeRangeStatistics> statistics_;
    // Before the loader, so that the loader goes first: a read awaited when the reader goes then
    // finds its loader gone.
    BackgroundReader reader_;
    PageLoader loader_ { QStringLiteral("ShareCardPresenter") };
};
