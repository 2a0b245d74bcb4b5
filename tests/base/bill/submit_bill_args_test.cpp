/*
 * Turns the typed arguments of the two pages into key and value maps and back, then hands both
 * parsers maps they must reject. The accepted cases come first, before the error recorder exists,
 * so its count covers only the rejected maps.
 */
#include "base/bill/submit_bill_args.h"
#include "base/refund/refund_page_args.h"

#include "support/recording_handled_errors.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Only the id and the amount are set; the type stays what a new Bill starts with.
Bill spend(qint64 id, double money)
{
    Bill bill;
    bill.id = id;
    bill.money = money;
    return bill;
}

} // namespace

// The bill editor and the refund page read back what the bill actions, the home and the
// calendar write, and refuse, with one report each, a value of the wrong type, a missing bill and
// an unknown key instead of opening an empty editor.
TEST(BillPageArgsTest, EditorAndRefundArgumentsRoundTripAndRefuseWhatTheyDoNotUnderstand)
{
    const QDateTime day(QDate(2024, 3, 5), QTime(12, 0));
    const SubmitBillArgs copy { .editBill = spend(3, 12.5), .isCopy = true };
    const std::optional<SubmitBillArgs> copyBack = SubmitBillArgs::fromArgs(copy.toArgs());
    ASSERT_TRUE(copyBack && copyBack->editBill);
    EXPECT_EQ(copyBack->editBill->id, 3);
    EXPECT_TRUE(copyBack->isCopy);
    const BillEditorArgs editor = copyBack->editorArgs();
    EXPECT_TRUE(editor.isCopy);
    // The copy was built without an initType, so this is the type the editor falls back to.
    EXPECT_EQ(editor.initType, Bill::kTypeSpend);

    const std::optional<SubmitBillArgs> onDay = SubmitBillArgs::fromArgs(
        SubmitBillArgs { .initType = Bill::kTypeIncome, .billTime = day }.toArgs());
    ASSERT_TRUE(onDay);
    EXPECT_EQ(onDay->editorArgs().initType, Bill::kTypeIncome);
    EXPECT_EQ(onDay->editorArgs().billTime, day);
    // Nothing set means no key written, so a field left at its default does not appear in the map.
    EXPECT_EQ(SubmitBillArgs {}.toArgs(), PageArgs {}) << "a new bill with the editor's defaults";
    // An account's detail page opens a bill from the account, or a repayment into the card.
    const std::optional<SubmitBillArgs> fromAccount
        = SubmitBillArgs::fromArgs({ { "initAssetId", qint64(12) } });
    ASSERT_TRUE(fromAccount);
    EXPECT_EQ(fromAccount->editorArgs().initAssetId, 12);
    // The keys are spelled out by hand here. A round trip alone would still pass if a key were
    // renamed, because writing and reading would change together.
    const std::optional<SubmitBillArgs> repay = SubmitBillArgs::fromArgs(
        { { "initType", Bill::kTypeTransfer }, { "transferInAssetId", qint64(13) } });
    ASSERT_TRUE(repay);
    EXPECT_EQ(repay->editorArgs().initType, Bill::kTypeTransfer);
    EXPECT_EQ(repay->editorArgs().transferInAssetId, 13);
    EXPECT_EQ(SubmitBillArgs::fromArgs(repay->toArgs())->transferInAssetId, 13);
    // Text holding a number is accepted for initType, while the word "income" is refused in the
    // table below.
    EXPECT_EQ(SubmitBillArgs::fromArgs({ { "initType", "1" } })->initType, 1) << "a link's text";

    const std::optional<RefundPageArgs> refund
        = RefundPageArgs::fromArgs(RefundPageArgs { spend(8, 40), true }.toArgs());
    ASSERT_TRUE(refund);
    EXPECT_EQ(refund->bill.id, 8);
    EXPECT_TRUE(refund->isEdit);

    // The recorder has to exist before the table, because the parsers run while the table's rows
    // are being initialised.
    RecordingHandledErrors errors;
    const struct
    {
        const char *name;
        bool accepted;
    } refused[] = {
        { "initType a word", SubmitBillArgs::fromArgs({ { "initType", "income" } }).has_value() },
        { "editBill an id", SubmitBillArgs::fromArgs({ { "editBill", 3 } }).has_value() },
        { "isCopy a word", SubmitBillArgs::fromArgs({ { "isCopy", "maybe" } }).has_value() },
        { "billTime a text",
            SubmitBillArgs::fromArgs({ { "billTime", "2024-03-05" } }).has_value() },
        { "unknown key",
            SubmitBillArgs::fromArgs({ { "bill", QVariant::fromValue(spend(3, 1)) } })
                .has_value() },
        { "refund without a bill", RefundPageArgs::fromArgs({ { "isEdit", true } }).has_value() },
        { "refund of an id", RefundPageArgs::fromArgs({ { "bill", 8 } }).has_value() },
    };
    for (const auto &c : refused)
        EXPECT_FALSE(c.accepted) << c.name;
    // The expected count follows the table, now seven rows, so a new row must bring exactly one
    // more report. The assertion is fatal because first() needs a list that is not empty.
    ASSERT_EQ(errors.reports().size(), static_cast<qsizetype>(std::size(refused)))
        << "one report each";
    // Rows are initialised in order, so the first report belongs to the initType row and has to
    // name both the page and the key.
    EXPECT_TRUE(errors.reports().first().contains(QLatin1String("SubmitBillPage")));
    EXPECT_TRUE(errors.reports().first().contains(QLatin1String("\"initType\"")));
}
