#include "base/statistics/local_stat_helper.h"

#include "base/database/category_dao.h"
#include "base/intl/s.h"
#include "base/records/bill_list/bill_stat_item.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/statistics/stat_bill_reader.h"
#include "base/utils/clock.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/local_day_cache.h"
#include "base/utils/local_zone.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// Entries kept in first-met order with a hash index, so a bill costs one lookup and the output
// order does not depend on hashing.
template<typename Key, typename Entry> class IndexedEntries
{
public:
    // The entry of `key`, made by `make` when new.
    template<typename Make> Entry &at(const Key &key, Make &&make)
    {
        const auto found = index_.constFind(key);
        if (found != index_.constEnd())
            return entries_[*found];
        index_.insert(key, entries_.size());
        entries_.append(make());
        return entries_.last();
    }
    QList<Entry> &entries() { return entries_; }

private:
    QHash<Key, qsizetype> index_;
    QList<Entry> entries_;
};

// One side (expense or income) of the category statistics: the first-level entries and, per
// parent id, the entries of its sub-categories.
struct CategorySide
{
    int kind = 0; // 0 expense, 1 income: the type of a placeholder parent
    IndexedEntries<qint64, CategoryStat> parents;
    QHash<qint64, IndexedEntries<qint64, CategoryStat>> subs;
};

// Rule R: spend (and a reimbursed type-5 spend) adds to the plain spend, income to the plain
// income.
void addByRule(CategoryStat &entry, const StatBill &bill, double x)
{
    if (bill.isAllSpend() || bill.hasBaoxiaoedCompat())
        entry.statSet.addPureSpend(x);
    else if (bill.isAllIncome())
        entry.statSet.addPureIncome(x);
}

// A stand-in for a parent category that no longer exists, named by its id, so that its
// sub-categories still add up under one parent. Its type is the side's kind (0 expense,
// 1 income), as every reader of a category's type expects, rather than the bill's type.
Category emptyParentCategory(qint64 parentId, int kind)
{
    Category c;
    c.id = parentId;
    c.name = QString::number(parentId);
    c.type = kind;
    c.parentId = -1;
    c.level = 1;
    return c;
}

// Calendar days of [start, end], both inclusive, in the local zone.
qint64 calendarDays(qint64 start, qint64 end)
{
    if (end < start)
        return 0;
    return localDate(start).daysTo(localDate(end)) + 1;
}

class StatWalk
{
public:
    StatWalk(Database *db, const StatContext &context, QString convertCurrency)
        : db_(db)
        , context_(context)
        , convertCurrency_(std::move(convertCurrency))
    {
        expense_.kind = Bill::kTypeSpend;
        income_.kind = Bill::kTypeIncome;
    }

    // The walk over a list of bills (sorted by time first when they come from several books).
    TimeRangeStatistics run(const DateFilter &date, const BookFilter &books, QList<StatBill> bills)
    {
        if (books.books().size() > 1)
            StatBill::sortByTime(bills);
        begin(date, books);
        for (const StatBill &bill : std::as_const(bills))
            add(bill);
        TimeRangeStatistics result = finish();
        result.bills = std::move(bills);
        return result;
    }

    // A walk over bills handed one by one in the bill order: begin, add each, finish.
    void begin(const DateFilter &date, const BookFilter &books)
    {
        const std::optional<BookConfig> config = books.getBookConfig();
        std::tie(rangeStart_, rangeEnd_)
            = BookConfig::getTimeRangeByDateFilter(date, config ? &*config : nullptr);
        granularity_ = LocalStatHelper::granularityOf(date, rangeStart_, rangeEnd_);
        digest_.baseCurrency = context_.baseCurrency;
    }

    TimeRangeStatistics finish()
    {
        closeEntry();
        TimeRangeStatistics result;
        result.totalStat = total_;
        if (granularity_ != LocalStatHelper::Granularity::None) {
            if (!series_.isEmpty()) {
                const qint64 count = averageCount(rangeStart_, rangeEnd_);
                if (std::optional<StatSet> average
                    = LocalStatHelper::getAverageStatSet(total_, count))
                    series_.append(averageEntry(*average, count));
            }
            result.timeGroupStats = std::move(series_);
        }
        result.spendCateStats = output(expense_);
        result.incomeCateStats = output(income_);
        result.memberStats = std::move(members_.entries());
        digest_.recordedDays = recordedDays_.size();
        result.billDigest = digest_;
        return result;
    }

