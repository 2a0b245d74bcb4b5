#include "base/asset_record/asset_line_calculator.h"

#include "base/asset/asset_detail_group.h"
#include "base/database/account_runs_dao.h"
#include "base/database/asset_snapshot_dao.h"
#include "base/database/db_provider.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/local_zone.h"

#include <optional>

namespace {

// Months counted from year 0, so that a month's successor is one more.
int monthIndex(int year, int month)
{
    return year * 12 + month - 1;
}

int monthIndex(const QDate &date)
{
    return monthIndex(date.year(), date.month());
}

} // namespace

QString AssetLineCalculator::getMapKey(int year, int month)
{
    return QString::number(year) + u'_' + QString::number(month);
}

QList<AssetSnapshot> AssetLineCalculator::getSnapListOfAsset(const QString &userId,
    const QString &baseCurrency, const CurrencyPriceMap &prices, const Asset &asset,
    const DateFilter &start, const DateFilter &end) const
{
    const AssetMonthFlows flows = monthFlows(userId, asset, baseCurrency);
    const QList<AssetSnapshot> stored
        = AssetSnapshotDao(db_).loadByAsset(userId, asset, Clock::nowSeconds());
    return convertSnapshots(baseCurrency, prices, asset, stored, flows, start, end);
}

AssetMonthFlows AssetLineCalculator::monthFlows(
    const QString &userId, const Asset &asset, const QString &baseCurrency) const
{
    // The groups a month-grouped list of every bill of the account would make, newest first,
    // with their figures, read from a few columns of each bill.
    RangeBillListMonth rule(asset);
    Database &db = db_ ? *db_ : DBProvider::instance().database();
    // Only the months of the runs are used: their spans need not be exact.
    const QList<AccountBillRun> runs
        = AccountRunsDao(db).runs(userId, rule, baseCurrency, -1, 0, false);
    AssetMonthFlows flows;
    flows.netFlow.reserve(runs.size());
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const QDate month = localDate(run->newest);
        flows.netFlow.insert(getMapKey(month.year(), month.month()),
            Decimal::sub(asset_detail_group::inflow(run->figures),
                asset_detail_group::outflow(run->figures)));
        if (flows.firstBillTime == 0)
            flows.firstBillTime = run->newest;
    }
    return flows;
}

QList<AssetSnapshot> AssetLineCalculator::convertSnapshots(const QString &baseCurrency,
    const CurrencyPriceMap &prices, const Asset &asset, const QList<AssetSnapshot> &stored,
    const AssetMonthFlows &flows, const DateFilter &start, const DateFilter &end)
{
    // The stored snapshot of each month: a later one of the same month wins.
    QHash<QString, qsizetype> storedByMonth;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QDate day = localDate(stored[i].time);
        storedByMonth.insert(getMapKey(day.year(), day.month()), i);
    }
    const qint64 createTime = asset.createtime;
    const double initMoney = asset.extra ? asset.extra->initmoney.value_or(0) : 0;

    const qint64 lineStart
        = flows.firstBillTime < 1 ? createTime : std::min(createTime, flows.firstBillTime);
    int endIndex = monthIndex(end.year(), end.month());
    if (asset.isDebtLoan() && asset.isFinished() && asset.extra && asset.extra->ftime) {
        const qint64 finish = *asset.extra->ftime;
        if (finish > 0 && finish < end.getEndDayInSec())
            endIndex = monthIndex(localDate(finish));
    }
    const int windowStart = monthIndex(start.year(), start.month());

    const QString code = asset.currency.isEmpty() ? baseCurrency : asset.currency;
    const bool inBaseCurrency = code == baseCurrency;

    QList<AssetSnapshot> result;
    double running = 0;
    for (int index = monthIndex(localDate(lineStart)); index <= endIndex; ++index) {
        const int year = index / 12;
        const int month = index % 12 + 1;
        const QString key = getMapKey(year, month);
        double diff = flows.netFlow.value(key, 0.0);
        if (isInMonth(year, month, createTime) == 0)
            diff = Decimal::add(diff, initMoney);
        const auto storedAt = storedByMonth.constFind(key);
        const bool isStored = storedAt != storedByMonth.cend();
        running = isStored ? stored[*storedAt].value : Decimal::add(running, diff);
        if (index < windowStart)
            continue;

        AssetSnapshot snap = isStored
            ? stored[*storedAt]
            : AssetSnapshot::newSnap(asset,
                LocalZone::secondsOfWall(QDate(year, month, 1).addMonths(1).addDays(-1), 0),
                running, diff, std::nullopt);
        snap.diff = diff;
        if (!inBaseCurrency) {
            // The amount in the base currency carries the sign the month shows and the balance
            // sheet sums: the running value of a debt is the positive amount owed and that of a
            // loan the negative amount lent, shown (and counted) as a liability below 0 and a
            // receivable above 0.
            CurrencyMoneyMap money;
            money.insert(code, snap.getDisplayValue());
            snap.valueInBase = CurrencyConvertor::convertMoneyToBase(&prices, money);
        }
        result.append(std::move(snap));
    }
    return result;
}
