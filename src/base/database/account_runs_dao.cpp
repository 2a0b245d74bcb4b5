#include "base/database/account_runs_dao.h"

#include "base/database/account_day_sums.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/statement.h"
#include "base/database/transaction.h"
#include "base/records/bill.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/range_bill_list_debt.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_day_cache.h"
#include "base/utils/local_zone.h"
#include "base/utils/record_time.h"

#include <QDate>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();

// What the figures of a plain bill look at besides its amounts: type, flags and which of its
// three account ids are the account (bits 1, 2, 4 for assetid, fromid, targetid).
using SumKey = std::tuple<int, qint64, int>;

// The sums of plain bills of one kind.
struct Sums
{
    qint64 count = 0;
    qint64 cents = 0;
    qint64 feeCount = 0; // bills with a fee
    qint64 feeCents = 0;
    qint64 couponCount = 0; // bills with a coupon
    qint64 couponCents = 0; // as a positive amount
    qint64 images = 0;

    void addBill(qint64 amountCents, qint64 fee, qint64 imageCount)
    {
        ++count;
        cents += amountCents;
        if (fee > 0) {
            ++feeCount;
            feeCents += fee;
        } else if (fee < 0) {
            ++couponCount;
            couponCents -= fee;
        }
        images += imageCount;
    }
    void add(const Sums &o)
    {
        count += o.count;
        cents += o.cents;
        feeCount += o.feeCount;
        feeCents += o.feeCents;
        couponCount += o.couponCount;
        couponCents += o.couponCents;
        images += o.images;
    }
};

} // namespace

// The bills of one unit of the list's grouping rule: a local day, or a local month where the
// rule never splits a month; or one bill at time 0, which some lists never group.
struct AccountRunsDao::Entry
{
    int unit = 0; // yyyymmdd or yyyymm; 0 for a bill at time 0
    qint64 newest = kNoTime; // of the bills whose time is known (walked or read whole)
    qint64 oldest = std::numeric_limits<qint64>::max();
    // The newest and oldest day of its day sums (0: none): their times are looked up only for
    // the ends of a run.
    int newestSumsDay = 0;
    int oldestSumsDay = 0;
    qint64 count = 0;
    // By kind: a unit holds few kinds, so a list searched in turn (no node per row).
    std::vector<std::pair<SumKey, Sums>> sums;
    // The figures of the bills read whole; none without such a bill. Apart from the entry: a
    // unit's figures are far larger than the rest of it, and few units hold such bills, so the
    // thousands of units of a large account take a fraction of the memory (fresh memory of a
    // reader's thread costs more than the reading of the sums).
    std::unique_ptr<StatSet> rest;

    Sums &sumsOf(const SumKey &key)
    {
        for (auto &[k, v] : sums) {
            if (k == key)
                return v;
        }
        return sums.emplace_back(key, Sums()).second;
    }
    void add(qint64 time)
    {
        newest = std::max(newest, time);
        oldest = std::min(oldest, time);
        ++count;
    }
    void addSumsDays(int newestDay, int oldestDay)
    {
        newestSumsDay = std::max(newestSumsDay, newestDay);
        oldestSumsDay = oldestSumsDay == 0 ? oldestDay : std::min(oldestSumsDay, oldestDay);
    }
    // A time within the unit (all the list's grouping rule looks at).
    qint64 someTime() const
    {
        if (newest != kNoTime)
            return newest;
        return noonOf(newestSumsDay);
    }
    static qint64 noonOf(int day)
    {
        return LocalZone::secondsOfWall(QDate(day / 10000, day / 100 % 100, day % 100), 12 * 3600);
    }
};

