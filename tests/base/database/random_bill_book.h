#pragma once

// Random books of bills for the tests of the account day sums: three users (one the signed-out
// user ""), three books, five accounts (two kept in dollars), every kind of bill, and every kind
// of write the program makes to bills (the editor's insert and update, a pulled page replacing
// and deleting bills, deletion and marking deleted, a new id after a push, an account deleted,
// the signed-out bills taken over at sign-in, a category moved, a transaction rolled back, and
// the writes of many bills at once: clearing a book or a span of it, forgetting a book, dropping
// its synchronised bills, deleting an import batch, the synchronisation reset), besides values
// the bill loader reads otherwise (fractional cents, fees, currency records, refunds,
// reimbursements, odd images, a missing book, time 0). `check` compares what the sums give with
// the whole lists of the accounts; `leavingOthersAlone` checks that a write leaves the sums of
// the users whose bills it did not touch as they were.

#include "base/database/account_day_sums.h"
#include "base/database/account_runs_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/database.h"
#include "base/database/transaction.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/bill_list/range_bill_list_credit.h"
#include "base/records/bill_list/range_bill_list_debt.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/utils/local_zone.h"

#include "support/local_seconds.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace randombook {

inline const QStringList kUsers = { QStringLiteral("u1"), QStringLiteral("u2"), QString("") };
inline const QList<qint64> kBooks = { -1, 11, 12 };
constexpr qint64 kAccounts = 5; // ids 1 to 5
inline const QString kBase = QStringLiteral("CNY");
inline const QString kDollar = QStringLiteral("USD");

// Every field of a set of figures as one text, amounts to a millionth: sums in another order
// may differ in the last bits of a double, never by a millionth.
inline QString allFigures(const StatSet &s)
{
    QStringList parts;
    for (double StatSet::*field : StatSet::amountFields())
        parts << QString::number(s.*field + 0.0, 'f', 6);
    for (qint64 StatSet::*field : StatSet::countFields())
        parts << QString::number(s.*field);
    return parts.join(u' ');
}

// The rows of the sums' tables, each as a text, sorted.
inline std::vector<std::string> sumsRows(Database &db, bool withTimes)
{
    std::vector<std::string> rows;
    for (const Json &row : db.query(std::string("SELECT userid, accountid, day, type, flag, links,"
                                                " bookid, n, cents, feen, feecents, couponn,"
                                                " couponcents, images")
             + (withTimes ? ", newest, oldest" : "") + " FROM account_day_sums"))
        rows.push_back(row.dump());
    for (const Json &row : db.query("SELECT * FROM account_day_rest"))
        rows.push_back("rest " + row.dump());
    std::sort(rows.begin(), rows.end());
    return rows;
}

class RandomBook
{
public:
    RandomBook(Database &db, quint32 seed)
        : db_(db)
        , random_(seed)
    {
        // Book 11 is u1's with u2 a member, book 12 u2's: the synchronisation reset of a user
        // takes his books' bills of every member.
        db_.exec("INSERT OR IGNORE INTO user_book2 (bookid, userid, memberid)"
                 " VALUES (11, 'u1', 'u2'), (12, 'u2', NULL)");
    }

