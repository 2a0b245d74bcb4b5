/*
 * Works the currency conversion dialog as a user would, by keys and clicks, and checks the linked
 * amounts, the rules for confirming and the sheet that explains a converted total. The rates come
 * from currencies stored before each test, so the expected figures follow from them: one USD is
 * 7.1 CNY and one EUR is 7.8 CNY. Each dialog opens through the fixture, which waits until the
 * rate is filled in. Confirmed values land in a shared list, so a cancelled or refused dialog
 * shows as a list that has not grown.
 */
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/currency/currency_convert_presenter.h"
#include "base/kv/refresh_stamp.h"
#include "gui/currency/currency_choose_widget.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/currency/currency_set_detail_sheet.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/kit/nx_dialog_react.h"

#include "support/qt_printers.h"

#include "currency_gui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using currency_fixture::currency;
using currency_fixture::symbolsOf;

namespace {

// Returns an optional because the dialog also takes no account at all; here it is always filled,
// with nothing set but the currency.
std::optional<Asset> account(const char *code)
{
    Asset asset;
    asset.currency = QString::fromLatin1(code);
    return asset;
}

// The target symbol is left unset, so the dialog has to work it out from the account; the transfer
// test sets it itself. The base currency is CNY throughout.
CurrencyValues values(const char *src, double amount, double feeOrCoupon = 0)
{
    CurrencyValues v;
    v.srcSymbol = QString::fromLatin1(src);
    v.srcValue = amount;
    v.srcFeeOrCoupon = feeOrCoupon;
    v.baseSymbol = QStringLiteral("CNY");
    return v;
}

class CurrencyConvertDialogTest : public CurrencyWindowTest
{
protected:
    void SetUp() override
    {
        CurrencyWindowTest::SetUp();
        store(someCurrencies());
        // Marks the currency list as just refreshed, so that the stored rates are used and no list
        // request gets in between.
        recordExpire(QStringLiteral("currency_list_refresh"));
    }
    CurrencyConvertDialog *open(int billType, std::optional<Asset> asset, CurrencyValues v)
    {
        CurrencyConvertDialog::show(
            home, billType, std::move(asset), std::move(v),
            [this](const CurrencyValues &result) { converted << result; }, UserSession::app(),
            db.get());
        auto *dialog = top<CurrencyConvertDialog>();
        // An EXPECT and not an ASSERT, because GoogleTest allows ASSERT only in functions that
        // return void. A null dialog is reported here, but the wait below would still use it.
        EXPECT_NE(dialog, nullptr);
        // The rate is filled 200 ms after the first frame.
        spinUntil([dialog] { return !dialog->rateInput()->text().isEmpty(); });
        return dialog;
    }
    // Replaces the text by key presses and not by setText, since QLineEdit emits textEdited only
    // for changes made by the user. An empty text leaves the input empty.
    static void type(QLineEdit *input, const QString &text)
    {
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        QTest::keyClicks(input, text);
    }

    QList<CurrencyValues> converted;
};

} // namespace