namespace {

// What one plain bill of amount 1 adds to the figures of the list of the account `accountId`,
// with a fee of `fee` (a coupon below 0).
StatSet unitFigures(const SumKey &key, double fee, qint64 accountId, const QString &listCurrency,
    const QString &baseCurrency)
{
    const auto [type, flag, links] = key;
    // Any id other than the account's stands for "another account".
    const qint64 other = accountId == -2 ? -3 : -2;
    BillExtra extra;
    extra.flag = flag;
    extra.transfee = fee;
    Bill unit;
    unit.type = type;
    unit.money = 1;
    unit.assetid = (links & 1) != 0 ? accountId : other;
    unit.fromid = (links & 2) != 0 ? accountId : other;
    unit.targetid = (links & 4) != 0 ? accountId : other;
    unit.extra.emplace(std::move(extra));
    StatSet one;
    AbsRangeBillList::addBillFigures(one, unit, accountId, listCurrency, baseCurrency);
    return one;
}

// `a` less `b`, figure by figure.
StatSet difference(const StatSet &a, const StatSet &b)
{
    StatSet d;
    for (double StatSet::*field : StatSet::amountFields())
        d.*field = a.*field - b.*field;
    for (qint64 StatSet::*field : StatSet::countFields())
        d.*field = a.*field - b.*field;
    return d;
}

// The figures of sums of plain bills, for one account's list. A bill's figures are those of
// its amount (a unit scaled by it) plus those of its fee or coupon (what a fee of 1 adds to a
// bill, scaled by the fee), plus its images.
class SumsFigures
{
public:
    SumsFigures(qint64 accountId, QString listCurrency, QString baseCurrency)
        : accountId_(accountId)
        , listCurrency_(std::move(listCurrency))
        , baseCurrency_(std::move(baseCurrency))
    { }

    void add(StatSet &figures, const SumKey &key, const Sums &sums)
    {
        const Units &u = unitsOf(key);
        figures.addScaled(u.amount, double(sums.cents) / 100.0, sums.count);
        if (sums.feeCount != 0)
            figures.addScaled(u.fee, double(sums.feeCents) / 100.0, sums.feeCount);
        if (sums.couponCount != 0)
            figures.addScaled(u.coupon, double(sums.couponCents) / 100.0, sums.couponCount);
        figures.addImageCount(sums.images);
    }

private:
    struct Units
    {
        StatSet amount;
        StatSet fee;
        StatSet coupon;
    };
    const Units &unitsOf(const SumKey &key)
    {
        auto it = units_.find(key);
        if (it == units_.end()) {
            const StatSet plain = unitFigures(key, 0, accountId_, listCurrency_, baseCurrency_);
            Units u { plain,
                difference(unitFigures(key, 1, accountId_, listCurrency_, baseCurrency_), plain),
                difference(unitFigures(key, -1, accountId_, listCurrency_, baseCurrency_), plain) };
            it = units_.emplace(key, std::move(u)).first;
        }
        return it->second;
    }

    qint64 accountId_;
    QString listCurrency_;
    QString baseCurrency_;
    std::map<SumKey, Units> units_;
};

} // namespace

// The units of the account's bills in the list's order, newest first: those after time 0, the
// bills at time 0 (each apart, by pack id and id), those before it (a local day that holds time
// 0 has bills on both sides of them). And the entry of each bill to be read whole. Read from the
// day sums, it holds the units of the bills read whole only: the sums' units are read as they are
// joined into runs.
struct AccountRunsDao::Days
{
    bool byMonth = false;
    std::map<int, Entry, std::greater<>> days;
    std::map<std::pair<qint64, qint64>, Entry, std::greater<>> zeros;
    std::map<int, Entry, std::greater<>> before;
    std::unordered_map<qint64, Entry *> restOf;
    LocalDayCache dayCache;

    int unitOf(int day) const { return byMonth ? day / 100 : day; }
    Entry &entryOf(qint64 time, qint64 packId, qint64 id)
    {
        if (time == 0)
            return zeros[{ packId, id }];
        const int key = unitOf(dayCache.of(time).key());
        Entry &entry = (time > 0 ? days : before)[key];
        entry.unit = key;
        return entry;
    }
};

QList<AccountBillRun> AccountRunsDao::runs(const QString &userId, AbsRangeBillList &rule,
    const QString &baseCurrency, qint64 start, qint64 end, bool exactSpans)
{
    bool stopped = false;
    return readRuns(userId, rule, baseCurrency, start, end, exactSpans, 0, stopped);
}

