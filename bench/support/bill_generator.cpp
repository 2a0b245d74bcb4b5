/*
 * Builds lists of synthetic bills in memory from one seeded random generator. Times are drawn
 * first and sorted newest first, then a single loop turns each time into a bill: type, accounts,
 * category, and optional extras such as refunds, tags and currency records. A last pass either
 * repairs the order within a second or shuffles the list. Every draw comes from the same sequence,
 * so adding, removing or moving one changes the draws that follow it.
 */
#include "bill_generator.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <random>

namespace {

QList<Category> makeCategories(int type, int count)
{
    QList<Category> list;
    for (int i = 0; i < count; ++i) {
        Category c(QStringLiteral("Category %1-%2").arg(type).arg(i), type);
        // Gives each type its own block of ids: 30 categories of type 0 get 1000 to 1029, 6 of
        // type 1 get 1100 to 1105. More than 100 of one type would run into the next block.
        c.id = 1000 + type * 100 + i;
        list.append(c);
    }
    return list;
}

QList<Tag> makeTags(int count)
{
    QList<Tag> list;
    for (int i = 0; i < count; ++i) {
        Tag t;
        t.id = QStringLiteral("tag%1").arg(i);
        t.name = QStringLiteral("Tag %1").arg(i);
        list.append(t);
    }
    return list;
}

} // namespace

qint64 benchBillCount()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariable("NELVOX_BENCH_BILLS").toLongLong(&ok);
    // Unset, non-numeric, zero and negative values all fall back to the default.
    return ok && n > 0 ? n : 1000000;
}

