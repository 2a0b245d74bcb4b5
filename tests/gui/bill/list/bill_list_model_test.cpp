// A list patched bill by bill: the model changes single rows (never a reset) and ends with the
// rows a fresh model shows for the same bills, under the model tester throughout.

#include "base/book/user_session.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/utils/money/money_settings.h"
#include "gui/bill/list/bill_list_model.h"

#include "support/balance_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/fake_timers.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace balance;

namespace {

// Everything a row shows or acts on, as one text per row.
QStringList rowTexts(const BillListModel &model)
{
    QStringList texts;
    for (int i = 0; i < model.rowCount(); ++i) {
        const BillListRowData &row = *model.rowAt(i);
        texts << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(int(row.kind))
                     .arg(row.title, row.rightText, row.hint)
                     .arg(row.groupIndex)
                     .arg(row.content.bill.id)
                     .arg(row.content.title + QLatin1Char('/') + row.content.moneyText
                         + QLatin1Char('/') + row.content.infoText)
                     .arg(QStringLiteral("%1%2%3")
                              .arg(row.roundTop)
                              .arg(row.roundBottom)
                              .arg(row.checked))
                     .arg(row.content.bill.money);
    }
    return texts;
}

// What a patch does to the list; it answers the id of the bill it added, changed or removed.
using Patch = std::function<qint64(RangeBillListDay &)>;

struct PatchCase
{
    const char *what;
    std::vector<Patch> patches;
    int inserted; // rows inserted and removed over all patches
    int removed;
};

void PrintTo(const PatchCase &c, std::ostream *out)
{
    *out << c.what;
}

class BillListModelPatchTest : public ::testing::TestWithParam<PatchCase>
{
protected:
    static qint64 at(int day, int hour) { return localSeconds(2024, 5, day, hour, 0); }
    static Bill spend(qint64 id, int day, int hour, double money)
    {
        Bill b = bill(id, Bill::kTypeSpend, money);
        b.time = at(day, hour);
        return b;
    }

    FakeClock clock { localSeconds(2024, 5, 31, 12, 0) * 1000 };
    FakeMoneySettings money;
    TempSettings settings;
};

Patch add(qint64 id, int day, int hour, double money)
{
    return [=](RangeBillListDay &list) {
        Bill b = bill(id, Bill::kTypeSpend, money);
        b.time = localSeconds(2024, 5, day, hour, 0);
        list.append({ b });
        return id;
    };
}

Patch edit(qint64 id, std::function<void(Bill &)> change)
{
    return [=](RangeBillListDay &list) {
        Bill b = *std::find_if(list.bills().cbegin(), list.bills().cend(),
            [id](const Bill &listed) { return listed.id == id; });
        change(b);
        list.update(b);
        return id;
    };
}

Patch removeBill(qint64 id)
{
    return [=](RangeBillListDay &list) {
        Bill b;
        b.id = id;
        list.remove(b);
        return id;
    };
}

// Bills 1 and 2 on the 10th, 3 on the 12th, 4 and 5 on the 20th.
QList<Bill> startBills()
{
    QList<Bill> bills;
    const int days[] = { 10, 10, 12, 20, 20 };
    for (qint64 id = 1; id <= 5; ++id) {
        Bill b = bill(id, Bill::kTypeSpend, 10 * id);
        b.time = localSeconds(2024, 5, days[id - 1], 8 + int(id), 0);
        bills << b;
    }
    return bills;
}

} // namespace

