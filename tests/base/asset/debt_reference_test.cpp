// Debts and loans against runs worked out independently: debt_reference.py applies generated
// borrowing, lending, edits, repayments and interest bills in decimal arithmetic, at test time.
// Each run goes through the balance rules the pages use, then the detail grid and the summary
// card read the account.

#include "base/asset/asset_data_helper.h"
#include "base/asset/debt_detail_presenter.h"
#include "base/asset/debt_loan_home_presenter.h"
#include "base/records/bill.h"

#include "asset_fixture.h"
#include "support/fake_money_settings.h"
#include "support/reference_script.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <cmath>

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

class DebtReferenceTest : public ::testing::Test
{
protected:
    TempSettings settings;
    FakeMoneySettings money; // thousands separators off
};

} // namespace

// "run STYPE PRINCIPAL STEP... = BALANCE LOANMONEY TOTALPAY LEFT TOTAL PAID INTEREST", cents;
// then "summary STYPE LEFT TOTAL SHARE" over the runs of each kind.
TEST_F(DebtReferenceTest, RunsOfRepaymentsAndInterestLeaveTheReferencesFigures)
{
    const QStringList runs = debtReferenceLines(QStringLiteral("run"));
    ASSERT_GE(runs.size(), 100);
    QHash<int, QList<Asset>> byKind;
    qint64 id = 0;
    for (const QString &line : runs) {
        const QStringList f = line.split(u' ');
        const qsizetype eq = f.indexOf(QStringLiteral("="));
        ASSERT_EQ(f.size(), eq + 8) << line.toStdString();
        const std::string name = line.left(80).toStdString();
        const int stype = f[1].toInt();
        const bool debt = stype == Asset::kSubTypeDebt;
        const double principal = amountOfCents(f[2]) * (debt ? -1 : 1);
        Asset asset = asset_fixture::debtLoan(++id, stype, principal, principal);
        asset.loanInfo->totalpay = 0;
        QList<Bill> bills;
        for (qsizetype i = 3; i < eq; ++i) {
            const QStringList step = f[i].split(u':');
            const double old = amountOfCents(step[1]);
            const double amount = amountOfCents(step[2]);
            if (step[0] == u"pay") {
                AssetDataHelper::handleDebtCurrentAssetData(
                    debt ? Bill::kTypeDebtRepay : Bill::kTypeDebtReceive, amount, &asset, 0);
            } else if (step[0] == u"add") {
                AssetDataHelper::handleDebtCurrentAssetData(
                    debt ? Bill::kTypeDebtBorrow : Bill::kTypeDebtLend, amount, &asset, old);
            } else {
                const bool own = step[0] == u"int";
                Bill bill;
                bill.type = debt == own ? Bill::kTypeInterestSpend : Bill::kTypeInterestIncome;
                bill.money = amount;
                bills.append(bill);
            }
        }
        EXPECT_EQ(centsOfAmount(asset.money), f[eq + 1].toLongLong()) << name << ": balance";
        EXPECT_EQ(centsOfAmount(asset.loanInfo->money.value_or(0)), f[eq + 2].toLongLong())
            << name << ": principal";
        EXPECT_EQ(centsOfAmount(asset.loanInfo->totalpay.value_or(0)), f[eq + 3].toLongLong())
            << name << ": repaid";

        using Key = DebtDetailItem::Key;
        const QList<DebtDetailItem> items = debtDetailItems(asset, bills);
        EXPECT_EQ(itemValue(items, Key::Left), centsText(f[eq + 4])) << name << ": left";
        EXPECT_EQ(itemValue(items, Key::Total), centsText(f[eq + 5])) << name << ": total";
        EXPECT_EQ(itemValue(items, Key::Paid), centsText(f[eq + 6])) << name << ": paid";
        EXPECT_EQ(itemValue(items, Key::Interest), centsText(f[eq + 7])) << name << ": interest";
        byKind[stype].append(asset);
    }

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
