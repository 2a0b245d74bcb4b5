#include "support/balance_fixture.h"
#include "support/ledger_check.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace balance;

namespace {

// Whether one of the faults mentions `part`.
bool mentions(const QStringList &faults, const QString &part)
{
    for (const QString &fault : faults) {
        if (fault.contains(part))
            return true;
    }
    return false;
}

} // namespace

// The ledger holds over a consistent book and names each kind of fault it is there to catch.
TEST_F(BalanceTest, LedgerCheckFindsWhatTheBillsDoNotExplain)
{
    store({ ledgerAccount(1, 1000), ledgerAccount(2, 1000), ledgerDebtLoan(3, -500, 100) });
    LedgerCheck ledger(db());
    Bill source = onAccount(10, 0, 100, 1);
    extraOf(source).extra->rfds = BillAmountList { { 11, 30 } };
    store({ source, subBill(11, 20, 30, 2, 10), debtBill(12, 6, 200, 3, 2) });
    store({ ledgerAccount(1, 900), ledgerAccount(2, 1230), ledgerDebtLoan(3, -700, 100) });
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();

    // A balance off by a cent.
    store({ ledgerAccount(2, 1230.01) });
    EXPECT_TRUE(mentions(ledger.check(), "account 2 (a2): stored 1230.01, bills give 1230.00"));
    store({ ledgerAccount(2, 1230) });

    // A debt whose principal does not follow its borrowing.
    Asset debt = ledgerDebtLoan(3, -700, 100);
    debt.loanInfo->money = -650;
    store({ debt });
    EXPECT_TRUE(mentions(ledger.check(), "debt 3: principal -650.00, bills give -700.00"));
    store({ ledgerDebtLoan(3, -700, 100) });

    // A refund whose source was deleted, and a source listing a refund that is gone.
    Bill deleted = source;
    deleted.status = Bill::kStatusDeleted;
    store({ deleted });
    EXPECT_TRUE(mentions(ledger.check(), "sub-bill 11"));
    store({ source });
    BillDao(dbp()).deleteById(11);
    const QStringList faults = ledger.check();
    EXPECT_TRUE(mentions(faults, "bill 10 lists refund 11"));
    // Without the refund, account 2 no longer adds up either.
    EXPECT_TRUE(mentions(faults, "account 2"));
}

// Declared exceptions excuse exactly what they declare.
TEST_F(BalanceTest, LedgerCheckExcusesOnlyDeclaredExceptions)
{
    store({ ledgerAccount(1, 900), ledgerAccount(2, 1100), ledgerAccount(3, 0) });
    LedgerCheck ledger(db());
    store({ transfer(10, 100, 1, 2) });
    store({ ledgerAccount(1, 800), ledgerAccount(2, 1200) });
    ASSERT_TRUE(ledger.check().isEmpty());

    // Account 1's row goes: only it is excused, and the transfer still counts for account 2.
    AssetDao(dbp()).deleteById(1);
    EXPECT_EQ(ledger.check(), QStringList { "account 1 is gone" });
    ledger.expectAccountGone(1);
    EXPECT_TRUE(ledger.check().isEmpty());
    BillDao(dbp()).deleteById(10);
    EXPECT_EQ(ledger.check(), QStringList { "account 2 (a2): stored 1200.00, bills give 1100.00" });
    store({ ledgerAccount(2, 1100) });

    // A gone account that comes back is a fault again; so is one of the others missing.
    store({ ledgerAccount(1, 800) });
    AssetDao(dbp()).deleteById(3);
    const QStringList faults = ledger.check();
    EXPECT_EQ(faults,
        (QStringList { "account 1 was to be deleted and is still stored", "account 3 is gone" }));
}
