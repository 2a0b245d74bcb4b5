/*
 * Checks that the argument types of the account pages survive the trip to a key-value map and
 * back, and that malformed maps are refused with one error report. A table pairs each input map
 * with a reader for one argument type and the map expected back; no expected map means refusal. A
 * bill is checked apart from the table, because it travels as an object and is compared by its
 * fields.
 */
#include "base/asset/asset_page_args.h"

#include "support/page_args_readers.h"
#include "support/recording_handled_errors.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// A lending bill with an easily recognised id and amount, so the test can see that the same bill
// comes back.
Bill debtBill()
{
    Bill bill;
    bill.id = 41;
    bill.type = Bill::kTypeDebtLend;
    bill.money = 300;
    return bill;
}

} // namespace

// The account pages read back what their callers write and refuse, with one report each, what
// they would have opened on a made-up value: a missing id or kind, a text where a number
// belongs, a sub-type that is neither a debt nor a loan, an unknown key.
TEST(AssetPageArgsTest, ArgumentsRoundTripAndRefuseWhatThePageDoesNotUnderstand)
{
    // `args` is what a caller hands over and `read` gives it back as a map after passing through
    // the page's argument type. Comparing whole maps also catches a key that was added or lost on
    // the way.
    struct Case
    {
        const char *name;
        ArgsReadBack read;
        PageArgs args;
        std::optional<PageArgs> expected; // none: refused
    };
    // Inputs made by `toArgs` cover what callers write; those written out as maps cover links and
    // mistakes. A text "12" is accepted for an id and becomes the number 12, while "twelve" is
    // refused. Zero counts as a value: the new bank card keeps its `stype` of 0. For a loan's
    // `stype`, 52 passes and 53 does not.
    const Case cases[] = {
        { "account id", readerOf<PayDebtPageArgs>(), PayDebtPageArgs { 12 }.toArgs(),
            PageArgs { { "id", qint64(12) } } },
        { "account id from a link", readerOf<PayDebtPageArgs>(), { { "id", "12" } },
            PageArgs { { "id", qint64(12) } } },
        { "account id missing", readerOf<PayDebtPageArgs>(), {}, std::nullopt },
        { "account id not a number", readerOf<PayDebtPageArgs>(), { { "id", "twelve" } },
            std::nullopt },
        { "editor edits", readerOf<SubmitAssetArgs>(), SubmitAssetArgs { .id = 5 }.toArgs(),
            PageArgs { { "id", qint64(5) } } },
        { "editor new of a bank", readerOf<SubmitAssetArgs>(),
            SubmitAssetArgs {
                .type = 2, .stype = 0, .name = QStringLiteral("Card"), .bank = QStringLiteral("B") }
                .toArgs(),
            PageArgs { { "type", 2 }, { "stype", 0 }, { "name", "Card" }, { "bank", "B" } } },
        { "editor without a kind", readerOf<SubmitAssetArgs>(), { { "name", "Card" } },
            std::nullopt },
        { "editor unknown key", readerOf<SubmitAssetArgs>(), { { "type", 1 }, { "kind", 1 } },
            std::nullopt },
        { "sort of a kind", readerOf<AssetSortArgs>(), AssetSortArgs { .type = 3 }.toArgs(),
            PageArgs { { "type", 3 } } },
        { "sort of debts", readerOf<AssetSortArgs>(),
            AssetSortArgs { .type = Asset::kTypeDebtLoan, .stype = 52, .status = 1 }.toArgs(),
            PageArgs { { "type", Asset::kTypeDebtLoan }, { "stype", 52 }, { "status", 1 } } },
        { "sort without a kind", readerOf<AssetSortArgs>(), { { "stype", -1 } }, std::nullopt },
        { "loan new", readerOf<SubmitLoanArgs>(), SubmitLoanArgs { .stype = 52 }.toArgs(),
            PageArgs { { "stype", 52 } } },
        { "loan of another kind", readerOf<SubmitLoanArgs>(), { { "stype", 53 } }, std::nullopt },
        { "append to a debt", readerOf<AppendDebtArgs>(), AppendDebtArgs { .id = 9 }.toArgs(),
            PageArgs { { "id", qint64(9) } } },
        { "append without either", readerOf<AppendDebtArgs>(), {}, std::nullopt },
        { "append with a text for a bill", readerOf<AppendDebtArgs>(), { { "bill", "41" } },
            std::nullopt },
        { "debt home", readerOf<DebtLoanHomeArgs>(), DebtLoanHomeArgs { 52, 1 }.toArgs(),
            PageArgs { { "stype", 52 }, { "status", 1 } } },
        { "debt home status not a number", readerOf<DebtLoanHomeArgs>(), { { "status", "done" } },
            std::nullopt },
    };
    for (const Case &c : cases) {
        // Created anew for each row, so the count below belongs to that row alone.
        RecordingHandledErrors errors;
        const std::optional<PageArgs> read = c.read(c.args);
        // Has to be an assertion that stops the test: past it, `read` and `expected` are either
        // both set or both empty, which makes reading `*c.expected` below valid.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.name;
        EXPECT_EQ(errors.reports().size(), read ? 0 : 1) << c.name;
        if (read) {
            EXPECT_EQ(*read, *c.expected) << c.name;
        }
    }

    // A bill goes along as itself.
    const std::optional<AppendDebtArgs> append
        = AppendDebtArgs::fromArgs(AppendDebtArgs { .bill = debtBill() }.toArgs());
    // Stops here if the bill was lost, since the next lines read through both optionals.
    ASSERT_TRUE(append && append->bill);
    EXPECT_EQ(append->bill->id, 41);
    EXPECT_DOUBLE_EQ(append->bill->money, 300);
    // The account id stays unset: the bill's own id 41 must not be taken for it.
    EXPECT_FALSE(append->id);
}
