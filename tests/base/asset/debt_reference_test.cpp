// Debts and loans against runs worked out independently: debt_reference.py applies generated
// borrowing, lending, edits, repayments and interest in decimal arithmetic, at test time. Each run
// goes through the pages' presenters into the database, then the detail grid and the summary
// card read the stored accounts and bills.

#include "base/asset/append_debt_presenter.h"
#include "base/asset/debt_detail_presenter.h"
#include "base/asset/debt_loan_home_presenter.h"
#include "base/asset/pay_debt_presenter.h"
#include "base/records/book.h"

#include "support/balance_fixture.h"
#include "support/fake_clock.h"
#include "support/ledger_check.h"
#include "support/reference_script.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace balance;

namespace {

QStringList debtReferenceLines(const QString &kind)
{
    static const QStringList all
        = runReferenceScript(QStringLiteral("tests/base/asset/debt_reference.py"))
              .value_or(QStringList());
    QStringList out;
    for (const QString &line : all) {
        if (line.startsWith(kind + u' '))
            out << line;
    }
    return out;
}

double amountOfCents(const QString &cents)
{
    return double(cents.toLongLong()) / 100.0;
}

qint64 centsOfAmount(double amount)
{
    return std::llround(amount * 100.0);
}

// A size in cents as the money texts write it with the thousands switch off: "1234.56".
QString centsText(const QString &cents)
{
    const qint64 c = cents.toLongLong();
    return QString::number(c / 100) + u'.' + QStringLiteral("%1").arg(c % 100, 2, 10, QChar(u'0'));
}

QString itemValue(const QList<DebtDetailItem> &items, DebtDetailItem::Key key)
{
    for (const DebtDetailItem &item : items) {
        if (item.key == key)
            return item.value;
    }
    return QStringLiteral("<none>");
}

class DebtReferenceTest : public BalanceTest
{
protected:
    TempSettings settings; // the base currency of the summary
    FakeClock clock;
    const Book book { 42, kUser, QStringLiteral("Home") };
};

} // namespace

// "run STYPE PRINCIPAL STEP... = BALANCE LOANMONEY TOTALPAY MONEY LEFT TOTAL PAID INTEREST",
// cents; then "summary STYPE LEFT TOTAL SHARE" over the runs of each kind.
TEST_F(DebtReferenceTest, RunsOfRepaymentsAndInterestLeaveTheReferencesFigures)
{
    const QStringList runs = debtReferenceLines(QStringLiteral("run"));
    ASSERT_GE(runs.size(), 60);
    PayDebtPresenterImpl pay(kUser, dbp(), [] {});
    AppendDebtPresenterImpl append(kUser, dbp(), [] {});
    // Every run's debt or loan (odd ids) and money account (the next id), stored before the
    // first bill so that the ledger check starts from their openings.
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QStringList f = runs[r].split(u' ');
        const bool debt = f[1].toInt() == Asset::kSubTypeDebt;
        store({ ledgerDebtLoan(2 * r + 1, amountOfCents(f[2]) * (debt ? -1 : 1), 0, !debt),
            ledgerAccount(2 * r + 2, 1000000) });
    }
    LedgerCheck ledger(db());
    QHash<int, QList<Asset>> byKind;
    qint64 id = 0;
    qint64 time = 1700000000;
    for (const QString &line : runs) {
        const QStringList f = line.split(u' ');
        const qsizetype eq = f.indexOf(QStringLiteral("="));
        ASSERT_EQ(f.size(), eq + 9) << line.toStdString();
        const std::string name = line.left(80).toStdString();
        const int stype = f[1].toInt();
        const bool debt = stype == Asset::kSubTypeDebt;
        const qint64 debtId = ++id;
        const qint64 moneyId = ++id;
        QList<qint64> addBills;
        for (qsizetype i = 3; i < eq; ++i) {
            const QStringList step = f[i].split(u':');
            time += 10;
            if (step[0] == u"pay") {
                pay.savePayBill(book, *storedAccount(debtId), storedAccount(moneyId),
                    amountOfCents(step[1]), amountOfCents(step[2]),
                    debt ? Bill::kTypeDebtRepay : Bill::kTypeDebtReceive, QString(), time,
                    std::nullopt);
                continue;
            }
            const qsizetype k = step[1].toInt();
            const double amount = amountOfCents(step[3]);
            if (k == addBills.size()) {
                append.saveAppendBill(book, *storedAccount(debtId), storedAccount(moneyId), amount,
                    debt ? Bill::kTypeDebtBorrow : Bill::kTypeDebtLend, QString(), time,
                    std::nullopt);
                const std::vector<Bill> newest
                    = BillDao(dbp()).listAll({}, { { "time", false } }, 1);
                ASSERT_EQ(newest.size(), 1u) << name;
                addBills.append(newest.front().id);
            } else {
                ASSERT_LT(k, addBills.size()) << name;
                const std::optional<Bill> bill = storedBill(addBills[k]);
                ASSERT_TRUE(bill) << name;
                EXPECT_EQ(centsOfAmount(bill->money), step[2].toLongLong()) << name << ": edit";
                append.saveEditBill(book, *bill, *storedAccount(debtId), storedAccount(moneyId),
                    amount, QString(), bill->time, std::nullopt);
            }
        }
        const std::optional<Asset> asset = storedAccount(debtId);
        ASSERT_TRUE(asset && asset->loanInfo) << name;
        EXPECT_EQ(centsOfAmount(asset->money), f[eq + 1].toLongLong()) << name << ": balance";
        EXPECT_EQ(centsOfAmount(asset->loanInfo->money.value_or(0)), f[eq + 2].toLongLong())
            << name << ": principal";
        EXPECT_EQ(centsOfAmount(asset->loanInfo->totalpay.value_or(0)), f[eq + 3].toLongLong())
            << name << ": repaid";
        EXPECT_EQ(centsOfAmount(balanceOf(moneyId)), f[eq + 4].toLongLong())
            << name << ": money account";

        // The detail page's bills: those of the account and its interest.
        QList<Bill> bills;
        for (const Bill &bill : BillDao(dbp()).listAll()) {
            if (bill.assetid == debtId || bill.fromid == debtId)
                bills.append(bill);
        }
        using Key = DebtDetailItem::Key;
        const QList<DebtDetailItem> items = debtDetailItems(*asset, bills);
        EXPECT_EQ(itemValue(items, Key::Left), centsText(f[eq + 5])) << name << ": left";
        EXPECT_EQ(itemValue(items, Key::Total), centsText(f[eq + 6])) << name << ": total";
        EXPECT_EQ(itemValue(items, Key::Paid), centsText(f[eq + 7])) << name << ": paid";
        EXPECT_EQ(itemValue(items, Key::Interest), centsText(f[eq + 8])) << name << ": interest";
        byKind[stype].append(*asset);
    }
    // Every stored balance, principal and repaid total is what the stored bills give.
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
    const QStringList summaries = debtReferenceLines(QStringLiteral("summary"));
    ASSERT_EQ(summaries.size(), 2);
    for (const QString &line : summaries) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        const int stype = f[1].toInt();
        const DebtLoanSummary summary = debtLoanSummary(byKind.value(stype), stype, 0);
        EXPECT_EQ(centsOfAmount(summary.left), std::abs(f[2].toLongLong())) << line.toStdString();
        EXPECT_EQ(centsOfAmount(summary.total), std::abs(f[3].toLongLong())) << line.toStdString();
        EXPECT_EQ(summary.count, byKind.value(stype).size()) << line.toStdString();
        EXPECT_NEAR(summary.share, f[4].toDouble(), 1e-9) << line.toStdString();
    }
}