TEST_F(CurrencyConvertDialogTest, TheUserSeesTheRateAndTheTargetFollowWhatHeTypes)
{
    CurrencyConvertDialog *dialog = open(0, account("EUR"), values("USD", 100));
    EXPECT_EQ(nav->kindAt(nav->depth() - 1), Navigator::Kind::Dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), "Currency");
    EXPECT_EQ(dialog->srcInput()->text(), "100.00");
    // 7.1 / 7.8 = 0.91025641 to eight decimals, and 100 times that is 91.03 to two.
    EXPECT_EQ(dialog->rateInput()->text(), "0.91025641");
    EXPECT_EQ(dialog->targetInput()->text(), "91.03");
    EXPECT_EQ(dialog->targetTitleLabel()->text(), "Deduction");
    EXPECT_EQ(dialog->targetHintLabel()->toolTip(), "consistent with deduction account");
    EXPECT_TRUE(dialog->targetHintLabel()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->targetChip()->code(), "EUR");
    EXPECT_EQ(dialog->formulaLabel()->text(), "≈100.00*0.91025641");
    EXPECT_EQ(dialog->feeInput(), nullptr);

    type(dialog->srcInput(), QStringLiteral("200"));
    // Typing a source amount keeps the rate and moves the target: 200 * 0.91025641 = 182.05.
    EXPECT_EQ(dialog->targetInput()->text(), "182.05");
    // The formula repeats the source as it was typed, "200", while the amount set on opening was
    // shown as "100.00".
    EXPECT_EQ(dialog->formulaLabel()->text(), "≈200*0.91025641");
    type(dialog->targetInput(), QStringLiteral("190"));
    // Typing a target keeps the source and moves the rate instead: 190 / 200 = 0.95.
    EXPECT_EQ(dialog->rateInput()->text(), "0.95000000");
    // The rate input keeps to 8 decimals.
    type(dialog->rateInput(), QStringLiteral("1.1234567891"));
    // Further digits are cut off and not rounded; rounding would have given 1.12345679.
    EXPECT_EQ(dialog->rateInput()->text(), "1.12345678");

    // Another source currency from the selected ones: the target and the rate follow.
    QTest::mouseClick(dialog->srcChip(), Qt::LeftButton);
    auto *sheet = top<SelectedCurrencyListSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->options().title, "Currency Management");
    ASSERT_TRUE(spinUntil([sheet] { return !sheet->isLoading(); }));
    // Found by its symbol, so the test does not depend on the order of the selected currencies.
    const int cny = int(symbolsOf(sheet->items()).indexOf(QStringLiteral("CNY")));
    QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {},
        sheet->listView()->visualRect(sheet->model()->index(cny)).center());
    EXPECT_EQ(top<CurrencyConvertDialog>(), dialog);
    EXPECT_EQ(dialog->srcChip()->code(), "CNY");
    // The new rate arrives some time after the tap, hence the wait. It is 1 / 7.8 = 0.12820513 and
    // takes the place of the typed rate; 200 CNY then make 25.64 EUR.
    ASSERT_TRUE(spinUntil(
        [dialog] { return dialog->rateInput()->text() == QStringLiteral("0.12820513"); }));
    EXPECT_EQ(dialog->srcInput()->text(), "200");
    EXPECT_EQ(dialog->targetInput()->text(), "25.64");

    // Cancel: closed, nothing handed back.
    dialog->cancelButton()->click();
    EXPECT_EQ(nav->top(), home);
    EXPECT_TRUE(converted.isEmpty());
}

// The target row's title and hint follow the source currency, also when the target's code stays:
// an amount in the account's own currency is converted to the base, one in another currency is
// what the account pays.
TEST_F(CurrencyConvertDialogTest, TheTargetTitleFollowsAChosenSourceCurrency)
{
    CurrencyConvertDialog *dialog = open(0, account("CNY"), values("CNY", 12.35));
    // Source, account and base are all CNY, so there is no deduction in another currency to point
    // out and the hint stays hidden.
    EXPECT_EQ(dialog->targetTitleLabel()->text(), "Base currency");
    EXPECT_FALSE(dialog->targetHintLabel()->isVisibleTo(dialog));

    QTest::mouseClick(dialog->srcChip(), Qt::LeftButton);
    auto *sheet = top<SelectedCurrencyListSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinUntil([sheet] { return !sheet->isLoading(); }));
    const int usd = int(symbolsOf(sheet->items()).indexOf(QStringLiteral("USD")));
    // indexOf gives -1 for a missing symbol, and the click would then aim at an invalid row, so
    // the test stops here instead.
    ASSERT_GE(usd, 0);
    QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {},
        sheet->listView()->visualRect(sheet->model()->index(usd)).center());
    ASSERT_EQ(top<CurrencyConvertDialog>(), dialog);
    EXPECT_EQ(dialog->srcChip()->code(), "USD");
    ASSERT_TRUE(spinUntil(
        [dialog] { return dialog->rateInput()->text() == QStringLiteral("7.10000000"); }));
    // The target code is the same before and after the change; only the title and the hint show
    // that its meaning has changed.
    EXPECT_EQ(dialog->targetChip()->code(), "CNY");
    EXPECT_EQ(dialog->targetTitleLabel()->text(), "Deduction");
    EXPECT_EQ(dialog->targetHintLabel()->toolTip(), "consistent with deduction account");
    EXPECT_TRUE(dialog->targetHintLabel()->isVisibleTo(dialog));
    dialog->cancelButton()->click();
}

