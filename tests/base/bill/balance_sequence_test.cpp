// Random sequences of what changes balances, with the ledger check after every step: the
// editor's new, edited, copied and deleted expenses, incomes, reimbursable expenses, transfers
// and repayments (fees, coupons, two currencies), refunds and reimbursements made by the server,
// and the movements of a debt and a loan. Midway one money account or the card leaves the table
// as a server list that no longer holds it would take it, its bills staying: every later change
// and deletion must still give the other accounts of those bills their part.
//
// CI runs a few seeds. Any others: NELVOX_BALANCE_SEEDS="1-500" (or "4711", "3,10-12")
//   build/test/tests/bill_tests --gtest_filter='Seeds/BalanceSequenceTest.*'
// A failure prints its seed and every step up to the fault.

#include "base/asset/append_debt_presenter.h"
#include "base/asset/asset_cache.h"
#include "base/asset/pay_debt_presenter.h"
#include "base/bill/bill_balance_service.h"
#include "base/records/book.h"
#include "base/utils/decimal.h"

#include "support/balance_fixture.h"
#include "support/fake_clock.h"
#include "support/ledger_check.h"
#include "support/test_seeds.h"

#include <QRandomGenerator>

#include <algorithm>

#include <gtest/gtest.h>

using namespace balance;

namespace {

// Steps per seed. The account leaves in the middle third, so at least 100 steps run before that
// and 100 after it.
constexpr int kSteps = 300;
const QString kCny = QStringLiteral("CNY");
const QString kUsd = QStringLiteral("USD");
// These ids and the literals 1 and 2, two CNY money accounts, must match the accounts stored at
// the start of the test. In the pick lists -1 stands for no account.
constexpr qint64 kUsdAccount = 3;
constexpr qint64 kCard = 4;
constexpr qint64 kDebt = 5;
constexpr qint64 kLoan = 6;

// Each step method draws its choices from random_, writes to the database and returns a line for
// the log. The test parameter is the seed, so the same seed replays the same run. Adding, removing
// or reordering a draw changes what every later step of a seed does, and a seed noted from an
// earlier failure then no longer leads to it.
class BalanceSequenceTest : public BalanceTest, public ::testing::WithParamInterface<quint32>
{
protected:
    // -- Random choices ------------------------------------------------------------------------

    int below(int n) { return int(random_.bounded(n)); }
    // below(100) gives 0 to 99, so chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return below(100) < percent; }
    // 0.01 to `max`, in cents.
    double amount(double max = 500)
    {
        // bounded leaves out its upper limit, hence the 1: for 500 the draw is 1 to 50000 cents. A
        // max under one cent would leave no range to draw from.
        return double(1 + random_.bounded(qint64(max * 100))) / 100.0;
    }
    // The list must not be empty, so callers check lists read from the table first. An entry
    // listed twice is twice as likely.
    template<typename T> T pick(const QList<T> &list) { return list.at(below(int(list.size()))); }

    // Only one account is in USD. Any other id, also -1, gives CNY.
    QString currencyOf(qint64 accountId) const { return accountId == kUsdAccount ? kUsd : kCny; }
    // The amount in the other currency (USD is 7 CNY).
    static double convert(double value, const QString &from, const QString &to)
    {
        if (from == to)
            return value;
        const double converted
            = from == kCny ? Decimal::div(value, 7) : Decimal::multiple(value, 7);
        // Small amounts would round to nothing: 0.03 CNY / 7 is 0.004 and rounds to 0. The floor
        // of 0.01 keeps a converted bill from having a zero side.
        return qMax(0.01, Decimal::round(converted, 2));
    }

    QList<Bill> live(std::initializer_list<int> types)
    {
        QList<Bill> out;
        // Read anew at each call, so bills written by the services under test are found too.
        // Sorting by id gives pick a fixed order, without which a seed might not repeat its run.
        for (const Bill &b : BillDao(dbp()).listAll({}, { { "id", true } })) {
            // A deleted bill can still be a row with this status, so it is filtered out here and
            // not picked a second time.
            if (b.status != Bill::kStatusDeleted
                && std::find(types.begin(), types.end(), b.type) != types.end())
                out << b;
        }
        return out;
    }

    static QString describe(const Bill &b)
    {
        return QStringLiteral("bill %1 type %2 money %3 asset %4 from %5 to %6 fee %7%8")
            .arg(b.id)
            .arg(b.type)
            .arg(b.money)
            .arg(b.assetid)
            .arg(b.fromid)
            .arg(b.targetid)
            .arg(b.extra ? b.extra->transfee : 0)
            .arg(b.getCurrencyExtra() ? QStringLiteral(" curr ") + b.getCurrencyExtra()->toString()
                                      : QString());
    }

