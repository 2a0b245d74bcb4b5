// The refund page over its presenter: it opens on the refunded bill with its account, saves an
// empty amount as what is still refundable and closes once the answer is stored; the openers
// refuse what cannot be refunded; the currency dialog that a save opens hands the chosen
// currency and rate to the next save, and a cancelled one changes nothing.

#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/kv/refresh_stamp.h"
#include "base/refund/refund_submit_presenter.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/currency/currency_choose_widget.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/currency/selected_currency_list_sheet.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/refund/refund_submit_page.h"

#include "support/currency_fixture.h"
#include "support/recording_toasts.h"
#include "support/refund_answer.h"

#include "gui/bill/editor/bill_gui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RefundPageTest : public EditorWindowTest
{
protected:
    Bill expense()
    {
        Bill b;
        b.id = 10;
        b.userid = QStringLiteral("u1");
        b.type = Bill::kTypeSpend;
        b.money = 100;
        b.assetid = 1;
        b.time = 1699990000;
        b.status = Bill::kStatusSynced;
        b.remark = QStringLiteral("dinner");
        BillDao(db.get()).insertOrReplace(b);
        return b;
    }
    // A new refund of `source` pushed, once it shows the source's account; null, with the
    // failure reported, when it never does.
    RefundSubmitPage *openRefund(const Bill &source)
    {
        auto *page = new RefundSubmitPage(
            source, std::nullopt, UserSession::app(), db.get(), QStringLiteral("u1"));
        nav->push(page);
        if (!spinUntil([page] { return page->accountValue()->text() == "a1"; })) {
            ADD_FAILURE() << "the page did not show the account a1";
            return nullptr;
        }
        return page;
    }
};

TEST_F(RefundPageTest, SavesWhatIsLeftAndCloses)
{
    const Bill source = expense();
    answerRefundsOf(api.service, source);
    RefundSubmitPage *page = openRefund(source);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->amountField()->placeholderText(), "100.00");
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("bill/refund2"))->field(QStringLiteral("v")),
        QStringLiteral("{\"money\":100.0,\"time\":1700000000,\"assetid\":1,\"images\":null}"));
    EXPECT_DOUBLE_EQ(balanceOf(1), 200);
}

// The refunded bill is shown as the bill lists show it: what it still costs after its refunds
// and reimbursements, in the colour of what that makes it, not the amount first entered.
TEST_F(RefundPageTest, TheSourceRowShowsTheBillAsTheListsDo)
{
    struct Case
    {
        const char *what;
        int type;
        BillAmountList refunds;
        BillAmountList reimbursements;
        QString money;
        int displayType;
    };
    const Case cases[] = {
        { "expense of 100 refunded 30", Bill::kTypeSpend, { { 91, 30 } }, {}, "-70.00",
            Bill::kTypeSpend },
        { "reimbursable 100 refunded 20, reimbursed 50", Bill::kTypeBaoxiao, { { 92, 20 } },
            { { 93, 50 } }, "30.00", Bill::kTypeBaoxiao },
        { "reimbursable 100 reimbursed 60", Bill::kTypeBaoxiao, {}, { { 94, 60 } }, "-40.00",
            Bill::kTypeSpend },
    };
    for (const Case &c : cases) {
        Bill source = expense();
        source.type = c.type;
        source.extra = BillExtra();
        if (!c.refunds.isEmpty())
            source.extra->rfds = c.refunds;
        if (!c.reimbursements.isEmpty())
            source.extra->bxs = c.reimbursements;
        BillDao(db.get()).insertOrReplace(source);
        RefundSubmitPage *page = openRefund(source);
        ASSERT_NE(page, nullptr) << c.what;
        ASSERT_NE(page->sourceList(), nullptr) << c.what;
        const BillListRowData *row = page->sourceList()->billModel()->rowAt(0);
        ASSERT_NE(row, nullptr) << c.what;
        EXPECT_EQ(row->content.moneyText, c.money) << c.what;
        EXPECT_EQ(row->content.displayType, c.displayType) << c.what;
        EXPECT_EQ(page->sourceList()->focusPolicy(), Qt::NoFocus) << c.what;
        nav->pop();
    }
}

