#include "base/bill/transfer_state.h"
#include "base/database/book_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"

#include "editor_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace balance;

namespace {

Asset hidden(Asset a)
{
    a.status = Asset::kStatusHidden;
    return a;
}

Asset ofUser(Asset a, const QString &user)
{
    a.userid = user;
    return a;
}

} // namespace

// Choosing a category in a new bill brings the account last used with it, or clears the slot
// when that account is hidden or gone; an account chosen by hand, an opened bill or a signed-out
// editor keeps its account.
TEST_F(EditorTest, ACategoryBringsItsLastAccount)
{
    store({ ledgerAccount(1, 0), ledgerAccount(2, 0), hidden(ledgerAccount(3, 0)) });
    Bill older = onAccount(10, 0, 5, 1);
    older.cateid = 7;
    older.time = 1600000000;
    Bill latest = onAccount(11, 0, 5, 2);
    latest.cateid = 7;
    latest.time = 1600000100;
    Bill onHidden = onAccount(12, 0, 5, 3);
    onHidden.cateid = 8;
    Bill onGone = onAccount(13, 0, 5, 99);
    onGone.cateid = 9;
    store({ older, latest, onHidden, onGone });

    const struct
    {
        const char *name;
        qint64 category;
        std::optional<qint64> account;
    } cases[] = {
        { "the latest bill's account", 7, 2 },
        { "a hidden account clears the slot", 8, std::nullopt },
        { "a deleted account clears the slot", 9, std::nullopt },
        { "a category without bills clears the slot", 6, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorModel &m = open();
        m.onSetAsset(0, ledgerAccount(1, 0));
        m.onCategoryChosen(category(c.category));
        const std::optional<Asset> chosen = m.outAsset.getAsset(0);
        EXPECT_EQ(chosen ? std::optional<qint64>(chosen->assetId) : std::nullopt, c.account);
    }

    BillEditorModel &byHand = open();
    byHand.onChooseAsset(0, ledgerAccount(1, 0));
    byHand.onCategoryChosen(category(7));
    EXPECT_EQ(byHand.outAsset.getAsset(0)->assetId, 1);

    BillEditorEnv signedOut = env();
    signedOut.signedIn = false;
    BillEditorModel &guest = open({}, signedOut);
    guest.onCategoryChosen(category(7));
    EXPECT_FALSE(guest.outAsset.getAsset(0));
}

// The account to open with: the opened bill's, or `initAssetId` for expenses, incomes and
// reimbursable expenses only; the bill's book when the user sees two or more books; another
// user's account is refused.
TEST_F(EditorTest, TheOpeningPreselectsAccountAndBook)
{
    store({ ledgerAccount(1, 0), ledgerAccount(2, 0) });
    const struct
    {
        const char *name;
        int type;
        std::optional<qint64> initAssetId;
        std::optional<qint64> slotAccount;
    } cases[] = {
        { "expense", 0, 1, 1 },
        { "income", 1, 1, 1 },
        { "reimbursable expense", 5, 1, 1 },
        { "transfer", 2, 1, std::nullopt },
        { "an account that is not stored", 0, 42, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorModel &m = open({ .initType = c.type, .initAssetId = c.initAssetId });
        const std::optional<Asset> slot = m.outAsset.getAsset(c.type);
        EXPECT_EQ(slot ? std::optional<qint64>(slot->assetId) : std::nullopt, c.slotAccount);
        EXPECT_EQ(m.assetChosen(), c.slotAccount.has_value());
        if (c.slotAccount) { // every slot starts with it
            EXPECT_EQ(m.outAsset.getAsset(2)->assetId, *c.slotAccount);
        }
    }

    // An edited bill's account wins over the argument, whatever the type.
    Bill edited = onAccount(10, 1, 5, 2);
    edited.bookId = 500;
    BillEditorModel &m = open({ .editBill = edited, .initAssetId = 1 });
    EXPECT_EQ(m.initAsset()->assetId, 2);
    EXPECT_EQ(m.selectBook.get().bookId, -1); // one visible book: the current one
    BookDao books(dbp());
    Book first(500, kUser, QStringLiteral("trip"));
    first.visible = 1;
    Book second(501, kUser, QStringLiteral("home"));
    second.visible = 1;
    books.insertOrReplace(first);
    books.insertOrReplace(second);
    EXPECT_EQ(open({ .editBill = edited }).selectBook.get().bookId, 500);

    // Another user's account.
    BillEditorModel &other = open();
    toasts.clear();
    other.onSetAsset(0, ofUser(ledgerAccount(3, 0), QStringLiteral("u2")));
    EXPECT_EQ(toasts.messages(), QStringList { BillEditorModel::assetErrorText() });
    EXPECT_FALSE(other.outAsset.getAsset(0));
}

// The transfer tab: a credit card as the transfer-in account switches repayment on (again
// after the user switched it off), the tip shows once per installation, an edited repayment
// stays one, swapping follows the new transfer-in account, and one account cannot be both sides.
TEST_F(EditorTest, TransferSidesAndTheRepaymentSwitch)
{
    store({ ledgerAccount(1, 0), ledgerCard(3, 0), ledgerCard(4, 0) });
    BillEditorModel &m = open({ .initType = 2 });
    TransferState transfer(m);
    transfer.onSetOutAsset(ledgerAccount(1, 0));
    transfer.onSetInAsset(ledgerCard(3, 0));
    EXPECT_TRUE(transfer.repaymentOn());
    EXPECT_EQ(m.billType.value(), 3);
    EXPECT_EQ(dialogs.huanKuanTips, 1);
    transfer.toggleIsHuanKuan();
    EXPECT_EQ(m.billType.value(), 2);
    transfer.onSetInAsset(ledgerCard(4, 0));
    EXPECT_TRUE(transfer.repaymentOn());
    EXPECT_EQ(m.billType.value(), 3);
    EXPECT_EQ(dialogs.huanKuanTips, 1); // once per installation
    EXPECT_TRUE(KV::getSysBool(QLatin1String(TransferState::kKeyCreditHuanKuan)));

    // Swap: the card goes out, repayment goes off.
    transfer.switchAsset();
    EXPECT_EQ(m.outAsset.getAsset(2)->assetId, 4);
    EXPECT_EQ(m.inAsset.get()->assetId, 1);
    EXPECT_FALSE(transfer.repaymentAvailable());
    EXPECT_EQ(m.billType.value(), 2);

    // The same account on both sides.
    toasts.clear();
    transfer.onSetInAsset(ledgerCard(4, 0));
    EXPECT_EQ(toasts.messages(), QStringList { S::current().transfer_asset_can_not_same() });
    EXPECT_EQ(m.inAsset.get()->assetId, 1);
    transfer.onSetOutAsset(ledgerAccount(1, 0));
    EXPECT_EQ(m.outAsset.getAsset(2)->assetId, 4);

    // An edited repayment keeps repayment on with an ordinary account; an edited transfer into a
    // card shows it off.
    BillEditorModel &edit = open({ .editBill = balance::transfer(10, 5, 1, 3, 0, 3) });
    TransferState editTransfer(edit);
    editTransfer.preselect();
    EXPECT_TRUE(editTransfer.repaymentOn());
    editTransfer.onSetInAsset(ledgerCard(4, 0));
    editTransfer.onSetInAsset(std::nullopt);
    EXPECT_TRUE(editTransfer.repaymentOn());
    BillEditorModel &plain = open({ .editBill = balance::transfer(11, 5, 1, 3) });
    TransferState plainTransfer(plain);
    plainTransfer.preselect();
    EXPECT_TRUE(plainTransfer.repaymentAvailable());
    EXPECT_FALSE(plainTransfer.isRepayment());
}

// What the transfer tab opens with.
TEST_F(EditorTest, TransferPreselection)
{
    store({ ledgerAccount(1, 0), ledgerAccount(2, 0), ledgerCard(3, 0),
        hidden(ledgerAccount(4, 0)) });
    Bill last = transfer(10, 5, 2, 1);
    last.bookId = -1;
    store({ last });

    BillEditorModel &fromCard = open({ .initType = 2, .transferInAssetId = 3 });
    TransferState a(fromCard);
    a.preselect();
    EXPECT_FALSE(fromCard.outAsset.getAsset(2));
    EXPECT_EQ(fromCard.inAsset.get()->assetId, 3);
    EXPECT_TRUE(a.repaymentOn());

    BillEditorModel &byDefault = open({ .initType = 2 });
    TransferState b(byDefault);
    b.preselect();
    EXPECT_EQ(byDefault.outAsset.getAsset(2)->assetId, 2);

    Bill toHidden = transfer(11, 5, 4, 1);
    toHidden.time = last.time + 10;
    store({ toHidden });
    BillEditorModel &hiddenLast = open({ .initType = 2 });
    TransferState c(hiddenLast);
    c.preselect();
    EXPECT_FALSE(hiddenLast.outAsset.getAsset(2));
}