    // -- The editor ----------------------------------------------------------------------------

    Bill newBill(int type)
    {
        // Money starts at 0 and is set by one of the fill methods. Ids and times both rise by one,
        // so no two bills made here share either.
        Bill b = bill(nextId_++, type, 0);
        b.status = Bill::kStatusChanged;
        b.time = ++time_;
        return b;
    }

    // An expense, income or reimbursable expense on an account (or none), with a coupon, or
    // entered in CNY on the USD account.
    void fillSpendOrIncome(Bill &b, qint64 accountId)
    {
        const double total = amount();
        b.assetid = accountId;
        b.money = total;
        // On an edit or a type change the bill arrives with its old currency data and fee. Both
        // are cleared first, or they would stay on when the draws below give no new ones.
        b.setCurrencyExtra(std::nullopt);
        if (b.extra)
            b.extra->transfee = 0;
        // A quarter of the total becomes the coupon: 10.00 gives a coupon of 2.50, a money of 7.50
        // and a stored value of -2.50. Fees are stored positive, coupons negative. The limit of 1
        // keeps the coupon at 0.25 or more.
        if (b.type != Bill::kTypeIncome && chance(25) && total > 1) {
            const double coupon = Decimal::round(total / 4, 2);
            b.money = Decimal::sub(total, coupon);
            b.setFeeOrCoupon(-coupon);
        }
        // Comes after the coupon, so the reduced amount is converted. 70 CNY is kept in the
        // currency data as 70 to 10, and money becomes 10, since it has to be in the account's own
        // currency.
        if (accountId == kUsdAccount && chance(50)) {
            const double usd = convert(b.money, kCny, kUsd);
            b.setCurrencyExtra(curr(kCny, b.money, kUsd, usd));
            b.money = usd;
        }
    }

    void fillTransfer(Bill &b, int type)
    {
        b.type = type;
        b.fromid = pick(QList<qint64> { 1, 2, kUsdAccount, kCard });
        // A repayment always goes to the card, so the source drawn above is replaced by one from a
        // list without the card.
        if (type == Bill::kTypeCreditRepay) {
            b.fromid = pick(QList<qint64> { 1, 2, kUsdAccount });
            b.targetid = kCard;
        } else {
            // Draws again until the two ends differ, as a transfer needs two accounts.
            do
                b.targetid = pick(QList<qint64> { 1, 2, kUsdAccount, kCard });
            while (b.targetid == b.fromid);
        }
        b.money = amount();
        // A fee in 30 of 100 cases, a coupon in 30 of the remaining 70, which is 21, and neither
        // in 49.
        b.setFeeOrCoupon(chance(30) ? amount(5) : chance(30) ? -amount(5) : 0);
        b.setCurrencyExtra(std::nullopt);
        const QString from = currencyOf(b.fromid);
        const QString to = currencyOf(b.targetid);
        // Unlike an expense, money stays in the source's currency and the target's amount is found
        // only in the currency data: 10 USD to a CNY account keeps money at 10 and adds 70 CNY.
        if (from != to)
            b.setCurrencyExtra(curr(from, b.money, to, convert(b.money, from, to)));
    }

    // The editor's save: the bill row and the balance changes in one transaction.
    void save(const Bill &b, const std::optional<EditedBillValues> &edited)
    {
        // edited is nullopt for a new or copied bill. For an edit it holds the values from before,
        // which the service can no longer read from the table because the row is replaced first.
        Transaction tx(db());
        BillDao(dbp()).insertOrReplace(b);
        // The branch follows the type after the edit. An expense turned into a transfer thus takes
        // the transfer path with the old expense in edited, and its former share has to be undone
        // there.
        if (b.type == Bill::kTypeTransfer || b.type == Bill::kTypeCreditRepay)
            BillBalanceService(dbp()).handleAssetForTransfer(b, edited);
        else
            BillBalanceService(dbp()).handleAssetForSpendOrIncome(b, edited);
        tx.commit();
    }

    // Also the fallback of steps that find no suitable bill, so such a step still changes
    // something.
    QString stepNew()
    {
        // 0 is listed twice, so an expense comes up in two of six draws and each other type in
        // one.
        const int type = pick(QList<int> { 0, 0, 1, 5, 2, 3 });
        Bill b = newBill(type);
        if (type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay)
            fillTransfer(b, type);
        else
            fillSpendOrIncome(b, pick(QList<qint64> { 1, 2, kUsdAccount, -1 }));
        save(b, std::nullopt);
        return QStringLiteral("new ") + describe(b);
    }

