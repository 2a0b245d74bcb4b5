// The currency conversion dialog as the bill editor opens it from its currency chip: the chip
// offers the chosen currencies, the one picked opens the dialog on the typed amount, and the
// currency and rate confirmed there reach the editor's model (amount, keypad, chip, the stored
// bill's currency record); a cancelled dialog, or a cancelled sheet, changes nothing.

#include "base/config/user_api_configs.h"
#include "base/kv/refresh_stamp.h"
#include "gui/bill/editor/calculate_panel_widget.h"
#include "gui/bill/editor/submit_bill_page.h"
#include "gui/currency/currency_choose_widget.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/kit/nx_dialog_react.h"

#include "support/currency_fixture.h"

#include "bill_gui_fixture.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EditorCurrencyTest : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
        using currency_fixture::currency;
        CurrencyDao(db.get()).saveAll({ currency(QStringLiteral("CNY"), 1, 1),
            currency(QStringLiteral("USD"), 7.1, 1), currency(QStringLiteral("EUR"), 7.8, 1) });
        // The stored rates are fresh: nothing is asked of the server.
        recordExpire(QStringLiteral("currency_list_refresh"));
    }
    void TearDown() override
    {
        UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 0);
        EditorWindowTest::TearDown();
    }

    SubmitBillPage *openWithAmount(const QString &digits)
    {
        BillEditorArgs args;
        args.initAssetId = 1;
        auto *page = new SubmitBillPage(args, UserSession::app(), env());
        nav->push(page);
        for (const QChar c : digits) {
            const int d = c.digitValue();
            QTest::mouseClick(page->keypad()->key(d == 0 ? CalculatePanelState::kIndexZero
                                                         : (d - 1) / 3 * 4 + (d - 1) % 3),
                Qt::LeftButton);
        }
        return page;
    }
    // Taps the currency chip and picks `code` from the chosen currencies: the dialog it opens,
    // its rate filled.
    CurrencyConvertDialog *pickCurrency(SubmitBillPage *page, const QString &code)
    {
        QTest::mouseClick(page->currencyChip(), Qt::LeftButton);
        auto *sheet = top<SelectedCurrencyListSheet>();
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        EXPECT_TRUE(spinUntil([sheet] { return !sheet->isLoading(); }));
        const int row = int(currency_fixture::symbolsOf(sheet->items()).indexOf(code));
        EXPECT_GE(row, 0);
        QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {},
            sheet->listView()->visualRect(sheet->model()->index(row)).center());
        return settledDialog();
    }
    CurrencyConvertDialog *settledDialog()
    {
        auto *dialog = top<CurrencyConvertDialog>();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(spinUntil([dialog] { return !dialog->rateInput()->text().isEmpty(); }));
        }
        return dialog;
    }
    static void retype(QLineEdit *input, const QString &text)
    {
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        QTest::keyClicks(input, text);
    }
};

TEST_F(EditorCurrencyTest, TheChipOpensTheDialogAndTheConfirmedValuesReachTheModel)
{
    SubmitBillPage *page = openWithAmount(QStringLiteral("100"));
    BillEditorModel &model = page->model();
    ASSERT_TRUE(page->currencyChip()->isVisible());
    EXPECT_EQ(page->currencyChip()->code(), "CNY");

    // Cancelled: the dialog on USD 100 goes and leaves everything as it was.
    CurrencyConvertDialog *dialog = pickCurrency(page, QStringLiteral("USD"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->srcChip()->code(), "USD");
    EXPECT_EQ(dialog->targetChip()->code(), "CNY");
    EXPECT_EQ(dialog->srcInput()->text(), "100.00");
    EXPECT_EQ(dialog->rateInput()->text(), "7.10000000");
    retype(dialog->rateInput(), QStringLiteral("7"));
    dialog->cancelButton()->click();
    EXPECT_EQ(nav->top(), page);
    EXPECT_FALSE(model.currencyValue.get().has_value());
    EXPECT_EQ(model.money.get(), "100");
    EXPECT_EQ(model.keypad().inputText(), "100");
    EXPECT_EQ(page->currencyChip()->code(), "CNY");

    // Confirmed: another amount and rate in the dialog become the editor's.
    dialog = pickCurrency(page, QStringLiteral("USD"));
    ASSERT_NE(dialog, nullptr);
    retype(dialog->srcInput(), QStringLiteral("120"));
    retype(dialog->rateInput(), QStringLiteral("7"));
    EXPECT_EQ(dialog->targetInput()->text(), "840.00");
    dialog->confirmButton()->click();
    EXPECT_EQ(nav->top(), page);
    ASSERT_TRUE(model.currencyValue.get().has_value());
    const CurrencyValues confirmed = *model.currencyValue.get();
    EXPECT_EQ(confirmed.srcSymbol, "USD");
    EXPECT_DOUBLE_EQ(confirmed.srcValue, 120);
    EXPECT_EQ(confirmed.targetSymbol, "CNY");
    EXPECT_DOUBLE_EQ(confirmed.targetValue, 840);
    EXPECT_EQ(model.money.get(), "120");
    EXPECT_EQ(model.keypad().inputText(), "120");
    EXPECT_EQ(page->currencyChip()->code(), "USD");

    // With values set, the chip opens the dialog on them at once; cancelling keeps them.
    QTest::mouseClick(page->currencyChip(), Qt::LeftButton);
    EXPECT_EQ(top<SelectedCurrencyListSheet>(), nullptr);
    dialog = settledDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->srcChip()->code(), "USD");
    EXPECT_EQ(dialog->srcInput()->text(), "120.00");
    EXPECT_EQ(dialog->targetInput()->text(), "840.00");
    retype(dialog->targetInput(), QStringLiteral("900"));
    dialog->cancelButton()->click();
    EXPECT_EQ(nav->top(), page);
    ASSERT_TRUE(model.currencyValue.get().has_value());
    EXPECT_DOUBLE_EQ(model.currencyValue.get()->targetValue, 840);
}

// Closing the currency list without a choice opens no dialog and sets nothing.
TEST_F(EditorCurrencyTest, ClosingTheCurrencyListChangesNothing)
{
    SubmitBillPage *page = openWithAmount(QStringLiteral("50"));
    QTest::mouseClick(page->currencyChip(), Qt::LeftButton);
    auto *sheet = top<SelectedCurrencyListSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinUntil([sheet] { return !sheet->isLoading(); }));
    nav->pop();
    spinFor(20);
    EXPECT_EQ(nav->top(), page);
    EXPECT_FALSE(page->model().currencyValue.get().has_value());
    EXPECT_EQ(page->model().money.get(), "50");
    EXPECT_EQ(page->currencyChip()->code(), "CNY");
}

} // namespace
