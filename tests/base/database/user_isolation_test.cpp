// One device keeps the data of several users in one file. Every write that one user's action
// makes (a DAO's or a service's) stays within his rows: each row of the table below seeds a
// file with two users, A and B, each with books, categories, accounts, tags, bills of every
// kind, budgets, repeat tasks, plans, cards, snapshots, kept bills and settings, runs one write
// as A, and compares all that is B's, byte for byte, with what it was before.

#include "base/account/account_manager.h"
#include "base/asset/asset_data_helper.h"
#include "base/book/book_list_presenter.h"
#include "base/book/book_manage_service.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/category/manage_presenter.h"
#include "base/config/user_api_configs.h"
#include "base/currency/base_currency_setting.h"
#include "base/cycle/installment_detail_presenter.h"
#include "base/cycle/repeat_task_service.h"
#include "base/database/asset_dao.h"
#include "base/database/asset_snapshot_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/database/card_dao.h"
#include "base/database/category_dao.h"
#include "base/database/currency_dao.h"
#include "base/database/grace_period_disable_dao.h"
#include "base/database/installment_dao.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/database/repeat_task_dao.h"
#include "base/database/schema.h"
#include "base/database/tag_dao.h"
#include "base/database/tag_group_dao.h"
#include "base/database/user_budget_dao.h"
#include "base/database/user_log_dao.h"
#include "base/import_pack/import_list_presenter.h"
#include "base/kv/kv.h"
#include "base/records/built_in_categories.h"
#include "base/records/filter/date_filter.h"
#include "base/sync/data_sync_pull_impl.h"
#include "base/sync/data_sync_push_impl.h"
#include "base/sync/data_syncer_v2.h"
#include "base/sync/pull_result.h"
#include "base/tags/tag_list_service.h"
#include "base/user_info/account_deletion.h"

