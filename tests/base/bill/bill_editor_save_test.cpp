#include "base/bill/bill_actions.h"
#include "base/bill/transfer_state.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/utils/decimal.h"

#include "editor_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace balance;

namespace {

constexpr qint64 kNow = 1700000000; // the fixed clock, in seconds

CurrencyExtra usdToCny(double sv, double tv)
{
    CurrencyExtra c = curr(QStringLiteral("USD"), sv, QStringLiteral("CNY"), tv);
    return c;
}

} // namespace

// An expense of 100 with a coupon of 10: stored as 90 with the coupon, its account loses 90,
// then the push, "bill.add" and the closing; nothing saves after that.
TEST_F(EditorTest, ExpenseWithACouponIsStoredAppliedAnnouncedAndCloses)
{
    store({ ledgerAccount(1, 100) });
    openLedger();
    BillEditorModel &m = open({ .initAssetId = 1 });
    EXPECT_EQ(m.outAsset.getAsset(0)->assetId, 1);
    m.chooseCategory(0).select(category(7));
    type("100");
    m.onCouponChipClick();
    EXPECT_EQ(dialogs.couponTips, 1);
    type("10");
    EXPECT_EQ(m.money.get(), "100");
    EXPECT_EQ(m.couponValue.get(), "10");
    EXPECT_EQ(m.feeOrCouponHint(), S::current().spend_real() + "90.00");
    events.clear();
    EXPECT_TRUE(type("s"));

    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    const Bill &b = bills[0];
    EXPECT_EQ(b.type, 0);
    EXPECT_EQ(b.money, 90);
    EXPECT_EQ(b.extra->transfee, -10);
    EXPECT_EQ(b.status, Bill::kStatusChanged);
    EXPECT_EQ(b.assetid, 1);
    EXPECT_EQ(b.cateid, 7);
    EXPECT_EQ(b.userid, kUser);
    EXPECT_EQ(b.time, kNow);
    EXPECT_EQ(b.createtime, kNow);
    EXPECT_EQ(balanceOf(1), 10);
    expectLedgerHolds();
    EXPECT_EQ(
        events.names(), (QStringList { "asset.detail_change_single", "asset.refresh_local" }));
    EXPECT_EQ(billEvents.names(), QStringList { "bill.add" });
    EXPECT_EQ(billEvents.events()[0].payload.value<Bill>().id, b.id);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(dialogs.closes, 1);

    // A second click, a held Enter, a press while closing: nothing more.
    m.money.set(QStringLiteral("100"));
    EXPECT_FALSE(m.onSave(false));
    EXPECT_FALSE(m.onSave(true));
    EXPECT_FALSE(type("5s"));
    EXPECT_EQ(storedBills().size(), 1);
    EXPECT_EQ(pushes, 1);

    // The coupon tips are shown once per user.
    BillEditorModel &again = open();
    again.onCouponChipClick();
    EXPECT_EQ(dialogs.couponTips, 1);
}

// The keypad's save hands on the total it computed from its expression; the save takes it as
// it is rather than reading the amount's text again (here changed behind the keypad's back).
TEST_F(EditorTest, SaveTakesTheTotalTheKeypadComputed)
{
    store({ ledgerAccount(1, 100) });
    openLedger();
    BillEditorModel &m = open({ .initAssetId = 1 });
    m.chooseCategory(0).select(category(7));
    type("12.5+3");
    EXPECT_EQ(m.money.get(), "12.50+3");
    m.money.set(QStringLiteral("99"));
    EXPECT_TRUE(type("s")) << toasts.messages().join(' ').toStdString();
    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(Decimal::toFixed(bills[0].money, 2), "15.50");
    EXPECT_EQ(balanceOf(1), 84.5);
}

