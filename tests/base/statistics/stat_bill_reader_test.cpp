#include "base/records/bill_list/bill_stat_item.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/statistics/stat_bill_reader.h"
#include "base/yearcard/year_card_config.h"

#include "support/fake_clock.h"

#include "stat_fixture.h"

#include <QMap>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <type_traits>

namespace {

// The figures of a statistics set, byte for byte: every field is a double or a count.
QString readerFigures(const StatSet &s)
{
    static_assert(std::is_trivially_copyable_v<StatSet>);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(&s), sizeof(StatSet)).toHex());
}

QString readerCategories(const std::optional<QList<CategoryStat>> &list)
{
    if (!list)
        return QStringLiteral("-");
    QString out;
    for (const CategoryStat &c : *list) {
        out += QStringLiteral("[%1 %2 %3 %4 %5 ")
                   .arg(c.cateName && c.cateName->id ? *c.cateName->id : -9)
                   .arg(c.cateName ? c.cateName->name : QString())
                   .arg(c.cateName ? c.cateName->type : -9)
                   .arg(c.selfValue, 0, 'g', 17)
                   .arg(readerFigures(c.statSet));
        out += readerCategories(c.subList) + QStringLiteral("]");
    }
    return out;
}

// The bills of March 2024 in the test book (7) read into a list and walked as read: the two ways
// must give the same bills.
std::array<QList<StatBill>, 2> marchBothWays(Database *db)
{
    const qint64 start = localSeconds(2024, 3, 1);
    const qint64 end = localSeconds(2024, 4, 1);
    const QList<StatBill> listed = StatBillReader(db).read(QStringLiteral("u1"), { 7 }, start, end);
    QList<StatBill> walked;
    StatBillReader(db).forEach(QStringLiteral("u1"), { 7 }, start, end, nullptr,
        [&walked](const StatBill &b) { walked.append(b); });
    return { listed, walked };
}

// The title and place in time of a series entry.
QString readerEntryKey(const TimeGroupStat &entry)
{
    if (const auto *day = dynamic_cast<const DayStat *>(&entry))
        return QStringLiteral("day %1 %2").arg(day->title).arg(day->time);
    if (const auto *month = dynamic_cast<const MonthStat *>(&entry))
        return QStringLiteral("month %1 %2").arg(month->title).arg(month->month);
    if (const auto *year = dynamic_cast<const YearStat *>(&entry))
        return QStringLiteral("year %1 %2").arg(year->title).arg(year->year);
    return QStringLiteral("?");
}

