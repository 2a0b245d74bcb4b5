// The bill editor's transfer tab lives through a theme switch and looks as the same editor made
// in the new theme: its account cards with accounts chosen and without, drawn after the switch
// (on top and covered by another page) beside fresh ones, both ways. With NELVOX_SCREENSHOTS_DIR
// set, the switched editors are also written as <view>_switched_<theme>_<language>.png.

#include "base/bill/transfer_state.h"
#include "base/book/user_session.h"
#include "base/kv/kv.h"
#include "gui/bill/editor/submit_bill_page.h"
#include "gui/bill/editor/transfer_asset_card.h"
#include "gui/bill/editor/transfer_page.h"

#include "support/pixels_near.h"
#include "support/theme_switch_look.h"

#include "bill_gui_fixture.h"

#include <QLabel>

namespace {

class EditorThemeSwitchTest : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        nav->resize(720, 900);
        KV::saveSysBool(QLatin1String(TransferState::kKeyCreditHuanKuan), true); // no tip dialog
    }
    void TearDown() override
    {
        AppTheme::instance().apply(AppTheme::build(false));
        EditorWindowTest::TearDown();
    }

    QList<ThemeSwitchRow> rows()
    {
        // The transfer tab shown, its out card naming `out`.
        const auto onTransfer = [](const QString &out) {
            return [out](QWidget *view) {
                TransferPage *transfer = static_cast<SubmitBillPage *>(view)->transferPage();
                return transfer && transfer->isVisible() && transfer->outCard()->nameText() == out;
            };
        };
        return {
            { "bill_editor_transfer",
                [this] {
                    // A transfer of 5 from the cash account to the card, edited.
                    Bill bill;
                    bill.id = 900;
                    bill.userid = QStringLiteral("u1");
                    bill.bookId = kBook;
                    bill.type = Bill::kTypeTransfer;
                    bill.money = 5;
                    bill.time = 1690000000;
                    bill.status = Bill::kStatusSynced;
                    bill.fromid = 1;
                    bill.targetid = 2;
                    BillEditorArgs args;
                    args.editBill = bill;
                    return new SubmitBillPage(args, UserSession::app(), env());
                },
                onTransfer(QStringLiteral("a1")) },
            { "bill_editor_transfer_empty",
                [this] {
                    BillEditorArgs args;
                    args.initType = Bill::kTypeTransfer;
                    return new SubmitBillPage(args, UserSession::app(), env());
                },
                onTransfer(QStringLiteral("Transfer From Account")), false },
        };
    }
};

} // namespace

TEST_F(EditorThemeSwitchTest, TransferTabLooksAsAFreshOneAfterASwitchOnTopAndCovered)
{
    expectLookAsFreshAfterThemeSwitch(nav, rows());
}

TEST_F(EditorThemeSwitchTest, ScreenshotsOfTheTransferTabAfterASwitchWhileCovered)
{
    shootAfterThemeSwitch(nav, rows());
}

// A side without an account writes its hint and its zero in the hint colour, in either theme (the
// card is a button, whose text colour its labels would otherwise take).
TEST_F(EditorThemeSwitchTest, ASideWithoutAccountWritesInTheHintColour)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::instance().apply(AppTheme::build(dark));
        BillEditorArgs args;
        args.initType = Bill::kTypeTransfer;
        auto *page = new SubmitBillPage(args, UserSession::app(), env());
        nav->push(page);
        ASSERT_TRUE(spinUntil(
            [page] { return page->transferPage() && page->transferPage()->isVisible(); }));
        const QList<QLabel *> labels = page->transferPage()->outCard()->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 2);
        for (QLabel *label : labels) {
            SCOPED_TRACE(label->text().toStdString());
            const QImage drawn = label->grab().toImage();
            EXPECT_GT(pixelsNear(drawn, AppTheme::current().hintColor, 8), 10);
            EXPECT_EQ(pixelsNear(drawn, AppTheme::current().textMain, 8), 0);
        }
        nav->pop();
        flushDeletes();
    }
}