QList<AccountBillRun> AccountRunsDao::newestRuns(const QString &userId, AbsRangeBillList &rule,
    const QString &baseCurrency, int count, bool &more)
{
    more = false;
    if (count <= 0)
        return {};
    return readRuns(userId, rule, baseCurrency, -1, 0, true, count, more);
}

QList<AccountBillRun> AccountRunsDao::readRuns(const QString &userId, AbsRangeBillList &rule,
    const QString &baseCurrency, qint64 start, qint64 end, bool exactSpans, int maxRuns,
    bool &stopped)
{
    stopped = false;
    QList<AccountBillRun> out;
    if (!rule.asset)
        return out;
    const qint64 accountId = rule.asset->assetId;
    const QString listCurrency = rule.currency.isNull() ? baseCurrency : rule.currency;

    // One read: the sums, the bills read beside them and the times looked up agree.
    Transaction read(db_, Transaction::Mode::Deferred);
    Days days;
    // A rule that never splits a month (by month, or one group) is given months.
    days.byMonth = dynamic_cast<const RangeBillListMonth *>(&rule) != nullptr
        || dynamic_cast<const RangeBillListDebt *>(&rule) != nullptr;
    const bool fromSums = start < 0 && end <= 0 && accountId > 0 && AccountDaySums::isCurrent(db_);
    if (fromSums)
        readRest(userId, accountId, days); // the day sums follow, in the join below
    else
        walkBills(userId, accountId, start, end, days);

    // The bills whose figures need more than their columns, read whole.
    if (!days.restOf.empty()) {
        QList<qint64> ids;
        ids.reserve(qsizetype(days.restOf.size()));
        for (const auto &[id, entry] : days.restOf)
            ids.push_back(id);
        for (const Bill &bill : BillDao(&db_).loadByIds(ids, false)) {
            if (const auto at = days.restOf.find(bill.id); at != days.restOf.end()) {
                std::unique_ptr<StatSet> &rest = at->second->rest;
                if (!rest)
                    rest = std::make_unique<StatSet>();
                AbsRangeBillList::addBillFigures(
                    *rest, bill, accountId, listCurrency, baseCurrency);
            }
        }
    }

    // The days (then the bills at time 0) joined into runs by the list's rule, which looks at
    // the newest bill of a day and the oldest of the day before it in the list.
    SumsFigures figures(accountId, listCurrency, baseCurrency);
    std::map<SumKey, Sums> runSums;
    // The ends of each run: the newest of its first unit, the oldest of its last.
    struct RunEnds
    {
        qint64 newest = 0;
        int newestSumsDay = 0;
        qint64 oldest = 0;
        int oldestSumsDay = 0;
    };
    std::vector<RunEnds> ends;
    const auto close = [&] {
        AccountBillRun &run = out.last();
        for (const auto &[key, sums] : runSums)
            figures.add(run.figures, key, sums);
        runSums.clear();
    };
    Bill newer;
    Bill older;
    bool first = true;
    // False once the unit that would open a run past `maxRuns` is reached: the runs before it
    // are whole.
    const auto visit = [&](const Entry &entry) {
        older.time = entry.someTime();
        if (first || !rule.isSameGroup(older, &newer)) {
            if (maxRuns > 0 && out.size() == maxRuns) {
                stopped = true;
                return false;
            }
            if (!first)
                close();
            out.append(AccountBillRun { entry.newest, entry.oldest, 0, StatSet() });
            ends.push_back({ entry.newest, entry.newestSumsDay, 0, 0 });
        }
        first = false;
        AccountBillRun &run = out.last();
        run.oldest = entry.oldest;
        ends.back().oldest = entry.oldest;
        ends.back().oldestSumsDay = entry.oldestSumsDay;
        run.count += entry.count;
        if (entry.rest)
            run.figures.merge(*entry.rest);
        for (const auto &[key, sums] : entry.sums)
            runSums[key].add(sums);
        newer.time = entry.someTime();
        return true;
    };
    const auto visitAll = [&](const auto &entries) {
        for (const auto &[key, entry] : entries) {
            if (stopped || !visit(entry))
                return;
        }
    };
    if (fromSums)
        readSums(userId, accountId, days, visit);
    else
        visitAll(days.days);
    visitAll(days.zeros);
    visitAll(days.before);
    if (!first)
        close();

    // A run's span starts at its newest bill and ends at its oldest: the times of the day sums
    // at its ends.
    for (qsizetype i = 0; i < out.size(); ++i) {
        const RunEnds &at = ends[size_t(i)];
        if (at.newestSumsDay != 0) {
            out[i].newest = std::max(at.newest,
                exactSpans ? sumsDayTime(userId, accountId, at.newestSumsDay, true)
                           : Entry::noonOf(at.newestSumsDay));
        }
        if (at.oldestSumsDay != 0) {
            out[i].oldest = std::min(at.oldest,
                exactSpans ? sumsDayTime(userId, accountId, at.oldestSumsDay, false)
                           : Entry::noonOf(at.oldestSumsDay));
        }
    }
    read.commit();
    return out;
}

