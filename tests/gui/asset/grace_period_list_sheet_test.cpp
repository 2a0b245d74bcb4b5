// The grace-period list sheet: rows and the cards left out, edit mode with its check boxes and
// Confirm, switching the feature off (cancelled and confirmed), the guide, and the screenshots
// (docs/screenshots/grace_period_sheet_*.png).

#include "base/asset/grace_period_presenter.h"
#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/grace_period_disable_dao.h"
#include "gui/asset/grace_period_list_sheet.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/overlay_route_host.h"

#include "asset_sheet_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test starts with the feature switched on and a server that accepts config changes. Cards
// are stored first and the sheet opened after them, and a test that depends on the day count sets
// its own clock before that.
class GracePeriodListSheetTest : public AssetSheetTest
{
protected:
    void SetUp() override
    {
        AssetSheetTest::SetUp();
        // The stored switch is written before the provider is reloaded; in the other order the
        // provider would go on with the earlier value.
        UserApiConfigs::updateUserSwitch(QStringLiteral("graceperiod"), 1);
        reloadGracePeriodSwitch();
        // Switching the feature off sends this request, so it needs an answer.
        api.service.on(QStringLiteral("user/updateconfig"),
            [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    }

    void TearDown() override
    {
        // The requests a test set off end before the next test (or the process) does.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    // Stores a credit card under a fixed id. The id also serves as the creation time, so cards
    // created later have higher ids. Storing the same id again replaces the card, which the
    // screenshots use to rename both cards for each language.
    void storeCard(qint64 id, const QString &name, int stateDay, const QString &pay)
    {
        Asset asset(QStringLiteral("u100"));
        asset.assetId = id;
        asset.type = Asset::kTypeCredit;
        asset.stype = 22;
        asset.name = name;
        asset.money = -100;
        asset.createtime = id;
        CreditInfo credit;
        credit.statedate = stateDay;
        credit.paydate2 = pay;
        credit.limit = 10000;
        asset.creditInfo = credit;
        AssetDao(db.get()).insertOrReplace(asset);
    }

    // Two cards on 10 March 2024: 1 with 42/47 days, 2 with 36/51 days.
    void storeSample(bool chinese = false)
    {
        // On 10 March the statement of 5 March is past, so a purchase falls to the one of 5 April,
        // payable on 20 April. Counting both end days, that is 22 days in March and 20 in April,
        // 42 together.
        storeCard(1, chinese ? QStringLiteral("招行信用卡") : QStringLiteral("Daily card"), 5,
            QStringLiteral("20"));
        // The "d" makes the pay date a number of days after the statement: 25 March plus 20 days
        // is 14 April, and 22 + 14 gives 36 days.
        storeCard(2, chinese ? QStringLiteral("旅行信用卡") : QStringLiteral("Travel card"), 25,
            QStringLiteral("20d"));
    }

    // The sheet fills its list after it is shown, so this spins until the list has a value. Tests
    // may then read list() and the rows straight away.
    GracePeriodListSheet *open()
    {
        auto *sheet = new GracePeriodListSheet(db.get(), QStringLiteral("u100"));
        showSheet(home, sheet);
        spinUntil([sheet] { return sheet->list().has_value(); });
        return sheet;
    }

    // Finds a card's row by its object name, or null when the card has no row. Ask again after
    // each change rather than keeping the pointer, because the sheet makes its rows anew.
    static QWidget *row(GracePeriodListSheet *sheet, qint64 id)
    {
        return sheet->findChild<QWidget *>(QStringLiteral("card_%1").arg(id));
    }
};

TEST_F(GracePeriodListSheetTest, EditModeTogglesCardsAndConfirmStoresThem)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    storeSample();
    // Card 2 is left out beforehand, so that the test can go both ways: one card out and one back
    // in.
    GracePeriodDisableDao(db.get()).saveAll(QList<GracePeriodDisable> { GracePeriodDisable(2) });
    GracePeriodListSheet *sheet = open();
    // Outside edit mode the card left out has no row, and rows do not react.
    EXPECT_EQ(sheet->shownCardIds(), (QList<qint64> { 1 }));
    EXPECT_EQ(sheet->findChildren<NXCheckBox *>().size(), 0);
    click(row(sheet, 1));
    // Index 0 is card 1, and the click on its row changed nothing.
    EXPECT_TRUE(sheet->list()->at(0).enabled);

    // Edit mode also lists the cards left out, as they could not be taken back otherwise.
    sheet->setEditMode(true);
    EXPECT_EQ(sheet->shownCardIds(), (QList<qint64> { 1, 2 }));
    ASSERT_NE(sheet->switchWidget(), nullptr);
    EXPECT_EQ(sheet->findChildren<NXCheckBox *>().size(), 2);
    click(row(sheet, 1)); // leave out 1
    click(row(sheet, 2)); // take 2 back
    // Nothing is stored before Confirm.
    EXPECT_EQ(GracePeriodDisableDao(db.get()).listIds(), (QSet<qint64> { 2 }));

    // Set up right before Confirm, so that the count covers this step alone.
    EventRecorder events({ QStringLiteral("grace_period.refresh") });
    sheet->confirm();
    EXPECT_FALSE(sheet->isEditMode());
    // The stored set is replaced, not added to: it held 2 and now holds 1.
    EXPECT_EQ(GracePeriodDisableDao(db.get()).listIds(), (QSet<qint64> { 1 }));
    EXPECT_EQ(events.count(QStringLiteral("grace_period.refresh")), 1);
    // The rows follow the new choice, with card 2 shown and card 1 gone.
    EXPECT_EQ(sheet->shownCardIds(), (QList<qint64> { 2 }));
    EXPECT_EQ(nav->top(), sheet); // the sheet stays open
}

// By the keys in edit mode: a card's row turned by Space or Return keeps them as the sheet is
// made anew, so that a second press turns it back; the next Tab goes on to the card below.
TEST_F(GracePeriodListSheetTest, ACardTurnedByTheKeysKeepsThem)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    storeSample();
    // Key focus needs an active window; without one focusWidget() could be null and the key
    // presses below would have no target.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    GracePeriodListSheet *sheet = open();
    sheet->setEditMode(true);
    ASSERT_NE(row(sheet, 1), nullptr);
    row(sheet, 1)->setFocus(Qt::TabFocusReason);
    // Two presses on the same card: Space turns it one way and Return turns it back.
    for (const Qt::Key key : { Qt::Key_Space, Qt::Key_Return }) {
        SCOPED_TRACE(key);
        const bool before = sheet->list()->at(0).enabled;
        // The key goes to whatever holds the focus, not to a remembered row, so the second press
        // works only if the focus moved to the new row.
        QTest::keyClick(QApplication::focusWidget(), key);
        // The replaced widgets are deleted before the checks, so that the focus is compared with
        // the row that remains.
        flushDeletes();
        EXPECT_NE(sheet->list()->at(0).enabled, before);
        EXPECT_EQ(QApplication::focusWidget(), row(sheet, 1))
            << tabStopName(QApplication::focusWidget()).toStdString();
    }
    // The focus must also keep its place in the tab order; a rebuilt sheet could send Tab back to
    // the top.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row(sheet, 2))
        << tabStopName(QApplication::focusWidget()).toStdString();
}

TEST_F(GracePeriodListSheetTest, SwitchingOffAsksFirstThenTellsTheServerAndCloses)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    storeSample();
    GracePeriodListSheet *sheet = open();
    sheet->setEditMode(true);