    QString stepEdit()
    {
        const QList<Bill> bills = live({ 0, 1, 5, 2, 3 });
        if (bills.isEmpty())
            return stepNew();
        Bill b = pick(bills);
        // Has to be taken before the fill methods overwrite b.
        const EditedBillValues old = EditedBillValues::of(b);
        // A bill that has a refund or reimbursement keeps its type: it becomes neither a transfer
        // nor the other kind of expense.
        const bool linked = b.hasBaoxiaoedCompat() || b.hasRefunded();
        if (b.type == Bill::kTypeTransfer || b.type == Bill::kTypeCreditRepay) {
            fillTransfer(b, b.type);
        } else if (!linked && chance(15)) {
            fillTransfer(b, pick(QList<int> { 2, 3 })); // the editor's transfer tab
        } else {
            // Swaps expense and reimbursable expense, whether or not the amount is drawn anew
            // below.
            if (!linked && b.type != Bill::kTypeIncome && chance(30))
                b.type = b.type == Bill::kTypeSpend ? Bill::kTypeBaoxiao : Bill::kTypeSpend;
            // A reimbursed bill keeps its account (the editor's picker refuses).
            const qint64 accountId = b.hasBaoxiaoedCompat() || chance(50)
                ? b.assetid
                : pick(QList<qint64> { 1, 2, kUsdAccount, -1 });
            // In the other 30 of 100 cases amount and account stay as they were and the account
            // drawn above is dropped. Saving such a bill has to leave the balances alone.
            if (chance(70))
                fillSpendOrIncome(b, accountId);
            else
                b.remark = QStringLiteral("edited");
        }
        save(b, old);
        return QStringLiteral("edit into ") + describe(b);
    }

    QString stepCopy()
    {
        const QList<Bill> bills = live({ 0, 1, 5, 2, 3 });
        if (bills.isEmpty())
            return stepNew();
        Bill b = pick(bills);
        const qint64 source = b.id;
        // insertOrReplace would overwrite the source if the copy kept its id.
        b.id = nextId_++;
        b.status = Bill::kStatusChanged;
        b.time = ++time_;
        if (b.extra) {
            // What the copy does not inherit: the source's refunds and reimbursements, also
            // those of the first form.
            b.extra->rfds.reset();
            b.extra->bxs.reset();
            b.extra->bxsid = -1;
            b.extra->refundsid = -1;
            b.extra->refundid = -1;
            b.extra->refundv = 0.0;
            // On an expense reimbursed in the first form targetid is the receiving account, set by
            // stepFirstForm, and must not pass to the copy. A transfer needs its targetid and
            // keeps it. The test reads baoxiaoed, so it has to come before the reset below.
            if (b.extra->baoxiaoed == 1)
                b.targetid = -1;
            b.extra->baoxiaoed = 0;
            b.extra->baoxiaov = -1;
        }
        save(b, std::nullopt);
        return QStringLiteral("copy of %1: ").arg(source) + describe(b);
    }

    QString stepDelete()
    {
        // Wider than the lists for editing and copying: it also takes the server's refunds and
        // reimbursements and the bills of debts and loans.
        const QList<Bill> bills = live({ 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 20, 21 });
        if (bills.isEmpty())
            return stepNew();
        const Bill b = pick(bills);
        deleteBill(b);
        return QStringLiteral("delete ") + describe(b);
    }

    // -- What the server makes -----------------------------------------------------------------

