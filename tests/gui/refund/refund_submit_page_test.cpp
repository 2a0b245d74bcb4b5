// The refund page over its presenter: it opens on the refunded bill with its account, saves an
// empty amount as what is still refundable and closes once the answer is stored; the openers
// refuse what cannot be refunded.

#include "base/refund/refund_submit_presenter.h"
#include "gui/kit/process_button.h"
#include "gui/refund/refund_submit_page.h"

#include "support/recording_toasts.h"

#include "gui/bill/bill_gui_fixture.h"

#include <QLabel>
#include <QLineEdit>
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
};

TEST_F(RefundPageTest, SavesWhatIsLeftAndCloses)
{
    const Bill source = expense();
    api.service.on(QStringLiteral("bill/refund2"), [source](const FakeService::Request &) {
        Bill refund = source;
        refund.id = 11;
        refund.type = Bill::kTypeRefund;
        return FakeService::Reply::ok(Json { { "list", Json::array({ source.toJson(), refund.toJson() }) } });
    });
    auto *page = new RefundSubmitPage(source, std::nullopt, db.get(), QStringLiteral("u1"));
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->accountValue()->text() == "a1"; }));
    EXPECT_EQ(page->amountField()->placeholderText(), "100.00");
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("bill/refund2"))->field(QStringLiteral("v")),
        QStringLiteral("{\"money\":100.0,\"time\":1700000000,\"assetid\":1,\"images\":null}"));
    EXPECT_DOUBLE_EQ(balanceOf(1), 200);
}

TEST_F(RefundPageTest, OpenersRefuseWhatCannotBeRefunded)
{
    RecordingToasts toasts;
    Bill income = expense();
    income.type = Bill::kTypeIncome;
    EXPECT_FALSE(RefundSubmitPage::newRefund(home, income));
    EXPECT_FALSE(RefundSubmitPage::editRefund(home, income));
    EXPECT_EQ(toasts.messages(),
        (QStringList { "This type of bill is not supported for refund", "wrong refund bill type" }));
}

} // namespace
