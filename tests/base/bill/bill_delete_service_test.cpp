#include "base/bill/bill_actions.h"
#include "base/intl/s.h"

#include "support/balance_fixture.h"
#include "support/ledger_check.h"
#include "support/qt_printers.h"
#include "support/recording_handled_errors.h"
#include "support/recording_toasts.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace balance;

namespace {

// English texts for one test, then the language loaded before.
class DeleteTextsEnglish
{
public:
    DeleteTextsEnglish() { S::load(QLocale(QLocale::English)); }
    ~DeleteTextsEnglish() { S::load(saved_); }
    DeleteTextsEnglish(const DeleteTextsEnglish &) = delete;
    DeleteTextsEnglish &operator=(const DeleteTextsEnglish &) = delete;

private:
    QLocale saved_ = S::locale();
};

Bill reimbursedOld(Bill b)
{
    extraOf(b).extra->baoxiaoed = 1;
    extraOf(b).extra->baoxiaov = 50;
    return b;
}

Bill withLinks(Bill b, const BillAmountList &refunds, const BillAmountList &records)
{
    if (!refunds.isEmpty())
        extraOf(b).extra->rfds = refunds;
    if (!records.isEmpty())
        extraOf(b).extra->bxs = records;
    return b;
}

Bill ofUser(Bill b, const char *user)
{
    b.userid = QString::fromUtf8(user);
    return b;
}

} // namespace

// The question before a deletion: reimbursement records win over refunds, the first form of
// reimbursement has no records, and a bill without links gets the plain question.
TEST(BillActionsTest, DeleteQuestions)
{
    const DeleteTextsEnglish english;
    const QString prefix = QStringLiteral(
        "Are you sure you want to delete this bill? Deleting it will also remove the ");
    const struct
    {
        const char *name;
        Bill bill;
        QString message;
    } cases[] = {
        { "two refunds", withLinks(bill(1, 0, 100), { { 11, 1 }, { 12, 2 } }, {}),
            prefix + QStringLiteral("2 associated refund records.") },
        { "three records and refunds",
            withLinks(bill(1, 5, 100), { { 11, 1 } }, { { 21, 1 }, { 22, 1 }, { 23, 1 } }),
            prefix + QStringLiteral("3 associated Reimb. records.") },
        { "first form", reimbursedOld(bill(1, 5, 100)),
            prefix + QStringLiteral("0 associated Reimb. records.") },
        { "plain", bill(1, 0, 100), QStringLiteral("Are you sure you want to delete this bill?") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BillActions::deleteMessage(c.bill), c.message);
    }
}

// Who may edit, copy, refund and delete what: another user's bill is refused everything but
// while signed out; reimbursement records and debt collections, repayments and interest are not
// edited but deleted; a first-form reimbursed expense has its fixed Chinese refusal in English
// too; refunds need a signed-in user and an expense.
TEST(BillActionsTest, RefusalsByBillAndUser)
{
    const DeleteTextsEnglish english;
    const S &s = S::current();
    const QString others = s.error_can_not_option_other_bill();
    const QString ok;
    const struct
    {
        const char *name;
        Bill bill;
        const char *user;
        QString edit;
        QString copy;
        QString refund;
        QString remove;
    } cases[] = {
        { "own expense", bill(1, 0, 10), "u1", ok, ok, ok, ok },
        { "another user's bill", ofUser(bill(1, 0, 10), "u2"), "u1", others, others, others,
            others },
        { "another user's bill signed out", ofUser(bill(1, 0, 10), "u2"), "", ok, ok,
            s.login_check_not(), ok },
        { "reimbursement record", bill(1, 21, 10), "u1", s.error_can_not_delete_ed_baoxiao(), ok,
            s.refund_not_support_type(), ok },
        { "debt collection", bill(1, 4, 10), "u1", s.zhaiwu_can_not_edit(), ok,
            s.refund_not_support_type(), ok },
        { "debt repayment", bill(1, 9, 10), "u1", s.zhaiwu_can_not_edit(), ok,
            s.refund_not_support_type(), ok },
        { "interest paid", bill(1, 10, 10), "u1", s.zhaiwu_can_not_edit(), ok,
            s.refund_not_support_type(), ok },
        { "interest received", bill(1, 11, 10), "u1", s.zhaiwu_can_not_edit(), ok,
            s.refund_not_support_type(), ok },
        { "first-form reimbursed", reimbursedOld(bill(1, 5, 10)), "u1",
            QStringLiteral("A reimbursed bill cannot be edited for now"), ok, ok, ok },
        { "second-form reimbursed", withLinks(bill(1, 5, 10), {}, { { 21, 5 } }), "u1", ok, ok, ok,
            ok },
        { "refund", bill(1, 20, 10), "u1", ok, ok, s.refund_not_support_type(), ok },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString user = QString::fromUtf8(c.user);
        EXPECT_EQ(BillActions::editRefusal(c.bill, user), c.edit);
        EXPECT_EQ(BillActions::copyRefusal(c.bill, user), c.copy);
        EXPECT_EQ(BillActions::refundRefusal(c.bill, user), c.refund);
        EXPECT_EQ(BillActions::deleteRefusal(c.bill, user), c.remove);
    }

    using T = BillEditTarget;
    const std::pair<int, T> targets[] = { { 0, T::BillEditor }, { 1, T::BillEditor },
        { 2, T::BillEditor }, { 3, T::BillEditor }, { 5, T::BillEditor }, { 6, T::AppendDebt },
        { 7, T::AppendDebt }, { 20, T::RefundEdit }, { 8, T::None }, { 12, T::None },
        { 22, T::None }, { 30, T::None } };
    for (const auto &[type, target] : targets)
        EXPECT_EQ(BillActions::editTarget(bill(1, type, 1)), target) << type;
}