TEST_F(CurrencyConvertDialogTest, ConfirmationHandsBackTheValuesOnlyWhenTheChecksPass)
{
    // The lambda is called on the spot, just to set the target symbol, which the helper leaves
    // out.
    CurrencyConvertDialog *dialog = open(2, account("CNY"), [] {
        CurrencyValues v = values("USD", 100, 5);
        v.targetSymbol = QStringLiteral("CNY");
        return v;
    }());
    // A transfer keeps its source currency; its fee has a row of its own.
    EXPECT_FALSE(dialog->srcChip()->isTappable());
    EXPECT_EQ(dialog->targetTitleLabel()->text(), "Inflow");
    EXPECT_FALSE(dialog->targetHintLabel()->isVisibleTo(dialog));
    ASSERT_NE(dialog->feeInput(), nullptr);
    EXPECT_EQ(dialog->feeTitleLabel()->text(), "Fee");
    // The fee comes off before the conversion: (100 - 5) * 7.1 = 674.50.
    EXPECT_EQ(dialog->targetInput()->text(), "674.50");

    // 150 is more than the 100 being transferred, so the confirmation is refused, and the one
    // press leaves both messages.
    type(dialog->feeInput(), QStringLiteral("150"));
    dialog->confirmButton()->click();
    EXPECT_EQ(api.toasts.messages(),
        (QStringList { "Enter the amount to convert",
            "Handling fee cannot exceed the total transfer-out amount" }));
    EXPECT_EQ(top<CurrencyConvertDialog>(), dialog); // still open, inputs unchanged
    EXPECT_EQ(dialog->feeInput()->text(), "150");
    EXPECT_TRUE(converted.isEmpty());

    type(dialog->feeInput(), QStringLiteral("6"));
    dialog->confirmButton()->click();
    EXPECT_EQ(nav->top(), home);
    ASSERT_EQ(converted.size(), 1);
    EXPECT_DOUBLE_EQ(converted[0].srcValue, 100);
    EXPECT_DOUBLE_EQ(converted[0].srcFeeOrCoupon, 6);
    // Still the amount worked out with the first fee of 5: typing another fee does not move the
    // target, which would otherwise be 94 * 7.1 = 667.40.
    EXPECT_DOUBLE_EQ(converted[0].targetValue, 674.5);
    // The target currency is also the base currency, so both values are equal.
    EXPECT_DOUBLE_EQ(converted[0].baseValue, 674.5);
}