TEST_P(BillListModelPatchTest, RowsEqualAFreshRebuild)
{
    const PatchCase &c = GetParam();
    RangeBillListDay list(false);
    list.refresh(startBills());
    BillListModel model(UserSession::app());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setList(list);

    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    int inserted = 0;
    int removed = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
        [&inserted](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
        [&removed](const QModelIndex &, int first, int last) { removed += last - first + 1; });
    for (size_t i = 0; i < c.patches.size(); ++i) {
        const qint64 id = c.patches[i](list);
        model.patchList(list, { id });
        BillListModel fresh(UserSession::app());
        fresh.setList(list);
        ASSERT_EQ(rowTexts(model), rowTexts(fresh)) << c.what << ", after patch " << i;
    }
    EXPECT_EQ(resets.count(), 0) << c.what;
    EXPECT_EQ(inserted, c.inserted) << c.what;
    EXPECT_EQ(removed, c.removed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sequences, BillListModelPatchTest,
    ::testing::Values(PatchCase { "add into an existing day", { add(10, 12, 20, 7) }, 1, 0 },
        PatchCase { "add a new newest day", { add(10, 25, 9, 7) }, 2, 0 },
        PatchCase { "add a new day between", { add(10, 15, 9, 7) }, 2, 0 },
        PatchCase { "edit amount", { edit(4, [](Bill &b) { b.money = 99; }) }, 0, 0 },
        PatchCase {
            "edit the only bill of a day", { edit(3, [](Bill &b) { b.money = 1.5; }) }, 0, 0 },
        PatchCase { "move to another existing day",
            { edit(1, [](Bill &b) { b.time = localSeconds(2024, 5, 20, 23, 0); }) }, 1, 1 },
        PatchCase { "move the only bill of a day to a new day",
            { edit(3, [](Bill &b) { b.time = localSeconds(2024, 5, 1, 9, 0); }) }, 2, 2 },
        PatchCase { "move within its day to the top",
            { edit(1, [](Bill &b) { b.time = localSeconds(2024, 5, 10, 23, 0); }) }, 1, 1 },
        PatchCase { "delete the last bill of a day", { removeBill(3) }, 0, 2 },
        PatchCase { "delete a bill of a day of two", { removeBill(4) }, 0, 1 },
        PatchCase { "delete everything",
            { removeBill(5), removeBill(1), removeBill(3), removeBill(2), removeBill(4) }, 0, 8 },
        PatchCase { "a mixed run",
            { add(10, 12, 7, 3), edit(10, [](Bill &b) { b.time = localSeconds(2024, 5, 2, 9, 0); }),
                removeBill(3), add(11, 2, 10, 4), edit(2, [](Bill &b) { b.money = 0.5; }),
                removeBill(10), removeBill(11) },
            // 1 in; 2 in, 1 out; 2 out; 1 in; none; 1 out; 2 out
            4, 6 }),
    [](const ::testing::TestParamInfo<PatchCase> &info) {
        return "case" + std::to_string(info.index);
    });

// A patch that does not match the rows (another bill changed than the one named, rows set from
// a plain run of bills) is set anew, never left wrong.
TEST(BillListModelPatch, UnmatchedPatchesSetTheListAnew)
{
    FakeMoneySettings money;
    TempSettings settings;
    RangeBillListDay list(false);
    list.refresh(startBills());
    BillListModel model(UserSession::app());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setList(list);
    Bill moved = list.bills()[4];
    moved.time = localSeconds(2024, 5, 30, 9, 0);
    list.update(moved);

    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    model.patchList(list, { 99 }); // names another bill
    EXPECT_EQ(resets.count(), 1);
    BillListModel fresh(UserSession::app());
    fresh.setList(list);
    EXPECT_EQ(rowTexts(model), rowTexts(fresh));

    model.setBills(list.bills());
    model.patchList(list, { moved.id });
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(rowTexts(model), rowTexts(fresh));
}

// Reimbursement records shown as one pack row: a changed record rebuilds its pack row and its
// day's header; a record that opens a pack of its own sets the list anew.
TEST(BillListModelPatch, APackRowFollowsItsRecords)
{
    FakeClock clock(localSeconds(2024, 5, 31, 12, 0) * 1000);
    FakeMoneySettings money;
    TempSettings settings;
    QList<Bill> bills = startBills();
    for (qint64 id : { 20, 21 }) {
        Bill record = bill(id, Bill::kTypeBaoxiaoRecord, 5);
        record.time = localSeconds(2024, 5, 12, 7, int(id));
        record.packId = 900;
        record.assetid = 3;
        bills << record;
    }
    RangeBillListDay list(false);
    list.refresh(bills);
    BillListModel model(UserSession::app());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setList(list);
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);

    Bill record = *std::find_if(
        list.bills().cbegin(), list.bills().cend(), [](const Bill &b) { return b.id == 21; });
    record.money = 40;
    list.update(record);
    model.patchList(list, { 21 });
    BillListModel fresh(UserSession::app());
    fresh.setList(list);
    EXPECT_EQ(rowTexts(model), rowTexts(fresh));
    EXPECT_EQ(resets.count(), 0);

    record.packId = 901;
    list.update(record);
    model.patchList(list, { 21 });
    fresh.setList(list);
    EXPECT_EQ(rowTexts(model), rowTexts(fresh));
    EXPECT_EQ(resets.count(), 1);
}