void AccountRunsDao::readRest(const QString &userId, qint64 accountId, Days &days)
{
    // The bills read whole, placed by their own columns as the walk places them.
    Statement rest = db_.prepare("SELECT b.time, b.packid, b.id FROM account_day_rest r"
                                 " JOIN user_bill b ON b.id=r.billid"
                                 " WHERE r.userid=? AND r.accountid=?");
    rest.bindAll({ userId, accountId });
    while (rest.step()) {
        const qint64 time = RecordTime::clamp(rest.columnInt64(0));
        Entry &entry = days.entryOf(time, rest.columnInt64(1), rest.columnInt64(2));
        entry.add(time);
        days.restOf.emplace(rest.columnInt64(2), &entry);
    }
}

void AccountRunsDao::readSums(const QString &userId, qint64 accountId, Days &days,
    const std::function<bool(const Entry &)> &visit)
{
    // The account's rows in the order of their key, newest day first (no sort), summed here by
    // unit: grouping them in SQL sorted them first, which took longer than reading them. Each
    // unit is handed on as soon as its rows are read, in one entry used again for the next: the
    // units are never all held (an account of ten busy years has tens of thousands of rows, and
    // the fresh memory of a reader's thread for them cost more than reading them).
    Statement sums = db_.prepare(
        "SELECT day, type, flag, links, n, cents, feen, feecents, couponn, couponcents, images"
        " FROM account_day_sums WHERE userid=? AND accountid=? AND n>0 ORDER BY day DESC");
    sums.bindAll({ userId, accountId });
    // The units of bills read whole (already in `days`) go in their places among them, a unit
    // that has both as one entry.
    auto rest = days.days.begin();
    Entry unit;
    bool held = false;
    const auto handOn = [&] {
        for (; rest != days.days.end() && rest->first > unit.unit; ++rest) {
            if (!visit(rest->second))
                return false;
        }
        if (rest != days.days.end() && rest->first == unit.unit) {
            Entry &whole = rest->second;
            unit.newest = std::max(unit.newest, whole.newest);
            unit.oldest = std::min(unit.oldest, whole.oldest);
            unit.count += whole.count;
            unit.rest = std::move(whole.rest);
            ++rest;
        }
        return visit(unit);
    };
    while (sums.step()) {
        const int day = int(sums.columnInt64(0));
        const int key = days.unitOf(day);
        if (!held || unit.unit != key) {
            if (held && !handOn())
                return; // the read stops here: the rows after it are never read
            held = true;
            unit.unit = key;
            unit.newest = kNoTime;
            unit.oldest = std::numeric_limits<qint64>::max();
            unit.newestSumsDay = 0;
            unit.oldestSumsDay = 0;
            unit.count = 0;
            unit.sums.clear(); // keeps its room for the next unit
            unit.rest.reset();
        }
        const qint64 count = sums.columnInt64(4);
        unit.count += count;
        unit.addSumsDays(day, day);
        unit.sumsOf({ int(sums.columnInt64(1)), sums.columnInt64(2), int(sums.columnInt64(3)) })
            .add(Sums { count, sums.columnInt64(5), sums.columnInt64(6), sums.columnInt64(7),
                sums.columnInt64(8), sums.columnInt64(9), sums.columnInt64(10) });
    }
    if (held && !handOn())
        return;
    for (; rest != days.days.end(); ++rest) {
        if (!visit(rest->second))
            return;
    }
}