    void add(const StatBill &bill)
    {
        const LocalDay day = days_.of(bill.time);
        addToDigest(bill, day);
        openEntryFor(bill, day);

        const StatSet figures
            = bill.statItem(false, convertCurrency_, context_.baseCurrency).statSet;
        if (open_)
            open_->statSet.copy(figures);
        total_.copy(figures);
        addMember(bill, figures);

        switch (bill.type) {
        case Bill::kTypeSpend:
        case Bill::kTypeInterestSpend:
            addCategory(expense_, bill, figures.pureSpend);
            break;
        case Bill::kTypeBaoxiao:
            addCategory(expense_, bill, figures.baoxiaoSpend);
            break;
        case Bill::kTypeIncome:
        case Bill::kTypeInterestIncome:
            addCategory(income_, bill, figures.pureIncome);
            break;
        default:
            break;
        }
        previous_ = day;
        hasPrevious_ = true;
    }

private:
    // The year card's figures of the bill (YearCardConfig::fromTimeRangeStat reads the same of
    // a list of bills).
    void addToDigest(const StatBill &bill, const LocalDay &day)
    {
        ++digest_.billCount;
        if (bill.isAllSpend()) {
            const double spend = bill.countedSpend(context_.baseCurrency);
            if (spend > 0) {
                digest_.largestSpend = std::max(digest_.largestSpend.value_or(spend), spend);
                digest_.smallestSpend = std::min(digest_.smallestSpend.value_or(spend), spend);
            }
        }
        if (lastDayKey_ != day.key()) {
            recordedDays_.insert(day.key());
            lastDayKey_ = day.key();
        }
    }

    // The parent of a sub-category, read once (none: no longer there).
    const Category *parentOf(qint64 parentId)
    {
        auto found = parents_.find(parentId);
        if (found == parents_.end()) {
            std::optional<Category> parent;
            CategoryDao dao(db_);
            if (const std::optional<Json> row = dao.findItemById(parentId))
                parent = dao.parseFromDB(*row);
            found = parents_.insert(parentId, std::move(parent));
        }
        return found->has_value() ? &**found : nullptr;
    }

    // Closes the open series entry and opens a new one when the bill starts another day, month
    // or year than the bill before it. Labels are formatted once per entry.
    void openEntryFor(const StatBill &bill, const LocalDay &day)
    {
        using G = LocalStatHelper::Granularity;
        switch (granularity_) {
        case G::Days:
            if (!hasPrevious_ || previous_.key() != day.key()) {
                closeEntry();
                auto entry = std::make_shared<DayStat>();
                entry->title = DateTimeExtension::formattedMonthDate(dateOf(day));
                entry->time = bill.time;
                open_ = entry;
            }
            break;
        case G::Months:
            if (!hasPrevious_ || previous_.monthKey() != day.monthKey()) {
                closeEntry();
                auto entry = std::make_shared<MonthStat>();
                entry->title = DateTimeExtension::formattedMonthShort(dateOf(day));
                entry->month = day.month;
                open_ = entry;
            }
            break;
        case G::Years:
            if (!hasPrevious_ || previous_.year != day.year) {
                closeEntry();
                auto entry = std::make_shared<YearStat>();
                entry->title = DateTimeExtension::formattedYear(dateOf(day));
                entry->year = day.year;
                open_ = entry;
            }
            break;
        case G::None:
            break;
        }
    }

    void closeEntry()
    {
        if (open_)
            series_.append(std::move(open_));
        open_.reset();
    }

    static QDate dateOf(const LocalDay &day) { return QDate(day.year, day.month, day.day); }

    // The divisor of the average: entries with bills for months and years; for days the
    // calendar days from the range's first day to the later of today and the newest bill's day
    // (at most the range's last day). Calendar days, not seconds / 86,400, so a day of 23 or 25
    // hours still counts as one.
    qint64 averageCount(qint64 rangeStart, qint64 rangeEnd) const
    {
        using G = LocalStatHelper::Granularity;
        if (granularity_ != G::Days)
            return series_.size();
        qint64 newestDayEnd = -1;
        if (const auto first = std::dynamic_pointer_cast<DayStat>(series_.first()))
            newestDayEnd = getEndOfDay(first->time);
        const qint64 todayEnd = getEndOfDay(Clock::nowSeconds());
        const qint64 last = std::min(rangeEnd, std::max(todayEnd, newestDayEnd));
        return calendarDays(rangeStart, last);
    }