// Transfers and repayments store their fee or coupon and currency record and move both accounts
// by the transfer amounts.
TEST_F(EditorTest, TransfersStoreFeeCouponAndCurrency)
{
    const struct
    {
        const char *name;
        const char *amount;
        const char *fee;
        const char *coupon;
        std::optional<CurrencyExtra> record;
        double money;
        double transfee;
        double outAfter;
        double inAfter;
    } cases[] = {
        { "fee 2", "100", "2", "", std::nullopt, 98, 2, 900, 1098 },
        { "coupon 2", "100", "", "2", std::nullopt, 98, -2, 902, 1100 },
        { "fee equal to the total", "100", "100", "", std::nullopt, 0, 100, 900, 1000 },
        { "in another currency", "100", "", "", usdToCny(100, 700), 100, 0, 900, 1700 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_bill");
        store({ ledgerAccount(1, 1000, c.record ? QStringLiteral("USD") : QString()),
            ledgerAccount(2, 1000) });
        openLedger();
        BillEditorModel &m = open({ .initType = 2 });
        m.onSetAsset(2, ledgerAccount(1, 1000, c.record ? QStringLiteral("USD") : QString()));
        m.inAsset.set(ledgerAccount(2, 1000));
        if (c.record) {
            CurrencyValues values;
            static_cast<CurrencyExtra &>(values) = *c.record;
            values.baseSymbol = QStringLiteral("CNY");
            m.currencyValue.refresh(values);
        }
        type(c.amount);
        if (*c.fee) {
            m.onFeeChipClick();
            type(c.fee);
            m.onFeeChipClick();
        }
        if (*c.coupon) {
            m.onCouponChipClick();
            type(c.coupon);
        }
        ASSERT_TRUE(m.onSave(false)) << toasts.messages().join(' ').toStdString();
        const QList<Bill> bills = storedBills();
        ASSERT_EQ(bills.size(), 1);
        EXPECT_EQ(bills[0].money, c.money);
        EXPECT_EQ(bills[0].extra->transfee, c.transfee);
        EXPECT_EQ(bills[0].fromid, 1);
        EXPECT_EQ(bills[0].targetid, 2);
        EXPECT_EQ(bills[0].descinfo, "a1->a2");
        EXPECT_EQ(bills[0].extra->curr.has_value(), c.record.has_value());
        EXPECT_EQ(balanceOf(1), c.outAfter);
        EXPECT_EQ(balanceOf(2), c.inAfter);
        expectLedgerHolds();
    }
}

// Every refused save shows one toast and changes nothing: no row, no balance, the typed amount
// kept in the keypad.
TEST_F(EditorTest, RefusedSavesShowOneToastAndKeepTheEntry)
{
    store({ ledgerAccount(1, 100), ledgerAccount(2, 100) });
    const S &s = S::current();
    const struct
    {
        const char *name;
        int type;
        const char *amount;
        bool category;
        std::optional<qint64> out;
        std::optional<qint64> in;
        const char *fee;
        const char *coupon;
        QString toast;
    } cases[] = {
        { "no amount", 0, "", true, 1, {}, "", "", s.alert_no_money() },
        { "a negative amount", 0, "5-8", true, 1, {}, "", "", s.alert_no_money() },
        { "no transfer amount", 2, "", false, 1, 2, "", "", s.transfer_out_value_empty() },
        { "no category", 0, "10", false, 1, {}, "", "", BillEditorModel::noCategoryText() },
        { "no transfer-out account", 2, "10", false, {}, 2, "", "",
            s.error_no_transfer_out_asset() },
        { "no transfer-in account", 2, "10", false, 1, {}, "", "", s.error_no_transfer_in_asset() },
        { "a fee above the total", 2, "10", false, 1, 2, "10.01", "",
            s.bill_fee_can_not_than_total_money() },
        { "a coupon above the total", 0, "10", true, 1, {}, "", "11",
            s.bill_coupon_can_not_than_total_money() },
        { "a coupon above a transfer", 3, "10", false, 1, 2, "", "12",
            s.bill_coupon_can_not_than_total_money() },
        // The keypad's sums can pass the largest amount one may type.
        { "a sum beyond the largest amount", 0, "99999999+1", true, 1, {}, "", "",
            s.bill_money_too_large() },
        { "a transfer beyond the largest amount", 2, "99999999.99+99999999", false, 1, 2, "", "",
            s.bill_money_too_large() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorModel &m = open({ .initType = c.type });
        if (c.category)
            m.chooseCategory(0).select(category(7));
        if (c.out)
            m.onSetAsset(c.type, ledgerAccount(*c.out, 100));
        if (c.in)
            m.inAsset.set(ledgerAccount(*c.in, 100));
        type(c.amount);
        if (*c.fee) {
            m.onFeeChipClick();
            type(c.fee);
            m.onFeeChipClick();
        }
        if (*c.coupon) {
            m.onCouponChipClick();
            type(c.coupon);
            m.onCouponChipClick();
        }
        // The keypad keeps the entry (its empty-amount hint turns into "0" on any key).
        const QString keypadText = m.keypad().inputText() == QStringLiteral("0.00")
            ? QStringLiteral("0")
            : m.keypad().inputText();
        toasts.clear();
        events.clear();
        EXPECT_FALSE(type("s"));
        EXPECT_EQ(toasts.messages(), QStringList { c.toast });
        EXPECT_EQ(m.keypad().inputText(), keypadText);
        EXPECT_TRUE(storedBills().isEmpty());
        EXPECT_TRUE(events.names().isEmpty());
        EXPECT_EQ(balanceOf(1), 100);
    }
    // The same account on both sides.
    BillEditorModel &m = open({ .initType = 2 });
    m.onSetAsset(2, ledgerAccount(1, 100));
    m.inAsset.set(ledgerAccount(1, 100));
    type("10");
    toasts.clear();
    EXPECT_FALSE(type("s"));
    EXPECT_EQ(toasts.messages(), QStringList { s.transfer_asset_can_not_same() });
    EXPECT_EQ(pushes, 0);
    EXPECT_TRUE(billEvents.names().isEmpty());
}

// An expense from an account in another currency asks for the conversion instead of saving;
// once confirmed the amount is the source value, and the next save stores the record with the
// account's value as money.
TEST_F(EditorTest, TheCurrencyDialogComesInsteadOfTheSave)
{
    store({ ledgerAccount(1, 100, QStringLiteral("USD")) });
    openLedger();
    BillEditorModel &m = open({ .initAssetId = 1 });
    m.chooseCategory(0).select(category(7));
    type("20");
    EXPECT_FALSE(type("s"));
    EXPECT_EQ(dialogs.currencyDialogs, 1);
    EXPECT_EQ(dialogs.lastValues->srcSymbol, "USD");
    EXPECT_TRUE(storedBills().isEmpty());

    dialogs.answerCurrency = [](CurrencyValues &v) {
        v.srcValue = 30;
        v.targetValue = 30;
        v.baseValue = 210;
    };
    m.onCurrencyChipTap(); // the values are none yet: the chip asks for a currency first
    EXPECT_EQ(dialogs.currencySheets, 1);
    dialogs.pickedCurrency = QStringLiteral("USD");
    m.onCurrencyChipTap();
    EXPECT_EQ(m.money.get(), "30");
    EXPECT_EQ(m.keypad().inputText(), "30");
    EXPECT_EQ(m.currencySymbol(), "USD");
    ASSERT_TRUE(type("s"));
    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].money, 30);
    ASSERT_TRUE(bills[0].extra->curr);
    EXPECT_EQ(bills[0].extra->curr->srcSymbol, "USD");
    EXPECT_EQ(balanceOf(1), 70);
    expectLedgerHolds();
}

