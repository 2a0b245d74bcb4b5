// The reimbursement page over its presenter: the month list with the newest month open, a
// bill's check box bringing up the action panel with the inline finish form, the upgrade card
// until the data is upgraded (a second press ignored), and the page's screenshots.

#include "base/book/user_session.h"
#include "base/kv/kv.h"
#include "base/reimburse/bx_manage_presenter.h"
#include "base/reimburse/bx_upgrade_presenter.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/process_button.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/reimburse/baoxiao_action_panel.h"
#include "gui/reimburse/baoxiao_list_delegate.h"
#include "gui/reimburse/baoxiao_list_model.h"
#include "gui/reimburse/baoxiao_list_view.h"
#include "gui/reimburse/baoxiao_upgrade_widget.h"
#include "gui/reimburse/bx_manage_page.h"

#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include "gui/bill/editor/bill_gui_fixture.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BxManagePageTest : public EditorWindowTest
{
protected:
    void storeBills(bool chinese = false)
    {
        const QStringList remarks = chinese
            ? QStringList { "出差打车", "客户午餐", "酒店", "机票" }
            : QStringList { "Taxi to client", "Client lunch", "Hotel", "Flight" };
        const int months[] = { 3, 3, 2, 1 };
        const double money[] = { 36.5, 128, 460, 1280 };
        for (int i = 0; i < 4; ++i) {
            Bill b;
            b.id = 100 + i;
            b.userid = QStringLiteral("u1");
            b.bookId = kBook;
            b.type = Bill::kTypeBaoxiao;
            b.money = money[i];
            b.remark = remarks.at(i);
            b.assetid = 1;
            b.time = localSeconds(2024, months[i], 20 - i, 9, 30);
            b.status = Bill::kStatusSynced;
            BillDao(db.get()).insertOrReplace(b);
        }
    }
    BxManagePage *openPage(bool upgraded = true)
    {
        KV::saveUserBool(QString::fromLatin1(BxUpgradePresenter::kUpgradedKey), upgraded);
        auto *page = new BxManagePage(UserSession::app(), 0, db.get(), QStringLiteral("u1"), kBook);
        nav->push(page);
        return page;
    }
    int firstBillRow(BaoxiaoListModel *model)
    {
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->rowAt(i)->kind == BaoxiaoListRow::Kind::Bill)
                return i;
        return -1;
    }
    void tickBill(BxManagePage *page, int row)
    {
        BaoxiaoListView *list = page->listView();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const QRect card = BaoxiaoListDelegate::cardRect(rect, false);
        list->tapRow(row, BillItemDelegate::checkBoxRect(card).center());
    }
};

TEST_F(BxManagePageTest, NewestMonthOpenAndATickSlidesThePanelIn)
{
    storeBills();
    BxManagePage *page = openPage();
    BaoxiaoListModel *model = page->listModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->isLoaded(); }));
    // March (two bills, open), February and January folded, then the space.
    ASSERT_EQ(model->rowCount(), 1 + 2 + 1 + 1 + 1);
    EXPECT_EQ(model->rowAt(0)->kind, BaoxiaoListRow::Kind::Month);
    EXPECT_FALSE(model->rowAt(0)->collapsed);
    EXPECT_TRUE(model->rowAt(3)->collapsed);
    EXPECT_EQ(model->rowAt(5)->kind, BaoxiaoListRow::Kind::Space);

    EXPECT_FALSE(page->panelFrame()->isVisible());
    tickBill(page, firstBillRow(model));
    EXPECT_EQ(page->presenter()->selection.length(), 1);
    EXPECT_TRUE(model->rowAt(firstBillRow(model))->bill.checked);
    EXPECT_TRUE(page->panelFrame()->isVisible());
    EXPECT_NE(page->actionPanel()->inlineForm(), nullptr);

    // The month's check box selects the whole month; emptying it slides the panel out.
    page->listView()->tapRow(0,
        BaoxiaoListDelegate::monthCheckRect(page->listView()->visualRect(model->index(0)))
            .center());
    EXPECT_EQ(page->presenter()->selection.length(), 2);
    EXPECT_TRUE(model->rowAt(0)->ticked);
    page->presenter()->selection.clear();
    EXPECT_FALSE(model->rowAt(0)->ticked);
    ASSERT_TRUE(spinUntil([page] { return !page->panelFrame()->isVisible(); }));
}