    std::shared_ptr<TimeGroupStat> averageEntry(const StatSet &average, qint64 count) const
    {
        using G = LocalStatHelper::Granularity;
        std::shared_ptr<TimeGroupStat> entry;
        const QString title = S::current().average();
        if (granularity_ == G::Days) {
            auto day = std::make_shared<DayStat>();
            day->title = title;
            entry = day;
        } else if (granularity_ == G::Months) {
            auto month = std::make_shared<MonthStat>();
            month->title = title;
            entry = month;
        } else {
            auto year = std::make_shared<YearStat>();
            year->title = title;
            entry = year;
        }
        entry->isAverage = true;
        entry->periodCount = count;
        entry->statSet = average;
        return entry;
    }

    void addCategory(CategorySide &side, const StatBill &bill, double x)
    {
        if (!(x > 0) || !bill.category)
            return;
        const Category &category = *bill.category;
        const qint64 level = category.level.value_or(0);
        const qint64 parentId = category.parentId.value_or(0);
        if (!category.id)
            return;
        const qint64 id = *category.id;
        if (level == 2 && parentId > 0) {
            CategoryStat &sub = side.subs[parentId].at(id, [&] { return CategoryStat(category); });
            addByRule(sub, bill, x);
            CategoryStat &parent = side.parents.at(parentId, [&] {
                const Category *found = parentOf(parentId);
                return CategoryStat(found ? *found : emptyParentCategory(parentId, side.kind));
            });
            addByRule(parent, bill, x);
        } else if (level == 1 && parentId == -1) {
            CategoryStat &entry = side.parents.at(id, [&] { return CategoryStat(category); });
            addByRule(entry, bill, x);
            if (x != 0)
                entry.addSelfValue(x);
        }
    }

    void addMember(const StatBill &bill, const StatSet &figures)
    {
        MemberStat *member = lastMember_ && lastMember_->userid == bill.userid
            ? lastMember_
            : &members_.at(bill.userid, [] { return MemberStat(); });
        // The name of the member's latest bill; the rows share their texts, so the same text
        // is not assigned again.
        const auto assign = [](QString &to, const QString &from) {
            if (!to.isSharedWith(from))
                to = from;
        };
        assign(member->userid, bill.userid);
        if (!bill.userName.isEmpty())
            assign(member->userName, bill.userName);
        else if (bill.userid == context_.userId && !context_.userName.isEmpty())
            assign(member->userName, context_.userName);
        else
            member->userName = QStringLiteral("None");
        member->statSet.copy(figures);
        // Bills of one author often follow one another. The pointer stays valid: the list only
        // grows in `at` above, whose fresh reference it then takes.
        lastMember_ = member;
    }

    static QList<CategoryStat> output(CategorySide &side)
    {
        QList<CategoryStat> list = std::move(side.parents.entries());
        for (CategoryStat &parent : list) {
            const qint64 id = parent.cateName && parent.cateName->id ? *parent.cateName->id : -1;
            const auto subs = side.subs.find(id);
            if (subs != side.subs.end() && !subs->entries().isEmpty())
                parent.subList = std::move(subs->entries());
        }
        return list;
    }

    Database *db_;
    const StatContext &context_;
    QString convertCurrency_;
    LocalStatHelper::Granularity granularity_ = LocalStatHelper::Granularity::None;
    qint64 rangeStart_ = 0;
    qint64 rangeEnd_ = 0;
    QHash<qint64, std::optional<Category>> parents_;
    StatBillDigest digest_;
    QSet<int> recordedDays_;
    int lastDayKey_ = -1;
    LocalDayCache days_;
    LocalDay previous_;
    bool hasPrevious_ = false;
    std::shared_ptr<TimeGroupStat> open_;
    QList<std::shared_ptr<TimeGroupStat>> series_;
    StatSet total_;
    CategorySide expense_;
    CategorySide income_;
    IndexedEntries<QString, MemberStat> members_;
    MemberStat *lastMember_ = nullptr;
};

} // namespace