// The keys act as the buttons do, from any input: Return confirms (the checks still decide),
// Escape cancels; Return on a focused Cancel cancels.
TEST_F(CurrencyConvertDialogTest, ReturnConfirmsAndEscapeCancels)
{
    CurrencyConvertDialog *dialog = open(0, account("EUR"), values("USD", 100));
    type(dialog->srcInput(), QStringLiteral("200"));
    QTest::keyClick(dialog->srcInput(), Qt::Key_Return);
    EXPECT_EQ(nav->top(), home);
    ASSERT_EQ(converted.size(), 1);
    EXPECT_DOUBLE_EQ(converted[0].srcValue, 200);

    dialog = open(0, account("EUR"), values("USD", 100));
    // An empty source amount makes the check fail, which shows that Enter takes the same way as
    // the confirm button.
    type(dialog->srcInput(), QString());
    QTest::keyClick(dialog->srcInput(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(top<CurrencyConvertDialog>(), dialog); // refused: stays open with a toast
    EXPECT_EQ(api.toasts.messages(), QStringList { "Enter the amount to convert" });
    // Sent to the rate input, while the keys before went to the source input, so the shortcut is
    // tested from another field.
    QTest::keyClick(dialog->rateInput(), Qt::Key_Escape);
    EXPECT_EQ(nav->top(), home);

    dialog = open(0, account("EUR"), values("USD", 100));
    dialog->cancelButton()->setFocus();
    QTest::keyClick(dialog->cancelButton(), Qt::Key_Return);
    EXPECT_EQ(nav->top(), home);
    // Only the first dialog handed something back; the ones closed by Escape and by Cancel added
    // nothing.
    EXPECT_EQ(converted.size(), 1);
}

TEST_F(CurrencyConvertDialogTest, TheDetailSheetShowsHowATotalWasConverted)
{
    // The amounts in the detail sheet carry their currency signs only with this switch on, and the
    // expected texts below contain them.
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1); // currency signs on
    AssetCurrencySet set;
    set.record(QStringLiteral("CNY"), 100);
    set.record(QStringLiteral("USD"), 10);
    // XYZ is a currency without a known rate; it must still get a row, with a rate and a result of
    // zero.
    set.record(QStringLiteral("XYZ"), 5);
    const CurrencyPriceMap prices = CurrencyConvertor::loadPriceMap(
        { QStringLiteral("CNY"), QStringLiteral("USD"), QStringLiteral("XYZ") }, db.get());

    // All in the base currency: nothing to explain.
    EXPECT_FALSE(CurrencySetDetailSheet::show(home, set,
        CurrencyConvertor::loadPriceMap({ QStringLiteral("CNY") }, db.get()), UserSession::app()));
    // The set still holds USD and XYZ, so it is the price map with CNY alone that makes show()
    // return false and open nothing.
    EXPECT_EQ(nav->top(), home);

    ASSERT_TRUE(CurrencySetDetailSheet::show(home, set, prices, UserSession::app()));
    auto *sheet = top<CurrencySetDetailSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinUntil([sheet] { return !sheet->isLoading(); }));
    EXPECT_EQ(sheet->items(), (QStringList { "CNY", "USD", "XYZ" }));
    EXPECT_EQ(sheet->model()->rowAt(0).subtitle, "¥100.00 * 1.0 ≈ ¥100.00");
    // The amount, the rate and the result in the base currency: 10 * 7.1 = 71.
    EXPECT_EQ(sheet->model()->rowAt(1).subtitle, "$10.00 * 7.1 ≈ ¥71.00");
    EXPECT_EQ(sheet->model()->rowAt(2).subtitle, "¤5.00 * 0.0 ≈ ¥0.00"); // no known rate
    EXPECT_EQ(listRequests(), 0);

    // "Rate" leads to the currency management page.
    auto *rate = qobject_cast<QAbstractButton *>(
        static_cast<SheetTitleWidget *>(sheet->titleView())->actionViews().at(0));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->text(), "Rate");
    rate->click();
    ASSERT_NE(top<CurrencyManagePage>(), nullptr);
    // Lets the management page finish its own load before it is popped, so that no work of it is
    // left running into the next steps.
    ASSERT_TRUE(settle(top<CurrencyManagePage>()));
    nav->pop();
    // The first pop removes the management page and this one the detail sheet below it, which
    // leaves the home page for the last part.
    nav->pop();

    // Without a set: the empty hint.
    auto *empty = new CurrencySetDetailSheet(std::nullopt, prices, UserSession::app());
    // The sheet is put up directly here, so the empty set gets past the decision that show()
    // makes. The result of the sheet is of no interest, hence the empty handler.
    whenDone(showSheet(home, empty), home, [](const QVariant &) {});
    ASSERT_TRUE(spinUntil([empty] { return !empty->isLoading(); }));
    EXPECT_TRUE(empty->emptyPlaceHolder()->isVisible());
}
