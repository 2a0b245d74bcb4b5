#include "base/yearcard/share_card_presenter.h"

#include "base/book/user_session.h"
#include "base/database/book_dao.h"
#include "base/database/installment_dao.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/statistics/local_stat_helper.h"
#include "base/utils/event_log.h"
#include "base/utils/money/money_settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

ShareCardPresenter::ShareCardPresenter(
    Database *db, UserSession &session, int year, QList<qint64> bookIds, QObject *parent)
    : QObject(parent)
    , db_(db)
    , session_(session)
    , year_(year)
    , bookIds_(std::move(bookIds))
{ }

void ShareCardPresenter::load()
{
    try {
        const QString userId = session_.userId();
        const std::optional<User> user = session_.signedIn() ? session_.user() : std::nullopt;
        BookFilter books;
        BookDao bookDao(db_);
        for (qint64 id : std::as_const(bookIds_)) {
            std::optional<Book> book = bookDao.findByUserAndId(id, userId);
            books.addBook(book ? *book : Book(id, userId));
        }
        if (books.isEmpty())
            books.addBook(session_.currentBook());
        const QString baseCurrency = MoneySettings::current().getBaseCurrency();
        const DateFilter date = DateFilter::newYearFilter(year_);
        TimeRangeStatistics statistics = LocalStatHelper(
            db_, StatContext { userId, user ? user->name : QString(), baseCurrency })
                                             .stat({ .date = &date, .books = &books });
        statistics.prepare();
        YearCardConfig figures
            = YearCardConfig::fromTimeRangeStat(year_, statistics, user, baseCurrency);
        figures.applyInstallments(InstallmentDao(db_).listByYear(userId, year_), books.ids());
        config.set(figures);
    } catch (const std::exception &e) {
        qDebug() << "ShareCardPresenter: the year's figures failed:" << e.what();
        config.set(std::nullopt);
    }
}

void ShareCardPresenter::toggleData()
{
    std::optional<YearCardConfig> figures = config.get();
    if (!figures)
        return;
    figures->dataMode = figures->dataMode == 1 ? 2 : 1;
    config.set(figures);
}

void ShareCardPresenter::toggleStyle()
{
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
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
