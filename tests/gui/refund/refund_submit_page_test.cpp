// The refund page over its presenter: it opens on the refunded bill with its account, saves an
// empty amount as what is still refundable and closes once the answer is stored; the openers
// refuse what cannot be refunded.

#include "base/config/user_api_configs.h"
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
    auto *off = new RefundSubmitPage(source, std::nullopt, db.get(), QStringLiteral("u1"));
    nav->push(off);
    EXPECT_EQ(off->tagsRow(), nullptr);
    nav->pop();
    flushDeletes();

    UserApiConfigs::updateUserSwitch(QStringLiteral("tagon"), 1);
    auto *page = new RefundSubmitPage(source, std::nullopt, db.get(), QStringLiteral("u1"));
    nav->push(page);
    ASSERT_NE(page->tagsRow(), nullptr);
    EXPECT_EQ(page->tagsValue()->text(), "Beach, Hotel");
    // The selector's choice replaces them; none reads as the prompt.
    page->presenter()->tags.set({ hotel });
    EXPECT_EQ(page->tagsValue()->text(), "Hotel");
    page->presenter()->tags.set({});
    EXPECT_EQ(page->tagsValue()->text(), "Please select");
}

} // namespace