LocalStatHelper::LocalStatHelper(Database *db, StatContext context)
    : db_(db)
    , context_(std::move(context))
{ }

QString LocalStatHelper::currencyOf(const Bill &bill, const QString &baseCurrency)
{
    if (bill.extra && bill.extra->curr && !bill.extra->curr->srcSymbol.isEmpty())
        return bill.extra->curr->srcSymbol;
    return baseCurrency;
}

// The first matching row: a month filter gives days; without both dates a year gives months,
// all time years and a single date nothing; a range of more than 365 calendar days gives years,
// a shorter one days.
LocalStatHelper::Granularity LocalStatHelper::granularityOf(
    const DateFilter &date, qint64 rangeStart, qint64 rangeEnd)
{
    if (date.year() > 0 && date.month() > 0)
        return Granularity::Days;
    const bool hasStart = date.start().has_value();
    const bool hasEnd = date.end().has_value();
    if (!hasStart || !hasEnd) {
        if (date.year() > 0)
            return Granularity::Months;
        if (!hasStart && !hasEnd)
            return Granularity::Years;
        return Granularity::None;
    }
    return calendarDays(rangeStart, rangeEnd) > 365 ? Granularity::Years : Granularity::Days;
}

std::optional<StatSet> LocalStatHelper::getAverageStatSet(const StatSet &total, qint64 count)
{
    if (count <= 0)
        return std::nullopt;
    StatSet average;
    average.pureSpend = Decimal::div(total.totalSpend(), double(count));
    const double income = Decimal::div(total.totalIncome(), double(count));
    if (income > 0)
        average.pureIncome = income;
    return average;
}

TimeRangeStatistics LocalStatHelper::stat(const StatFilters &filters)
{
    if (!filters.date || !filters.books || filters.books->isEmpty())
        return {};
    const bool memberMode = filters.members && !filters.members->members().isEmpty();
    QSet<QString> memberIds;
    if (memberMode) {
        for (const QString &id : filters.members->asSet())
            memberIds.insert(id);
    }
    QSet<QString> currencies;
    const QString base = context_.baseCurrency;
    const QString wanted = filters.currency ? filters.currency->currency : QString();

    // Runs as the rows are read, before categories and linked bills are filled: bills of
    // other members or currencies never enter the list (the test reads neither).
    // Most bills are in the base currency: the set is only touched when the currency differs
    // from the last bill's.
    std::optional<QString> lastCurrency;
    const auto keep = [&](const StatBill &bill) {
        if (memberMode && !memberIds.contains(bill.userid))
            return false;
        const QString &currency
            = bill.extra && bill.extra->curr && !bill.extra->curr->srcSymbol.isEmpty()
            ? bill.extra->curr->srcSymbol
            : base;
        if (!lastCurrency || *lastCurrency != currency) {
            currencies.insert(currency);
            lastCurrency = currency;
        }
        return wanted.isNull() || currency == wanted;
    };
    const std::optional<BookConfig> config = filters.books->getBookConfig();
    const auto [start, end]
        = BookConfig::getTimeRangeByDateFilter(*filters.date, config ? &*config : nullptr);
    StatWalk walk(
        db_, context_, filters.currency ? filters.currency->currency : context_.baseCurrency);
    TimeRangeStatistics result;
    if (filters.keepBills) {
        QList<StatBill> bills
            = StatBillReader(db_).read(context_.userId, filters.books->ids(), start, end, keep);
        result = walk.run(*filters.date, *filters.books, std::move(bills));
    } else {
        // The rows of several books come merged in the bill order: walked as they are read.
        walk.begin(*filters.date, *filters.books);
        StatBillReader(db_).forEach(context_.userId, filters.books->ids(), start, end, keep,
            [&walk](const StatBill &bill) { walk.add(bill); });
        result = walk.finish();
    }
    result.currencies = std::move(currencies);
    return result;
}

TimeRangeStatistics LocalStatHelper::processStat(const DateFilter &date, const BookFilter &books,
    const CurrencyFilter *currency, QList<Bill> bills)
{
    QList<StatBill> rows;
    rows.reserve(bills.size());
    for (const Bill &bill : std::as_const(bills))
        rows.append(StatBill::fromBill(bill));
    bills.clear();
    StatWalk walk(db_, context_, currency ? currency->currency : context_.baseCurrency);
    return walk.run(date, books, std::move(rows));
}