// Enter in the amount or the remark presses Save: a valid refund is sent and the page closes, a
// refused amount sends nothing and says why.
TEST_F(RefundPageTest, EnterInAFieldPressesSave)
{
    struct Case
    {
        bool inRemark;
        int key;
        QString amount;
        bool sent;
    };
    const QList<Case> cases = {
        { false, Qt::Key_Return, QString(), true },
        { true, Qt::Key_Enter, QStringLiteral("30"), true },
        { false, Qt::Key_Return, QStringLiteral("0"), false },
    };
    const Bill source = expense();
    answerRefundsOf(api.service, source);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount.toStdString());
        RecordingToasts toasts;
        const int before = api.service.requestCount(QStringLiteral("bill/refund2"));
        RefundSubmitPage *page = openRefund(source);
        ASSERT_NE(page, nullptr);
        QTest::keyClicks(page->amountField(), c.amount);
        QLineEdit *field = c.inRemark ? page->remarkField() : page->amountField();
        field->setFocus();
        QTest::keyClick(field, static_cast<Qt::Key>(c.key),
            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (c.sent) {
            ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
            EXPECT_EQ(api.service.requestCount(QStringLiteral("bill/refund2")), before + 1);
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(api.service.requestCount(QStringLiteral("bill/refund2")), before);
            EXPECT_EQ(nav->top(), page);
            EXPECT_FALSE(toasts.messages().isEmpty());
            nav->pop();
        }
    }
}

TEST_F(RefundPageTest, OpenersRefuseWhatCannotBeRefunded)
{
    RecordingToasts toasts;
    Bill income = expense();
    income.type = Bill::kTypeIncome;
    EXPECT_FALSE(RefundSubmitPage::newRefund(home, income, UserSession::app()));
    EXPECT_FALSE(RefundSubmitPage::editRefund(home, income, UserSession::app()));
    EXPECT_EQ(toasts.messages(),
        (QStringList {
            "This type of bill is not supported for refund", "wrong refund bill type" }));
}

// A new refund asks the opener's session, not the application (signed in as "u1" here): signed
// out it asks for a sign-in, and as "u2" it refuses the bill of "u1".
TEST_F(RefundPageTest, ANewRefundFollowsTheOpenersSession)
{
    RecordingToasts toasts;
    const Bill source = expense();
    FixedUserSession session;
    EXPECT_FALSE(RefundSubmitPage::newRefund(home, source, session));
    EXPECT_EQ(session.loginPrompts(), 1);

    User other;
    other.id = QStringLiteral("u2");
    session.setUser(other);
    EXPECT_FALSE(RefundSubmitPage::newRefund(home, source, session));
    EXPECT_EQ(toasts.messages(), QStringList { S::current().error_can_not_option_other_bill() });
    EXPECT_EQ(session.loginPrompts(), 1);
    EXPECT_EQ(nav->top(), home);
}

TEST_F(RefundPageTest, TheTagRowShowsTheSourcesTagsOnlyWhileTagsAreOn)
{
    Bill source = expense();
    Tag beach;
    beach.id = QStringLiteral("t1");
    beach.name = QStringLiteral("Beach");
    Tag hotel;
    hotel.id = QStringLiteral("t2");
    hotel.name = QStringLiteral("Hotel");
    source.tagList = QList<Tag> { beach, hotel };

    UserApiConfigs::updateUserSwitch(QStringLiteral("tagon"), 0);
    auto *off = new RefundSubmitPage(
        source, std::nullopt, UserSession::app(), db.get(), QStringLiteral("u1"));
    nav->push(off);
    EXPECT_EQ(off->tagsRow(), nullptr);
    nav->pop();
    flushDeletes();

    UserApiConfigs::updateUserSwitch(QStringLiteral("tagon"), 1);
    auto *page = new RefundSubmitPage(
        source, std::nullopt, UserSession::app(), db.get(), QStringLiteral("u1"));
    nav->push(page);
    ASSERT_NE(page->tagsRow(), nullptr);
    EXPECT_EQ(page->tagsValue()->text(), "Beach, Hotel");
    // The selector's choice replaces them; none reads as the prompt.
    page->presenter()->tags.set({ hotel });
    EXPECT_EQ(page->tagsValue()->text(), "Hotel");
    page->presenter()->tags.set({});
    EXPECT_EQ(page->tagsValue()->text(), "Please select");
}

