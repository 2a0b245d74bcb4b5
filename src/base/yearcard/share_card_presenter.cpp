/*
 * Loads a year card's figures in the background, publishes them through state holders and writes
 * the finished image. `load` gathers its inputs into a Request, `compute` turns that into figures
 * on the reader's thread, and the show step puts them in `config`. `begin` and `finish` bracket a
 * save or share through `busy`, so every `begin` that returned true needs a `finish`, or later
 * presses stay refused.
 */
#include "base/yearcard/share_card_presenter.h"

#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/time_range_statistics.h"
#include "base/statistics/local_stat_helper.h"
#include "base/utils/event_log.h"
#include "base/utils/money/money_settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

ShareCardPresenter::ShareCardPresenter(Database *db, UserSession &session, int year,
    QList<qint64> bookIds, std::shared_ptr<const TimeRangeStatistics> statistics, QObject *parent)
    : QObject(parent)
    , session_(session)
    , year_(year)
    , bookIds_(std::move(bookIds))
    , statistics_(std::move(statistics))
    , reader_(db ? *db : DBProvider::instance().database())
{ }

void ShareCardPresenter::load()
{
    // `compute` is static and sees only this snapshot, so it never touches the session, the money
    // settings or the presenter's members from the reader's thread.
    Request request;
    request.year = year_;
    request.bookIds = bookIds_;
    request.statistics = statistics_;
    request.user = session_.signedIn() ? session_.user() : std::nullopt;
    request.userId = session_.userId();
    request.currentBook = session_.currentBook();
    request.baseCurrency = MoneySettings::current().getBaseCurrency();
    // Copied before `request` is moved into the read step, because the show step still needs it.
    const QString userId = request.userId;
    loader_.requestReload<YearCardConfig>({
        .readLater =
            [this, request = std::move(request)] {
                return reader_.read<YearCardConfig>(
                    [request](Database &db) { return compute(db, request); });
            },
        .show =
            [this, userId](YearCardConfig figures) {
                // The figures of one user are never shown to another who signed in meanwhile.
                if (session_.userId() == userId)
                    config.set(std::move(figures));
            },
        .busy = ReloadBusy::Always,
        .toastOnFailure = false,
    });
}

YearCardConfig ShareCardPresenter::compute(Database &db, const Request &request)
{
    QList<qint64> bookIds = request.bookIds;
    if (bookIds.isEmpty())
        bookIds = { request.currentBook.bookId };
    std::optional<TimeRangeStatistics> computed;
    if (!request.statistics) {
        BookFilter books;
        BookDao bookDao(&db);
        for (qint64 id : std::as_const(bookIds)) {
            // An id without a stored row still gets an entry. With ids 5 and 7, current book 7 and
            // neither found, 7 uses the request's copy and 5 a bare Book(5, userId).
            std::optional<Book> book = bookDao.findByUserAndId(id, request.userId);
            books.addBook(book ? *book
                               : (id == request.currentBook.bookId ? request.currentBook
                                                                   : Book(id, request.userId)));
        }
        const DateFilter date = DateFilter::newYearFilter(request.year);
        // With the bills not kept, `fromTimeRangeStat` takes the bill count, extremes and recorded
        // days from the digest instead.
        computed = LocalStatHelper(&db,
            StatContext { request.userId, request.user ? request.user->name : QString(),
                request.baseCurrency })
                       .stat({ .date = &date, .books = &books, .keepBills = false });
        computed->prepare();
    }
    // The statistics page's figures are shared with it and only read here.
    const TimeRangeStatistics &statistics = computed ? *computed : *request.statistics;
    YearCardConfig figures = YearCardConfig::fromTimeRangeStat(
        request.year, statistics, request.user, request.baseCurrency);
    // Runs after the figures exist because it only raises their largest expense. It takes the
    // local `bookIds`, with the current book filled in; the request's own list may be empty and
    // would match no plan.
    figures.applyInstallments(
        InstallmentDao(&db).listByYear(request.userId, request.year), bookIds);
    return figures;
}

void ShareCardPresenter::toggleData()
{
    // Works on a copy, so the change shows only through `config.set`. A later load starts in mode
    // 1 again, since it builds new figures.
    std::optional<YearCardConfig> figures = config.get();
    if (!figures)
        return;
    figures->dataMode = figures->dataMode == 1 ? 2 : 1;
    config.set(figures);
}

void ShareCardPresenter::toggleStyle()
{
    // The index just grows; `getTheme` wraps it, so 5 shows the first theme again.
    themeIndex.set(themeIndex.get() + 1);
}

bool ShareCardPresenter::begin()
{
    if (busy.get())
        return false;
    busy.set(true);
    return true;
}

void ShareCardPresenter::finish(const QString &type)
{
    EventLog::logEvent(QStringLiteral("ShareYearCard"),
        { { QStringLiteral("type"), type }, { QStringLiteral("theme"), theme().name } });
    busy.set(false);
}

QString ShareCardPresenter::getSavedFileName(const QDate &today)
{
    return QStringLiteral("Nelvox-ShareCard-%1.png").arg(today.year(), 4, 10, QLatin1Char('0'));
}

std::optional<QString> ShareCardPresenter::shareFilePath(const QString &tempDir, const QDate &today)
{
    if (tempDir.isEmpty())
        return std::nullopt;
    return QDir(tempDir).filePath(getSavedFileName(today));
}

bool ShareCardPresenter::writePng(const QImage &image, const QString &path)
{
    if (image.isNull() || path.isEmpty())
        return false;
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in `commit`, so an
    // existing image survives a failed write.
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