QList<Bill> generateBills(const BillGeneratorOptions &options)
{
    std::mt19937_64 random(options.seed);
    // Takes one number from the sequence at every call, whatever the answer.
    const auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    const QList<Category> spendCats = makeCategories(0, 30);
    const QList<Category> incomeCats = makeCategories(1, 6);
    const QList<Tag> tags = makeTags(12);
    const QString user = QStringLiteral("u1");
    const QString usd = QStringLiteral("USD");
    const QString cny = QStringLiteral("CNY");
    const QStringList images { QStringLiteral("img/a_1"), QStringLiteral("img/b_2") };
    // Both ends are inclusive, hence the + 1: the default options span 31,622,400 seconds, or 366
    // days. The minimum of 1 keeps the modulo below from dividing by zero; an end before the start
    // puts every bill at startTime.
    const qint64 span = std::max<qint64>(1, options.endTime - options.startTime + 1);

    // Times newest first, so that the bills come out nearly in database order without moving
    // a million large records around.
    std::vector<qint64> times(size_t(options.count));
    for (qint64 &t : times)
        t = options.startTime + qint64(random() % quint64(span));
    std::sort(times.begin(), times.end(), std::greater<>());

    QList<Bill> bills;
    bills.reserve(options.count);
    for (qint64 i = 0; i < options.count; ++i) {
        Bill b;
        // Ids fall as i rises, so among bills of one second the order by descending id already
        // holds. With 100,000 bills they run from 1700000000000200000 down to 1700000000000100001.
        b.id = 1700000000000100000LL + options.count - i;
        b.userid = user;
        b.bookId = 1;
        b.status = Bill::kStatusSynced;
        b.time = times[size_t(i)];
        b.createtime = b.time;
        b.updatetime = b.time;
        // Whole cents from 0.01 to 500.00.
        b.money = double(random() % 50000 + 1) / 100.0;
        b.assetid = qint64(random() % 6) + 1;

        // The thresholds are cumulative, so each share is the difference from the one before: 70%
        // expenses, 12% incomes, 6% transfers, and so on down to 2% for the debt and interest
        // types together.
        const int roll = int(random() % 100);
        if (roll < 70) {
            b.type = Bill::kTypeSpend;
        } else if (roll < 82) {
            b.type = Bill::kTypeIncome;
        } else if (roll < 88) {
            b.type = Bill::kTypeTransfer;
        } else if (roll < 90) {
            b.type = Bill::kTypeCreditRepay;
        } else if (roll < 94) {
            b.type = Bill::kTypeBaoxiao;
        } else if (roll < 96) {
            b.type = Bill::kTypeRefund;
        } else if (roll < 98) {
            b.type = Bill::kTypeBaoxiaoRecord;
            // Integer division: positions 300, 301 and 302 all give pack 100, so records close
            // together can share a pack.
            b.packId = qint64(i / 3);
        } else {
            static constexpr int kDebtTypes[]
                = { Bill::kTypeDebtReceive, Bill::kTypeDebtBorrow, Bill::kTypeDebtLend,
                      Bill::kTypeDebtRepay, Bill::kTypeInterestSpend, Bill::kTypeInterestIncome };
            b.type = kDebtTypes[random() % 6];
        }

        if (b.type == Bill::kTypeTransfer || b.type == Bill::kTypeCreditRepay) {
            b.fromid = b.assetid;
            // Steps to the next of the six accounts, so the target never equals the source: 3 goes
            // to 4, and 6 wraps to 1. It must be computed before assetid is overwritten with -1.
            b.targetid = b.assetid % 6 + 1;
            b.assetid = -1;
            if (chance(30))
                b.setFeeOrCoupon(double(random() % 500 + 1) / 100.0);
        }
        // The remaining types get no category and skip the draws for one.
        const QList<Category> *cats = b.type == Bill::kTypeIncome          ? &incomeCats
            : (b.type == Bill::kTypeSpend || b.type == Bill::kTypeBaoxiao) ? &spendCats
                                                                           : nullptr;
        if (cats) {
            // A few categories take most bills, as in real books.
            const qsizetype at
                = qsizetype(std::min(random() % cats->size(), random() % cats->size()));
            b.category = cats->at(at);
            b.cateid = b.category->id;
        }
        if (b.type == Bill::kTypeSpend) {
            if (chance(5))
                b.setFeeOrCoupon(-double(random() % 300 + 1) / 100.0);
            if (chance(2)) {
                // The refund of half the amount hangs on its expense only and is not added to the
                // list, so the result still holds exactly count bills. The id offset keeps it
                // clear of the generated ids while count stays below 500 million.
                Bill refund;
                refund.id = b.id + 500000000;
                refund.type = Bill::kTypeRefund;
                refund.money = b.money / 2;
                refund.time = b.time;
                b.extra.emplace().rfds = BillAmountList { { refund.id, refund.money } };
                b.refundBills = QList<Bill> { refund };
            }
        }
        // The chance is drawn for reimbursable bills only, as && stops early for the others. The
        // record covers the full amount.
        if (b.type == Bill::kTypeBaoxiao && chance(50)) {
            Bill record;
            record.id = b.id + 600000000;
            record.type = Bill::kTypeBaoxiaoRecord;
            record.money = b.money;
            record.time = b.time;
            BillExtra &e = b.extra ? *b.extra : b.extra.emplace();
            e.bxs = BillAmountList { { record.id, record.money } };
            b.baoxiaoBills = QList<Bill> { record };
        }
        if (chance(4))
            b.setFlag(qint64(random() % 3) + 1);
        if (chance(15)) {
            QList<Tag> chosen { tags.at(qsizetype(random() % tags.size())) };
            if (chance(30))
                chosen.append(tags.at(qsizetype(random() % tags.size())));
            b.setTagList(chosen);
        }
        if (chance(5))
            b.images = images;
        if (chance(3)) {
            CurrencyExtra record;
            record.srcSymbol = usd;
            record.srcValue = b.money;
            record.targetSymbol = cny;
            // Converts at 7.2 and cuts to whole cents: 12.34 becomes 8884.8, then 8884, then
            // 88.84.
            record.targetValue = double(qint64(b.money * 720)) / 100.0;
            b.setCurrencyExtra(record);
        }
        bills.append(std::move(b));
    }
    if (options.newestFirst) {
        // Bills of one second may still need their pack ids in order: the few neighbours out of
        // place are swapped into the exact order of Bill::sortByTime.
        const auto before = [](const Bill &a, const Bill &b) {
            if (a.time != b.time)
                return a.time > b.time;
            if (a.packId != b.packId)
                return a.packId > b.packId;
            return a.id > b.id;
        };
        // An insertion sort, close to linear only because times and ids are already in order. Pack
        // ids rise with i, so of two records in one second at positions 299 and 300, pack 100 must
        // move ahead of pack 99. On an unsorted list this would take quadratic time.
        for (qsizetype i = 1; i < bills.size(); ++i)
            for (qsizetype j = i; j > 0 && before(bills[j], bills[j - 1]); --j)
                std::swap(bills[j], bills[j - 1]);
    } else {
        // Continues the same random sequence, so the seed decides this order too.
        std::shuffle(bills.begin(), bills.end(), random);
    }
    return bills;
}