namespace {

// Bills over three months with ties in time (ordered by pack and id), a transfer, an income and
// a pack of three reimbursement records, in no order.
QList<Bill> pagedBills()
{
    QList<Bill> bills;
    const auto at
        = [](int month, int day, int hour) { return localSeconds(2024, month, day, hour, 0); };
    qint64 id = 1;
    for (int month : { 3, 4, 5 }) {
        for (int day : { 2, 2, 9, 17, 28 }) {
            Bill b = bill(id, id % 4 == 0 ? Bill::kTypeIncome : Bill::kTypeSpend, 3.5 * double(id));
            b.time = at(month, day, 9);
            bills << b;
            ++id;
        }
    }
    bills << transfer(40, 12.5, 1, 2, 0.5);
    bills.last().time = at(4, 9, 9);
    for (qint64 record : { 50, 51, 52 }) {
        Bill r = bill(record, Bill::kTypeBaoxiaoRecord, 5);
        r.time = at(4, 17, 7);
        r.packId = 900;
        r.assetid = 3;
        bills << r;
    }
    std::reverse(bills.begin(), bills.end());
    return bills;
}

} // namespace

// Read page by page (any page size, either order), the rows are those of the whole list set at
// once: the same headers with the figures of whole months, bills, packs and rounded ends; the
// view is asked for more only while a page follows and none is on its way.
TEST(BillListModelPages, PagesGiveTheRowsOfTheWholeList)
{
    FakeClock clock(localSeconds(2024, 5, 31, 12, 0) * 1000);
    FakeMoneySettings money;
    TempSettings settings;
    const QString base = MoneySettings::current().getBaseCurrency();
    for (bool newestFirst : { true, false }) {
        RangeBillListMonth whole;
        whole.refresh(pagedBills(), newestFirst);
        BillListModel expected(UserSession::app());
        expected.setList(whole);
        // The figures of each month, over all of its bills in the list's order.
        QHash<int, StatSet> months;
        for (const Bill &b : whole.bills()) {
            const QDate date = QDateTime::fromSecsSinceEpoch(b.time).date();
            AbsRangeBillList::addBillFigures(
                months[date.year() * 100 + date.month()], b, -1, base, base);
        }
        for (int size : { 1, 2, 3, 7, 100 }) {
            SCOPED_TRACE(testing::Message() << "newest first " << newestFirst << ", page " << size);
            BillListModel model(UserSession::app());
            QAbstractItemModelTester tester(
                &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
            int asked = 0;
            model.startPages([&asked] { ++asked; });
            EXPECT_FALSE(model.canFetchMore());
            const QList<Bill> &all = whole.bills();
            qsizetype from = 0;
            int pages = 0;
            while (from < all.size()) {
                // A page never ends inside a pack (the reader reads on to its end).
                qsizetype end = std::min(all.size(), from + size);
                while (end < all.size() && all[end].type == Bill::kTypeBaoxiaoRecord
                    && all[end - 1].type == Bill::kTypeBaoxiaoRecord
                    && all[end].packId == all[end - 1].packId)
                    ++end;
                const std::optional<Bill> next
                    = end < all.size() ? std::optional(all[end]) : std::nullopt;
                QHash<int, StatSet> figures;
                for (qsizetype i = from; i < end; ++i) {
                    const QDate date = QDateTime::fromSecsSinceEpoch(all[i].time).date();
                    const int key = date.year() * 100 + date.month();
                    figures.insert(key, months.value(key));
                }
                model.appendPage(all.mid(from, end - from), next, figures, newestFirst);
                ++pages;
                // The model tester may have asked already, as a view would.
                model.fetchMore();
                model.fetchMore(); // asked once until the page comes
                EXPECT_EQ(asked, next ? pages : pages - 1);
                EXPECT_FALSE(model.canFetchMore());
                from = end;
            }
            EXPECT_EQ(rowTexts(model), rowTexts(expected));
            ASSERT_TRUE(model.lastPagedBill().has_value());
            EXPECT_EQ(model.lastPagedBill()->id, all.last().id);
        }
    }
}

// Rows are built for the user signed in to the model's session when they are built, with no
// account set up anywhere else: another user's sign-in marks every bill as another member's at
// the next patch, which sets the rows anew since they were built for the first user.
TEST(BillListModelPatch, RowsFollowTheUserOfTheModelsSession)
{
    FakeMoneySettings money;
    TempSettings settings;
    const auto userOf = [](const char *id) {
        User user;
        user.id = QString::fromLatin1(id);
        return user;
    };
    FixedUserSession session(userOf("u1"), Book(1, kUser));
    RangeBillListDay list(false);
    list.refresh(startBills());
    BillListModel model(session, {}, nullptr);
    model.setList(list);
    const auto memberMarks = [&model] {
        QList<bool> marks;
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.rowAt(i)->kind == BillListRowData::Kind::Bill)
                marks << model.rowAt(i)->content.otherMember;
        return marks;
    };
    ASSERT_FALSE(memberMarks().isEmpty());
    EXPECT_FALSE(memberMarks().contains(true));

    session.setUser(userOf("u2"));
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    Bill changed = list.bills().first();
    changed.money += 1;
    list.update(changed);
    model.patchList(list, { changed.id });
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(memberMarks().contains(false));
}