// Everything a statistics result holds that the figures and the rows of the page read.
QString readerDigest(const TimeRangeStatistics &r)
{
    QString out = readerFigures(r.totalStat) + QLatin1Char('\n');
    if (r.timeGroupStats) {
        for (const auto &entry : *r.timeGroupStats)
            out += QStringLiteral("%1 %2 %3 %4\n")
                       .arg(readerEntryKey(*entry))
                       .arg(entry->isAverage)
                       .arg(entry->periodCount)
                       .arg(readerFigures(entry->statSet));
    }
    out += readerCategories(r.spendCateStats) + QLatin1Char('\n');
    out += readerCategories(r.incomeCateStats) + QLatin1Char('\n');
    if (r.memberStats) {
        for (const MemberStat &m : *r.memberStats)
            out += QStringLiteral("%1 %2 %3\n").arg(m.userid, m.userName, readerFigures(m.statSet));
    }
    if (r.bills) {
        const StatLinks none;
        for (const StatBill &b : *r.bills) {
            out += QStringLiteral("%1 %2 %3 %4 %5 %6 ")
                       .arg(b.id)
                       .arg(b.userid)
                       .arg(b.category && b.category->id ? *b.category->id : -9)
                       .arg(b.type)
                       .arg(b.time)
                       .arg(b.imageCount);
            const StatLinks &links = b.links ? *b.links : none;
            for (const auto *linked : { &links.refundBills, &links.baoxiaoBills }) {
                out += linked->has_value() ? QStringLiteral("(") : QStringLiteral("-");
                if (*linked) {
                    for (const StatLinkedBill &l : **linked)
                        out += QStringLiteral("%1:%2 ").arg(l.id).arg(
                            l.moneyIn(QString(), QStringLiteral("CNY")), 0, 'g', 17);
                }
            }
            out += QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace

// The engine reads small rows; over a mixed set of books (every bill type, refunds and
// reimbursement records found or not, fees and coupons, flags, images, three currencies) it
// gives exactly the figures of the same walk over the fully loaded bills (categories, tags,
// linked bills), for every period, book set, member filter and currency.
TEST_F(StatTest, LeanReadGivesTheFiguresOfTheFullLoad)
{
    FakeClock clock(localSeconds(2024, 6, 15, 12) * 1000);
    std::mt19937 random(7);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const qint64 books[] = { kBook, 8, -1 };
    const char *users[] = { "u1", "u2", "u3" };
    const std::optional<qint64> categories[] = { 1, 11, 12, 2, 3, 31, 41, 999, 0, std::nullopt };
    const int types[] = { 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 5, 6, 7, 9, 10, 11, 20, 21 };
    const qint64 first = localSeconds(2023, 12, 20);
    const qint64 span = localSeconds(2024, 12, 31) - first;

    qint64 nextLinked = 100000;
    for (qint64 id = 1; id <= 400; ++id) {
        const qint64 bookId = books[pick(3)];
        const int type = types[pick(int(std::size(types)))];
        const qint64 time = first + qint64(random() % quint64(span));
        add(id, type, double(pick(20000) + 1) / 100, time, categories[pick(10)], [&](Bill &b) {
            b.bookId = bookId;
            b.userid = QString::fromLatin1(users[pick(3)]);
            if (b.userid == QStringLiteral("u2"))
                b.userName = QStringLiteral("Bo");
            if (pick(20) == 0)
                b.status = Bill::kStatusDeleted;
            if (pick(6) == 0)
                inCurrency(b, pick(2) ? "USD" : "EUR", b.money / 7, b.money);
            if (pick(5) == 0)
                b.setFeeOrCoupon(pick(2) ? 1.5 : -0.75);
            if (pick(8) == 0)
                b.setFlag(pick(3) + 1);
            if (pick(10) == 0)
                b.images = QStringList { QStringLiteral("img/a_1"), QStringLiteral("img/b_2") };
            // Refunds and reimbursement records: in the same book, in another book, deleted
            // here, or gone.
            const bool refundable = type == Bill::kTypeSpend || type == Bill::kTypeIncome
                || type == Bill::kTypeBaoxiao;
            if (refundable && pick(4) == 0) {
                const int where = pick(4);
                const qint64 linkedId = ++nextLinked;
                const int linkedType = type == Bill::kTypeBaoxiao && pick(2)
                    ? Bill::kTypeBaoxiaoRecord
                    : Bill::kTypeRefund;
                const double amount = b.money / double(pick(3) + 1);
                if (!b.extra)
                    b.extra = BillExtra();
                if (linkedType == Bill::kTypeRefund)
                    b.extra->rfds = BillAmountList { { linkedId, amount } };
                else
                    b.extra->bxs = BillAmountList { { linkedId, amount } };
                if (where != 3) {
                    add(linkedId, linkedType, amount, time, {}, [&](Bill &l) {
                        l.bookId = where == 1 ? 8 : bookId;
                        l.userid = b.userid;
                        if (where == 2)
                            l.status = Bill::kStatusDeleted;
                        if (pick(4) == 0)
                            inCurrency(l, "USD", amount / 7, amount);
                    });
                }
            }
            if (type == Bill::kTypeBaoxiao && pick(5) == 0) {
                if (!b.extra)
                    b.extra = BillExtra();
                b.extra->baoxiaoed = 1;
            }
        });
    }

    const DateFilter periods[]
        = { DateFilter::create(2024, 3), DateFilter::create(2024), DateFilter() };
    BookFilter one(book());
    BookFilter three(book());
    three.addBook(book(8));
    three.addBook(book(-1));
    BookMemberFilter bo(BookMember(kBook, QStringLiteral("u2")));
    const CurrencyFilter usd(QStringLiteral("USD"));
    const CurrencyFilter cny(QStringLiteral("CNY"));
    const BookFilter *bookSets[] = { &one, &three };
    const BookMemberFilter *memberSets[] = { nullptr, &bo };
    const CurrencyFilter *currencies[] = { nullptr, &usd, &cny };

    for (const DateFilter &date : periods) {
        for (const BookFilter *bookSet : bookSets) {
            for (const BookMemberFilter *members : memberSets) {
                for (const CurrencyFilter *currency : currencies) {
                    SCOPED_TRACE(QStringLiteral("%1 books %2 members %3 currency %4")
                                     .arg(date.getValue())
                                     .arg(bookSet->books().size())
                                     .arg(members ? 1 : 0)
                                     .arg(currency ? currency->currency : QStringLiteral("-"))
                                     .toStdString());
                    const TimeRangeStatistics lean
                        = helper().stat({ &date, bookSet, members, currency });

                    // The full load with the same filters.
                    BillListOptions options;
                    options.baseCurrency = QStringLiteral("CNY");
                    options.currencyFilter = currency;
                    if (members)
                        options.dbFilter
                            = [](const Bill &b) { return b.userid == QStringLiteral("u2"); };
                    const QList<Bill> fullBills = BillDao(dbp()).listByTime(
                        QStringLiteral("u1"), *bookSet, date, nullptr, options);
                    const TimeRangeStatistics full
                        = helper().processStat(date, *bookSet, currency, fullBills);

                    ASSERT_TRUE(lean.bills);
                    EXPECT_EQ(readerDigest(lean), readerDigest(full));
                    // The total also equals the full bills' own contributions, added up.
                    const QString wanted = currency ? currency->currency : QStringLiteral("CNY");
                    StatSet direct;
                    for (const Bill &b : fullBills) {
                        direct.copy(BillStatItem::fromBill2(b, false, wanted, QStringLiteral("CNY"))
                                        .statSet);
                    }
                    EXPECT_EQ(readerFigures(lean.totalStat), readerFigures(direct));
                    if (date.year() == 0 && bookSet == &three && !members && !currency) {
                        EXPECT_GT(lean.bills->size(), 200);
                    }

                    // Walked as read, no bill kept: the same figures, and the year card reads
                    // from the digest what it reads from the bills.
                    StatFilters walkOnly { &date, bookSet, members, currency };
                    walkOnly.keepBills = false;
                    const TimeRangeStatistics walked = helper().stat(walkOnly);
                    EXPECT_FALSE(walked.bills);
                    TimeRangeStatistics leanFigures = lean;
                    leanFigures.bills.reset();
                    EXPECT_EQ(readerDigest(walked), readerDigest(leanFigures));
                    const YearCardConfig fromBills = YearCardConfig::fromTimeRangeStat(
                        2024, lean, std::nullopt, QStringLiteral("CNY"));
                    const YearCardConfig fromDigest = YearCardConfig::fromTimeRangeStat(
                        2024, walked, std::nullopt, QStringLiteral("CNY"));
                    EXPECT_EQ(fromDigest.billCount, fromBills.billCount);
                    EXPECT_EQ(fromDigest.largestSpend, fromBills.largestSpend);
                    EXPECT_EQ(fromDigest.smallestSpend, fromBills.smallestSpend);
                    EXPECT_EQ(fromDigest.recordedDays, fromBills.recordedDays);
                }
            }
        }
    }
}

// The linked bills a row carries are those that exist, found among the rows read or by
// id whatever their state; a bill listed after its source bill still serves it.
TEST_F(StatTest, LeanReadFindsLinkedBillsWhereverTheyAre)
{
    const qint64 t = localSeconds(2024, 3, 5, 12);
    add(1, Bill::kTypeSpend, 100, t, 1, [](Bill &b) {
        b.extra = BillExtra();
        b.extra->rfds = BillAmountList { { 10, 20.0 }, { 11, 5.0 }, { 12, 1.0 }, { 13, 2.0 } };
    });
    add(10, Bill::kTypeRefund, 20, t - 10); // listed after its source bill
    add(11, Bill::kTypeRefund, 5, t, {}, [](Bill &b) { b.status = Bill::kStatusDeleted; });
    add(12, Bill::kTypeRefund, 1, t, {}, [](Bill &b) { b.bookId = 8; });
    // 13 does not exist.

    // Read into a list, and walked as read (the refund listed later is then looked up by id).
    for (const QList<StatBill> &bills : marchBothWays(dbp())) {
        ASSERT_EQ(bills.size(), 2);
        EXPECT_EQ(bills[0].id, 1);
        ASSERT_TRUE(bills[0].links);
        ASSERT_TRUE(bills[0].links->refundBills);
        QList<qint64> ids;
        for (const StatLinkedBill &r : *bills[0].links->refundBills)
            ids.append(r.id);
        EXPECT_EQ(ids, (QList<qint64> { 10, 11, 12 }));
        // 100 less the refunds found (20 + 5 + 1).
        EXPECT_EQ(bills[0].statItem(false, QString(), QStringLiteral("CNY")).statSet.pureSpend, 74);
        ASSERT_TRUE(bills[0].category);
        EXPECT_EQ(bills[0].category->name, QStringLiteral("Food"));
        EXPECT_FALSE(bills[0].links->baoxiaoBills);
    }
}

// A bill whose stored images text went bad counts in the statistics with no images, read alike
// into a list and walked as read; the figures are those of the full load.
TEST_F(StatTest, LeanReadCountsABillWithUnreadableStoredImagesWithoutThem)
{
    const qint64 t = localSeconds(2024, 3, 5, 12);
    const QStringList two { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") };
    add(1, Bill::kTypeSpend, 10, t, 1, [&two](Bill &b) { b.images = two; });
    add(2, Bill::kTypeSpend, 20, t + 60, 1, [&two](Bill &b) { b.images = two; });
    add(3, Bill::kTypeIncome, 30, t + 120, 3, [&two](Bill &b) { b.images = two; });
    db().execute("UPDATE user_bill SET images='[a' WHERE id=2");
    db().execute("UPDATE user_bill SET images='[1]' WHERE id=3");

    for (const QList<StatBill> &bills : marchBothWays(dbp())) {
        QMap<qint64, qint64> images; // by bill
        for (const StatBill &b : bills)
            images.insert(b.id, b.imageCount);
        EXPECT_EQ(images, (QMap<qint64, qint64> { { 1, 2 }, { 2, 0 }, { 3, 0 } }));
    }

    const DateFilter march = DateFilter::create(2024, 3);
    const TimeRangeStatistics lean = stat(march);
    BookFilter books(book());
    const QList<Bill> full = BillDao(dbp()).listByTime(QStringLiteral("u1"), books, march, nullptr);
    EXPECT_EQ(readerDigest(lean), readerDigest(helper().processStat(march, books, nullptr, full)));
    EXPECT_EQ(lean.totalStat.imageCount, 2);
}

// Walked as read, each row stands alone: a row without a category, author's name, extra data or
// images, read right after one with all of them (and with a refund), adds only its own figures,
// exactly as when the rows are kept.
TEST_F(StatTest, AWalkedRowTakesNothingFromTheRowBefore)
{
    FakeClock clock(localSeconds(2024, 6, 15, 12) * 1000);
    const qint64 t = localSeconds(2024, 3, 20, 12);
    add(10, Bill::kTypeRefund, 20, t - 3600);
    // Newest first: every full row is followed by a bare one of the same author.
    for (int i = 0; i < 3; ++i) {
        add(100 + 2 * i, i == 1 ? Bill::kTypeIncome : Bill::kTypeSpend, 100, t - i * 86400,
            i == 1 ? 3 : 11, [](Bill &b) {
                b.userName = QStringLiteral("Ann");
                b.images = QStringList { QStringLiteral("img/a_1") };
                b.extra = BillExtra();
                b.extra->transfee = 2;
                b.extra->rfds = BillAmountList { { 10, 20.0 } };
                inCurrency(b, "USD", 14, 100);
            });
        add(101 + 2 * i, Bill::kTypeSpend, 50, t - i * 86400 - 60);
    }
    const DateFilter month = DateFilter::create(2024, 3);
    BookFilter books(book());
    const TimeRangeStatistics kept = helper().stat({ &month, &books });
    ASSERT_TRUE(kept.bills);
    ASSERT_EQ(kept.bills->size(), 7);
    StatFilters walkOnly { &month, &books };
    walkOnly.keepBills = false;
    TimeRangeStatistics walked = helper().stat(walkOnly);
    TimeRangeStatistics keptFigures = kept;
    keptFigures.bills.reset();
    EXPECT_EQ(readerDigest(walked), readerDigest(keptFigures));
    // The bare rows add no image, and the oldest (walked last) names the member as the
    // signed-in user, not as the row before it.
    EXPECT_EQ(walked.totalStat.imageCount, 3);
    ASSERT_TRUE(walked.memberStats);
    ASSERT_EQ(walked.memberStats->size(), 1);
    EXPECT_EQ(walked.memberStats->front().userName, QStringLiteral("Me"));
}