// An account in another currency than the source's: the first save opens the dialog (source
// CNY, target USD) instead of saving. Cancelled, nothing is kept or sent; confirmed with another
// source currency and rate, the amount field shows the source amount, and the next save sends
// the values and the account gains the converted amount.
TEST_F(RefundPageTest, TheCurrencyDialogOfASaveHandsItsValuesToTheNextSave)
{
    using currency_fixture::currency;
    CurrencyDao(db.get()).saveAll({ currency(QStringLiteral("CNY"), 1, 1),
        currency(QStringLiteral("USD"), 7.1, 1), currency(QStringLiteral("EUR"), 7.8, 1) });
    recordExpire(QStringLiteral("currency_list_refresh"));
    Asset dollars = *AssetDao(db.get()).findById(1);
    dollars.currency = QStringLiteral("USD");
    AssetDao(db.get()).insertOrReplace(dollars);
    const Bill source = expense();
    answerRefundsOf(api.service, source);
    RefundSubmitPage *page = openRefund(source);
    ASSERT_NE(page, nullptr);
    QTest::keyClicks(page->amountField(), "50");
    const auto saveOpensDialog = [this, page]() -> CurrencyConvertDialog * {
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        auto *dialog = top<CurrencyConvertDialog>();
        if (dialog)
            spinUntil([dialog] { return !dialog->rateInput()->text().isEmpty(); });
        return dialog;
    };
    const auto retype = [](QLineEdit *input, const QString &text) {
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        QTest::keyClicks(input, text);
    };

    CurrencyConvertDialog *dialog = saveOpensDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->srcChip()->code(), "CNY");
    EXPECT_EQ(dialog->targetChip()->code(), "USD");
    EXPECT_EQ(dialog->srcInput()->text(), "50.00");
    EXPECT_EQ(dialog->rateInput()->text(), "0.14084507");
    dialog->cancelButton()->click();
    EXPECT_EQ(nav->top(), page);
    EXPECT_FALSE(page->presenter()->currency.get().has_value());
    EXPECT_EQ(page->amountField()->text(), "50");
    EXPECT_EQ(api.service.requestCount(QStringLiteral("bill/refund2")), 0);

    dialog = saveOpensDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->srcChip(), Qt::LeftButton);
    auto *sheet = top<SelectedCurrencyListSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinUntil([sheet] { return !sheet->isLoading(); }));
    const int eur = int(currency_fixture::symbolsOf(sheet->items()).indexOf(QStringLiteral("EUR")));
    ASSERT_GE(eur, 0);
    QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {},
        sheet->listView()->visualRect(sheet->model()->index(eur)).center());
    ASSERT_EQ(top<CurrencyConvertDialog>(), dialog);
    EXPECT_EQ(dialog->srcChip()->code(), "EUR");
    ASSERT_TRUE(spinUntil(
        [dialog] { return dialog->rateInput()->text() == QStringLiteral("1.09859155"); }));
    retype(dialog->rateInput(), QStringLiteral("1.1"));
    EXPECT_EQ(dialog->targetInput()->text(), "55.00");
    dialog->confirmButton()->click();
    EXPECT_EQ(nav->top(), page);
    ASSERT_TRUE(page->presenter()->currency.get().has_value());
    EXPECT_EQ(page->presenter()->currency.get()->srcSymbol, "EUR");
    EXPECT_EQ(page->amountField()->text(), "50.00");
    EXPECT_EQ(api.service.requestCount(QStringLiteral("bill/refund2")), 0);

    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    const Json sent = Json::parse(api.service.lastRequest(QStringLiteral("bill/refund2"))
                                      ->field(QStringLiteral("v"))
                                      .toStdString());
    ASSERT_TRUE(sent.contains("currency"));
    EXPECT_EQ(sent["currency"]["ss"], "EUR");
    EXPECT_EQ(sent["currency"]["sv"], 50.0);
    EXPECT_EQ(sent["currency"]["ts"], "USD");
    EXPECT_EQ(sent["currency"]["tv"], 55.0);
    EXPECT_DOUBLE_EQ(sent["money"].get<double>(), 50);
    EXPECT_DOUBLE_EQ(balanceOf(1), 155);
}

} // namespace
