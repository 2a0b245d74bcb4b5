// A random sequence of what two people do on two devices, through the core's services and
// presenters as the pages call them, against the local service: bills of every kind in several
// books, accounts in two currencies, edits and deletions, pushes and synchronisations, signing
// out and another person signing in, books created, joined, left, cleared, merged and deleted,
// accounts deleted, and a bill the service sends that this version cannot read until an upgrade
// reads it. After every step no other person's rows on the device changed; after every full
// synchronisation (book list, synchronisation, account list) the device agrees with the service
// for the person signed in: the same bills in each of his books, nothing of a book that no user
// of the device has, nothing waiting, balances that his bills explain, day sums that a build
// from the bills gives.
//
// CI runs a few seeds. Any others: NELVOX_MODEL_SEEDS="1-200" (or "4711", "3,10-12")
//   build/dev/tests/sync_tests --gtest_filter='Seeds/TwoDevicesModelTest.*'
// A failure prints its seed and the steps up to it, shortened to those it still fails without
// (within a time budget; NELVOX_MODEL_SHRINK=0 prints them all at once). NELVOX_MODEL_ALL=1 goes
// on after a fault and prints every step and fault as it comes.

#include "two_devices.h"

#include "base/database/account_day_sums.h"
#include "base/database/book_dao.h"
#include "base/database/transaction.h"
#include "base/sync/data_sync_pull_impl.h"

#include "support/ledger_check.h"
#include "support/test_seeds.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace twodevices;

namespace {

// A bill the service holds in a form this version cannot read (a kind of value it does not know
// where the type is); `readable` is the form an upgraded version reads.
Json unreadable(Json bill)
{
    bill["type"] = "transfer";
    return bill;
}
Json readable(Json bill)
{
    if (bill.value("type", Json()).is_string())
        bill["type"] = Bill::kTypeSpend;
    return bill;
}

// What a device and the service must agree on of a bill.
QString factsOf(const Bill &b)
{
    return QStringLiteral("type %1 money %2 book %3 user %4 asset %5 from %6 to %7 time %8")
        .arg(b.type)
        .arg(Decimal::toFixed(b.money, 2))
        .arg(b.bookId)
        .arg(b.userid)
        .arg(b.assetid)
        .arg(b.fromid)
        .arg(b.targetid)
        .arg(b.time);
}

// One step as it ran: the operation, the device, and the random numbers it drew, so that the
// same steps run again give the same choices.
struct Step
{
    int op = 0;
    int device = 0;
    std::vector<quint32> draws;
    QString what;
};

class Model
{
public:
    explicit Model(TwoDevices &world)
        : w_(world)
    { }

    struct Op
    {
        const char *name;
        int weight;
        std::optional<QString> (Model::*run)();
        bool checks = false; // the full checks follow it
        bool byPerson = true; // a person's action (else the service's or an upgrade's)
    };
    static const std::vector<Op> &ops();

    // Runs `step` (its draws replayed, then new ones from `random`); the step as it ran, or none
    // when the operation had nothing to act on.
    std::optional<Step> run(Step step, QRandomGenerator &random)
    {
        replay_ = step.draws;
        drawn_.clear();
        random_ = &random;
        w_.use(step.device);
        const int person = w_.signedIn();
        const std::set<qint64> sharedBefore = sharedBooks();
        const Rows before = othersRows();
        const std::optional<QString> what = (this->*ops()[step.op].run)();
        if (!what)
            return std::nullopt;
        step.draws = drawn_;
        step.what = QStringLiteral("device %1, %2: %3")
                        .arg(step.device)
                        .arg(person < 0 ? QStringLiteral("nobody") : w_.person(person).name, *what);
        faults_.clear();
        w_.use(step.device);
        // A sign-in of the other person makes both the actors of the step.
        if (w_.signedIn() == person && ops()[step.op].byPerson) {
            std::set<qint64> shared = sharedBooks();
            shared.insert(sharedBefore.begin(), sharedBefore.end());
            std::set<qint64> gone;
            std::ranges::copy_if(shared, std::inserter(gone, gone.end()),
                [this](qint64 book) { return !w_.service().holdsBook(book); });
            const Rows after = othersRows();
            checkOthersRows(before, after, shared, gone);
            checkOthersBillsKept(before, after);
        }
        if (ops()[step.op].checks && w_.signedIn() >= 0)
            checkAgainstService();
        return step;
    }
    const QStringList &faults() const { return faults_; }

private:
    // -- Choices ---------------------------------------------------------------------------------

    int below(int n)
    {
        quint32 value = 0;
        if (drawn_.size() < replay_.size())
            value = replay_[drawn_.size()];
        else
            value = random_->generate();
        drawn_.push_back(value);
        return n <= 0 ? 0 : int(value % quint32(n));
    }
    bool chance(int percent) { return below(100) < percent; }
    template<typename T> std::optional<T> pick(const QList<T> &list)
    {
        if (list.isEmpty())
            return std::nullopt;
        return list.at(below(int(list.size())));
    }
    double amount() { return double(100 + below(20000)) / 100.0; }

    // -- What the running device holds for the person signed in ----------------------------------