    // Cancelled: the switch comes back on, the feature stays on and the sheet open.
    sheet->switchWidget()->click();
    // The click on the switch opens a question first; the feature is not turned off until that is
    // confirmed.
    auto *dialog = qobject_cast<NXDialogReact *>(nav->top());
    ASSERT_NE(dialog, nullptr);
    dialog->cancelButton()->click();
    spinUntil([&] { return nav->top() == sheet; });
    // The sheet's own value and the widget are checked apart, since the click had already moved
    // the widget and cancelling must bring it back.
    EXPECT_TRUE(sheet->switchValue());
    EXPECT_TRUE(sheet->switchWidget()->value());
    EXPECT_TRUE(gracePeriodSwitchProvider().get());
    EXPECT_EQ(api.service.requestCount(QStringLiteral("user/updateconfig")), 0);

    // While the switch is on, check boxes react; confirmed, the feature goes off.
    sheet->switchWidget()->click();
    dialog = qobject_cast<NXDialogReact *>(nav->top());
    ASSERT_NE(dialog, nullptr);
    dialog->confirmButton()->click();
    // Home on top means that both the dialog and the sheet have closed.
    spinUntil([&] { return nav->top() == home; });
    EXPECT_EQ(nav->top(), home);
    EXPECT_FALSE(gracePeriodSwitchProvider().get());
    // The provider and the stored config must agree, or the feature would come back at the next
    // reload.
    EXPECT_FALSE(UserApiConfigs::isGracePeriodEnabled());
    // The request may still be under way when the sheet closes, so its arrival is waited for, up
    // to five seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return api.service.requestCount(QStringLiteral("user/updateconfig")) == 1; }, 5000));
    // Just the changed switch is sent, as a JSON boolean, although the setup stored it as the
    // number 1.
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("user/updateconfig"))->field(QStringLiteral("v")),
        QStringLiteral("{\"graceperiod\":false}"));
}

TEST_F(GracePeriodListSheetTest, GuideListsItsFourItemsAndOpensFromTheSheet)
{
    storeSample();
    GracePeriodListSheet *sheet = open();
    sheet->openGuide();
    auto *guide = qobject_cast<GracePeriodGuideSheet *>(nav->top());
    ASSERT_NE(guide, nullptr);
    // The order counts too, as whole lists are compared.
    EXPECT_EQ(guide->titles(),
        (QStringList { QStringLiteral("What is the grace period?"),
            QStringLiteral("What is the use of the grace period?"),
            QStringLiteral("Longest Grace Period"),
            QStringLiteral("View more about the grace period") }));
}

TEST_F(GracePeriodListSheetTest, Screenshots)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    nav->resize(520, 900);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // Same ids in each round, so the cards are replaced under names in the current language
        // and remain two.
        storeSample(look.chinese);
        const QString suffix = look.suffix() + QStringLiteral(".png");
        GracePeriodListSheet *sheet = open();
        spinFor(30);
        EXPECT_TRUE(saveWidgetScreenshot(
            frameOf(sheet), QDir(outDir).filePath(QStringLiteral("grace_period_sheet_") + suffix)));
        // The same sheet is pictured twice, as a plain list and in edit mode, before the guide is
        // opened over it.
        sheet->setEditMode(true);
        spinFor(30);
        EXPECT_TRUE(saveWidgetScreenshot(frameOf(sheet),
            QDir(outDir).filePath(QStringLiteral("grace_period_sheet_edit_") + suffix)));
        sheet->openGuide();
        spinFor(30);
        EXPECT_TRUE(saveWidgetScreenshot(frameOf(nav->top()),
            QDir(outDir).filePath(QStringLiteral("grace_period_guide_") + suffix)));
        // Closes the guide and the sheet together, so that the next look starts from the first
        // page.
        nav->popToFirst();
        flushDeletes();
    });
}

} // namespace