// Deletions against a real database, the accounts checked by the ledger.
class BillDeleteServiceTest : public BalanceTest
{
protected:
    BillDeleteEnv env(const QString &user = kUser)
    {
        BillDeleteEnv e;
        e.db = dbp();
        e.signedInUserId = user;
        e.startPush = [this] { ++pushes; };
        return e;
    }

    int pushes = 0;
    RecordingToasts toasts;
    RecordingHandledErrors errors;
    EventRecorder billEvents { QStringList { kEventBillDelete, kEventAssetRefreshLocal } };
};

// An expense with two refunds: the bill is stored with status 0 before "bill.delete" (so a list
// reloading then no longer shows it), its refunds go, every account is back where the bills put
// it, the balance events come first, and one push is started.
TEST_F(BillDeleteServiceTest, DeletesWithLinkedRefundsAndAnnouncesAfterTheWrite)
{
    const Bill expense = withLinks(onAccount(1, 0, 100, 10), { { 2, 30 }, { 3, 20 } }, {});
    store({ ledgerAccount(10, 500), ledgerAccount(11, 50) });
    LedgerCheck ledger(db());
    // The balances after the three bills.
    store({ ledgerAccount(10, 500 - 100 + 30), ledgerAccount(11, 50 + 20) });
    store({ expense, subBill(2, 20, 30, 10, 1), subBill(3, 20, 20, 11, 1) });
    ASSERT_TRUE(ledger.check().isEmpty()) << ledger.check().join(u'\n').toStdString();

    std::optional<int> statusWhenAnnounced;
    const EventBus::Listener listener = EventBus::makeListener([&](const QVariant &payload) {
        const std::optional<Bill> stored = storedBill(payload.value<Bill>().id);
        statusWhenAnnounced = stored ? stored->status : -1;
    });
    EventBus::eventBus().addListener(QString(kEventBillDelete), listener);
    const bool deleted = BillDeleteService(env()).deleteBill(expense);
    EventBus::eventBus().removeListener(QString(kEventBillDelete), listener);

    EXPECT_TRUE(deleted);
    EXPECT_EQ(statusWhenAnnounced, Bill::kStatusDeleted);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(billEvents.names(),
        (QStringList { QString(kEventAssetRefreshLocal), QString(kEventBillDelete) }));
    EXPECT_EQ(billEvents.events().back().payload.value<Bill>().id, 1);
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join(u'\n').toStdString();
    EXPECT_EQ(balanceOf(10), 500);
    EXPECT_EQ(balanceOf(11), 50);
    EXPECT_FALSE(storedBill(2) && storedBill(2)->status != Bill::kStatusDeleted);
    EXPECT_TRUE(toasts.messages().isEmpty());
}

// A failure in the balance step leaves the bill and every account as they were, shows the
// failure, reports it, and neither pushes nor announces anything.
TEST_F(BillDeleteServiceTest, AFailedBalanceStepChangesNothing)
{
    const DeleteTextsEnglish english;
    const Bill expense = withLinks(onAccount(1, 0, 100, 10), { { 2, 30 } }, {});
    store({ ledgerAccount(10, 500) });
    store({ expense, subBill(2, 20, 30, 10, 1) });
    failInsertsWhen("user_asset", "1");

    EXPECT_FALSE(BillDeleteService(env()).deleteBill(expense));

    EXPECT_EQ(storedBill(1)->status, Bill::kStatusSynced);
    EXPECT_EQ(storedBill(2)->status, Bill::kStatusSynced);
    EXPECT_EQ(balanceOf(10), 500);
    EXPECT_EQ(pushes, 0);
    EXPECT_TRUE(billEvents.names().isEmpty()) << billEvents.names().join(u',').toStdString();
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_EQ(toasts.messages(), QStringList { S::current().common_error_failed() });
    EXPECT_EQ(errors.reports().size(), 1);
}

// Signed out, the bill is still stored deleted and announced, but no account changes (the
// balance rules act only for a signed-in user).
TEST_F(BillDeleteServiceTest, SignedOutDeletesWithoutBalances)
{
    const Bill expense = onAccount(1, 0, 100, 10);
    store({ ledgerAccount(10, 500) });
    store({ expense });

    EXPECT_TRUE(BillDeleteService(env(QString())).deleteBill(expense));

    EXPECT_EQ(storedBill(1)->status, Bill::kStatusDeleted);
    EXPECT_EQ(balanceOf(10), 500);
    EXPECT_EQ(billEvents.names(), QStringList { QString(kEventBillDelete) });
    EXPECT_EQ(pushes, 1);
}