// A long list set a part per turn: the first part at once, the rest built on later turns and
// held back until the last is built (one insertion at the end), or appended so far when asked;
// the rows end as `setList` gives them, also when the list changed meanwhile (the model keeps
// what it was given). Another change of the rows stops the parts; a patch first builds the rest.
TEST(BillListModelParts, RowsComeAPartPerTurnAndEndAsSetList)
{
    FakeClock clock(localSeconds(2024, 5, 31, 12, 0) * 1000);
    FakeMoneySettings money;
    TempSettings settings;
    FakeTimers timers;
    QList<Bill> bills = pagedBills();
    for (qint64 id = 100; id < 130; ++id) {
        Bill b = bill(id, id % 3 ? Bill::kTypeSpend : Bill::kTypeIncome, double(id));
        b.time = localSeconds(2024, 5, 1 + int(id % 20), 9, int(id % 60));
        bills << b;
    }
    RangeBillListDay list(false);
    list.refresh(bills);
    BillListModel whole(UserSession::app());
    whole.setList(list);
    const QStringList expected = rowTexts(whole);
    ASSERT_GT(expected.size(), 40);

    BillListModel model(UserSession::app());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<std::pair<int, int>> inserted;
    const QMetaObject::Connection parts = QObject::connect(&model,
        &QAbstractItemModel::rowsInserted, [&inserted](const QModelIndex &, int first, int last) {
            inserted.append({ first, last });
        });
    model.setListInParts(list, 7, 10);
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_TRUE(model.rowsPending());
    EXPECT_EQ(rowTexts(model), expected.mid(0, 7));
    list.refresh(startBills()); // the list the rows came from changes
    timers.advance(Timers::kNextPartMs);
    EXPECT_EQ(model.rowCount(), 7) << "a part built is held back";
    EXPECT_TRUE(inserted.isEmpty());
    model.showBuiltRows();
    EXPECT_EQ(model.rowCount(), 17);
    EXPECT_EQ(rowTexts(model), expected.mid(0, 17));
    model.showBuiltRows();
    EXPECT_EQ(model.rowCount(), 17) << "nothing more built yet";
    timers.advance(Timers::kNextPartMs);
    timers.advance(Timers::kNextPartMs);
    EXPECT_EQ(model.rowCount(), 17);
    for (int turn = 0; turn < 100 && model.rowsPending(); ++turn)
        timers.advance(Timers::kNextPartMs);
    EXPECT_FALSE(model.rowsPending());
    EXPECT_EQ(rowTexts(model), expected);
    EXPECT_EQ(
        inserted, (QList<std::pair<int, int>> { { 7, 16 }, { 17, int(expected.size()) - 1 } }))
        << "the rest in one insertion once the last part is built";
    QObject::disconnect(parts);

    RangeBillListDay again(false);
    again.refresh(bills);
    model.setListInParts(again, 5, 10);
    model.setBills(startBills());
    timers.advance(10 * Timers::kNextPartMs);
    EXPECT_EQ(model.rowCount(), 5) << "the parts of the list before stopped";

    model.setListInParts(again, 5, 10);
    Bill changed = again.bills().last();
    changed.money = 0.5;
    again.update(changed);
    model.patchList(again, { changed.id });
    EXPECT_FALSE(model.rowsPending());
    BillListModel fresh(UserSession::app());
    fresh.setList(again);
    EXPECT_EQ(rowTexts(model), rowTexts(fresh));
    timers.advance(10 * Timers::kNextPartMs);
    EXPECT_EQ(rowTexts(model), rowTexts(fresh));
}