    qint64 below(qint64 n) { return qint64(random_() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }

    // One write, described.
    QString step()
    {
        const qint64 roll = below(100);
        if (bills().empty() || roll < 30)
            return insertBills();
        if (roll < 45)
            return editBill();
        if (roll < 55)
            return replaceBills();
        if (roll < 62)
            return deleteBill();
        if (roll < 66)
            return markDeleted();
        if (roll < 69)
            return moveToNewId();
        if (roll < 72)
            return clearSpan();
        if (roll < 74)
            return takeOver();
        if (roll < 76)
            return unlinkAccount();
        if (roll < 78)
            return oddColumns();
        if (roll < 80)
            return moveCategory();
        if (roll < 82)
            return rolledBack();
        if (roll < 85)
            return clearBookOrReset();
        if (roll < 89)
            return pushVerdicts();
        return insertBills();
    }

    // Every stored bill's id.
    std::vector<qint64> bills()
    {
        std::vector<qint64> ids;
        for (const Json &row : db_.query("SELECT id FROM user_bill"))
            ids.push_back(row["id"].get<qint64>());
        return ids;
    }

    // A random bill of every kind, on the accounts 1 to 5 (or none).
    Bill makeBill(qint64 id)
    {
        static const int kTypes[] = { Bill::kTypeSpend, Bill::kTypeSpend, Bill::kTypeSpend,
            Bill::kTypeIncome, Bill::kTypeTransfer, Bill::kTypeTransfer, Bill::kTypeCreditRepay,
            Bill::kTypeDebtReceive, Bill::kTypeBaoxiao, Bill::kTypeDebtBorrow, Bill::kTypeDebtLend,
            Bill::kTypeDebtRepay, Bill::kTypeInterestSpend, Bill::kTypeInterestIncome,
            Bill::kTypeRefund, Bill::kTypeBaoxiaoRecord };
        Bill b;
        b.id = id;
        b.type = kTypes[below(qint64(std::size(kTypes)))];
        b.userid = kUsers[int(below(kUsers.size()))];
        b.bookId = kBooks[int(below(kBooks.size()))];
        b.status = chance(8) ? Bill::kStatusDeleted : chance(20) ? 2 : Bill::kStatusSynced;
        b.time = randomTime();
        b.createtime = b.time;
        b.updatetime = b.time;
        b.money = randomMoney();
        b.packId = chance(10) ? 900 + below(3) : -1;
        const auto account = [this] { return chance(10) ? qint64(-1) : 1 + below(kAccounts); };
        b.assetid = account();
        if (b.type == Bill::kTypeTransfer || b.type == Bill::kTypeCreditRepay
            || (b.type >= Bill::kTypeDebtReceive && b.type <= Bill::kTypeInterestIncome)) {
            b.fromid = account();
            b.targetid = chance(15) ? b.fromid : account();
            if (chance(50))
                b.assetid = -1;
        }
        if (chance(70)) {
            BillExtra &e = b.extra.emplace();
            const qint64 kind = below(20);
            if (kind < 4)
                e.transfee
                    = chance(70) ? double(1 + below(500)) / 100 : -double(1 + below(300)) / 100;
            else if (kind == 4)
                e.transfee = 0.125; // not in whole cents
            else if (kind == 5)
                e.curr = CurrencyExtra { kDollar, b.money, kBase, b.money * 7, kBase, b.money * 7 };
            else if (kind == 6)
                e.rfds = BillAmountList { { linkedBill(), 1.5 } };
            else if (kind == 7)
                e.bxs = BillAmountList { { linkedBill(), 2.0 } };
            else if (kind == 8)
                e.baoxiaoed = 1;
            if (chance(15))
                e.flag = 1 + below(3);
            if (chance(20))
                e.tagIDs = QStringList { QStringLiteral("t1") };
        }
        if (chance(15)) {
            b.images = QStringList();
            for (qint64 i = below(3); i >= 0; --i)
                b.images->append(QStringLiteral("img/%1.jpg").arg(below(9)));
        }
        return b;
    }

    // Whether the sums, checked against a fresh build from the bills, and the runs of every
    // account (from the sums and from a walk over the bills) are those of the account's whole
    // list. Gives the faults found.
    QStringList check()
    {
        QStringList faults;
        faults << checkSumsAreBuiltOnes();
        for (const QString &user : kUsers) {
            for (qint64 account = 1; account <= kAccounts; ++account) {
                for (int rule = 0; rule < 3; ++rule)
                    faults << checkRuns(user, account, rule);
            }
        }
        return faults;
    }

    // The stored rows against those a build from the bills gives (a row's newest or oldest
    // time may be unknown where a deletion took it).
    QStringList checkSumsAreBuiltOnes()
    {
        QStringList faults;
        if (!AccountDaySums::isCurrent(db_))
            return { QStringLiteral("the sums are not current") };
        const std::vector<Json> stored = timedRows();
        const std::vector<std::string> storedRows = sumsRows(db_, false);
        Transaction tx(db_);
        AccountDaySums::rebuild(db_);
        const std::vector<Json> built = timedRows();
        const std::vector<std::string> builtRows = sumsRows(db_, false);
        tx.rollback();
        if (storedRows != builtRows) {
            QStringList lines;
            for (const std::string &row : storedRows) {
                if (!std::binary_search(builtRows.begin(), builtRows.end(), row))
                    lines << QStringLiteral("  stored only: ") + QString::fromStdString(row);
            }
            for (const std::string &row : builtRows) {
                if (!std::binary_search(storedRows.begin(), storedRows.end(), row))
                    lines << QStringLiteral("  built only: ") + QString::fromStdString(row);
            }
            faults << QStringLiteral("the sums differ from a build:\n") + lines.join(u'\n');
        }
        if (stored.size() == built.size()) {
            for (size_t i = 0; i < stored.size(); ++i) {
                for (const char *time : { "newest", "oldest" }) {
                    if (!stored[i][time].is_null() && stored[i][time] != built[i][time]) {
                        faults << QStringLiteral("a wrong %1 time: ").arg(QLatin1String(time))
                                + QString::fromStdString(stored[i].dump());
                    }
                }
            }
        }
        return faults;
    }

    // The account's runs by `rule` (0 by month, 1 by statement cycle, 2 one group), from the
    // sums and from the walk, against the whole list of its bills.
    QStringList checkRuns(const QString &user, qint64 accountId, int rule)
    {
        Asset asset;
        asset.assetId = accountId;
        asset.userid = user;
        asset.currency = accountId >= 4 ? kDollar : kBase;
        asset.type = rule == 1 ? Asset::kTypeCredit : rule == 2 ? Asset::kTypeDebtLoan : 1;
        if (rule == 1) {
            asset.creditInfo = CreditInfo();
            asset.creditInfo->statedate = int(1 + accountId * 5);
            asset.creditInfo->statein = int(accountId % 2);
        }
        const std::function<std::unique_ptr<AbsRangeBillList>()> make
            = [&]() -> std::unique_ptr<AbsRangeBillList> {
            if (rule == 1)
                return std::make_unique<RangeBillListCredit>(asset);
            if (rule == 2)
                return std::make_unique<RangeBillListDebt>(asset);
            return std::make_unique<RangeBillListMonth>(asset);
        };
        const QString where = QStringLiteral("user \"%1\", account %2, rule %3: ")
                                  .arg(user)
                                  .arg(accountId)
                                  .arg(rule);
        std::unique_ptr<AbsRangeBillList> whole = make();
        const QList<Bill> bills = BillDao(&db_).listByAsset(user, accountId, -1, 0);
        whole->refresh(bills);
        std::set<qint64> times;
        for (const Bill &b : bills)
            times.insert(b.time);

        QStringList faults;
        for (bool walk : { false, true }) {
            Transaction tx(db_);
            if (walk)
                db_.exec("UPDATE account_day_meta SET zone=NULL");
            std::unique_ptr<AbsRangeBillList> rules = make();
            const QList<AccountBillRun> runs = AccountRunsDao(db_).runs(user, *rules, kBase);
            tx.rollback();
            const QString how = where + (walk ? "walk, " : "sums, ");
            if (size_t(runs.size()) != whole->groups().size()) {
                faults << how
                        + QStringLiteral("%1 runs for %2 groups")
                              .arg(runs.size())
                              .arg(whole->groups().size());
                continue;
            }
            qint64 counted = 0;
            for (qsizetype i = 0; i < runs.size(); ++i) {
                const AbsBillGroup &group = *whole->groups()[size_t(i)];
                const AccountBillRun &run = runs[i];
                if (allFigures(run.figures) != allFigures(group.statSet))
                    faults << how
                            + QStringLiteral("run %1 figures\n  %2\n  %3")
                                  .arg(i)
                                  .arg(allFigures(run.figures), allFigures(group.statSet));
                if (!times.count(run.newest) || !times.count(run.oldest))
                    faults << how
                            + QStringLiteral("run %1 bounds %2..%3 are no bill's")
                                  .arg(i)
                                  .arg(run.oldest)
                                  .arg(run.newest);
                qint64 inSpan = 0;
                for (const Bill &b : bills)
                    inSpan += b.time >= run.oldest && b.time <= run.newest ? 1 : 0;
                if (run.newest != 0 && inSpan != run.count)
                    faults << how
                            + QStringLiteral("run %1 holds %2 bills, its span %3")
                                  .arg(i)
                                  .arg(run.count)
                                  .arg(inSpan);
                if (run.newest != 0) {
                    const auto row = whole->getGroupIndex(run.newest);
                    if (!row || whole->groupAt(*row) != &group)
                        faults << how + QStringLiteral("run %1 is not its group").arg(i);
                }
                counted += run.count;
            }
            if (counted != bills.size())
                faults << how
                        + QStringLiteral("%1 bills in runs of %2").arg(counted).arg(bills.size());
            if (walk)
                continue;
            // Spans to the day only (the asset line): the same runs, their ends on the same days.
            std::unique_ptr<AbsRangeBillList> dayRules = make();
            const QList<AccountBillRun> byDay
                = AccountRunsDao(db_).runs(user, *dayRules, kBase, -1, 0, false);
            for (qsizetype i = 0; i < std::min(byDay.size(), runs.size()); ++i) {
                const AccountBillRun &a = byDay[i];
                const AccountBillRun &b = runs[i];
                if (allFigures(a.figures) != allFigures(b.figures) || a.count != b.count
                    || localDate(a.newest) != localDate(b.newest)
                    || localDate(a.oldest) != localDate(b.oldest))
                    faults << how + QStringLiteral("run %1 to the day differs").arg(i);
            }
            if (byDay.size() != runs.size())
                faults << how + QStringLiteral("%1 runs to the day").arg(byDay.size());
        }
        return faults;
    }

    qint64 nextId() { return nextId_++; }
    // New bills after every stored one (a book written again after a restart).
    void continueIds()
    {
        const Json last = db_.queryValue("SELECT max(id) FROM user_bill");
        nextId_ = last.is_number_integer() ? last.get<qint64>() + 1 : 1;
    }

private:
    std::vector<Json> timedRows()
    {
        return db_.query("SELECT newest, oldest FROM account_day_sums ORDER BY userid, accountid,"
                         " day, type, flag, links, bookid");
    }

    qint64 randomTime()
    {
        if (chance(2))
            return 0;
        // Three months, a fifth of the bills at a midnight or just before one.
        const qint64 day = localSeconds(2024, 1, 1) + below(90) * 86400;
        const qint64 roll = below(10);
        if (roll == 0)
            return day;
        if (roll == 1)
            return day + 86399;
        return day + below(86400);
    }

    double randomMoney()
    {
        const qint64 roll = below(40);
        if (roll == 0)
            return 0.125; // not in whole cents
        if (roll == 1)
            return 0;
        return double(1 + below(100000)) / 100;
    }

    // The bill a refund or reimbursement links to: one with a user, or one not on the device.
    qint64 linkedBill()
    {
        const std::vector<Json> rows
            = db_.query("SELECT id FROM user_bill WHERE typeof(userid)='text'");
        if (rows.empty() || chance(20))
            return nextId_ + 1000;
        return rows[size_t(below(qint64(rows.size())))]["id"].get<qint64>();
    }

    qint64 someBill()
    {
        const std::vector<qint64> ids = bills();
        return ids[size_t(below(qint64(ids.size())))];
    }

    QString insertBills()
    {
        QList<Bill> bills;
        for (qint64 i = below(6); i >= 0; --i)
            bills << makeBill(nextId());
        if (chance(50))
            BillDao(&db_).saveAll(bills); // a pulled page or an import
        else
            for (const Bill &b : bills)
                BillDao(&db_).insertOrReplace(b); // the editor
        return QStringLiteral("insert %1").arg(bills.size());
    }

    QString replaceBills()
    {
        // A pulled page with bills the device holds, changed on another device (an id twice
        // now and then), new ones, and deletions.
        QList<Bill> bills;
        for (qint64 i = below(4); i >= 0; --i)
            bills << makeBill(someBill());
        if (chance(50)) {
            BillDao(&db_).saveAll(bills);
            return QStringLiteral("replace %1").arg(bills.size());
        }
        if (chance(30))
            bills << makeBill(bills.front().id);
        for (qint64 i = below(3); i > 0; --i)
            bills << makeBill(nextId());
        QList<qint64> deletes;
        for (qint64 i = below(3); i > 0; --i)
            deletes << (chance(80) ? someBill() : nextId());
        const int n = BillSyncDao(&db_).savePullResult(bills, deletes, std::nullopt);
        return QStringLiteral("pulled page of %1 and %2 deletions: %3")
            .arg(bills.size())
            .arg(deletes.size())
            .arg(n);
    }

    QString editBill()
    {
        const qint64 id = someBill();
        const Bill other = makeBill(id);
        Json fields = Json::object();
        const Json row = other.toDbJson();
        for (const char *column : { "time", "money", "type", "assetid", "fromid", "targetid",
                 "extra", "images", "userid", "bookid", "status", "remark" }) {
            if (row.contains(column) && chance(30))
                fields[column] = row.at(column);
        }
        if (fields.empty())
            fields["time"] = other.time;
        BillDao(&db_).updateFields(id, fields);
        return QStringLiteral("edit %1 %2").arg(id).arg(QString::fromStdString(fields.dump()));
    }

    QString deleteBill()
    {
        const qint64 id = someBill();
        BillDao(&db_).deleteById(id);
        return QStringLiteral("delete %1").arg(id);
    }

    QString markDeleted()
    {
        const qint64 id = someBill();
        BillDao(&db_).updateFields(id, Json { { "status", Bill::kStatusDeleted } });
        return QStringLiteral("mark deleted %1").arg(id);
    }

    QString moveToNewId()
    {
        const qint64 id = someBill();
        BillDao(&db_).moveToNewId(id, [this] { return nextId(); });
        return QStringLiteral("new id for %1").arg(id);
    }

    QString clearSpan()
    {
        const qint64 book = kBooks[int(below(kBooks.size()))];
        const QString &user = kUsers[int(below(kUsers.size()))];
        const qint64 start = localSeconds(2024, 1, 1) + below(80) * 86400;
        const int n = BillDao(&db_).clearBook(user, book, start, start + 86400 * (1 + below(5)));
        return QStringLiteral("clear book %1 of %2: %3").arg(book).arg(user).arg(n);
    }

    QString pushVerdicts()
    {
        // The server's verdicts on a pass of a user's waiting bills (and the signed-out user's,
        // which the pusher takes): most marked synchronised, now and then one moved to a new id
        // or deleted, and ids the device does not hold.
        const QString &user = kUsers[int(below(2))];
        BillSyncDao::PushVerdicts verdicts;
        verdicts.pusher = user;
        verdicts.newIds = QList<qint64>();
        verdicts.updateIds = QList<qint64>();
        verdicts.confIds = QList<qint64>();
        verdicts.delIds = QList<qint64>();
        for (const Json &row : db_.query("SELECT id FROM user_bill WHERE status IN (0, 2)"
                                         " AND (userid=? OR userid='') ORDER BY id",
                 { user })) {
            const qint64 id = row["id"].get<qint64>();
            const qint64 roll = below(100);
            if (roll < 45)
                verdicts.newIds->append(id);
            else if (roll < 80)
                verdicts.updateIds->append(id);
            else if (roll < 85)
                verdicts.confIds->append(id);
            else if (roll < 92)
                verdicts.delIds->append(id);
        }
        verdicts.newIds->append(nextId());
        verdicts.delIds->append(nextId());
        const auto moved
            = BillSyncDao(&db_).saveSyncResultV1(verdicts, [this] { return nextId(); });
        return QStringLiteral("push verdicts for %1: %2 new, %3 updated, %4 moved, %5 deleted")
            .arg(user)
            .arg(verdicts.newIds->size())
            .arg(verdicts.updateIds->size())
            .arg(moved.size())
            .arg(verdicts.delIds->size());
    }

    QString takeOver()
    {
        // The signed-out user's bills taken over by the user who signs in, as the push does.
        const QString &user = kUsers[int(below(2))];
        const int n = db_.execute("UPDATE user_bill SET userid=? WHERE userid=''", { user });
        return QStringLiteral("taken over by %1: %2").arg(user).arg(n);
    }

    QString unlinkAccount()
    {
        const QString &user = kUsers[int(below(kUsers.size()))];
        const qint64 account = 1 + below(kAccounts);
        const auto count = BillDao(&db_).unlinkAsset(user, account);
        return QStringLiteral("account %1 of %2 deleted: %3, %4")
            .arg(account)
            .arg(user)
            .arg(count.deleted)
            .arg(count.linksCleared);
    }

    QString oddColumns()
    {
        // Values the bill loader reads otherwise than plainly.
        const qint64 id = someBill();
        static const char *const kOdd[] = { "UPDATE user_bill SET bookid=NULL WHERE id=?",
            "UPDATE user_bill SET images='[\"a\", null]' WHERE id=?",
            "UPDATE user_bill SET extra='{\"flag\":\"1\"}' WHERE id=?",
            // Never on a bill another links to: the loader refuses a linked bill without a
            // user, and the accounts' lists the check compares with read linked bills.
            "UPDATE user_bill SET userid=NULL WHERE id=?1 AND NOT EXISTS (SELECT 1 FROM"
            " user_bill AS o WHERE instr(coalesce(o.extra, ''), ?1)>0)",
            "UPDATE user_bill SET time=-5 WHERE id=?",
            "UPDATE user_bill SET targetid=NULL WHERE id=?",
            "UPDATE user_bill SET money=CAST(money*100 AS INTEGER) WHERE id=?" };
        const char *sql = kOdd[below(qint64(std::size(kOdd)))];
        db_.execute(sql, { id });
        return QStringLiteral("%1 (%2)").arg(QLatin1String(sql)).arg(id);
    }

    QString moveCategory()
    {
        const int n = db_.execute(
            "UPDATE user_bill SET cateid=? WHERE cateid IS NOT ?", { 1 + below(3), 1 + below(3) });
        return QStringLiteral("category moved: %1").arg(n);
    }

    QString rolledBack()
    {
        Transaction tx(db_);
        insertBills();
        editBill();
        deleteBill();
        tx.rollback();
        return QStringLiteral("writes rolled back");
    }

public:
    // A write of many bills at once: a book or a span of it cleared, a book forgotten, its
    // synchronised bills dropped after a merge, an import batch deleted, the synchronisation
    // reset.
    QString bulkStep()
    {
        const qint64 book = kBooks[int(below(kBooks.size()))];
        const QString &user = kUsers[int(below(kUsers.size()))];
        switch (below(6)) {
        case 0: {
            const int n = BillDao(&db_).deleteBookBills(book);
            return QStringLiteral("book %1 deleted: %2").arg(book).arg(n);
        }
        case 1: {
            const int n = BillSyncDao(&db_).deleteSyncedData(user);
            return QStringLiteral("synchronisation of %1 reset: %2").arg(user).arg(n);
        }
        case 2: {
            const int n = BillDao(&db_).clearSyncedBills(user, book);
            return QStringLiteral("synchronised bills of book %1 of %2 cleared: %3")
                .arg(book)
                .arg(user)
                .arg(n);
        }
        case 3: {
            const qint64 pack = 900 + below(3);
            BillDao(&db_).deleteImportList(user, pack);
            return QStringLiteral("import %1 of %2 deleted").arg(pack).arg(user);
        }
        default: {
            // Most of the book's days, or all of them.
            const qint64 first = localSeconds(2024, 1, 1) + below(20) * 86400;
            const qint64 end = chance(50) ? localSeconds(2025, 1, 1) : first + 86400 * 60;
            const int n = BillDao(&db_).clearBook(user, book, first, end);
            return QStringLiteral("book %1 of %2 cleared from %3: %4")
                .arg(book)
                .arg(user)
                .arg(first)
                .arg(n);
        }
        }
    }

    // `count` new bills in one write (a pulled page, an import).
    QString insertMany(int count)
    {
        QList<Bill> bills;
        for (int i = 0; i < count; ++i)
            bills << makeBill(nextId());
        BillDao(&db_).saveAll(bills);
        return QStringLiteral("insert %1").arg(count);
    }

    // Makes the write (`step` when none is given), described in `what`; gives the faults of the
    // users whose bills it left as they were: their rows of the sums must be left as they were
    // too, even the newest time of one of them that is made unknown first (building them again
    // would have given it back).
    QStringList leavingOthersAlone(QString &what, const std::function<QString()> &write = {})
    {
        std::map<QString, std::pair<std::string, std::string>> before;
        const bool current = AccountDaySums::isCurrent(db_);
        if (current) {
            for (const QString &user : kUsers) {
                db_.execute(
                    "UPDATE account_day_sums SET newest=NULL WHERE userid=? AND"
                    " (accountid, day, type, flag, links, bookid) IN (SELECT accountid, day,"
                    " type, flag, links, bookid FROM account_day_sums WHERE userid=? AND"
                    " newest IS NOT NULL LIMIT 1)",
                    { user, user });
                before[user] = { billsOf(user), sumsOf(user) };
            }
        }
        what = write ? write() : step();
        QStringList faults;
        if (!current || !AccountDaySums::isCurrent(db_))
            return faults;
        for (const auto &[user, kept] : before) {
            if (billsOf(user) == kept.first && sumsOf(user) != kept.second)
                faults
                    << QStringLiteral("the sums of \"%1\", whose bills stayed, changed").arg(user);
        }
        return faults;
    }

private:
    // The user's bills, every column, as one text.
    std::string billsOf(const QString &user)
    {
        std::string text;
        for (const Json &row :
            db_.query("SELECT * FROM user_bill WHERE userid=? ORDER BY id", { user }))
            text += row.dump() + "\n";
        return text;
    }

    // The user's rows of the sums and of the rest, times included, as one text.
    std::string sumsOf(const QString &user)
    {
        std::string text;
        for (const Json &row : db_.query("SELECT * FROM account_day_sums WHERE userid=? ORDER BY"
                                         " accountid, day, type, flag, links, bookid",
                 { user }))
            text += row.dump() + "\n";
        for (const Json &row :
            db_.query("SELECT * FROM account_day_rest WHERE userid=? ORDER BY accountid, billid",
                { user }))
            text += "rest " + row.dump() + "\n";
        return text;
    }

    QString clearBookOrReset() { return bulkStep(); }

    Database &db_;
    std::mt19937 random_;
    qint64 nextId_ = 1;
};

} // namespace randombook