void AccountRunsDao::walkBills(
    const QString &userId, qint64 accountId, qint64 start, qint64 end, Days &days)
{
    // The conditions of BillDao::listByAsset.
    std::string sql = "SELECT time, type, " + AccountDaySums::plainSql("")
        + ", assetid=?, fromid=?, targetid=?, CAST(round(money*100) AS INTEGER), id, packid,"
          " nx_bill_flag(extra), nx_bill_fee(extra), nx_bill_images(images)"
          " FROM user_bill WHERE +userid=? AND (assetid=? OR fromid=? OR targetid=?)"
          " AND status!=?";
    SqlArgs args = { accountId, accountId, accountId, userId, accountId, accountId, accountId,
        Bill::kStatusDeleted };
    if (start >= 0) {
        sql += " AND time>=?";
        args.emplace_back(start);
    }
    if (end > 0) {
        sql += " AND time<=?";
        args.emplace_back(end);
    }
    Statement st = db_.prepare(sql);
    st.bindAll(args);
    while (st.step()) {
        const qint64 time = RecordTime::clamp(st.columnInt64(0));
        Entry &entry = days.entryOf(time, st.columnInt64(8), st.columnInt64(7));
        entry.add(time);
        if (st.columnInt64(2) == 0) {
            days.restOf.emplace(st.columnInt64(7), &entry);
            continue;
        }
        const int links = (st.columnInt64(3) != 0 ? 1 : 0) | (st.columnInt64(4) != 0 ? 2 : 0)
            | (st.columnInt64(5) != 0 ? 4 : 0);
        entry.sumsOf({ int(st.columnInt64(1)), st.columnInt64(9), links })
            .addBill(st.columnInt64(6), st.columnInt64(10), st.columnInt64(11));
    }
}

qint64 AccountRunsDao::sumsDayTime(const QString &userId, qint64 accountId, int day, bool newest)
{
    // The day's rows (the key's first three columns).
    Statement rows = db_.prepare("SELECT newest, oldest FROM account_day_sums"
                                 " WHERE userid=? AND accountid=? AND day=? AND n>0");
    rows.bindAll({ userId, accountId, qint64(day) });
    qint64 found = newest ? kNoTime : std::numeric_limits<qint64>::max();
    const int column = newest ? 0 : 1;
    bool lost = false; // a deletion took the time of a row
    while (rows.step()) {
        if (rows.isNull(column))
            lost = true;
        else if (newest)
            found = std::max(found, rows.columnInt64(column));
        else
            found = std::min(found, rows.columnInt64(column));
    }
    if (lost) {
        // Looked up in the account's bills of that day through the link indexes by time (those
        // read whole are among them; they belong to the same unit, so the end stays right).
        const qint64 noon = Entry::noonOf(day);
        Statement st = db_.prepare(
            "SELECT time FROM user_bill WHERE +userid=? AND (assetid=? OR fromid=? OR targetid=?)"
            " AND status!=? AND time>=? AND time<=?");
        st.bindAll({ userId, accountId, accountId, accountId, Bill::kStatusDeleted,
            getStartOfDay(noon) - 3600, getEndOfDay(noon) + 3600 });
        LocalDayCache dayCache;
        while (st.step()) {
            const qint64 time = RecordTime::clamp(st.columnInt64(0));
            if (time <= 0 || dayCache.of(time).key() != day)
                continue;
            found = newest ? std::max(found, time) : std::min(found, time);
        }
    }
    // No bill found (sums and bills disagree): a time of the day, as the sums place it.
    if (found == kNoTime || found == std::numeric_limits<qint64>::max())
        return Entry::noonOf(day);
    return found;
}