#include "bill_factory.h"
#include "support/account_records_fixture.h"
#include "support/currency_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_sync_service.h"
#include "support/local_seconds.h"
#include "support/quick_syncer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace user_isolation_test {
namespace {

// The tests act as kA and compare what is kB's before and after. Other user ids appear only as
// members or as "uC", the owner of the joined books.
const QString kA = QStringLiteral("uA");
const QString kB = QStringLiteral("uB");

// The ids of one user's records: A's from 1000, B's from 2000, so no two rows share a key.
struct Ids
{
    QString user;
    // The offsets below stay under 1000, so A's numbers end before B's begin. A new kind of record
    // needs an offset that is free here; base + 2 is taken by the book each user joined.
    qint64 base;
    qint64 book() const { return base + 1; } // his own shared book
    qint64 spendCat() const { return base + 10; } // book -1, expense, first level
    qint64 subCat() const { return base + 11; } // its sub-category
    qint64 incomeCat() const { return base + 12; } // book -1, income
    qint64 bookCat() const { return base + 13; } // of his own book
    qint64 cash() const { return base + 20; }
    qint64 card() const { return base + 21; } // a credit card
    qint64 debt() const { return base + 22; }
    qint64 budget() const { return base + 30; }
    qint64 task() const { return base + 40; }
    qint64 plan() const { return base + 41; }
    qint64 pack() const { return base + 50; } // an import batch
    qint64 walletCard() const { return base + 60; }
    qint64 log() const { return base + 80; }
    // Bill n of A is 1100 + n and of B 2100 + n. The seed stores bills up to n = 32; 90 is used
    // for a bill that is only kept unread, and the writes below use 40 and 91 for new ones.
    qint64 bill(int n) const { return base + 100 + n; }
    QString group() const { return QStringLiteral("g%1").arg(base); }
    QString tag() const { return QStringLiteral("t%1").arg(base); }
    QString looseTag() const { return QStringLiteral("t%1x").arg(base); }
    // Account id and month end, "1020-20240229" for A. seed() gives the snapshot the same day as
    // its time.
    QString snapshot() const { return QStringLiteral("%1-20240229").arg(cash()); }
};

const Ids kIdsA { kA, 1000 };
const Ids kIdsB { kB, 2000 };

// A book of a user of another device that both A and B joined: each keeps his own row of it.
constexpr qint64 kCommonBook = 55;

// Noon in local time, in seconds. Where milliseconds are wanted, as in the log lines and the fake
// clock, the caller multiplies by 1000.
qint64 march(int day)
{
    return localSeconds(2024, 3, day, 12);
}

// The name comes from the id, so two categories do not share one by accident. As in the tree the
// app shows, a parent other than -1 makes it a second-level category.
Category category(
    const Ids &u, qint64 id, int type, qint64 book, qint64 parent = -1, qint64 editable = 1)
{
    Category c(QStringLiteral("c%1").arg(id), type);
    c.id = id;
    c.userid = u.user;
    c.bookId = book;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.editable = editable;
    c.icon = QStringLiteral("icon");
    return c;
}

// n gives the id and also the day: bill 0 falls on 1 March, bill 30 on the 31st. Each bill starts
// out on the user's cash account, so writes on that account have many rows to reach; bills between
// accounts set their ends themselves.
Bill bill(const Ids &u, int n, int type, qint64 cate, int status = Bill::kStatusSynced)
{
    Bill b = billtest::bill(u.bill(n), march(1 + n), type);
    b.userid = u.user;
    b.cateid = cate;
    b.status = status;
    b.assetid = u.cash();
    // The remark holds the id, so the remark index has a distinct entry for each bill to compare.
    b.remark = QStringLiteral("remark of %1").arg(u.bill(n));
    return b;
}

// Every kind of bill of one user: expenses and incomes of both books, transfers, repayments,
// debts and their interest, refunds, reimbursement records, an import batch, a bill of a
// built-in category, one waiting to be pushed and one deleted here.
QList<Bill> billsOf(const Ids &u)
{
    QList<Bill> bills;
    // Bill 0 carries both the grouped and the loose tag, so a write on either has a bill to
    // change.
    bills << billtest::withTags(
        bill(u, 0, Bill::kTypeSpend, u.spendCat()), { u.tag(), u.looseTag() });
    bills << bill(u, 1, Bill::kTypeSpend, u.subCat());
    bills << bill(u, 2, Bill::kTypeIncome, u.incomeCat());
    Bill transfer = bill(u, 3, Bill::kTypeTransfer, -1);
    // A transfer names its two accounts in fromid and targetid, not in assetid. That is why
    // deleting the cash account removes this bill, while bill 2 stays and only loses its account.
    transfer.assetid = -1;
    transfer.fromid = u.cash();
    transfer.targetid = u.card();
    bills << transfer;
    Bill repay = bill(u, 4, Bill::kTypeCreditRepay, -1);
    repay.fromid = u.cash();
    repay.targetid = u.card();
    bills << repay;
    for (const int type :
        { Bill::kTypeDebtBorrow, Bill::kTypeDebtRepay, Bill::kTypeInterestSpend }) {
        // The type is part of the number, so the three debt bills get three different ids.
        Bill debt = bill(u, 5 + type, type, -1);
        debt.fromid = u.debt();
        debt.targetid = u.cash();
        bills << debt;
    }
    // Bill 20 was partly refunded (2, by bill 21) and partly reimbursed (3, by bill 22). The link
    // runs both ways: bill 20 lists the two, and each of them below is built with the id of bill
    // 20.
    bills << billtest::withRefunds(
        billtest::withBaoxiao(bill(u, 20, Bill::kTypeSpend, u.spendCat()), { { u.bill(22), 3 } }),
        { { u.bill(21), 2 } });
    Bill refund = billtest::refundOf(u.bill(21), march(22), u.bill(20));
    // The helper that builds the refund is given no user, so the owner has to be set here; without
    // it the bill would not count among u's rows. The same goes for the record below.
    refund.userid = u.user;
    bills << refund;
    Bill record = billtest::recordOf(u.bill(22), march(23), u.bill(20));
    record.userid = u.user;
    bills << record;
    Bill imported = bill(u, 24, Bill::kTypeSpend, u.spendCat());
    imported.packId = u.pack();
    bills << imported;
    // Sits on a category the app brings along, not on one of the user's. It is the bill that
    // storing his categories moves onto his own list.
    bills << bill(u, 25, Bill::kTypeSpend, BuiltInCategories::idsOfType(0).first());
    // Bill 26 waits to be pushed and bill 27 is a deletion that waits too; verdictsFor answers
    // exactly these numbers.
    bills << bill(u, 26, Bill::kTypeSpend, u.spendCat(), Bill::kStatusChanged);
    bills << bill(u, 27, Bill::kTypeSpend, u.spendCat(), Bill::kStatusDeleted);
    Bill ofBook = bill(u, 28, Bill::kTypeSpend, u.bookCat());
    ofBook.bookId = u.book();
    bills << ofBook;
    Bill ofJoined = bill(u, 30, Bill::kTypeSpend, -1);
    ofJoined.bookId = u.base + 2;
    bills << ofJoined;
    // A copy of the synchronised bill of his book, apart from id and status, so writes on that
    // book meet one bill of each sort.
    Bill unsyncedOfBook = ofBook;
    unsyncedOfBook.id = u.bill(29);
    unsyncedOfBook.status = Bill::kStatusChanged;
    bills << unsyncedOfBook;
    Bill ofCommon = bill(u, 31, Bill::kTypeSpend, -1);
    ofCommon.bookId = kCommonBook;
    // Its number would give the 32nd of March, so the day is set by hand. Bill 32 is copied from
    // this one and takes the day over.
    ofCommon.time = march(30);
    bills << ofCommon;
    // The waiting change in the book both joined. Dropping it when its owner loses the book is
    // what makes the other user's pull of that book start again.
    Bill unsyncedOfCommon = ofCommon;
    unsyncedOfCommon.id = u.bill(32);
    unsyncedOfCommon.status = Bill::kStatusChanged;
    bills << unsyncedOfCommon;
    return bills;
}

// His own book with two members, himself and one whose id is his with an "m" added, so the member
// list holds more than the owner.
Book bookOf(const Ids &u)
{
    Book book(u.book(), u.user, QStringLiteral("Book of %1").arg(u.user));
    book.memberId = u.user;
    book.members = QList<BookMember> { BookMember(u.book(), u.user, QStringLiteral("owner")),
        BookMember(u.book(), u.user + QStringLiteral("m"), QStringLiteral("member")) };
    return book;
}

// His initial book as the service lists it among his books: every user has one, of id -1.
Book initialBookOf(const Ids &u)
{
    Book book(-1, u.user, QStringLiteral("Initial of %1").arg(u.user));
    // The member row also has the book id -1 for both users; only the member's id tells A's from
    // B's.
    book.members = QList<BookMember> { BookMember(-1, u.user, QStringLiteral("owner")) };
    return book;
}

// A book of a user of another device that he joined.
Book joinedBook(const Ids &u)
{
    // The owner is a third user, and the book id differs between A and B. Its row is therefore his
    // by being held, not by its owner column, and leaving it concerns nobody else on the device.
    Book book(u.base + 2, QStringLiteral("uC"), QStringLiteral("Joined by %1").arg(u.user));
    book.memberId = u.user;
    book.members = QList<BookMember> { BookMember(u.base + 2, QStringLiteral("uC")),
        BookMember(u.base + 2, u.user) };
    return book;
}

// The book both joined, as each one's list gives it: A shows it first with months from the 5th,
// B keeps it hidden.
Book commonBookOf(const Ids &u)
{
    Book book(kCommonBook, QStringLiteral("uC"), QStringLiteral("Common"));
    book.memberId = u.user;
    book.visible = u.user == kA ? 1 : 0;
    book.sort = u.user == kA ? 1 : 7;
    if (u.user == kA) {
        BookConfig config;
        config.setRangeValue(QStringLiteral("m5"));
        book.config = config;
    }
    return book;
}

// The sub-category travels inside its parent's subList; the list itself holds one entry.
QList<Category> spendTree(const Ids &u)
{
    Category parent = category(u, u.spendCat(), 0, -1);
    parent.subList = QList<Category> { category(u, u.subCat(), 0, -1, u.spendCat()) };
    return { parent };
}

// The tag inside names the group and the user again, because it is stored as a row of its own.
TagGroup groupOf(const Ids &u)
{
    TagGroup group;
    group.id = u.group();
    group.name = QStringLiteral("Group %1").arg(u.base);
    group.userid = u.user;
    group.bookId = -1;
    Tag tag;
    tag.id = u.tag();
    tag.groupId = u.group();
    tag.name = QStringLiteral("Tag %1").arg(u.base);
    tag.userid = u.user;
    tag.bookId = -1;
    group.tags = QList<Tag> { tag };
    return group;
}

// Has no group id, unlike the tag of groupOf.
Tag looseTagOf(const Ids &u)
{
    Tag tag;
    tag.id = u.looseTag();
    tag.name = QStringLiteral("Loose %1").arg(u.base);
    tag.userid = u.user;
    tag.bookId = -1;
    return tag;
}

// The category counts only for a budget of the category kind; for the others cate is ignored and
// cateid stays empty.
UserBudget budgetOf(const Ids &u, qint64 id, qint64 book, int flag, qint64 cate = -1)
{
    UserBudget budget(book, flag, 500, UserBudget::kTypeMonth, QStringLiteral("2024,3"), u.user);
    budget.budgetId = id;
    if (flag == UserBudget::kFlagCategory)
        budget.cateid = cate;
    budget.createtimeInSec = march(1);
    return budget;
}

// The task points at the user's own category and cash account, so it refers to nothing of the
// other user.
RepeatTask taskOf(const Ids &u)
{
    RepeatTask task;
    task.taskId = u.task();
    task.userId = u.user;
    task.type = Bill::kTypeSpend;
    task.status = 1;
    task.count = 2;
    RepeatTaskData data;
    data.start = QStringLiteral("2024-03-01");
    data.cateid = u.spendCat();
    data.fromid = u.cash();
    task.data = data;
    return task;
}

Asset debtOf(const Ids &u)
{
    Asset debt(u.user);
    debt.assetId = u.debt();
    debt.type = Asset::kTypeDebtLoan;
    debt.stype = Asset::kSubTypeDebt;
    debt.name = QStringLiteral("Debt %1").arg(u.base);
    debt.icon = QStringLiteral("icon");
    return debt;
}

// The order matters to the row that stores the server's accounts: it drops the last one, the debt,
// and changes the first one, the cash account.
QList<Asset> accountsOf(const Ids &u)
{
    Asset cash(u.user);
    cash.assetId = u.cash();
    cash.type = Asset::kTypeMoney;
    cash.stype = 11;
    cash.name = QStringLiteral("Cash %1").arg(u.base);
    cash.icon = QStringLiteral("icon");
    cash.money = 100;
    Asset card(u.user);
    card.assetId = u.card();
    card.type = Asset::kTypeCredit;
    card.stype = 22;
    card.name = QStringLiteral("Card %1").arg(u.base);
    card.icon = QStringLiteral("icon");
    CreditInfo credit;
    credit.statedate = 5;
    credit.paydate2 = QStringLiteral("20");
    credit.limit = 10000;
    card.creditInfo = credit;
    return { cash, card, debtOf(u) };
}

// The plan is on the user's credit card and not on his cash account.
Installment planOf(const Ids &u)
{
    Installment plan;
    plan.dataId = u.plan();
    plan.userid = u.user;
    plan.assetid = u.card();
    plan.money = 300;
    plan.totalMoney = 300;
    plan.startInSec = march(1);
    plan.status = 1;
    plan.inCount = 1;
    return plan;
}

// Stores everything of one user, as his own use of the device leaves it (signed in as him).
void seed(Database *db, const Ids &u)
{
    BookListPresenter::storeBookList(
        db, u.user, { initialBookOf(u), bookOf(u), joinedBook(u), commonBookOf(u) }, -1);
    // Categories are stored before the bills. Storing an expense list moves the user's bills off
    // the built-in categories, so the other way round bill 25 would already have left its one
    // before a write is tested.
    CategoryDao categories(db);
    categories.saveNewList(u.user, spendTree(u), 0, true);
    // One call stores the list of one type and one book: expenses (0) and incomes (1) of the
    // default book, then the expenses of his own book.
    categories.saveNewList(u.user, { category(u, u.incomeCat(), 1, -1) }, 1, true);
    categories.saveNewList(u.user, { category(u, u.bookCat(), 0, u.book()) }, 0, true);
    AssetDao(db).saveAll(accountsOf(u));
    // saveAllTags takes groups, so the loose tag is handed over in a group without id and name,
    // built on the spot.
    TagDao(db).saveAllTags(u.user, { groupOf(u), [&] {
                                        TagGroup loose;
                                        loose.tags = QList<Tag> { looseTagOf(u) };
                                        return loose;
                                    }() });
    BillDao(db).saveAll(billsOf(u));
    UserBudgetDao(db).saveAll(
        QList<UserBudget> { budgetOf(u, u.budget(), -1, UserBudget::kFlagFull),
            budgetOf(u, u.budget() + 1, -1, UserBudget::kFlagCategory, u.spendCat()),
            budgetOf(u, u.budget() + 2, u.book(), UserBudget::kFlagFull) });
    RepeatTaskDao(db).insertOrReplace(taskOf(u));
    InstallmentDao(db).insertOrReplace(planOf(u));
    CardDao(db).replaceUserCards(u.user,
        { Card(u.walletCard(), u.user, 1, QStringLiteral("6222%1").arg(u.base),
            QStringLiteral("Bank")) });
    AssetSnapshotDao(db).insertOrReplace(
        AssetSnapshot(u.cash(), u.snapshot(), false, localSeconds(2024, 2, 29, 0), u.user, 90));
    // Bill 90 exists only here, as raw text with a reason; it has no row among the bills.
    PullKeptBillDao(db).keep(u.user, u.bill(90), QStringLiteral("{\"id\":%1}").arg(u.bill(90)),
        QStringLiteral("unreadable"), march(2));
    // The pull times as one JSON text keyed by book id, for A {"-1":t,"1001":7,"55":7} with t the
    // noon of 2 March. The entry of book 55 is the one that withoutPullTime takes out again.
    KV::setString(KV::userKey(QString::fromLatin1(DataSyncPullImpl::kTimesKey), u.user),
        QStringLiteral("{\"-1\":%1,\"%2\":7,\"%3\":7}")
            .arg(march(2))
            .arg(u.book())
            .arg(kCommonBook));
    UserLog line;
    line.logid = u.log();
    line.userid = u.user;
    line.time = march(2) * 1000;
    line.tag = QStringLiteral("Test");
    line.message = QStringLiteral("seeded");
    UserLogDao(db).insertLog(line);
    GracePeriodDisableDao(db).saveForUser(u.user, { u.card() });
    // The two users get different base currencies, so a setting written under the wrong user shows
    // up.
    UserApiConfigs::updateBaseCurrency(
        u.user == kA ? QStringLiteral("CNY") : QStringLiteral("EUR"));
    // No user is passed here, which is why the fixture signs u in before it seeds him.
    CurrencyDao::saveUserMark(QStringLiteral("EUR"), 1);
}

// -- What belongs to one user ------------------------------------------------------------------

using Rows = std::map<std::string, std::vector<std::string>>;

// The rows of `table` that `where` selects, each as its columns' SQL literals (type and value),
// sorted: a row stored again unchanged under another rowid is the same row.
std::vector<std::string> rowsOf(
    Database &db, const std::string &table, const std::string &where, const SqlArgs &args = {})
{
    // Builds one SQL expression out of all columns, such as quote("id")||'|'||quote("name").
    // quote() writes NULL, numbers and text differently, so a value that changes only its type
    // also makes the row differ.
    std::string values;
    for (const ColumnInfo &c : *db.columns(table))
        values += (values.empty() ? "" : "||'|'||") + std::string("quote(\"") + c.name + "\")";
    std::vector<std::string> rows;
    for (const Json &row :
        db.query("SELECT " + values + " AS v FROM \"" + table + "\" WHERE " + where, args))
        rows.push_back(row["v"].get<std::string>());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The ids 2001 and 2002 give "(2001,2002)". An empty list gives "()", which SQLite takes as a set
// without members.
std::string idList(const std::vector<qint64> &ids)
{
    std::string text;
    for (const qint64 id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return "(" + text + ")";
}

// Tables that hold no user's rows: lists shared by every user of the device (the server's
// catalogues and the currency prices), compared whole; and what the database derives from
// the bills (the day sums' state, the remark index's queue), whose content for a user the
// rows below check through the bills themselves.
const std::set<std::string> kSharedTables { "category_icon", "asset_type", "bank", "book_type",
    "key_value", "currency3", "common_question" };
const std::set<std::string> kDerivedTables { "account_day_meta",
    std::string(Schema::kRemarkIndexPending) };

// Everything of `u` in the file and in the settings: the rows of each table with a "userid"
// column (of the books, the rows he holds), the member lists of his books, his cards' interest-free
// switches, the remark index's entries of his bills, his per-user settings; and the shared tables
// whole. A table of none of these kinds fails the test, so a new table gets its rule here.
Rows belongingTo(Database &db, const Ids &u)
{
    // Brings the remark index up to date with the bills first. Otherwise entries still waiting in
    // its queue would look like a change made by the write under test.
    Schema::updateRemarkIndex(db, 0);
    Rows rows;
    const std::string fts(Schema::kRemarkIndex);
    // The tables come from the database itself, so one that is added to the schema is met here
    // without being listed.
    for (const Json &t : db.query("SELECT name FROM sqlite_master WHERE type='table'")) {
        const std::string table = t["name"].get<std::string>();
        // Left out are SQLite's own tables, the index with the tables that share its name as a
        // prefix, and the derived ones. The index is read separately further down.
        if (table.starts_with("sqlite_") || table.starts_with(fts)
            || kDerivedTables.contains(table))
            continue;
        // Has to come before the general "userid" rule. A joined book belongs to "uC" by its
        // owner, so going by that column would miss rows that A and B hold.
        if (table == "user_book2")
            rows[table] = rowsOf(db, table, BookDao::heldBy(), { u.user });
        else if (db.column(table, "userid"))
            rows[table] = rowsOf(db, table, "userid=?", { u.user });
        else if (kSharedTables.contains(table))
            rows[table] = rowsOf(db, table, "1");
        else if (table == "book_member")
            rows[table] = rowsOf(db, table,
                "bookid IN " + idList({ u.book(), u.base + 2 }) + " OR (bookid=-1 AND id=?)",
                { u.user });
        else if (table == "grace_period_disable")
            rows[table] = rowsOf(db, table, "id IN " + idList({ u.card() }));
        else
            ADD_FAILURE() << "no rule says whose the rows of " << table << " are";
    }
    // The index has no user column; its rowid is the bill's id, so the seeded bills tell which
    // entries are his.
    std::vector<qint64> bills;
    for (const Bill &b : billsOf(u))
        bills.push_back(b.id);
    for (const Json &row : db.query("SELECT rowid AS id, remark FROM " + fts + " WHERE rowid IN "
             + idList(bills) + " ORDER BY rowid"))
        rows[fts].push_back(row.dump());
    // His settings are found by the start of their keys, so a per-user setting added later is
    // compared without a change here.
    const QString prefix = KV::userKey(QString(), u.user);
    for (const QString &key : KV::keys()) {
        if (!key.startsWith(prefix))
            continue;
        // Each value read as the kind it is stored as (a read of another kind throws).
        std::string value = "(other)";
        // The kinds are tried in turn, and the kind becomes part of the text: the number 7 gives
        // "int:7" and the text 7 "text:7". A value of yet another kind stays "(other)", so for it
        // only the presence of the key is compared.
        try {
            value = "text:" + KV::getString(key).value_or(QString()).toStdString();
        } catch (const std::exception &) {
            try {
                value = "int:" + std::to_string(KV::getInt(key).value_or(0));
            } catch (const std::exception &) {
                try {
                    value = "real:" + std::to_string(KV::getDouble(key).value_or(0));
                } catch (const std::exception &) { }
            }
        }
        rows["settings"].push_back(key.toStdString() + "=" + value);
    }
    return rows;
}

// `rows` with `user`'s pull time of `bookId` gone from his stored pull times.
Rows withoutPullTime(Rows rows, const QString &user, qint64 bookId)
{
    // An entry reads key, "=text:", then the JSON. The text after that start is parsed, loses the
    // one book and is written back: for B and book 55, {"-1":t,"2001":7,"55":7} becomes
    // {"-1":t,"2001":7}. The rows come in by value, so the caller's snapshot stays as taken.
    const std::string key
        = KV::userKey(QString::fromLatin1(DataSyncPullImpl::kTimesKey), user).toStdString()
        + "=text:";
    for (std::string &entry : rows["settings"]) {
        if (!entry.starts_with(key))
            continue;
        Json times = Json::parse(entry.substr(key.size()));
        times.erase(std::to_string(bookId));
        entry = key + times.dump();
    }
    return rows;
}

// -- The writes --------------------------------------------------------------------------------

struct Bench
{
    // What a write gets to work with. The table of writes is built before a fixture exists, so the
    // database and the fake service can only be handed over when the write runs.
    Database *db;
    FakeApi &api;
};

// Filled by position. An entry that needs a later field has to give the ones before it too, as in
// "true, {}, true", where the empty braces mean no further check.
struct Op
{
    // Also becomes part of the test's name, so two entries must still differ once their spaces and
    // signs have turned into underscores.
    const char *name;
    std::function<void(Bench &)> run; // as A, signed in
    bool changesA = true; // whether A's own rows change
    std::function<void(Bench &)> check = {}; // more of what A's rows show afterwards
    bool refreshesSharedLists = false; // it stores a catalogue every user shares
    // A change of A that was waiting in the book both share is dropped: B's pull of that book
    // starts again (his pull time of it goes), so it brings the service's copy back.
    bool restartsOthersPull = false;
};

// GoogleTest finds this by the type's namespace and prints the name instead of the bytes of the
// struct.
void PrintTo(const Op &op, std::ostream *out)
{
    *out << op.name;
}

// Runs the coroutine to its end and hands back its result, so a write is finished when its
// function returns.
template<class T> T await(QCoro::Task<T> task)
{
    return FakeApi::await(std::move(task));
}

// The verdicts fit the seeded statuses: 26 and 29 were waiting as changes and 27 as a deletion.
// Bill 0 is reported as a conflict and must leave its id.
BillSyncDao::PushVerdicts verdictsFor(const Ids &u)
{
    BillSyncDao::PushVerdicts v;
    v.newIds = QList<qint64> { u.bill(26) };
    v.updateIds = QList<qint64> { u.bill(29) };
    v.confIds = QList<qint64> { u.bill(0) };
    v.delIds = QList<qint64> { u.bill(27) };
    v.pusher = u.user;
    return v;
}

// Each entry runs in its own test on a newly seeded file, so the entries do not build on one
// another and their order is free. The lambdas copy the ids. Where an entry changes something by
// id alone, with no user passed, its ids are A's.
std::vector<Op> ops()
{
    const Ids &a = kIdsA;
    std::vector<Op> r;
    // Categories.
    r.push_back({ "storing the server's expense categories of the default book",
        [a](Bench &b) {
            // One new category replaces the two of the old expense list, and bill 25 has to land
            // on it, as it is what A now has.
            CategoryDao(b.db).saveNewList(
                a.user, { category(a, a.base + 14, 0, -1, -1, 0) }, 0, true);
        },
        true,
        [a](Bench &b) {
            EXPECT_FALSE(CategoryDao(b.db).findById(a.spendCat())) << "A's old list went";
            EXPECT_EQ(BillDao(b.db).findById(a.bill(25))->cateid, a.base + 14)
                << "A's bill left its built-in category";
        } });
    r.push_back({ "storing the categories of his own book", [a](Bench &b) {
                     // Stores the same type of list, but for book 1001; the category that goes is
                     // 1013.
                     CategoryDao(b.db).saveNewList(
                         a.user, { category(a, a.base + 15, 0, a.book()) }, 0, true);
                 } });
    r.push_back({ "moving bills off the built-in categories",
        [a](Bench &b) { CategoryDao(b.db).moveBillsOffBuiltIns(a.user, 0); } });
    r.push_back({ "renaming the built-in categories",
        [](Bench &b) { CategoryDao(b.db).renameBuiltIns(); }, false });
    r.push_back({ "deleting a category, its bills to another",
        [a](Bench &b) {
            // Without a target book the bills stay in theirs and only change category.
            EXPECT_TRUE(ManagePresenter::deleteLocally(
                b.db, a.user, a.subCat(), a.spendCat(), std::nullopt));
        },
        true,
        [a](Bench &b) { EXPECT_EQ(BillDao(b.db).findById(a.bill(1))->cateid, a.spendCat()); } });
    r.push_back({ "deleting a category, its bills to another book",
        [a](Bench &b) {
            // Here the target category lies in another book, so the bills have to move to that
            // book along with it.
            EXPECT_TRUE(
                ManagePresenter::deleteLocally(b.db, a.user, a.subCat(), a.bookCat(), a.book()));
        },
        true, [a](Bench &b) { EXPECT_EQ(BillDao(b.db).findById(a.bill(1))->bookId, a.book()); } });
    r.push_back(
        { "merging a category into another", [a](Bench &b) {
             // Takes no user: the bills are found by the category they leave, and that category is
             // A's.
             EXPECT_GT(ManagePresenter::moveBills(b.db, a.spendCat(), a.subCat(), std::nullopt), 0);
         } });
    // Books.
    // The books it no longer holds (the one he joined, the one both joined) left his list on
    // another device: they go as when he leaves them here.
    r.push_back({ "storing his book list",
        [a](Bench &b) {
            // The list names one book only. The initial, the joined and the common book are not in
            // it, so all three leave A's list.
            Book renamed = bookOf(a);
            renamed.name = QStringLiteral("Renamed");
            BookListPresenter::storeBookList(b.db, a.user, { renamed }, -1);
        },
        true,
        [a](Bench &b) {
            BillDao bills(b.db);
            EXPECT_FALSE(bills.findById(a.bill(30))) << "the bill of the book he joined went";
            EXPECT_FALSE(bills.findById(a.bill(32))) << "his waiting change in the shared book";
            // Bill 31 is synchronised in a book that B still holds, so it stays. Bill 32 was A's
            // unsent change and goes, which is why this entry restarts B's pull.
            EXPECT_TRUE(bills.findById(a.bill(31))) << "his bill of the shared book stays for B";
            EXPECT_FALSE(BookDao(b.db).findByUserAndId(kCommonBook, a.user));
        },
        false, true });
    r.push_back({ "storing an empty book list",
        [a](Bench &b) { BookListPresenter::storeBookList(b.db, a.user, {}, -1); } });
    r.push_back({ "storing the initial book's members", [a](Bench &b) {
                     // Both users have member rows under the book id -1. Replacing "the members of
                     // book -1" by the book id alone would take B's row along.
                     BookMemberDao(b.db).saveAll(
                         { BookMember(-1, a.user, QStringLiteral("me")) }, -1);
                 } });
    r.push_back({ "editing the initial book",
        [a](Bench &b) {
            Book book = initialBookOf(a);
            book.name = QStringLiteral("Renamed");
            // Book id -1 exists once per user, so the replaced row has to be found by user and id
            // together.
            BookDao(b.db).insertOrReplace(book);
        },
        true,
        [a](Bench &b) {
            EXPECT_EQ(BookDao(b.db).findByUserAndId(-1, a.user)->name, QStringLiteral("Renamed"));
        } });
    r.push_back({ "storing a book's members", [a](Bench &b) {
                     BookMemberDao(b.db).saveAll({ BookMember(a.book(), a.user) }, a.book());
                 } });
    r.push_back({ "deleting his book",
        [a](Bench &b) {
            // The fixture answers the request as done, so what follows the service's consent is
            // carried out here.
            EXPECT_TRUE(
                await(BookManageService::deleteBook(UserSession::app(), a.user, a.book(), b.db)));
        },
        true, [a](Bench &b) { EXPECT_FALSE(BookDao(b.db).findById(a.book())); } });
    r.push_back({ "hiding his book", [a](Bench &b) {
                     EXPECT_TRUE(await(BookManageService::toggleVisible(
                         UserSession::app(), a.user, std::make_shared<Book>(bookOf(a)), b.db)));
                 } });
    r.push_back({ "leaving a book he is a member of",
        [a](Bench &b) {
            // The member to remove is the user himself, given as the last id: that is what leaving
            // means here.
            EXPECT_TRUE(await(BookManageService::removeMember(
                UserSession::app(), a.user, joinedBook(a), a.user, b.db)));
        },
        true, [a](Bench &b) { EXPECT_FALSE(BookDao(b.db).findById(joinedBook(a).bookId)); } });
    r.push_back({ "leaving the book both joined",
        [a](Bench &b) {
            // B still holds this book. Only A's row and his waiting bill 32 may go, and B's pull
            // time of the book with them.
            EXPECT_TRUE(await(BookManageService::removeMember(
                UserSession::app(), a.user, commonBookOf(a), a.user, b.db)));
        },
        true,
        [a](Bench &b) {
            EXPECT_FALSE(BookDao(b.db).findByUserAndId(kCommonBook, a.user));
            EXPECT_FALSE(BillDao(b.db).findById(a.bill(32)));
        },
        false, true });
    r.push_back({ "forgetting the default book (refused)",
        [](Bench &b) { BookManageService::forgetBook(-1, b.db); }, false });
    r.push_back({ "clearing the default book",
        [a](Bench &b) {
            // No book given means the default one. The range takes in bill 0, which lies on its
            // first day.
            EXPECT_TRUE(await(BookManageService::clearBook(UserSession::app(), a.user, std::nullopt,
                QDate(2024, 3, 1), QDate(2024, 3, 31), b.db)));
        },
        true, [a](Bench &b) { EXPECT_FALSE(BillDao(b.db).findById(a.bill(0))); } });
    r.push_back({ "clearing his book",
        [a](Bench &b) { EXPECT_GT(BillDao(b.db).clearBook(a.user, a.book(), 0, march(31)), 0); } });
    r.push_back({ "merging the default book into his book",
        [a](Bench &b) {
            // The push hook reports success without sending a thing, and the other two do nothing.
            // Bill 26 is therefore still waiting when the merge runs and has to stay where it is,
            // while the synchronised bill 0 goes.
            BookManageService::MergeHooks hooks;
            hooks.push = []() -> QCoro::Task<bool> { co_return true; };
            hooks.refreshCategories = [](qint64) {};
            hooks.startSync = [] {};
            EXPECT_TRUE(await(BookManageService::mergeBook(
                UserSession::app(), a.user, -1, a.book(), hooks, b.db)));
        },
        true,
        [a](Bench &b) {
            EXPECT_FALSE(BillDao(b.db).findById(a.bill(0)));
            EXPECT_TRUE(BillDao(b.db).findById(a.bill(26))) << "an unpushed bill stays";
        } });
    r.push_back({ "deleting the bills of his book",
        [a](Bench &b) { EXPECT_GT(BillDao(b.db).deleteBookBills(a.book()), 0); } });
    // Bills.
    r.push_back({ "deleting an import batch",
        [a](Bench &b) {
            // The batch number is the only tie between the bills to delete, here bill 24.
            EXPECT_TRUE(await(ImportListPresenter::deleteOnServer(
                b.db, UserSession::app().askerFor(a.user), a.pack())));
        },
        true, [a](Bench &b) { EXPECT_FALSE(BillDao(b.db).findById(a.bill(24))); } });
    r.push_back({ "deleting reimbursement records", [a](Bench &b) {
                     // Takes the bill that was reimbursed, number 20, as stored: its list of
                     // records tells which bill goes.
                     EXPECT_TRUE(BillDao(b.db).deleteBaoxiaoEdBills(
                         a.user, { *BillDao(b.db).findById(a.bill(20)) }));
                 } });
    r.push_back({ "renaming an account in its bills", [a](Bench &b) {
                     // "Cash 1000" is the name that accountsOf gives A's cash account.
                     EXPECT_TRUE(BillDao(b.db).changeAssetName(
                         a.user, a.cash(), QStringLiteral("Cash 1000"), QStringLiteral("Purse")));
                 } });
    r.push_back({ "storing the server's bills", [a](Bench &b) {
                     QList<Bill> bills = billsOf(a);
                     // The same bills with the money raised by 1: storing them unchanged would
                     // leave A's rows equal and fail the check that the write did something.
                     for (Bill &bill : bills)
                         bill.money += 1;
                     BillDao(b.db).saveAll(bills);
                 } });
    r.push_back({ "deleting a bill of his", [a](Bench &b) {
                     // Read before the row is deleted, because the helper afterwards still needs
                     // the bill's content.
                     const Bill bill = *BillDao(b.db).findById(a.bill(0));
                     BillDao(b.db).deleteById(bill.id);
                     AssetDataHelper(b.db).deleteSingleBill(bill, a.user);
                 } });
    // Accounts.
    r.push_back({ "deleting an account",
        [a](Bench &b) { AssetDataHelper(b.db).deleteAsset(a.user, a.cash()); }, true,
        [a](Bench &b) {
            // A bill between two accounts goes with either of them, while an ordinary income only
            // loses its account and shows -1.
            EXPECT_FALSE(AssetDao(b.db).findById(a.cash()));
            EXPECT_FALSE(BillDao(b.db).findById(a.bill(3))) << "its transfer went";
            EXPECT_EQ(BillDao(b.db).findById(a.bill(2))->assetid, -1);
        } });
    r.push_back({ "deleting a debt",
        [a](Bench &b) { AssetDataHelper(b.db).deleteAsset(a.user, a.debt()); } });
    r.push_back({ "storing the server's accounts", [a](Bench &b) {
                     QList<Asset> list = accountsOf(a);
                     // The debt is no longer among the server's accounts and the cash account has
                     // another balance, so one call has both to drop and to update.
                     list.removeLast();
                     list.first().money = 7;
                     AssetDao(b.db).savePreviewList(a.user, list, Asset::kStatusShown);
                 } });
    r.push_back({ "storing an empty account list",
        [a](Bench &b) { AssetDao(b.db).savePreviewList(a.user, {}, Asset::kStatusShown); } });
    r.push_back({ "sorting his accounts", [a](Bench &b) {
                     QList<Asset> list = AssetDao(b.db).listAllAssets(a.user, -1);
                     // Reversed so that the stored order really differs from the seeded one.
                     std::reverse(list.begin(), list.end());
                     AssetDao(b.db).reOrder(list);
                 } });
    // The seed had switched the card off; an empty list takes that back. The table has no user
    // column, so the owner of a row follows from the card's id.
    r.push_back({ "switching interest-free periods",
        [a](Bench &b) { GracePeriodDisableDao(b.db).saveForUser(a.user, {}); } });
    r.push_back({ "storing the month-end balances", [a](Bench &b) {
                     AssetSnapshotDao(b.db).replaceUserRows(a.user, QList<AssetSnapshot> {});
                 } });
    // Tags.
    r.push_back(
        { "storing the server's tags", [a](Bench &b) { TagDao(b.db).saveAllTags(a.user, {}); } });
    r.push_back({ "deleting a tag group",
        [a](Bench &b) { TagDao(b.db).deleteGroup(a.user, groupOf(a)); } });
    r.push_back({ "deleting a tag", [a](Bench &b) {
                     // Removes the grouped tag, which bill 0 also carries, through the service and
                     // its answered request.
                     EXPECT_TRUE(await(
                         TagListService::deleteTag(b.db, UserSession::app(), a.user, a.tag(), true))
                                     .isSuccess());
                 } });
    r.push_back({ "sorting tags and groups", [a](Bench &b) {
                     // The loose tag is put first and the group gets a sort of 5, so both updates
                     // have something to change.
                     QList<Tag> tags { looseTagOf(a), groupOf(a).tags->first() };
                     TagDao(b.db).updateTagOrder(tags);
                     QList<TagGroup> groups { groupOf(a) };
                     groups.first().sort = 5;
                     TagDao(b.db).updateGroupOrder(groups);
                 } });
    // Cards.
    r.push_back({ "storing the server's cards",
        [a](Bench &b) { CardDao(b.db).replaceUserCards(a.user, {}); } });
    r.push_back({ "deleting a card",
        [a](Bench &b) { EXPECT_TRUE(CardDao(b.db).deleteUserCard(a.user, a.walletCard())); } });
    // Budgets.
    r.push_back({ "storing the default book's budgets", [a](Bench &b) {
                     // Replaces the two budgets of book -1 by one with the new id 1035. B has
                     // budgets of book -1 in the same month, so the user has to be part of the
                     // match.
                     UserBudgetDao(b.db).saveBudgetList(a.user, -1, DateFilter::create(2024, 3),
                         { budgetOf(a, a.budget() + 5, -1, UserBudget::kFlagFull) });
                 } });
    r.push_back({ "storing his book's budgets", [a](Bench &b) {
                     // An empty list clears the month: A's budget 1032 goes.
                     UserBudgetDao(b.db).saveBudgetList(
                         a.user, a.book(), DateFilter::create(2024, 3), {});
                 } });
    // Repeat tasks and plans.
    r.push_back({ "deleting a repeat task", [a](Bench &b) {
                     EXPECT_TRUE(await(RepeatTaskService::deleteTask(
                         UserSession::app(), b.db, a.user, taskOf(a))));
                 } });
    r.push_back({ "storing the server's repeat tasks",
        [a](Bench &b) { RepeatTaskDao(b.db).replaceUserRows(a.user, QList<RepeatTask> {}); } });
    r.push_back({ "deleting a plan", [a](Bench &b) {
                     EXPECT_TRUE(await(InstallmentDetailPresenter::deletePlan(
                         UserSession::app(), b.db, a.user, planOf(a))));
                 } });
    r.push_back({ "setting a plan's debt switches", [a](Bench &b) {
                     // Found by the plan's id alone, which is A's.
                     EXPECT_TRUE(InstallmentDao(b.db).updateDebtSettings(a.plan(), false, false));
                 } });
    // The synchronisation.
    r.push_back({ "storing a pulled page", [a](Bench &b) {
                     // A page brings one new bill, deletes bills 1 and 28 and adds a category. No
                     // user is passed: the rows are reached by the ids in the page.
                     QList<Bill> changed { bill(a, 40, Bill::kTypeSpend, a.spendCat()) };
                     BillSyncDao(b.db).savePullResult(changed,
                         QList<qint64> { a.bill(1), a.bill(28) },
                         QList<Category> { category(a, a.base + 16, 0, -1) });
                 } });
    r.push_back({ "storing a push's verdicts",
        [a](Bench &b) { BillSyncDao(b.db).saveSyncResultV1(verdictsFor(a)); }, true,
        [a](Bench &b) {
            EXPECT_EQ(BillDao(b.db).findById(a.bill(26))->status, Bill::kStatusSynced);
            EXPECT_FALSE(BillDao(b.db).findById(a.bill(0))) << "the conflicting bill moved";
        } });
    r.push_back({ "resetting the synchronisation",
        [a](Bench &b) { EXPECT_GT(BillSyncDao(b.db).deleteSyncedData(a.user), 0); } });
    r.push_back(
        { "keeping and forgetting unread bills", [a](Bench &b) {
             PullKeptBillDao kept(b.db);
             kept.keep(a.user, a.bill(91), QStringLiteral("{}"), QStringLiteral("bad"), march(3));
             // B's bill id is passed along with A's on purpose: forgetting goes by user and id, so
             // B's kept bill 2190 has to survive.
             kept.forget(a.user, { a.bill(90), kIdsB.bill(90) });
             // A whole page that could not be read has no bill id. Such a row cannot be forgotten
             // by id, and only its row id, as used below, removes it.
             kept.keep(a.user, std::nullopt, QStringLiteral("[]"), QStringLiteral("bad"), march(4));
             kept.trim(a.user, 1);
             QList<qint64> rows;
             for (const PullKeptBillDao::Kept &k : kept.listFor(a.user))
                 rows << k.rowId;
             kept.removeRows(rows);
         } });
    // Currencies and settings.
    r.push_back({ "storing the currency list",
        [](Bench &b) {
            CurrencyDao(b.db).saveAll({ currency_fixture::currency(QStringLiteral("USD"), 7, 1) });
        },
        true, {}, true });
    r.push_back({ "changing the base currency", [](Bench &) {
                     // The seed gave A another base currency, so this is a real change.
                     EXPECT_TRUE(await(BaseCurrencySetting::changeBaseCurrency(
                         UserSession::app(), QStringLiteral("USD"))));
                 } });
    r.push_back({ "writing a log line", [a](Bench &b) {
                     UserLog line;
                     line.userid = a.user;
                     line.time = march(4) * 1000;
                     line.message = QStringLiteral("more");
                     UserLogDao(b.db).insertLog(line);
                 } });
    // The account itself.
    r.push_back({ "deleting his account's local data",
        [a](Bench &b) { AccountDeletion::eraseLocalData(a.user, b.db); }, true,
        [a](Bench &b) {
            EXPECT_EQ(BillDao(b.db).count(Where::equals({ "userid" }, { a.user })), 0);
        } });
    return r;
}

// A device where B and then A used the app (A is signed in), seeded as `seed` leaves it.
class TwoUsers : public DaoTest
{
protected:
    bool inMemory() const override { return true; }

    void SetUp() override
    {
        DaoTest::SetUp();
        // Every request the writes make is answered as done.
        api.service.setFallback(
            [](const FakeService::Request &) { return FakeService::Reply::ok(); });
        // The price of EUR is stored before seed() marks that currency for each user.
        CurrencyDao(dbp()).saveAll({ currency_fixture::currency(QStringLiteral("EUR"), 7.8) });
        // B comes first, so A is the one left signed in for the writes. Each has to be signed in
        // while he is seeded, as part of his data is stored for the current user.
        for (const Ids *u : { &kIdsB, &kIdsA }) {
            api.signIn(u->user, u->user + QStringLiteral("-token"));
            seed(dbp(), *u);
        }
        // The synchroniser's pull state of a forgotten book, as the application installs it.
        BookManager::bookManager().setSyncBookRemover(
            [](const QString &user, qint64 book) { dataSyncerV2().deleteBookOf(user, book); });
    }
    void TearDown() override
    {
        // Waits for requests still under way before the user is signed out and the database goes
        // away beneath them.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        // The book manager outlives the fixture, so the function installed in SetUp is taken out
        // again.
        BookManager::bookManager().setSyncBookRemover({});
        api.signOut();
    }

    // Time stands at noon of 15 March 2024, in milliseconds, in the middle of the seeded month.
    FakeClock clock { march(15) * 1000 };
    FakeApi api;
};

class UserIsolation : public TwoUsers, public ::testing::WithParamInterface<Op>
{ };

// Takes a snapshot of both users, runs one write as A and takes it again. B's rows have to be
// equal, apart from what the entry declares, and A's have to differ where it says so; without the
// second demand a write that does nothing would pass.
TEST_P(UserIsolation, AWriteOfOneUserLeavesTheOtherUsersRows)
{
    const Op &op = GetParam();
    const Rows beforeB = belongingTo(db(), kIdsB);
    const Rows beforeA = belongingTo(db(), kIdsA);
    // B's seed holds rows of every kind a write could reach.
    for (const auto &[table, rows] : beforeB) {
        // The shared lists may be empty in a test file, apart from the currency prices, which
        // SetUp fills.
        if (!kSharedTables.contains(table) || table == "currency3") {
            EXPECT_FALSE(rows.empty()) << "B has no rows of " << table;
        }
    }
    // Both users keep their own initial book, which every user has under the id -1.
    for (const Ids *u : { &kIdsA, &kIdsB }) {
        EXPECT_TRUE(BookDao(dbp()).findByUserAndId(-1, u->user)) << u->user.toStdString();
        // Exactly one row per user under the same book id: were the key the book id alone, the
        // user seeded last would have replaced the other's row.
        EXPECT_EQ(BookMemberDao(dbp()).count(Where::equals({ "bookid", "id" }, { -1, u->user })), 1)
            << u->user.toStdString();
    }
    // Stops before the write when the seed lacks something or a table has no rule, since comparing
    // incomplete rows would prove nothing.
    ASSERT_FALSE(HasFailure());

    Bench bench { dbp(), api };
    op.run(bench);

    const Rows afterB = belongingTo(db(), kIdsB);
    const Rows expectedB
        = op.restartsOthersPull ? withoutPullTime(beforeB, kB, kCommonBook) : beforeB;
    // at() throws when a name is gone altogether, as "settings" would be without a key left, and
    // that fails the test too. A name that exists only afterwards is not looked at.
    for (const auto &[table, rows] : expectedB) {
        if (!(op.refreshesSharedLists && kSharedTables.contains(table))) {
            EXPECT_EQ(afterB.at(table), rows) << "B's rows of " << table;
        }
    }
    // With changesA false A's rows are not compared at all; the entry then only shows that B's
    // stay.
    if (op.changesA) {
        EXPECT_NE(belongingTo(db(), kIdsA), beforeA) << "the write did something of A's";
    }
    if (op.check)
        op.check(bench);
}

// GoogleTest allows only letters, digits and underscores in the name of a case: "hiding his book"
// becomes "hiding_his_book". The cast is needed because isalnum is undefined for negative
// characters.
template<class Case> std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name = info.param.name;
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// ops() is called while the tests are being registered, before a database exists, so it may build
// its functions but not run them.
INSTANTIATE_TEST_SUITE_P(EveryWrite, UserIsolation, ::testing::ValuesIn(ops()), caseName<Op>);

// -- A book both users joined --------------------------------------------------------------------

// Each keeps his own row of it (his member id, visibility, order, display range), whoever
// stored his list last, and each one's lists follow his.
TEST_F(TwoUsers, EachUserKeepsHisOwnRowOfABookBothJoined)
{
    // B was seeded before A, so if the book had a single row, A's later list would have
    // overwritten what B had.
    BookDao books(dbp());
    for (const Ids *u : { &kIdsA, &kIdsB }) {
        SCOPED_TRACE(u->user.toStdString());
        const Book expected = commonBookOf(*u);
        const std::optional<Book> own = books.findByUserAndId(kCommonBook, u->user);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->memberId, u->user);
        EXPECT_EQ(own->visible, expected.visible);
        EXPECT_EQ(own->sort, expected.sort);
        EXPECT_EQ(own->config.has_value(), expected.config.has_value());
        // Tells whether the common book appears in the user's list of that type: type 1 gives the
        // visible books and type 0 the hidden ones, so it has to be in exactly one of the two.
        const auto listed = [&](int type) {
            const QList<Book> list = books.listBooks(u->user, type);
            return std::any_of(list.begin(), list.end(),
                [](const Book &book) { return book.bookId == kCommonBook; });
        };
        EXPECT_EQ(listed(1), expected.visible == 1);
        EXPECT_EQ(listed(0), expected.visible == 0);
        // The initial, his own, the joined and the common book; -1 asks for visible and hidden
        // ones together.
        EXPECT_EQ(books.totalCount(u->user, -1), 4);
    }
    // B shows it now: A's row stays as his list gave it.
    Book shownByB = commonBookOf(kIdsB);
    shownByB.visible = 1;
    // The other three books have to be in the list again, because a book that is not in it counts
    // as left.
    BookListPresenter::storeBookList(
        dbp(), kB, { initialBookOf(kIdsB), bookOf(kIdsB), joinedBook(kIdsB), shownByB }, -1);
    EXPECT_EQ(books.findByUserAndId(kCommonBook, kB)->visible, 1);
    // A's order of 1 and his display range would be gone if storing B's list wrote the row of
    // both.
    EXPECT_EQ(books.findByUserAndId(kCommonBook, kA)->sort, 1);
    EXPECT_TRUE(books.findByUserAndId(kCommonBook, kA)->config.has_value());
}

// -- Bills kept unread by the pull, of a book forgotten here
// ---------------------------------------

struct ForgetPath
{
    const char *name;
    // Has to be the book that run makes the user lose, empty or reset, since the test gives this
    // id to its kept bill.
    qint64 book; // the kept bill's
    std::function<void(Database *)> run; // as A, signed in
};

void PrintTo(const ForgetPath &path, std::ostream *out)
{
    *out << path.name;
}

// The ways in which a book's bills stop counting for A on this device. Clearing and resetting
// leave him the book itself but still have to drop the kept bill; the last entry runs nothing, as
// book 3333 was never in his list.
std::vector<ForgetPath> forgetPaths()
{
    const Ids &a = kIdsA;
    // Merges the given book into A's own, with a push that reports success and no refresh or
    // synchronisation afterwards.
    const auto merged = [](Database *db, qint64 source) {
        BookManageService::MergeHooks hooks;
        hooks.push = []() -> QCoro::Task<bool> { co_return true; };
        hooks.refreshCategories = [](qint64) {};
        hooks.startSync = [] {};
        EXPECT_TRUE(await(
            BookManageService::mergeBook(UserSession::app(), kA, source, kIdsA.book(), hooks, db)));
    };
    return {
        { "deleting his book", a.book(),
            [a](Database *db) {
                EXPECT_TRUE(
                    await(BookManageService::deleteBook(UserSession::app(), kA, a.book(), db)));
            } },
        { "leaving the book he joined", joinedBook(a).bookId,
            [a](Database *db) {
                EXPECT_TRUE(await(BookManageService::removeMember(
                    UserSession::app(), kA, joinedBook(a), kA, db)));
            } },
        { "leaving the book both joined", kCommonBook,
            [a](Database *db) {
                EXPECT_TRUE(await(BookManageService::removeMember(
                    UserSession::app(), kA, commonBookOf(a), kA, db)));
            } },
        { "clearing his book", a.book(),
            [a](Database *db) {
                // The range is the whole of March, which takes in the kept bill's day, the 10th.
                EXPECT_TRUE(await(BookManageService::clearBook(
                    UserSession::app(), kA, bookOf(a), QDate(2024, 3, 1), QDate(2024, 3, 31), db)));
            } },
        { "merging the book he joined away", joinedBook(a).bookId,
            [a, merged](Database *db) { merged(db, joinedBook(a).bookId); } },
        { "resetting the synchronisation", a.book(),
            [](Database *db) { EXPECT_GT(BillSyncDao(db).deleteSyncedData(kA), 0); } },
        { "the book left his list elsewhere", joinedBook(a).bookId,
            [a](Database *db) {
                // The new list leaves out the joined book and names the other three, as it looks
                // after he left the book on another device.
                BookListPresenter::storeBookList(
                    db, kA, { initialBookOf(a), bookOf(a), commonBookOf(a) }, -1);
            } },
        { "a book he does not hold", 3333, [](Database *) {} },
    };
}

class KeptBillOfAForgottenBook : public TwoUsers, public ::testing::WithParamInterface<ForgetPath>
{ };

// A bill that an older version could not read, kept for a later pull, which reads it now: once
// its book is forgotten here (or was never his), the pull stores nothing of it, so no bill of a
// book the service no longer lists for him counts here as synchronised.
TEST_P(KeptBillOfAForgottenBook, IsNotStoredByTheNextPull)
{
    const ForgetPath &path = GetParam();
    // Lies in A's range but outside the numbers that Ids gives to the seed, so finding it later
    // can only mean that the pull stored it.
    constexpr qint64 kKept = 1950;
    Bill kept = bill(kIdsA, 0, Bill::kTypeSpend, -1);
    kept.id = kKept;
    kept.bookId = path.book;
    kept.time = march(10);
    // Kept as the bill's own JSON, a text that this version can read, although the reason says
    // otherwise. The pull has thus every chance to store it.
    PullKeptBillDao(dbp()).keep(kA, kKept, QString::fromStdString(kept.toJson().dump()),
        QStringLiteral("read by a later version"), march(3));
    // Without this the test could pass for the wrong reason: a bill that is still unreadable would
    // not be stored either.
    ASSERT_TRUE(Bill::fromJson(kept.toJson())) << "this version reads it";

    path.run(dbp());
    // The service sends no changes and no deletions, so the kept text is the only place the bill
    // could come from.
    api.service.onData(QStringLiteral("syncv2/pull"),
        Json { { "changes", Json::array() }, { "deletes", Json::array() }, { "bookid", -1 },
            { "pageoffset", 0 }, { "hasmore", 0 }, { "count", 0 } });
    DataSyncPullImpl puller(UserSession::app(), dbp(), quickPulls());
    EXPECT_FALSE(await(puller.start()).failed);

    EXPECT_FALSE(BillDao(dbp()).findById(kKept)) << "stored under book " << path.book;
    // It must not be kept either, or a later pull would try it again.
    for (const PullKeptBillDao::Kept &row : PullKeptBillDao(dbp()).listFor(kA))
        EXPECT_NE(row.billId, kKept) << "still kept";
    // B's one kept row, bill 90 of his seed, is not touched by A's loss of a book or by his pull.
    EXPECT_EQ(PullKeptBillDao(dbp()).listFor(kB).size(), 1) << "B's kept bill stays";
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, KeptBillOfAForgottenBook, ::testing::ValuesIn(forgetPaths()), caseName<ForgetPath>);

// The changed bills of every push request `service` received, as sent.
QList<Json> pushedBills(const FakeService &service)
{
    QList<Json> bills;
    for (const FakeService::Request &request : service.requestsTo(FakeSyncService::kPush)) {
        // The JSON is nested as text: the field "v" is parsed to reach "bills", and "changelist"
        // in it is again a string that has to be parsed. A request without a change list adds
        // nothing.
        const Json set = Json::parse(request.field("v").toStdString())["bills"];
        if (set.contains("changelist")) {
            for (const Json &bill : Json::parse(set["changelist"].get<std::string>()))
                bills.append(bill);
        }
    }
    return bills;
}

// A bill recorded signed out moves onto A's category when A's categories are stored; A signs
// out before his push. It is A's from then on: B's push, which sends B's bills and the unowned
// ones, never carries it (nor any bill under a category B does not have), and A's next push
// sends it under his id.
TEST_F(TwoUsers, ASignedOutBillOnOneUsersCategoryGoesOutOnlyWithHisPush)
{
    // Outside the ranges of both users, so it cannot be mistaken for a seeded bill.
    constexpr qint64 kOffline = 9001;
    Bill offline = bill(
        kIdsA, 0, Bill::kTypeSpend, BuiltInCategories::idsOfType(0).first(), Bill::kStatusChanged);
    offline.id = kOffline;
    // No owner, as for a bill recorded while nobody was signed in.
    offline.userid = QStringLiteral("");
    // Taken off A's cash account, so that the category alone can tie the bill to him.
    offline.assetid = -1;
    BillDao(dbp()).saveAll({ offline });
    CategoryDao(dbp()).saveNewList(kA, spendTree(kIdsA), 0, true);
    // The starting point of the test: storing A's list again has moved the bill from the built-in
    // category to his 1010. Without that the rest would show nothing.
    ASSERT_EQ(BillDao(dbp()).findById(kOffline)->cateid, kIdsA.spendCat());

    // Answers the push requests from here on, in place of the fixture's general reply.
    FakeSyncService server(api.service);
    const auto push = [this] {
        DataSyncPushImpl pusher(UserSession::app(), dbp());
        return FakeApi::await(pusher.start(true));
    };
    api.signOut();
    api.signIn(kB, kB + QStringLiteral("-token"));
    // B has waiting bills of his own from the seed, so his push has something to send.
    EXPECT_GT(push(), 0);
    const QList<Json> sentByB = pushedBills(api.service);
    // Fatal, because with an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(sentByB.isEmpty());
    for (const Json &sent : sentByB) {
        SCOPED_TRACE(sent.dump());
        EXPECT_NE(sent["id"], kOffline);
        const qint64 cateId = sent["cateid"].get<qint64>();
        // -1 means without a category, as in B's waiting bill of the common book; there is no row
        // to look up for it.
        if (cateId != -1) {
            EXPECT_EQ(CategoryDao(dbp()).findById(cateId)->userid, kB) << "a category of B's";
        }
    }

    // Forgets B's requests, so the bills read afterwards are those of A's push alone.
    api.service.clearRequests();
    api.signIn(kA, kA + QStringLiteral("-token"));
    EXPECT_GT(push(), 0);
    const QList<Json> sentByA = pushedBills(api.service);
    const auto sent = std::find_if(
        sentByA.cbegin(), sentByA.cend(), [](const Json &b) { return b["id"] == kOffline; });
    // The bill sent with A's push carries his category and his id, although it was stored without
    // an owner; the last line then shows that the accepted bill no longer waits.
    ASSERT_NE(sent, sentByA.cend());
    EXPECT_EQ((*sent)["cateid"], kIdsA.spendCat());
    EXPECT_EQ((*sent)["userid"], kA.toStdString());
    EXPECT_EQ(BillDao(dbp()).findById(kOffline)->status, Bill::kStatusSynced);
}

} // namespace
} // namespace user_isolation_test
