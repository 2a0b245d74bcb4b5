/*
 * Builds the month sheets in two stages. First the snapshot line of each counted account is read
 * and indexed by month; then the months are walked in order and the snapshots of all accounts for
 * one month are gathered into a sheet. The lines are read from one month before the range, so that
 * the first sheet has something to compare with.
 */
#include "base/asset_record/asset_trend_data_loader.h"

#include "base/asset_record/asset_line_calculator.h"
#include "base/currency/currency_convertor.h"
#include "base/database/asset_dao.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/clock.h"
#include "base/utils/local_zone.h"

#include <QHash>

namespace {

// The month filter of the month before `year`/`month` (January: December of the year before).
DateFilter monthBefore(int year, int month)
{
    const QDate first = QDate(year, month, 1).addMonths(-1);
    return DateFilter::create(first.year(), first.month());
}

} // namespace

QList<BalanceSheetPtr> AssetTrendDataLoader::load(const QString &userId,
    const QString &baseCurrency, const DateFilter &start, const DateFilter &endFilter) const
{
    DateFilter end = endFilter;
    const qint64 now = Clock::nowSeconds();
    // An end of December asked for in May becomes April. If the start is then later than the end,
    // the month walk makes no turn and the result is empty.
    if (end.getEndDayInSec() > now) {
        const QDate today = localDate(now);
        end = monthBefore(today.year(), today.month());
    }

    const QList<Asset> accounts
        = AssetDao(db_).listAllAssets(userId, -1, { .incountFlag = 1, .withDebtLoan = true });
    // Loaded once and shared by the lines of all accounts.
    const CurrencyPriceMap prices = CurrencyConvertor::loadCurrencyMap(accounts, db_);
    const DateFilter before = monthBefore(start.year(), start.month());

    // Each account's snapshots by month key, in account order.
    const AssetLineCalculator line(db_);
    // A list beside the account list, so the rows of a sheet follow the account order.
    QList<QHash<QString, SnapPtr>> lines;
    lines.reserve(accounts.size());
    for (const Asset &account : accounts) {
        QHash<QString, SnapPtr> byMonth;
        for (AssetSnapshot &snap :
            line.getSnapListOfAsset(userId, baseCurrency, prices, account, before, end)) {
            // The day is read before the snapshot is moved away below. A second snapshot of the
            // same month would replace the first in the hash.
            const QDate day = localDate(snap.time);
            byMonth.insert(AssetLineCalculator::getMapKey(day.year(), day.month()),
                std::make_shared<AssetSnapshot>(std::move(snap)));
        }
        lines.append(std::move(byMonth));
    }
    const auto collect = [&lines](int year, int month) {
        const QString key = AssetLineCalculator::getMapKey(year, month);
        QList<SnapPtr> snaps;
        for (const QHash<QString, SnapPtr> &byMonth : lines) {
            if (const auto found = byMonth.constFind(key); found != byMonth.cend())
                snaps.append(*found);
        }
        return snaps;
    };

    QList<BalanceSheetPtr> result;
    std::shared_ptr<const BalanceSheet> previous;
    const QDate first(start.year(), start.month(), 1);
    const QDate last(end.year(), end.month(), 1);
    for (QDate month = first; month <= last; month = month.addMonths(1)) {
        if (month == first) {
            // Built even when that month has no snapshots: the first sheet then compares with an
            // empty sheet, not with null.
            previous = std::make_shared<BalanceSheet>(BalanceSheet::newSheetFromAssetSnapshot(
                before, collect(before.year(), before.month())));
        }
        const QList<SnapPtr> snaps = collect(month.year(), month.month());
        if (snaps.isEmpty())
            continue;
        auto sheet = std::make_shared<BalanceSheet>(BalanceSheet::newSheetFromAssetSnapshot(
            DateFilter::create(month.year(), month.month()), snaps));
        // The shared pointer keeps the earlier sheet alive, also the one before the range that is
        // not in the result.
        sheet->lastMonthSheet = previous;
        result.append(sheet);
        previous = sheet;
    }
    return result;
}