    QString me() const { return w_.userId(); }
    // His books on the device, the default book first.
    QList<qint64> books(bool ownOnly = false)
    {
        QList<qint64> ids { -1 };
        for (const Book &book : BookDao(w_.db()).listBooks(me(), -1)) {
            if (book.bookId != -1 && (!ownOnly || book.userid == me()))
                ids << book.bookId;
        }
        std::sort(ids.begin() + 1, ids.end());
        return ids;
    }
    QList<qint64> joinedBooks()
    {
        QList<qint64> ids;
        for (const Book &book : BookDao(w_.db()).listBooks(me(), -1)) {
            if (book.bookId != -1 && book.userid != me())
                ids << book.bookId;
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QList<Asset> accounts(std::function<bool(const Asset &)> keep)
    {
        QList<Asset> out;
        for (const Asset &asset : AssetDao(w_.db()).listAll()) {
            if (asset.userid == me() && keep(asset))
                out << asset;
        }
        std::sort(out.begin(), out.end(),
            [](const Asset &a, const Asset &b) { return a.assetId < b.assetId; });
        return out;
    }
    QList<Asset> moneyAccounts()
    {
        return accounts([](const Asset &a) { return a.type != Asset::kTypeDebtLoan; });
    }
    QList<Asset> debts()
    {
        return accounts([](const Asset &a) { return a.type == Asset::kTypeDebtLoan; });
    }
    // His live bills of these types, in the order they were made.
    QList<Bill> myBills(std::initializer_list<int> types)
    {
        QList<Bill> out;
        for (const auto &[id, bill] : w_.deviceBills()) {
            if (bill.status != Bill::kStatusDeleted && bill.userid == me()
                && std::find(types.begin(), types.end(), bill.type) != types.end())
                out << bill;
        }
        std::sort(out.begin(), out.end(), [](const Bill &a, const Bill &b) {
            return std::tie(a.createtime, a.type, a.id) < std::tie(b.createtime, b.type, b.id);
        });
        return out;
    }
    // The other person, and the device he is signed in on (-1: none).
    int other() const { return 1 - w_.signedIn(); }
    int deviceOf(int person)
    {
        const int here = w_.current();
        int found = -1;
        for (int d = 0; d < TwoDevices::kDevices && found < 0; ++d) {
            w_.use(d);
            if (w_.signedIn() == person)
                found = d;
        }
        w_.use(here);
        return found;
    }
    static QString bookName(qint64 id)
    {
        return id == -1 ? QStringLiteral("default") : QString::number(id);
    }

    // -- The operations --------------------------------------------------------------------------

    std::optional<QString> signIn()
    {
        const int person = w_.signedIn() >= 0 ? other() : below(TwoDevices::kPeople);
        if (!w_.signIn(person))
            return QStringLiteral("sign-in of %1 refused").arg(w_.person(person).name);
        return QStringLiteral("%1 signs in").arg(w_.person(person).name);
    }
    std::optional<QString> signOut()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        w_.signOut();
        return QStringLiteral("signs out");
    }
    void afterChange()
    {
        // The push a saved change starts, most of the time at once, else with a later step.
        if (w_.takePushAsked() && chance(60))
            w_.push();
    }
    std::optional<QString> addBill()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        TwoDevices::BillEntry entry;
        entry.type = *pick(QList<int> { 0, 0, 0, 1, 1, 5, 2, 3 });
        entry.bookId = *pick(books());
        entry.money = amount();
        entry.remark = QStringLiteral("r%1").arg(below(1000));
        const QList<Asset> money = moneyAccounts();
        if (entry.type == Bill::kTypeTransfer || entry.type == Bill::kTypeCreditRepay) {
            QList<Asset> targets = money;
            if (entry.type == Bill::kTypeCreditRepay)
                targets = accounts([](const Asset &a) { return a.type == Asset::kTypeCredit; });
            if (money.size() < 2 || targets.isEmpty())
                return std::nullopt;
            entry.inAccount = pick(targets);
            do
                entry.account = pick(money);
            while (entry.account->assetId == entry.inAccount->assetId);
        } else if (!money.isEmpty() && chance(80)) {
            entry.account = pick(money);
        }
        const std::optional<Bill> saved = w_.saveBill(entry);
        afterChange();
        return QStringLiteral("adds %1 (type %2, %3 in book %4, account %5%6)")
            .arg(saved ? QString::number(saved->id) : QStringLiteral("nothing, refused"))
            .arg(entry.type)
            .arg(Decimal::toFixed(entry.money, 2), bookName(entry.bookId))
            .arg(entry.account ? entry.account->assetId : -1)
            .arg(entry.inAccount ? QStringLiteral(" to %1").arg(entry.inAccount->assetId)
                                 : QString());
    }
    std::optional<QString> editBill()
    {
        const std::optional<Bill> bill = pick(myBills({ 0, 1, 5, 2, 3 }));
        if (!bill || w_.signedIn() < 0)
            return std::nullopt;
        TwoDevices::BillEntry entry;
        entry.type = bill->type;
        entry.bookId = bill->bookId;
        entry.edit = bill;
        entry.money = chance(70) ? amount() : bill->money;
        entry.remark = QStringLiteral("edited %1").arg(below(1000));
        const auto stored = [this](qint64 id) { return AssetDao(w_.db()).findById(id); };
        if (bill->type == Bill::kTypeTransfer || bill->type == Bill::kTypeCreditRepay) {
            entry.account = stored(bill->fromid);
            entry.inAccount = stored(bill->targetid);
            if (!entry.account || !entry.inAccount)
                return std::nullopt;
        } else {
            entry.account = chance(70) ? stored(bill->assetid) : pick(moneyAccounts());
        }
        const std::optional<Bill> saved = w_.saveBill(entry);
        afterChange();
        return QStringLiteral("edits %1 to %2%3")
            .arg(bill->id)
            .arg(Decimal::toFixed(entry.money, 2))
            .arg(saved ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> deleteBill()
    {
        const std::optional<Bill> bill = pick(myBills({ 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 20 }));
        if (!bill)
            return std::nullopt;
        const bool deleted = w_.deleteBill(*bill);
        afterChange();
        return QStringLiteral("deletes %1 (type %2)%3")
            .arg(bill->id)
            .arg(bill->type)
            .arg(deleted ? QString() : QStringLiteral(" (refused)"));
    }
    // A refund of part of one of his expenses, made by the service.
    std::optional<QString> refund()
    {
        QList<Bill> sources;
        for (const Bill &bill : myBills({ 0, 5 })) {
            if (bill.status == Bill::kStatusSynced)
                sources << bill;
        }
        const std::optional<Bill> source = pick(sources);
        if (!source)
            return std::nullopt;
        const std::optional<Asset> account = pick(moneyAccounts());
        const double value = Decimal::round(source->money * (1 + below(90)) / 100, 2);
        const bool done = w_.refund(*source, account, value);
        return QStringLiteral("refunds %1 of %2 into %3%4")
            .arg(Decimal::toFixed(value, 2))
            .arg(source->id)
            .arg(account ? account->assetId : -1)
            .arg(done ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> newDebt()
    {
        const std::optional<Asset> money = pick(moneyAccounts());
        if (!money)
            return std::nullopt;
        const bool debt = chance(50);
        const qint64 book = *pick(books());
        const double value = amount();
        const std::optional<Asset> made
            = w_.createDebt(QStringLiteral("%1 %2").arg(debt ? "Debt" : "Loan").arg(below(1000)),
                debt, value, book, money->assetId);
        return QStringLiteral("new %1 %2 of %3 through %4 in book %5")
            .arg(debt ? "debt" : "loan")
            .arg(made ? made->assetId : -1)
            .arg(Decimal::toFixed(value, 2))
            .arg(money->assetId)
            .arg(bookName(book));
    }
    std::optional<QString> moveDebt()
    {
        const std::optional<Asset> debt = pick(debts());
        if (!debt)
            return std::nullopt;
        const std::optional<Asset> money = pick(moneyAccounts());
        const bool repay = chance(60);
        const double principal = amount() / 4;
        const double interest = repay && chance(40) ? amount() / 20 : 0;
        const qint64 book = *pick(books());
        w_.moveDebt(*debt, money, book, principal, interest, repay);
        afterChange();
        return QStringLiteral("%1 %2 + %3 on %4 through %5 in book %6")
            .arg(repay ? "repays" : "adds")
            .arg(Decimal::toFixed(principal, 2), Decimal::toFixed(interest, 2))
            .arg(debt->assetId)
            .arg(money ? money->assetId : -1)
            .arg(bookName(book));
    }
    std::optional<QString> createAccount()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        const int kind = below(4);
        const bool credit = kind == 3;
        const QString currency = kind == 2 ? QStringLiteral("USD") : QStringLiteral("CNY");
        const double balance = credit ? -amount() : amount() * 5;
        const QString name = QStringLiteral("A%1").arg(++names_);
        const std::optional<Asset> made = w_.createAccount(name, balance, credit, currency);
        return QStringLiteral("new account %1 (%2 %3, %4)")
            .arg(made ? made->assetId : -1)
            .arg(credit ? "credit" : "cash", currency, Decimal::toFixed(balance, 2));
    }
    std::optional<QString> deleteAccount()
    {
        const std::optional<Asset> account = pick(accounts([](const Asset &) { return true; }));
        if (!account)
            return std::nullopt;
        const bool deleted = w_.deleteAccount(*account);
        return QStringLiteral("deletes account %1%2")
            .arg(account->assetId)
            .arg(deleted ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> createBook()
    {
        if (w_.signedIn() < 0 || books(true).size() > 4)
            return std::nullopt;
        const std::optional<Book> book = w_.createBook(QStringLiteral("B%1").arg(++names_));
        return QStringLiteral("new book %1").arg(book ? book->bookId : 0);
    }
    // The other person, signed in on the other device, invites; this one joins.
    std::optional<QString> joinBook()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        const int owner = other();
        const int ownerDevice = deviceOf(owner);
        if (ownerDevice < 0)
            return std::nullopt;
        const int here = w_.current();
        w_.use(ownerDevice);
        const std::optional<qint64> book = pick(books(true).mid(1));
        std::optional<QString> code;
        if (book)
            code = w_.inviteCode(*book);
        w_.use(here);
        if (!book)
            return std::nullopt;
        const bool joined = code && w_.joinBook(*code);
        return QStringLiteral("joins book %1 of %2%3")
            .arg(*book)
            .arg(w_.person(owner).name, joined ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> leaveBook()
    {
        const std::optional<qint64> book = pick(joinedBooks());
        if (!book)
            return std::nullopt;
        const bool left = w_.removeMember(*book, me());
        return QStringLiteral("leaves book %1%2")
            .arg(*book)
            .arg(left ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> removeMember()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        const QString member = w_.person(other()).id;
        QList<qint64> shared;
        for (const qint64 book : books(true).mid(1)) {
            if (w_.service().memberBooks(member).contains(book))
                shared << book;
        }
        const std::optional<qint64> book = pick(shared);
        if (!book)
            return std::nullopt;
        const bool removed = w_.removeMember(*book, member);
        return QStringLiteral("removes %1 from book %2%3")
            .arg(w_.person(other()).name)
            .arg(*book)
            .arg(removed ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> clearBook()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        const qint64 book = *pick(books(true));
        const QDate today = QDateTime::fromMSecsSinceEpoch(w_.clock().wallMs()).date();
        const QDate first = today.addDays(-below(3));
        const bool cleared = w_.clearBook(book, first, today);
        return QStringLiteral("clears book %1 from %2%3")
            .arg(bookName(book), first.toString(Qt::ISODate),
                cleared ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> mergeBook()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        const qint64 source = *pick(books(true));
        QList<qint64> targets = books();
        targets.removeAll(source);
        const std::optional<qint64> target = pick(targets);
        if (!target)
            return std::nullopt;
        const bool merged = w_.mergeBook(source, *target);
        return QStringLiteral("merges book %1 into %2%3")
            .arg(bookName(source), bookName(*target),
                merged ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> deleteBook()
    {
        const std::optional<qint64> book = pick(books(true).mid(1));
        if (!book)
            return std::nullopt;
        const bool deleted = w_.deleteBook(*book);
        return QStringLiteral("deletes book %1%2")
            .arg(*book)
            .arg(deleted ? QString() : QStringLiteral(" (refused)"));
    }
    std::optional<QString> push()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        w_.takePushAsked();
        w_.push();
        return QStringLiteral("push");
    }
    std::optional<QString> sync()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        w_.sync();
        return QStringLiteral("synchronisation");
    }
    std::optional<QString> refreshBooks()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        w_.refreshBooks();
        return QStringLiteral("book list refreshed");
    }
    std::optional<QString> fullSync()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        w_.takePushAsked();
        w_.fullSync();
        return QStringLiteral("full synchronisation");
    }
    std::optional<QString> resetSync()
    {
        if (w_.signedIn() < 0)
            return std::nullopt;
        return w_.resetSync() ? QStringLiteral("resets the synchronisation")
                              : QStringLiteral("reset refused");
    }
    // Made elsewhere: a bill of a member of one of the books (of any person), which this version
    // cannot read.
    std::optional<QString> unreadableBill()
    {
        const int person = below(TwoDevices::kPeople);
        const QString author = w_.person(person).id;
        QList<qint64> books = w_.service().memberBooks(author);
        std::sort(books.begin(), books.end());
        books.prepend(-1);
        const qint64 book = *pick(books);
        Bill bill;
        bill.id = 9'000'000'000'000'000 + ++unreadable_;
        bill.userid = author;
        bill.bookId = book;
        bill.type = Bill::kTypeSpend;
        bill.money = amount();
        bill.time = w_.clock().wallMs() / 1000 - below(3) * 86400;
        bill.createtime = bill.time;
        bill.updatetime = bill.time;
        bill.status = Bill::kStatusSynced;
        w_.service().bills().putBill(unreadable(bill.toJson()));
        return QStringLiteral("the service gets %1, unreadable here, of %2 in book %3")
            .arg(bill.id)
            .arg(w_.person(person).name, bookName(book));
    }
    // A newer version on this device: what it kept unread, it reads now.
    std::optional<QString> upgrade()
    {
        int upgraded = 0;
        for (const Json &row : w_.db()->query("SELECT rowid AS r, body FROM pull_kept_bill")) {
            Json body = Json::parse(row["body"].get<std::string>(), nullptr, false);
            if (!body.is_object())
                continue;
            w_.db()->execute("UPDATE pull_kept_bill SET body=? WHERE rowid=?",
                { QString::fromStdString(readable(body).dump()), row["r"].get<qint64>() });
            ++upgraded;
        }
        if (upgraded == 0)
            return std::nullopt;
        return QStringLiteral("upgraded: %1 kept bills readable").arg(upgraded);
    }

    // -- The checks ------------------------------------------------------------------------------

    // Whose rows a write of the person signed in must leave alone: every other person's rows of
    // the tables with a "userid" (his bills but those of the books they share, which the pulls
    // bring; of what else books hold, his default book's), the others' own fields of their book
    // rows, their settings.
    // Per table, each row as text with the book it belongs to (kNoBook for none).
    static constexpr qint64 kNoBook = -2;
    static constexpr const char *kPullTimes = "pull times";
    using Rows = std::map<std::string, std::vector<std::pair<qint64, std::string>>>;
    // The books the person signed in belongs to, holds here or has bills of here (his default
    // book left out).
    std::set<qint64> sharedBooks() const
    {
        std::set<qint64> books;
        if (!me().isEmpty()) {
            for (const qint64 book : w_.service().memberBooks(me()))
                books.insert(book);
            // And those he still holds here (gone from the service since his last list).
            for (const Json &row :
                w_.db()->query("SELECT bookid FROM user_book2 WHERE bookid<>-1 AND "
                        + std::string(BookDao::kHolder) + "=?",
                    { me() }))
                books.insert(row["bookid"].get<qint64>());
            // And those holding bills of his here: his whole list forgets what is his of a
            // book he does not hold, as of a book he left.
            for (const Json &row : w_.db()->query(
                     "SELECT DISTINCT bookid FROM user_bill WHERE bookid<>-1 AND userid=?",
                     { me() }))
                books.insert(row["bookid"].get<qint64>());
        }
        return books;
    }
    Rows othersRows()
    {
        Rows rows;
        const QString mine = me();
        Database &db = *w_.db();
        for (int p = 0; p < TwoDevices::kPeople; ++p) {
            const QString who = w_.person(p).id;
            if (who == mine)
                continue;
            for (const Json &t : db.query("SELECT name FROM sqlite_master WHERE type='table'"
                                          " AND name NOT LIKE 'sqlite_%'")) {
                const std::string table = t["name"].get<std::string>();
                if (table == "user_book2") {
                    add(rows, db, table, "bookid, userid, memberid, visible, sort, config", true,
                        "memberid=? OR (userid=? AND ifnull(memberid, '') IN ('', userid))",
                        { who, who });
                } else if (table == "pull_kept_bill") {
                    // Of the book its text names (what is forgotten of a book goes with it).
                    add(rows, db, table,
                        "CASE WHEN json_valid(body) THEN json_extract(body, '$.bookid') END"
                        " AS bookid, *",
                        true, "userid=?", { who });
                } else if (table == "user_bill") {
                    add(rows, db, table, "*", true, "userid=?", { who });
                } else if (table.rfind("account_day", 0) == 0) {
                    continue; // the day sums follow the bills; they are checked against a build
                } else if (db.column(table, "userid") && db.column(table, "bookid")) {
                    // What else a book holds (its categories, budgets) is the book's, written
                    // by whoever refreshes it; a person's own are those of his default book.
                    add(rows, db, table, "*", true, "userid=? AND bookid=-1", { who });
                } else if (db.column(table, "userid")) {
                    add(rows, db, table, "*", false, "userid=?", { who });
                }
            }
            const QString prefix = KV::userKey(QString(), who);
            const QString times = KV::userKey(QLatin1String(DataSyncPullImpl::kTimesKey), who);
            for (const QString &key : KV::keys()) {
                if (!key.startsWith(prefix))
                    continue;
                // His pull times one book at a time: another's forgetting a book both hold
                // drops his time of it, so that his next pull brings the book again.
                const Json byBook = key == times
                    ? Json::parse(
                        KV::getString(key).value_or(QString()).toStdString(), nullptr, false)
                    : Json();
                if (!byBook.is_object()) {
                    rows["settings"].push_back(
                        { kNoBook, key.toStdString() + "=" + settingOf(key) });
                    continue;
                }
                for (const auto &[book, time] : byBook.items()) {
                    bool isId = false;
                    const qint64 id = QString::fromStdString(book).toLongLong(&isId);
                    rows[kPullTimes].push_back({ isId && id != -1 ? id : kNoBook,
                        key.toStdString() + " " + book + "=" + time.dump() });
                }
            }
        }
        return rows;
    }
    // The rows of `table` that `where` selects; `ofBook`: each belongs to its "bookid".
    static void add(Rows &rows, Database &db, const std::string &table, const std::string &columns,
        bool ofBook, const std::string &where, const SqlArgs &args)
    {
        auto &out = rows[table];
        for (const Json &row :
            db.query("SELECT " + columns + " FROM \"" + table + "\" WHERE " + where, args)) {
            const Json book = row.value("bookid", Json());
            out.emplace_back(
                ofBook && book.is_number_integer() ? book.get<qint64>() : kNoBook, row.dump());
        }
        std::sort(out.begin(), out.end());
    }
    // A setting read as the kind it is stored as.
    static std::string settingOf(const QString &key)
    {
        try {
            return "text:" + KV::getString(key).value_or(QString()).toStdString();
        } catch (const std::exception &) { }
        try {
            return "int:" + std::to_string(KV::getInt(key).value_or(0));
        } catch (const std::exception &) { }
        try {
            return "real:" + std::to_string(KV::getDouble(key).value_or(0));
        } catch (const std::exception &) { }
        return "(other)";
    }
    // Compares the rows but those of the `shared` books (which a pull or refresh of the person
    // signed in writes for everyone who has them), before or after: a bill moved into or out of
    // one of them by the service comes with his pull too. The other's own rows of a book (his
    // book row) change only when the book is `gone`: deleted, it is forgotten for everyone; his
    // pull time of one of the `shared` books may only go.
    void checkOthersRows(const Rows &beforeRows, const Rows &afterRows,
        const std::set<qint64> &shared, const std::set<qint64> &gone)
    {
        // A row is known by its bill's id (a bill may move between books), else by its book.
        const auto keyOf = [](const std::string &table, qint64 book, const std::string &text) {
            const Json row = Json::parse(text, nullptr, false);
            for (const char *id : { "id", "billid" }) {
                if (row.is_object() && row.contains(id))
                    return table + ":" + row[id].dump();
            }
            return table + ": book " + std::to_string(book);
        };
        std::set<std::string> ofShared;
        for (const Rows *all : { &beforeRows, &afterRows }) {
            for (const auto &[table, rows] : *all) {
                const std::set<qint64> &exempt = table == "user_book2" ? gone : shared;
                for (const auto &[book, text] : rows) {
                    if (exempt.contains(book) && (table != kPullTimes || all == &beforeRows))
                        ofShared.insert(keyOf(table, book, text));
                }
            }
        }
        // A bill that went from the device after the service deleted it followed the service,
        // whoever's pull brought the deletion (the book it had moved to may be the actor's).
        if (const auto was = beforeRows.find("user_bill"); was != beforeRows.end()) {
            const auto now = afterRows.find("user_bill");
            for (const auto &[book, text] : was->second) {
                const Json row = Json::parse(text, nullptr, false);
                const qint64 id = row.value("id", qint64(0));
                const bool stays = now != afterRows.end()
                    && std::ranges::any_of(now->second, [&](const auto &after) {
                           return keyOf("user_bill", after.first, after.second)
                               == keyOf("user_bill", book, text);
                       });
                if (!stays && w_.service().bills().isDeleted(id))
                    ofShared.insert(keyOf("user_bill", book, text));
            }
        }
        // A pull time that is still there (or came) is compared whatever its book.
        if (const auto now = afterRows.find(kPullTimes); now != afterRows.end()) {
            for (const auto &[book, text] : now->second)
                ofShared.erase(keyOf(kPullTimes, book, text));
        }
        const auto texts = [&](const Rows &all, const std::string &table) {
            std::vector<std::string> out;
            const auto it = all.find(table);
            if (it == all.end())
                return out;
            for (const auto &[book, text] : it->second) {
                if (book == kNoBook || !ofShared.contains(keyOf(table, book, text)))
                    out.push_back(text);
            }
            return out;
        };
        std::set<std::string> tables;
        for (const Rows *all : { &beforeRows, &afterRows }) {
            for (const auto &[table, rows] : *all)
                tables.insert(table);
        }
        for (const std::string &table : tables) {
            const std::vector<std::string> rows = texts(beforeRows, table);
            const std::vector<std::string> now = texts(afterRows, table);
            if (now == rows)
                continue;
            QStringList lines;
            for (const std::string &row : rows) {
                if (std::find(now.begin(), now.end(), row) == now.end())
                    lines << QStringLiteral("  was: ") + QString::fromStdString(row);
            }
            for (const std::string &row : now) {
                if (std::find(rows.begin(), rows.end(), row) == rows.end())
                    lines << QStringLiteral("  now: ") + QString::fromStdString(row);
            }
            faults_ << QStringLiteral("another person's rows of %1 changed:\n")
                           .arg(QString::fromStdString(table))
                    + lines.join(u'\n');
        }
    }

    // Another person's bill that went from the device while the service holds it in a book he
    // still has is lost to him, unless his pull time of that book went too (his next pull brings
    // it again): the pulls of the books both hold only bring what the service changed.
    void checkOthersBillsKept(const Rows &beforeRows, const Rows &afterRows)
    {
        const auto bills = [](const Rows &all) {
            std::map<qint64, std::string> out;
            if (const auto it = all.find("user_bill"); it != all.end()) {
                for (const auto &[book, text] : it->second) {
                    const Json row = Json::parse(text, nullptr, false);
                    if (row.is_object() && row.value("id", Json()).is_number_integer())
                        out.emplace(row["id"].get<qint64>(), text);
                }
            }
            return out;
        };
        const std::map<qint64, std::string> now = bills(afterRows);
        const auto times = afterRows.find(kPullTimes);
        for (const auto &[id, text] : bills(beforeRows)) {
            const std::optional<Json> held = w_.service().bills().bill(id);
            if (now.contains(id) || !held)
                continue;
            const QString owner = QString::fromStdString(held->value("userid", std::string()));
            const qint64 book = held->value("bookid", qint64(-1));
            if (owner == me() || (book != -1 && !w_.service().memberBooks(owner).contains(book)))
                continue;
            const std::string timeKey
                = KV::userKey(QLatin1String(DataSyncPullImpl::kTimesKey), owner).toStdString() + " "
                + (book == -1 ? std::string("book-1") : std::to_string(book)) + "=";
            const bool pulledAgain = times == afterRows.end()
                || std::ranges::none_of(times->second,
                    [&timeKey](const auto &row) { return row.second.starts_with(timeKey); });
            if (!pulledAgain)
                faults_ << QStringLiteral("bill %1 of another person went from the device, the "
                                          "service holds it in his book %2: %3")
                               .arg(id)
                               .arg(bookName(book), QString::fromStdString(text));
        }
    }

    // Who keeps the bill unread on the device, for a fault's message.
    QString keptBy(qint64 id)
    {
        QStringList users;
        for (const Json &row :
            w_.db()->query("SELECT userid FROM pull_kept_bill WHERE billid=?", { id }))
            users << QString::fromStdString(row["userid"].get<std::string>());
        return users.isEmpty() ? QString()
                               : QStringLiteral(" (kept unread for %1)").arg(users.join(u','));
    }

    void checkAgainstService()
    {
        const QString mine = me();
        LocalService &service = w_.service();
        QList<qint64> myBooks = service.memberBooks(mine);
        myBooks.prepend(-1);
        std::set<qint64> kept;
        for (const PullKeptBillDao::Kept &row : PullKeptBillDao(w_.db()).listFor(mine)) {
            if (row.billId)
                kept.insert(*row.billId);
        }
        const std::map<qint64, Bill> onDevice = w_.deviceBills();

        // The same bills in each of his books, his own synchronised. Another person's change
        // that waits here for him to sign in again is his to push.
        std::set<qint64> othersWaiting;
        for (const auto &[id, bill] : onDevice) {
            if (bill.userid != mine && bill.status != Bill::kStatusSynced)
                othersWaiting.insert(id);
        }
        for (const qint64 book : myBooks) {
            std::map<qint64, QString> held;
            for (const auto &[id, json] : w_.serviceBillsOf(mine, book)) {
                if (kept.contains(id) || othersWaiting.contains(id))
                    continue;
                std::optional<Bill> bill;
                try {
                    bill = Bill::fromJson(readable(json));
                } catch (const std::exception &) { }
                held.emplace(id, bill ? factsOf(*bill) : QStringLiteral("unreadable"));
            }
            std::map<qint64, QString> stored;
            for (const auto &[id, bill] : onDevice) {
                if (bill.bookId == book && (book != -1 || bill.userid == mine)
                    && !othersWaiting.contains(id) && !kept.contains(id)) {
                    stored.emplace(id,
                        bill.status == Bill::kStatusSynced
                            ? factsOf(bill)
                            : QStringLiteral("status %1: ").arg(bill.status) + factsOf(bill));
                }
            }
            for (const auto &[id, facts] : held) {
                const auto it = stored.find(id);
                if (it == stored.end()) {
                    const auto elsewhere = onDevice.find(id);
                    faults_ << QStringLiteral("book %1: the service holds %2 (%3), the device %4")
                                   .arg(bookName(book))
                                   .arg(id)
                                   .arg(facts,
                                       elsewhere == onDevice.end()
                                           ? QStringLiteral("not") + keptBy(id)
                                           : QStringLiteral("as status %1: %2")
                                                 .arg(elsewhere->second.status)
                                                 .arg(factsOf(elsewhere->second)));
                } else if (it->second != facts)
                    faults_ << QStringLiteral("book %1: bill %2 is %3 on the service, %4 here")
                                   .arg(bookName(book))
                                   .arg(id)
                                   .arg(facts, it->second);
            }
            for (const auto &[id, facts] : stored) {
                if (!held.contains(id))
                    faults_ << QStringLiteral("book %1: the device holds %2 (%3), the service not")
                                   .arg(bookName(book))
                                   .arg(id)
                                   .arg(facts);
            }
        }

        // Nothing of a book that no user of this device has. Of another user, the device knows
        // what his last book list gave (his rows of books): a book he lost meanwhile (deleted,
        // left elsewhere) goes with his next list.
        std::set<qint64> booksHere { -1 };
        for (const QString &user : w_.device(w_.current()).users) {
            for (const qint64 book : service.memberBooks(user))
                booksHere.insert(book);
            if (user == mine)
                continue;
            for (const Json &row : w_.db()->query(
                     "SELECT bookid FROM user_book2 WHERE " + std::string(BookDao::kHolder) + "=?",
                     { user }))
                booksHere.insert(row["bookid"].get<qint64>());
        }
        for (const auto &[id, bill] : onDevice) {
            if (!booksHere.contains(bill.bookId))
                faults_ << QStringLiteral(
                    "bill %1 of book %2 (status %3: %4), which no user of the device has")
                               .arg(id)
                               .arg(bill.bookId)
                               .arg(bill.status)
                               .arg(factsOf(bill));
        }
        for (const Json &row : w_.db()->query("SELECT billid, body FROM pull_kept_bill")) {
            const Json body = Json::parse(row["body"].get<std::string>(), nullptr, false);
            const qint64 book = body.is_object() && body.value("bookid", Json()).is_number_integer()
                ? body["bookid"].get<qint64>()
                : -1;
            if (!booksHere.contains(book))
                faults_ << QStringLiteral(
                    "a bill kept unread of book %1, which no user of the device has")
                               .arg(book);
        }
        for (const auto &[id, json] : service.bills().liveBills()) {
            const qint64 book = json.value("bookid", qint64(-1));
            if (!service.holdsBook(book))
                faults_ << QStringLiteral("the service holds bill %1 of book %2, which is gone")
                               .arg(id)
                               .arg(book);
        }

        // His balances: what the service answered (just stored) is its opening plus his bills it
        // holds; the bills here must explain it, but for those of books he no longer has: in his
        // books, his bills here move each account as much as his bills the service counts.
        QHash<qint64, QString> currencies;
        for (const Asset &asset : AssetDao(w_.db()).listAll())
            currencies.insert(asset.assetId,
                asset.currency == QLatin1String(TwoDevices::kBase) ? QString() : asset.currency);
        const auto currencyOf = [&currencies](qint64 id) { return currencies.value(id); };
        QHash<qint64, double> difference;
        const auto count = [&](const Bill &bill, double sign) {
            const QHash<qint64, double> effects = LedgerCheck::effectsOf(bill, currencyOf);
            for (auto it = effects.cbegin(); it != effects.cend(); ++it)
                difference[it.key()] = Decimal::add(difference.value(it.key()), sign * it.value());
        };
        for (const auto &[id, json] : service.bills().liveBills()) {
            std::optional<Bill> bill;
            try {
                bill = Bill::fromJson(json);
            } catch (const std::exception &) {
                continue; // the service counts no bill it cannot read either
            }
            if (bill && bill->userid == mine && myBooks.contains(bill->bookId)
                && !kept.contains(id))
                count(*bill, 1);
        }
        for (const auto &[id, bill] : onDevice) {
            if (bill.status != Bill::kStatusDeleted && bill.userid == mine
                && myBooks.contains(bill.bookId))
                count(bill, -1);
        }
        for (const Asset &asset : AssetDao(w_.db()).listAll()) {
            if (asset.userid == mine && std::abs(difference.value(asset.assetId)) >= 0.005)
                faults_ << QStringLiteral(
                    "account %1 (%2): its balance %3 counts %4 more than the bills here")
                               .arg(asset.assetId)
                               .arg(asset.name, Decimal::toFixed(asset.money, 2),
                                   Decimal::toFixed(difference.value(asset.assetId), 2));
        }

        // The day sums as a build from the bills gives them.
        Database &db = *w_.db();
        const auto sums = [&db] {
            std::vector<std::string> rows;
            for (const char *table : { "account_day_sums", "account_day_rest" }) {
                for (const Json &row : db.query(std::string("SELECT * FROM ") + table)) {
                    Json facts = row;
                    facts.erase("newest");
                    facts.erase("oldest");
                    rows.push_back(std::string(table) + " " + facts.dump());
                }
            }
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        if (!AccountDaySums::isCurrent(db)) {
            faults_ << QStringLiteral("the day sums are not current");
        } else {
            const std::vector<std::string> stored = sums();
            Transaction tx(db);
            AccountDaySums::rebuild(db);
            const std::vector<std::string> built = sums();
            tx.rollback();
            if (stored != built)
                faults_ << QStringLiteral("the day sums differ from a build from the bills");
        }
    }

    TwoDevices &w_;
    QRandomGenerator *random_ = nullptr;
    std::vector<quint32> replay_;
    std::vector<quint32> drawn_;
    QStringList faults_;
    int names_ = 0;
    qint64 unreadable_ = 0;
};

const std::vector<Model::Op> &Model::ops()
{
    static const std::vector<Op> kOps {
        { "sign in", 5, &Model::signIn },
        { "sign out", 2, &Model::signOut },
        { "add a bill", 24, &Model::addBill },
        { "edit a bill", 7, &Model::editBill },
        { "delete a bill", 7, &Model::deleteBill },
        { "refund", 3, &Model::refund },
        { "new debt or loan", 2, &Model::newDebt },
        { "debt movement", 4, &Model::moveDebt },
        { "new account", 4, &Model::createAccount },
        { "delete an account", 2, &Model::deleteAccount },
        { "new book", 4, &Model::createBook },
        { "join a book", 5, &Model::joinBook },
        { "leave a book", 3, &Model::leaveBook },
        { "remove a member", 1, &Model::removeMember },
        { "clear a book", 2, &Model::clearBook },
        { "merge a book", 2, &Model::mergeBook },
        { "delete a book", 2, &Model::deleteBook },
        { "push", 5, &Model::push },
        { "synchronise", 4, &Model::sync },
        { "refresh the books", 2, &Model::refreshBooks },
        { "full synchronisation", 9, &Model::fullSync, true },
        { "reset the synchronisation", 1, &Model::resetSync },
        { "unreadable bill", 3, &Model::unreadableBill, false, false },
        { "upgrade", 2, &Model::upgrade, false, false },
    };
    return kOps;
}

// Runs `steps` (replayed) in a fresh world, then new ones from `seed` up to `count` steps; the
// steps that ran and the faults of the first step that had any (none: all held).
struct Outcome
{
    std::vector<Step> steps;
    QStringList faults;
    bool started = true;
};
Outcome runSteps(quint32 seed, const std::vector<Step> &replay, int count)
{
    Outcome outcome;
    TwoDevices world;
    if (!world.start()) {
        outcome.started = false;
        return outcome;
    }
    Model model(world);
    QRandomGenerator random(seed);
    int total = 0;
    for (const Model::Op &op : Model::ops())
        total += op.weight;
    const auto draw = [&]() {
        Step step;
        int roll = int(random.bounded(total));
        while (roll >= Model::ops()[step.op].weight)
            roll -= Model::ops()[step.op++].weight;
        step.device = random.bounded(100) < 70 ? std::max(world.current(), 0)
                                               : int(random.bounded(TwoDevices::kDevices));
        return step;
    };
    // NELVOX_MODEL_ALL=1: every step and every fault is printed as it comes, and the steps go
    // on after a fault (to see every kind of fault a seed finds).
    const bool all = qEnvironmentVariable("NELVOX_MODEL_ALL") == QLatin1String("1");
    const auto take = [&](Step step) {
        const std::optional<Step> ran = model.run(std::move(step), random);
        if (!ran)
            return true;
        outcome.steps.push_back(*ran);
        if (all)
            std::fprintf(stderr, "step %d: %s\n", int(outcome.steps.size()), qPrintable(ran->what));
        if (model.faults().isEmpty())
            return true;
        if (outcome.faults.isEmpty())
            outcome.faults = model.faults();
        for (const QString &fault : all ? model.faults() : QStringList())
            std::fprintf(
                stderr, "fault at step %d: %s\n", int(outcome.steps.size()), qPrintable(fault));
        return all;
    };
    for (const Step &step : replay) {
        if (!take(step))
            return outcome;
    }
    for (int tries = 0; int(outcome.steps.size()) < count && tries < count * 20; ++tries) {
        if (!take(draw()))
            return outcome;
    }
    // The end: a full synchronisation on each device, so every device is checked once more (a
    // replay has them among its steps).
    for (int d = 0; d < TwoDevices::kDevices && count > 0; ++d) {
        Step last;
        last.op
            = int(std::find_if(Model::ops().begin(), Model::ops().end(), [](const Model::Op &op) {
                  return op.checks;
              }) - Model::ops().begin());
        last.device = d;
        if (!take(last))
            return outcome;
    }
    return outcome;
}

QString listed(const std::vector<Step> &steps)
{
    QStringList lines;
    for (size_t i = 0; i < steps.size(); ++i)
        lines << QStringLiteral("%1. %2").arg(i + 1).arg(steps[i].what);
    return lines.join(u'\n');
}

// The failing steps without those it still fails without, one chunk after another (halves,
// quarters, ... single steps), while the time allows.
std::vector<Step> shorten(quint32 seed, std::vector<Step> steps)
{
    if (qEnvironmentVariable("NELVOX_MODEL_SHRINK") == QLatin1String("0"))
        return steps;
    QElapsedTimer timer;
    timer.start();
    for (size_t chunk = steps.size() / 2; chunk >= 1 && timer.elapsed() < 120000; chunk /= 2) {
        for (size_t at = 0; at + 1 < steps.size() && timer.elapsed() < 120000;) {
            std::vector<Step> tried = steps;
            // The failing step itself stays.
            const size_t end = std::min(at + chunk, steps.size() - 1);
            tried.erase(tried.begin() + qsizetype(at), tried.begin() + qsizetype(end));
            const Outcome outcome = runSteps(seed, tried, 0);
            if (!outcome.faults.isEmpty()) {
                steps = outcome.steps;
                continue;
            }
            at = end;
        }
        if (chunk == 1)
            break;
    }
    return steps;
}

class TwoDevicesModelTest : public ::testing::TestWithParam<quint32>
{ };

TEST_P(TwoDevicesModelTest, DevicesAgreeWithTheServiceAfterEveryStep)
{
    const quint32 seed = GetParam();
    QRandomGenerator lengths(seed ^ 0x5eed);
    const int count = 50 + int(lengths.bounded(151));
    const Outcome outcome = runSteps(seed, {}, count);
    ASSERT_TRUE(outcome.started);
    if (outcome.faults.isEmpty()) {
        RecordProperty("steps", int(outcome.steps.size()));
        return;
    }
    const QString faults = outcome.faults.join(u'\n');
    if (qEnvironmentVariable("NELVOX_MODEL_ALL") == QLatin1String("1"))
        FAIL() << "seed " << seed << ": faults found, the first:\n" << faults.toStdString();
    const std::vector<Step> shortened = shorten(seed, outcome.steps);
    FAIL() << "seed " << seed << ", step " << outcome.steps.size() << " of " << count << ":\n"
           << faults.toStdString() << "\n\nsteps (" << shortened.size() << " of "
           << outcome.steps.size() << "):\n"
           << listed(shortened).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDevicesModelTest,
    ::testing::ValuesIn(seedsFromEnvironment("NELVOX_MODEL_SEEDS", { 2, 5, 6 })), SeedParamName());

} // namespace