    // A refund or a reimbursement record of the second form into an account, stored with its
    // source's link, and its amount added to the account as the refund and reimbursement pages
    // do.
    QString stepSubBill(int type)
    {
        // A refund may belong to a plain or a reimbursable expense, a reimbursement only to a
        // reimbursable one.
        const QList<Bill> sources = type == Bill::kTypeRefund ? live({ 0, 5 }) : live({ 5 });
        QList<Bill> candidates;
        for (const Bill &s : sources) {
            // Sources marked in the first form are passed over, so this step does not add a
            // second-form record to them.
            if (!s.hasBaoxiaoedOld() && !(s.extra && s.extra->hasOldRefund()))
                candidates << s;
        }
        if (candidates.isEmpty())
            return stepNew();
        Bill source = pick(candidates);
        const qint64 accountId = pick(QList<qint64> { 1, 2, kUsdAccount });
        // Drawn up to the source's full money, whatever earlier refunds it already has.
        Bill sub = subBill(nextId_++, type, amount(qMax(0.01, source.money)), accountId, source.id);
        sub.time = ++time_;
        if (accountId == kUsdAccount && chance(50))
            sub.setCurrencyExtra(curr(kCny, sub.money, kUsd, convert(sub.money, kCny, kUsd)));
        // Called for its effect: the next line dereferences source.extra, which a bill may lack.
        extraOf(source);
        auto &list = type == Bill::kTypeRefund ? source.extra->rfds : source.extra->bxs;
        // The first refund or reimbursement starts the list; later ones are added to it.
        if (!list)
            list = BillAmountList();
        list->append({ sub.id, sub.money });

        // Record, link and balance are written together. A record without its link, or without its
        // amount on the account, would be a fault in the ledger.
        Transaction tx(db());
        BillDao bills(dbp());
        bills.insertOrReplace(sub);
        bills.update(source);
        AssetCache cache(dbp());
        // The account may have left the table earlier in the run. The record and its link are
        // stored all the same, but there is no balance to add to.
        if (const Asset *account = cache.get(accountId))
            cache.addMoney(accountId, AssetDataHelper::getAssetMoneyFromSubBill(*account, sub));
        AssetCache::announce(db(), cache.store());
        tx.commit();
        return QStringLiteral("server ") + describe(sub) + QStringLiteral(" of %1").arg(source.id);
    }

    // A reimbursement of the first form: the whole expense marked reimbursed, part or all of it
    // put into the receiving account by the server.
    QString stepFirstForm()
    {
        QList<Bill> candidates;
        for (const Bill &b : live({ 5 })) {
            if (!b.hasBaoxiaoedCompat())
                candidates << b;
        }
        if (candidates.isEmpty())
            return stepNew();
        Bill b = pick(candidates);
        const qint64 receiving = pick(QList<qint64> { 1, 2, kUsdAccount });
        extraOf(b).extra->baoxiaoed = 1;
        // Half of the time the full amount, otherwise a part of it from 0.01 up.
        b.extra->baoxiaov = chance(50) ? b.money : amount(b.money);
        // In this form no record is made: the receiving account and the amount are kept on the
        // expense itself.
        b.targetid = receiving;
        Transaction tx(db());
        BillDao(dbp()).update(b);
        AssetCache cache(dbp());
        cache.addMoney(receiving, b.extra->baoxiaov);
        cache.store();
        tx.commit();
        return QStringLiteral("server reimbursed %1 of %2 into %3")
            .arg(b.extra->baoxiaov)
            .arg(b.id)
            .arg(receiving);
    }

    // -- Debts and loans -----------------------------------------------------------------------

    std::optional<Asset> moneyAccount()
    {
        // One time in three there is no money account, so only the debt or loan moves. The choice
        // is limited to the two CNY accounts.
        const qint64 id = pick(QList<qint64> { 1, 2, -1 });
        return id > 0 ? storedAccount(id) : std::nullopt;
    }

    QString stepDebt()
    {
        const Book book(-1, kUser);
        const auto noPush = [] {};
        // 0 adds to a debt or loan, 1 edits such an addition, 2 pays one back. A 1 with no
        // addition to edit falls through to paying back.
        const int kind = below(3);
        if (kind == 0) {
            const bool isDebt = chance(50);
            // Dereferenced unchecked, which holds because stepAccountGone never picks the debt or
            // the loan.
            const Asset debt = *storedAccount(isDebt ? kDebt : kLoan);
            const std::optional<Asset> money = moneyAccount();
            const double value = chance(10) ? 0 : amount();
            AppendDebtPresenterImpl(kUser, dbp(), noPush)
                .saveAppendBill(book, debt, money, value,
                    isDebt ? Bill::kTypeDebtBorrow : Bill::kTypeDebtLend, QString(), ++time_,
                    std::nullopt);
            return QStringLiteral("append %1 to %2 through %3")
                .arg(value)
                .arg(debt.assetId)
                .arg(money ? money->assetId : -1);
        }
        if (kind == 1) {
            const QList<Bill> bills = live({ 6, 7 });
            if (!bills.isEmpty()) {
                const Bill b = pick(bills);
                // Drawn anew, so an edit can move the bill to another money account, give it one
                // or take it away. Its time stays the same.
                const std::optional<Asset> money = moneyAccount();
                const double value = amount();
                AppendDebtPresenterImpl(kUser, dbp(), noPush)
                    .saveEditBill(book, b, *storedAccount(b.getDebtCurrentAssetId()), money, value,
                        QString(), b.time, std::nullopt);
                return QStringLiteral("edit %1 to %2 through %3")
                    .arg(describe(b))
                    .arg(value)
                    .arg(money ? money->assetId : -1);
            }
        }
        const bool isDebt = chance(50);
        const Asset debt = *storedAccount(isDebt ? kDebt : kLoan);
        const std::optional<Asset> money = moneyAccount();
        double principal = chance(20) ? 0 : amount(200);
        // Interest is always drawn when there is no principal, and in 40 of 100 other cases. A
        // payment of 0 + 0 therefore cannot occur.
        const double interest = principal == 0 || chance(40) ? amount(20) : 0;
        PayDebtPresenterImpl(kUser, dbp(), noPush)
            .savePayBill(book, debt, money, principal, interest,
                isDebt ? Bill::kTypeDebtRepay : Bill::kTypeDebtReceive, QString(), ++time_,
                std::nullopt);
        time_ += 1;
        return QStringLiteral("pay %1 + %2 on %3 through %4")
            .arg(principal)
            .arg(interest)
            .arg(debt.assetId)
            .arg(money ? money->assetId : -1);
    }