// Opened without a user or a book, the page lists the book of its own session (the
// application's current book here is still the default one).
TEST_F(BxManagePageTest, WithoutArgumentsTheSessionsUserAndBookAreListed)
{
    storeBills();
    KV::saveUserBool(QString::fromLatin1(BxUpgradePresenter::kUpgradedKey), true);
    User me;
    me.id = QStringLiteral("u1");
    FixedUserSession session(me, Book(kBook, me.id, QStringLiteral("Daily")));
    auto *page = new BxManagePage(session, 0, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->isLoaded(); }));
    // March open with its two bills, February and January folded, then the space.
    EXPECT_EQ(page->listModel()->rowCount(), 1 + 2 + 1 + 1 + 1);
}

// The list the title's segments show is the page's "shownPlace", as the main window carries it
// between its layouts: written, the segments and the query follow; out of range, the nearest.
TEST_F(BxManagePageTest, TheShownListIsReadAndWrittenAsTheSegmentsShowIt)
{
    storeBills();
    BxManagePage *page = openPage();
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->isLoaded(); }));
    EXPECT_EQ(page->property("shownPlace"), QVariant(0));
    const struct
    {
        int written;
        int shown;
        BXFilterType type;
    } cases[] = { { 1, 1, BXFilterType::OnlyHas }, { 2, 2, BXFilterType::All },
        { 7, 2, BXFilterType::All }, { 0, 0, BXFilterType::Not } };
    for (const auto &c : cases) {
        ASSERT_TRUE(page->setProperty("shownPlace", c.written)) << c.written;
        EXPECT_EQ(page->property("shownPlace"), QVariant(c.shown)) << c.written;
        EXPECT_EQ(page->filterControl()->currentIndex(), c.shown) << c.written;
        EXPECT_EQ(page->presenter()->filterType.get(), c.type) << c.written;
    }
}

TEST_F(BxManagePageTest, UpgradeCardUntilUpgradedAndASecondPressIsIgnored)
{
    storeBills();
    api.service.on(QStringLiteral("baoxiao/upgradev2"), [](const FakeService::Request &) {
        return FakeService::Reply::ok(Json { { "v", 1 } }).after(100);
    });
    BxManagePage *page = openPage(false);
    ASSERT_NE(page->upgradeCard(), nullptr);
    EXPECT_TRUE(page->upgradeCard()->isVisible());
    auto *card = static_cast<BaoxiaoUpgradeWidget *>(page->upgradeCard());
    card->startUpgrade();
    card->startUpgrade();
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->upgraded.get(); }));
    EXPECT_EQ(api.service.requestCount(QStringLiteral("baoxiao/upgradev2")), 1);
    EXPECT_TRUE(KV::getUserBool(QString::fromLatin1(BxUpgradePresenter::kUpgradedKey)));
    // The list is loaded directly, without waiting for the synchronisation's event.
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->isLoaded(); }));
    EXPECT_FALSE(page->upgradeCard()->isVisible());
}

// The empty hint lies over the middle of the list at every size of the window.
TEST_F(BxManagePageTest, EmptyHintStaysInTheMiddleOfTheListAsTheWindowChangesSize)
{
    BxManagePage *page = openPage();
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->isLoaded(); }));
    auto *hint = page->findChild<EmptyListHintWidget *>();
    ASSERT_NE(hint, nullptr);
    BaoxiaoListView *list = page->listView();
    for (const QSize size : { QSize(1200, 760), QSize(1580, 980), QSize(700, 600) }) {
        nav->resize(size);
        QCoreApplication::processEvents();
        ASSERT_TRUE(hint->isVisible());
        EXPECT_NEAR(hint->mapTo(page, hint->rect().center()).x(),
            list->mapTo(page, list->rect().center()).x(), 2)
            << size.width();
    }
}

TEST_F(BxManagePageTest, ScreenshotsInBothThemesAndLanguages)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        storeBills(look.chinese);
        BxManagePage *page = openPage();
        ASSERT_TRUE(spinUntil([page] { return page->presenter()->isLoaded(); }));
        nav->resize(480, 760);
        tickBill(page, firstBillRow(page->listModel()));
        spinUntil({}, 500); // the panel's slide
        const QImage image = renderWidget(nav);
        if (look.dark)
            EXPECT_LT(meanLightness(image), 0.35);
        else
            EXPECT_GT(meanLightness(image), 0.6);
        EXPECT_TRUE(saveWidgetScreenshot(nav,
            dir + QStringLiteral("/reimburse_manage_") + look.suffix() + QStringLiteral(".png")));
        page->presenter()->selection.clear();
        nav->popToFirst();
        flushDeletes();
    });
}

} // namespace
