#include "base/bill/bill_preview.h"
#include "base/database/bill_factory.h"
#include "base/database/category_dao.h"
#include "base/intl/s.h"

#include "support/balance_fixture.h"
#include "support/qt_printers.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

using namespace balance;

namespace {

QList<qint64> previewAccountIds(const QList<Asset> &accounts)
{
    QList<qint64> ids;
    for (const Asset &a : accounts)
        ids << a.assetId;
    return ids;
}

Bill previewLinked(Bill b, const BillAmountList &refunds, const BillAmountList &records)
{
    if (!refunds.isEmpty())
        extraOf(b).extra->rfds = refunds;
    if (!records.isEmpty())
        extraOf(b).extra->bxs = records;
    return b;
}

} // namespace

// The buttons by type and by `editable`: Copy for 0, 1, 2, 3, 5, Refund for 0 and 5, Edit and
// Delete always, nothing at all when the sheet is not editable.
TEST(BillPreviewTest, ActionsByType)
{
    using A = BillPreviewAction;
    const struct
    {
        int type;
        bool editable;
        QList<A> actions;
    } cases[] = {
        { 0, true, { A::Copy, A::Refund, A::Edit, A::Delete } },
        { 5, true, { A::Copy, A::Refund, A::Edit, A::Delete } },
        { 2, true, { A::Copy, A::Edit, A::Delete } },
        { 3, true, { A::Copy, A::Edit, A::Delete } },
        { 1, true, { A::Copy, A::Edit, A::Delete } },
        { 4, true, { A::Edit, A::Delete } },
        { 11, true, { A::Edit, A::Delete } },
        { 20, true, { A::Edit, A::Delete } },
        { 21, true, { A::Edit, A::Delete } },
        { 0, false, {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BillPreview::actions(bill(1, c.type, 1), c.editable), c.actions) << c.type;
}

// The label of the account row: the paying account of expenses, the receiving account of an
// income ("Account" in English, where a reimbursement record's says "Reimb. Account").
TEST(BillPreviewTest, AccountLabelByTypeInBothLanguages)
{
    const struct
    {
        int type;
        const char *english;
        const char *chinese;
    } cases[] = {
        { Bill::kTypeSpend, "Expense Account", "支出账户" },
        { Bill::kTypeBaoxiao, "Expense Account", "支出账户" },
        { Bill::kTypeInterestSpend, "Expense Account", "支出账户" },
        { Bill::kTypeIncome, "Income Account", "入账账户" },
        { Bill::kTypeBaoxiaoRecord, "Reimb. Account", "入账账户" },
        { Bill::kTypeTransfer, "Account", "账户" },
    };
    for (const bool chinese : { false, true }) {
        const TextsLanguageScope language(
            chinese ? TextsLanguageScope::chinese() : TextsLanguageScope::english());
        for (const auto &c : cases) {
            EXPECT_EQ(BillPreview::accountLabel(bill(1, c.type, 1)),
                QString::fromUtf8(chinese ? c.chinese : c.english))
                << c.type;
        }
    }
}

// Which deletions close a sheet: its refund's or record's source, one of its own refunds or
// records; not an unrelated bill.
TEST(BillPreviewTest, ClosesOnTheDeletionOfALinkedBill)
{
    const Bill expense = previewLinked(bill(1, 0, 100), { { 2, 10 } }, { { 3, 20 } });
    EXPECT_TRUE(BillPreview::closesOnDelete(expense, bill(2, 20, 10)));
    EXPECT_TRUE(BillPreview::closesOnDelete(expense, bill(3, 21, 20)));
    EXPECT_FALSE(BillPreview::closesOnDelete(expense, bill(4, 20, 10)));
    EXPECT_TRUE(BillPreview::closesOnDelete(subBill(2, 20, 10, 10, 1), expense));
    EXPECT_TRUE(BillPreview::closesOnDelete(subBill(3, 21, 20, 10, 1), expense));
    EXPECT_FALSE(BillPreview::closesOnDelete(bill(5, 0, 1), expense));
}

// Linked bills on a real database: reimbursement records first, then refunds, each in stored
// order, missing ones skipped; the source of a refund, and none when it is not stored here.
TEST_F(BalanceTest, PreviewLoadsLinkedBillsInOrder)
{
    Category food(QStringLiteral("Food"), 0);
    food.id = 7;
    const Bill expense = previewLinked(
        bill(1, 5, 100), { { 12, 10 }, { 11, 5 } }, { { 22, 20 }, { 99, 1 }, { 21, 30 } });
    Bill refund = subBill(12, 20, 10, 10, 1);
    refund.cateid = 7;
    store({ expense, subBill(11, 20, 5, 10, 1), refund, subBill(21, 21, 30, 10, 1),
        subBill(22, 21, 20, 10, 1) });
    CategoryDao(dbp()).insertOrReplace(food);

    const QList<Bill> linked = BillPreview::loadLinkedBills(dbp(), expense);
    EXPECT_EQ(billtest::ids(linked), (QList<qint64> { 22, 21, 12, 11 }));
    ASSERT_TRUE(linked.at(2).category.has_value());
    EXPECT_EQ(linked.at(2).category->name, QStringLiteral("Food"));

    EXPECT_EQ(BillPreview::loadSourceBill(dbp(), subBill(11, 20, 5, 10, 1))->id, 1);
    EXPECT_FALSE(BillPreview::loadSourceBill(dbp(), subBill(30, 20, 5, 10, 404)).has_value());
    EXPECT_FALSE(BillPreview::loadSourceBill(dbp(), bill(31, 20, 5)).has_value());
}

// The accounts behind the account row: none, one or two of the user's stored accounts by the
// type's ids; another user's bill finds none.
TEST_F(BalanceTest, PreviewFindsTheBillsAccounts)
{
    store({ ledgerAccount(10, 0), ledgerAccount(11, 0) });
    Asset others = ledgerAccount(12, 0);
    others.userid = QStringLiteral("u2");
    store({ others });

    EXPECT_TRUE(BillPreview::findAccounts(dbp(), onAccount(1, 0, 1, 404), kUser).isEmpty());
    EXPECT_EQ(previewAccountIds(BillPreview::findAccounts(dbp(), onAccount(1, 0, 1, 10), kUser)),
        QList<qint64> { 10 });
    EXPECT_EQ(previewAccountIds(BillPreview::findAccounts(dbp(), transfer(1, 5, 10, 11), kUser)),
        (QList<qint64> { 10, 11 }));
    EXPECT_TRUE(BillPreview::findAccounts(dbp(), onAccount(1, 0, 1, 12), kUser).isEmpty());
    Bill members = transfer(1, 5, 10, 11);
    members.userid = QStringLiteral("u2");
    EXPECT_TRUE(BillPreview::findAccounts(dbp(), members, kUser).isEmpty());
    // A debt repayment looks at its money and debt accounts, interest at its money account.
    EXPECT_EQ(BillPreview::accountIds(debtBill(1, 9, 5, 10, 11)), (QList<qint64> { 11, 10 }));
    EXPECT_EQ(BillPreview::accountIds(onAccount(1, 10, 5, 10)), QList<qint64> { 10 });
}