    // An account's row goes, as when the server's account list no longer holds it; its bills
    // stay.
    QString stepAccountGone(LedgerCheck &ledger)
    {
        // The debt and the loan are not offered, since stepDebt relies on finding them. The id
        // stays in the pick lists of the other steps, so bills are also made on the missing
        // account afterwards.
        const qint64 id = pick(QList<qint64> { 1, 2, kUsdAccount, kCard });
        AssetDao(dbp()).deleteById(id);
        // Has to follow the deletion within the same step, as the check after it would otherwise
        // still look for the account.
        ledger.expectAccountGone(id);
        return QStringLiteral("account %1 left the table").arg(id);
    }

    QString step()
    {
        // One roll against rising limits. Of 100 steps about 25 are new bills, 15 edits, 7 copies,
        // 15 deletions, 8 refunds, 6 reimbursements, 4 of the first form and 20 debt movements.
        const int roll = below(100);
        if (roll < 25)
            return stepNew();
        if (roll < 40)
            return stepEdit();
        if (roll < 47)
            return stepCopy();
        if (roll < 62)
            return stepDelete();
        if (roll < 70)
            return stepSubBill(Bill::kTypeRefund);
        if (roll < 76)
            return stepSubBill(Bill::kTypeBaoxiaoRecord);
        if (roll < 80)
            return stepFirstForm();
        return stepDebt();
    }

    QRandomGenerator random_;
    FakeClock clock_;
    // Bill ids start well apart from the account ids 1 to 6.
    qint64 nextId_ = 1000;
    qint64 time_ = 1700000000;
};

} // namespace

TEST_P(BalanceSequenceTest, LedgerHoldsAfterEveryStep)
{
    // Comes before the first draw, which is the one for goneAt.
    random_.seed(GetParam());
    store({ ledgerAccount(1, 5000), ledgerAccount(2, 5000), ledgerAccount(kUsdAccount, 800, kUsd),
        ledgerCard(kCard, -2000), ledgerDebtLoan(kDebt, -3000, 500),
        ledgerDebtLoan(kLoan, 3000, 500, true) });
    LedgerCheck ledger(db());
    QStringList steps;
    // 100 plus 0 to 99, so the account leaves at one of the steps 100 to 199. The seed decides
    // this as well.
    const int goneAt = kSteps / 3 + below(kSteps / 3);
    for (int i = 0; i < kSteps; ++i) {
        // The step is logged before the check, so a failure message ends with the step that caused
        // it.
        steps << QStringLiteral("%1: ").arg(i) + (i == goneAt ? stepAccountGone(ledger) : step());
        const QStringList faults = ledger.check();
        // Fatal: later steps would build on the wrong balance and bury the first fault under
        // others.
        ASSERT_TRUE(faults.isEmpty())
            << "seed " << GetParam() << ", step " << i << ":\n"
            << faults.join(QLatin1Char('\n')).toStdString() << "\nsteps:\n"
            << steps.join(QLatin1Char('\n')).toStdString();
    }
}

// Each seed becomes a test of its own, so a failing seed does not keep the others from running.
INSTANTIATE_TEST_SUITE_P(Seeds, BalanceSequenceTest,
    ::testing::ValuesIn(seedsFromEnvironment("NELVOX_BALANCE_SEEDS", { 1, 2, 3, 4 })),
    SeedParamName());