// Editing keeps or takes the type by the editor's rules and reverses the old effect; "bill.edit"
// announces it.
TEST_F(EditorTest, EditsFollowTheTypeRules)
{
    const struct
    {
        const char *name;
        int stored;
        int chosen;
        int saved;
    } cases[] = {
        { "expense into reimbursable expense", 0, 5, 5 },
        { "reimbursable expense into expense", 5, 0, 0 },
        { "income stays income", 1, 0, 1 },
        { "transfer into repayment", 2, 3, 3 },
        { "repayment into transfer", 3, 2, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_bill");
        store({ ledgerAccount(1, 100), ledgerAccount(2, 100) });
        openLedger();
        const bool transfer = c.stored == 2 || c.stored == 3;
        Bill old = transfer ? balance::transfer(10, 30, 1, 2, 0, c.stored)
                            : onAccount(10, c.stored, 30, 1);
        old.cateid = 7;
        old.bookId = -1;
        store({ old });
        store({ ledgerAccount(1, transfer ? 70 : (c.stored == 1 ? 130 : 70)),
            ledgerAccount(2, transfer ? 130 : 100) });
        BillEditorModel &m = open({ .editBill = old });
        EXPECT_TRUE(m.isEdit());
        EXPECT_FALSE(m.keypad().canSaveAgain());
        EXPECT_EQ(m.keypad().inputText(), "30.00");
        if (transfer) {
            m.onSetAsset(c.stored, ledgerAccount(1, 0));
            m.inAsset.set(ledgerAccount(2, 0));
        } else {
            m.chooseCategory(0).select(category(7, 0));
            m.chooseCategory(1).select(category(8, 1));
        }
        m.onBillTypeChanged(c.chosen);
        m.keypad().onCellCallback(CalculatePanelState::kIndexBackspace); // 30.0
        m.keypad().onCellCallback(CalculatePanelState::kIndexBackspace); // 30.
        m.keypad().onCellCallback(CalculatePanelState::kIndexBackspace); // 30
        type("+5");
        ASSERT_TRUE(m.onSave(false)) << toasts.messages().join(' ').toStdString();
        const QList<Bill> bills = storedBills();
        ASSERT_EQ(bills.size(), 1);
        EXPECT_EQ(bills[0].id, 10);
        EXPECT_EQ(bills[0].type, c.saved);
        EXPECT_EQ(bills[0].money, 35);
        expectLedgerHolds();
        EXPECT_EQ(billEvents.names().last(), "bill.edit");
    }
}

// An edited reimbursable expense that was reimbursed keeps its type: the reimbursement chip's
// switch to an expense is refused with its reason, and a save stores type 5 even when the type
// of the moment says otherwise. One not yet reimbursed switches freely.
TEST_F(EditorTest, AReimbursedBillKeepsItsType)
{
    const auto reimbursable = [](bool reimbursed) {
        Bill b = onAccount(10, Bill::kTypeBaoxiao, 30, 1);
        b.cateid = 7;
        b.bookId = -1;
        if (reimbursed)
            extraOf(b).extra->bxs = BillAmountList { { 21, 30 } };
        return b;
    };
    const struct
    {
        const char *name;
        bool reimbursed;
        bool switched;
        int saved;
    } cases[] = {
        { "reimbursed", true, false, Bill::kTypeBaoxiao },
        { "not reimbursed", false, true, Bill::kTypeSpend },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_bill");
        const Bill old = reimbursable(c.reimbursed);
        store({ old });
        store({ ledgerAccount(1, 70) });
        BillEditorModel &m = open({ .editBill = old });
        m.chooseCategory(0).select(category(7));
        EXPECT_EQ(m.canChangeType(), !c.reimbursed);
        toasts.clear();
        EXPECT_EQ(m.onBillTypeChanged(Bill::kTypeSpend), c.switched);
        EXPECT_EQ(m.billType.value(), c.switched ? Bill::kTypeSpend : Bill::kTypeBaoxiao);
        EXPECT_EQ(toasts.messages(),
            c.switched ? QStringList() : QStringList { S::current().bill_edit_bx_type_locked() });
        m.billType.setValue(Bill::kTypeSpend); // however the type of the moment changed
        ASSERT_TRUE(m.onSave(false)) << toasts.messages().join(' ').toStdString();
        ASSERT_EQ(storedBills().size(), 1);
        EXPECT_EQ(storedBills()[0].type, c.saved);
        EXPECT_EQ(storedBills()[0].hasBaoxiaoEdV2(), c.reimbursed);
    }
}

// The budget mark is saved only where a budget counts the bill: never on an income, also when
// the mark was set on another tab or came with the edited bill; expenses, reimbursable expenses
// and transfers (whose fees a budget counts) keep it.
TEST_F(EditorTest, TheBudgetMarkIsSavedOnlyWhereItApplies)
{
    const qint64 both = BillExtra::kFlagNotCount | BillExtra::kFlagNotBudget;
    const struct
    {
        const char *name;
        std::optional<int> edited; // the type of the edited bill; none: a new entry
        int type;
        qint64 flag;
        qint64 saved;
    } cases[] = {
        { "new expense", std::nullopt, Bill::kTypeSpend, both, both },
        { "new reimbursable expense", std::nullopt, Bill::kTypeBaoxiao, both, both },
        { "new income", std::nullopt, Bill::kTypeIncome, both, BillExtra::kFlagNotCount },
        { "new income, budget mark only", std::nullopt, Bill::kTypeIncome,
            BillExtra::kFlagNotBudget, 0 },
        { "new transfer", std::nullopt, Bill::kTypeTransfer, both, both },
        { "edited income stored with the mark", Bill::kTypeIncome, Bill::kTypeIncome,
            BillExtra::kFlagNotBudget, 0 },
        { "edited expense", Bill::kTypeSpend, Bill::kTypeSpend, BillExtra::kFlagNotBudget,
            BillExtra::kFlagNotBudget },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_bill");
        store({ ledgerAccount(1, 1000), ledgerAccount(2, 1000) });
        BillEditorArgs args;
        if (c.edited) {
            Bill old = onAccount(10, *c.edited, 30, 1);
            old.cateid = *c.edited == Bill::kTypeIncome ? 8 : 7;
            old.bookId = -1;
            extraOf(old).extra->flag = c.flag;
            store({ old });
            args.editBill = old;
        } else {
            args.initAssetId = 1;
        }
        BillEditorModel &m = open(args);
        m.chooseCategory(0).select(category(7));
        m.chooseCategory(1).select(category(8, 1));
        if (!c.edited) {
            m.billFlag.setValue(c.flag); // marked on the expense tab
            m.onBillTypeChanged(c.type);
        }
        if (c.type == Bill::kTypeTransfer) {
            m.onSetAsset(2, ledgerAccount(1, 0));
            m.inAsset.set(ledgerAccount(2, 0));
        }
        EXPECT_EQ(m.billFlag.value(), c.flag);
        if (!c.edited)
            type("5");
        ASSERT_TRUE(m.onSave(false)) << toasts.messages().join(' ').toStdString();
        ASSERT_EQ(storedBills().size(), 1);
        EXPECT_EQ(storedBills()[0].type, c.type);
        EXPECT_EQ(storedBills()[0].extra->flag, c.saved);
    }
}

// A bill whose account this device does not hold yet (its accounts never listed here) keeps that
// account when edited: the chip names it as the bill does, and only choosing another account or
// none changes it.
TEST_F(EditorTest, AnEditedBillKeepsAnAccountThisDeviceDoesNotHold)
{
    const struct
    {
        const char *name;
        std::optional<qint64> chosen; // none: not touched; -1: "no account" chosen
        qint64 savedAccount;
        const char *savedName;
    } cases[] = {
        { "untouched", std::nullopt, 42, "Far card" },
        { "another chosen", 1, 1, "" },
        { "none chosen", -1, -1, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_bill");
        store({ ledgerAccount(1, 100) });
        Bill old = onAccount(10, Bill::kTypeSpend, 30, 42);
        old.descinfo = QStringLiteral("Far card");
        old.cateid = 7;
        old.bookId = -1;
        store({ old });
        BillEditorModel &m = open({ .editBill = old });
        EXPECT_FALSE(m.outAsset.getAsset(0));
        EXPECT_EQ(m.keptAccountName(), std::optional<QString>(QStringLiteral("Far card")));
        m.chooseCategory(0).select(category(7, 0));
        if (c.chosen) {
            m.onChooseAsset(0,
                *c.chosen > 0 ? std::optional<Asset>(ledgerAccount(*c.chosen, 0)) : std::nullopt);
            EXPECT_FALSE(m.keptAccountName());
        }
        type("5");
        ASSERT_TRUE(m.onSave(false)) << toasts.messages().join(' ').toStdString();
        const QList<Bill> bills = storedBills();
        ASSERT_EQ(bills.size(), 1);
        EXPECT_EQ(bills[0].assetid, c.savedAccount);
        if (*c.savedName) {
            EXPECT_EQ(bills[0].descinfo, QString::fromUtf8(c.savedName));
        }
    }
    // A new bill opened on an account that is not stored has no account to keep.
    EXPECT_FALSE(open({ .initType = 0, .initAssetId = 42 }).keptAccountName());
}

// An edited bill larger than one may type keeps its total; a new total must be typable.
TEST_F(EditorTest, AnEditedBillAboveTheLargestAmountKeepsItsTotal)
{
    store({ ledgerAccount(1, 0) });
    Bill old = onAccount(10, Bill::kTypeSpend, 150000000.5, 1);
    old.cateid = 7;
    old.bookId = -1;
    store({ old });
    BillEditorModel &m = open({ .editBill = old });
    m.chooseCategory(0).select(category(7, 0));
    m.keypad().onCellCallback(CalculatePanelState::kIndexBackspace); // 150000000.5
    type("1");
    toasts.clear();
    EXPECT_FALSE(m.onSave(false));
    EXPECT_EQ(toasts.messages(), QStringList { S::current().bill_money_too_large() });
    m.keypad().onCellCallback(CalculatePanelState::kIndexBackspace);
    type("0");
    ASSERT_TRUE(m.onSave(false)) << toasts.messages().join(' ').toStdString();
    ASSERT_EQ(storedBills().size(), 1);
    EXPECT_EQ(storedBills()[0].money, 150000000.5);
}

// A copy is a new bill (new id, now, its own effect) that keeps the creator and the creation
// time, but none of the links of its source: refunds and reimbursements of either form, its
// pack and its origin.
TEST_F(EditorTest, ACopyIsANewBillWithoutTheSourcesLinks)
{
    store({ ledgerAccount(1, 1000), ledgerAccount(2, 1000) });
    Bill source = transfer(10, 100, 1, 2);
    source.userid = kUser;
    source.createtime = 1600000000;
    source.time = 1600000000;
    extraOf(source).extra->rfds = BillAmountList { { 77, 5 } };
    source.extra->bxs = BillAmountList { { 78, 5 } };
    source.extra->bxsid = 5;
    source.extra->refundsid = 6;
    source.extra->refundid = 79;
    source.extra->refundv = 5;
    source.extra->baoxiaoed = 1;
    source.extra->baoxiaotime = 1600000100;
    source.extra->baoxiaov = 3;
    source.packId = 44;
    source.platform = Bill::kPlatformRepeatV2;
    openLedger();
    BillEditorModel &m = open({ .editBill = source, .isCopy = true });
    EXPECT_TRUE(m.isCopy());
    m.onSetAsset(2, ledgerAccount(1, 1000));
    m.inAsset.set(ledgerAccount(2, 1000));
    ASSERT_TRUE(m.onSave(false));
    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    const Bill &copy = bills[0];
    EXPECT_NE(copy.id, 10);
    EXPECT_EQ(copy.createtime, 1600000000);
    EXPECT_EQ(copy.time, kNow);
    EXPECT_EQ(copy.userid, kUser);
    EXPECT_EQ(copy.packId, -1);
    EXPECT_EQ(copy.platform, Bill::kPlatformHand);
    EXPECT_FALSE(copy.extra->rfds);
    EXPECT_FALSE(copy.extra->bxs);
    EXPECT_LE(copy.extra->bxsid, 0); // none (a stored extra reads a missing "bxsid" as 0)
    EXPECT_EQ(copy.extra->refundsid, -1);
    EXPECT_FALSE(copy.extra->hasOldRefund());
    EXPECT_EQ(copy.extra->baoxiaoed, 0);
    EXPECT_EQ(copy.extra->baoxiaotime, 0);
    EXPECT_EQ(copy.extra->baoxiaov, -1);
    EXPECT_EQ(copy.fromid, 1);
    EXPECT_EQ(copy.targetid, 2);
    EXPECT_EQ(balanceOf(1), 900);
    EXPECT_EQ(balanceOf(2), 1100);
    expectLedgerHolds();
    EXPECT_EQ(billEvents.names(), QStringList { "bill.add" });
}

// Deleting a copy undoes the copy only: neither the first-form refund of its source (whose row
// stays) nor the money the source's first-form reimbursement brought into another account.
TEST_F(EditorTest, DeletingACopyUndoesTheCopyOnly)
{
    const auto refunded = [] {
        Bill b = onAccount(10, Bill::kTypeSpend, 100, 1);
        extraOf(b).extra->refundid = 11;
        b.extra->refundv = 30;
        return b;
    };
    const auto reimbursed = [] {
        Bill b = onAccount(10, Bill::kTypeBaoxiao, 100, 1);
        b.targetid = 2; // the reimbursement went into account 2
        extraOf(b).extra->baoxiaoed = 1;
        b.extra->baoxiaov = 100;
        b.extra->baoxiaotime = 1650000000;
        return b;
    };
    const struct
    {
        const char *name;
        Bill source;
    } cases[] = {
        { "expense refunded in the first form", refunded() },
        { "reimbursable expense reimbursed in the first form", reimbursed() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_bill");
        Bill source = c.source;
        source.cateid = 7;
        source.bookId = -1;
        store({ source, subBill(11, Bill::kTypeRefund, 30, 1, 10) });
        store({ ledgerAccount(1, 1000), ledgerAccount(2, 500) });
        BillEditorModel &m = open({ .editBill = source, .isCopy = true });
        m.chooseCategory(0).select(category(7));
        ASSERT_TRUE(m.onSave(false)) << toasts.messages().join(' ').toStdString();
        ASSERT_EQ(storedBills().size(), 3);
        const Bill copy = storedBills().last();
        EXPECT_NE(copy.id, 10);
        EXPECT_EQ(copy.type, source.type);
        EXPECT_EQ(copy.targetid, -1);
        EXPECT_FALSE(copy.hasBaoxiaoedCompat());
        EXPECT_FALSE(copy.hasRefunded());
        EXPECT_EQ(balanceOf(1), 900);

        BillDeleteEnv del;
        del.db = dbp();
        del.signedInUserId = kUser;
        del.startPush = [] {};
        ASSERT_TRUE(BillDeleteService(del).deleteBill(copy));
        EXPECT_EQ(balanceOf(1), 1000);
        EXPECT_EQ(balanceOf(2), 500);
        const std::optional<Bill> refund = storedBill(11);
        ASSERT_TRUE(refund);
        EXPECT_EQ(refund->status, Bill::kStatusSynced);
        EXPECT_EQ(storedBill(10)->extra->refundid, source.extra->refundid);
    }
}

// Save and record another, twice: each entry stored, the second a second later; the category,
// account, book and flags stay, amount, remark, images, tags and currency are cleared.
TEST_F(EditorTest, SaveAndRecordAnotherKeepsTheChoicesAndClearsTheEntry)
{
    store({ ledgerAccount(1, 100) });
    openLedger();
    BillEditorModel &m = open({ .initAssetId = 1 });
    // What a new editor shows of the amounts: the empty-amount hint.
    const QStringList fresh { m.money.get(), m.keypad().inputText(), m.feeValue.get(),
        m.couponValue.get() };
    EXPECT_EQ(fresh, QStringList(4, QStringLiteral("0.00")));
    m.chooseCategory(0).select(category(7));
    m.billFlag.setValue(BillExtra::kFlagNotBudget);
    m.remark.set(QStringLiteral("  lunch "));
    m.images.set({ QStringLiteral("k1") });
    m.billTags.set({ Tag() });
    m.feeValue.set(QStringLiteral("1"));
    type("12a");
    EXPECT_EQ(toasts.messages().last(), BillEditorModel::savedText());
    // The entry after it reads as a new editor's.
    EXPECT_EQ((QStringList {
                  m.money.get(), m.keypad().inputText(), m.feeValue.get(), m.couponValue.get() }),
        fresh);
    EXPECT_TRUE(m.remark.get().isEmpty());
    EXPECT_TRUE(m.images.get().isEmpty());
    EXPECT_TRUE(m.billTags.get().isEmpty());
    EXPECT_EQ(m.outAsset.getAsset(0)->assetId, 1);
    clock.advance(1000);
    type("8a");
    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills[0].money, 12);
    EXPECT_EQ(bills[0].remark, "lunch");
    EXPECT_EQ(bills[0].images, QStringList { "k1" });
    EXPECT_EQ(bills[1].money, 8);
    EXPECT_TRUE(bills[1].remark.isNull());
    EXPECT_FALSE(bills[1].hasImages());
    EXPECT_EQ(bills[1].time, bills[0].time + 1);
    EXPECT_EQ(bills[1].cateid, 7);
    EXPECT_EQ(bills[1].assetid, 1);
    EXPECT_EQ(bills[1].extra->flag, BillExtra::kFlagNotBudget);
    EXPECT_EQ(balanceOf(1), 80);
    expectLedgerHolds();
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(dialogs.closes, 0);
    EXPECT_EQ(billEvents.names(), (QStringList { "bill.add", "bill.add" }));
}

// After save and record another the kept accounts carry the balances the save stored: the
// transfer tab's cards show them, and the next entry starts from them.
TEST_F(EditorTest, SaveAndRecordAnotherShowsTheStoredBalances)
{
    store({ ledgerAccount(1, 1000), ledgerCard(3, -500) });
    openLedger();
    BillEditorModel &m = open({ .initType = 2 });
    TransferState transfer(m);
    transfer.onSetOutAsset(ledgerAccount(1, 1000));
    transfer.onSetInAsset(ledgerCard(3, -500));
    type("200+0.5a");
    EXPECT_EQ(m.outAsset.getAsset(3)->money, 799.5);
    EXPECT_EQ(m.inAsset.get()->money, -299.5);
    transfer.switchAsset();
    clock.advance(1000);
    type("50-0.25a");
    EXPECT_EQ(m.outAsset.getAsset(2)->money, -349.25);
    EXPECT_EQ(m.inAsset.get()->money, 849.25);
    EXPECT_EQ(balanceOf(1), 849.25);
    EXPECT_EQ(balanceOf(3), -349.25);

    // An expense's account as well.
    m.billType.setValue(0);
    m.chooseCategory(0).select(category(7));
    m.onSetAsset(0, ledgerAccount(1, 849.25));
    clock.advance(1000);
    type("12.5+7.3a");
    EXPECT_DOUBLE_EQ(m.outAsset.getAsset(0)->money, 829.45);
    EXPECT_DOUBLE_EQ(balanceOf(1), 829.45);
    expectLedgerHolds();
}

// A bill row the database refuses is no success: the error is shown, the amount stays, and
// neither balance, push nor event follows.
TEST_F(EditorTest, AFailedWriteIsReportedAndKeepsTheAmount)
{
    store({ ledgerAccount(1, 100) });
    openLedger();
    failInsertsWhen("user_bill", "1");
    BillEditorModel &m = open({ .initAssetId = 1 });
    m.chooseCategory(0).select(category(7));
    type("40");
    toasts.clear();
    events.clear();
    EXPECT_FALSE(type("s"));
    EXPECT_EQ(toasts.messages(), QStringList { S::current().common_error_failed() });
    EXPECT_EQ(m.keypad().inputText(), "40");
    EXPECT_EQ(balanceOf(1), 100);
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_TRUE(billEvents.names().isEmpty());
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(dialogs.closes, 0);
    db().exec("DROP TRIGGER fail_user_bill");
    EXPECT_TRUE(type("s"));
    EXPECT_EQ(storedBills().size(), 1);
    expectLedgerHolds();
}

// A fee typed on the transfer tab stays out of an income or expense, and a coupon out of an
// income: what the user sees is what is stored.
TEST_F(EditorTest, AHiddenFeeOrCouponChangesNoOtherType)
{
    store({ ledgerAccount(1, 1000), ledgerAccount(2, 1000) });
    openLedger();
    BillEditorModel &m = open({ .initType = 2 });
    m.onFeeChipClick();
    type("5");
    m.onFeeChipClick();
    EXPECT_EQ(m.feeChipLabel(), withParentheses(S::current().fee(), QStringLiteral("5.00")));
    m.onBillTypeChanged(1);
    EXPECT_FALSE(m.feeChipVisible());
    EXPECT_EQ(m.getFeeOrCoupon(), 0);
    m.onChooseAsset(1, ledgerAccount(1, 1000));
    m.chooseCategory(1).select(category(8, 1));
    type("100");
    ASSERT_TRUE(m.onSave(true));
    EXPECT_EQ(storedBills().last().money, 100);
    EXPECT_EQ(storedBills().last().extra->transfee, 0);

    // A coupon typed for an expense, then the income tab.
    m.onBillTypeChanged(0);
    m.onCouponChipClick();
    type("3");
    EXPECT_TRUE(m.couponCheck.get());
    m.onBillTypeChanged(1);
    EXPECT_FALSE(m.couponCheck.get()); // the coupon input closes with its chip
    type("50");
    clock.advance(1000);
    ASSERT_TRUE(m.onSave(true));
    EXPECT_EQ(storedBills().last().money, 50);
    EXPECT_EQ(balanceOf(1), 1150);
    expectLedgerHolds();
}

// Saving while the image panel is open closes the panel first, as its chip does, for each save
// key: refused with the panel's message while an image is still uploading, else the bill gets
// the images picked in the panel, and an entry recorded after it starts without them.
TEST_F(EditorTest, SavingWithTheImagePanelOpenClosesItFirst)
{
    store({ ledgerAccount(1, 100) });
    BillEditorModel &m = open({ .initAssetId = 1 });
    m.chooseCategory(0).select(category(7));
    type("12");
    ASSERT_TRUE(m.toggleImagePanel());
    ASSERT_TRUE(m.imageCheck.value());

    dialogs.panelItems = BillEditorDialogs::ImagePanelItems { false, QStringList { "k1" } };
    for (const char *key : { "a", "s" }) {
        SCOPED_TRACE(key);
        toasts.clear();
        EXPECT_FALSE(type(key));
        EXPECT_EQ(toasts.messages(), QStringList { S::current().bill_image_is_uploading() });
        EXPECT_TRUE(m.imageCheck.value());
        EXPECT_EQ(m.keypad().inputText(), "12");
        clock.advance(400); // save and record another takes presses 300 ms apart
    }
    EXPECT_TRUE(storedBills().isEmpty());

    dialogs.panelItems = BillEditorDialogs::ImagePanelItems { true, QStringList { "k1", "k2" } };
    ASSERT_TRUE(type("a"));
    EXPECT_FALSE(m.imageCheck.value());
    EXPECT_TRUE(m.images.get().isEmpty());
    dialogs.panelItems.reset();
    ASSERT_TRUE(type("5s"));
    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills[0].images, (QStringList { "k1", "k2" }));
    EXPECT_FALSE(bills[1].hasImages());
}

// An edited bill whose stored images text cannot be read opens without images and keeps that
// text when saved, unless images are picked for it.
TEST_F(EditorTest, AnEditedBillKeepsAnImagesTextItCannotRead)
{
    const struct
    {
        const char *name;
        std::optional<QStringList> picked; // what the image panel holds; none: not opened
        Json stored;
    } cases[] = {
        { "images untouched", std::nullopt, Json("[a") },
        { "panel opened, nothing picked", QStringList(), Json("[a") },
        { "an image picked", QStringList { "k9.jpg" }, Json("[\"k9.jpg\"]") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_bill");
        store({ ledgerAccount(1, 70) });
        Bill old = onAccount(10, Bill::kTypeSpend, 30, 1);
        old.cateid = 7;
        old.bookId = -1;
        store({ old });
        db().execute("UPDATE user_bill SET images=? WHERE id=?", { "[a", qint64(10) });
        BillEditorModel &m = open({ .editBill = storedBill(10) });
        EXPECT_TRUE(m.images.get().isEmpty());
        m.chooseCategory(0).select(category(7));
        m.remark.set(QStringLiteral("edited"));
        if (c.picked) {
            ASSERT_TRUE(m.toggleImagePanel());
            dialogs.panelItems = BillEditorDialogs::ImagePanelItems { true, *c.picked };
        }
        ASSERT_TRUE(m.onSave(false)) << toasts.messages().join(' ').toStdString();
        dialogs.panelItems.reset();
        EXPECT_EQ(db().queryValue("SELECT images FROM user_bill WHERE id=10"), c.stored);
        const std::optional<Bill> saved = storedBill(10);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->remark, QStringLiteral("edited"));
        EXPECT_EQ(saved->status, Bill::kStatusChanged);
    }
}
