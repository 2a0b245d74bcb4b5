// The first-synchronisation card over a device of its own and the fake sync service: its text by
// state, a tap starting a synchronisation and the card leaving once a pull time is stored, a tap
// within 2 s of the stored pull only toasting while a double tap always asks the synchroniser;
// and the app bar's spinner action, invisible while idle and toasting when pressed.

#include "gui/sync/sync_entry_widget.h"

#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/sync/data_sync_pull_impl.h"
#include "base/sync/data_syncer_v2.h"
#include "gui/kit/sync_ing_action_button.h"

#include "base/sync/sync_fixture.h"
#include "support/kit_fixture.h"

#include <QTest>

namespace {

using namespace synctest;

class SyncEntryTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        languageProvider().set(QLocale(QLocale::English));
        device.use();
    }
    bool spinUntilIdle()
    {
        return spinUntil(
            [this] { return !device.syncer().isSyncing() && !syncStateProvider().get().syncing; },
            20000);
    }

    Device device { api.service.baseUrl() };
};

TEST_F(SyncEntryTest, TextFollowsTheStateInEveryLanguage)
{
    const QString syncing = S::current().sync_ing();
    EXPECT_EQ(SyncEntryWidget::text({ false, 0 }), QStringLiteral("点击开始同步"));
    EXPECT_EQ(SyncEntryWidget::text({ true, 0 }), syncing + "...");
    EXPECT_EQ(SyncEntryWidget::text({ true, -1 }), syncing + "...");
    EXPECT_EQ(SyncEntryWidget::text({ true, 12 }), syncing + " (12)...");
    languageProvider().set(QLocale(QLocale::Chinese));
    EXPECT_EQ(SyncEntryWidget::text({ false, 0 }), QStringLiteral("点击开始同步"));
    languageProvider().set(QLocale(QLocale::English));
}

TEST_F(SyncEntryTest, ATapStartsTheFirstSyncAndTheCardLeavesOnceAPullIsStored)
{
    SyncEntryWidget entry(&device.syncer());
    entry.refresh();
    EXPECT_FALSE(entry.isHidden());
    EXPECT_EQ(entry.shownText(), QStringLiteral("点击开始同步"));
    EXPECT_FALSE(entry.showsSpinner());

    entry.tap();
    EXPECT_TRUE(device.syncer().isSyncing());
    EXPECT_TRUE(syncStateProvider().get().syncing);
    EXPECT_TRUE(entry.shownText().startsWith(S::current().sync_ing()));
    EXPECT_TRUE(entry.showsSpinner());
    // A tap while it runs starts nothing and says nothing.
    entry.tap();
    ASSERT_TRUE(spinUntilIdle());
    EXPECT_TRUE(api.toasts.messages().filter(S::current().common_refresh_too_quick()).isEmpty());
    EXPECT_GT(device.syncer().getLastSyncTimeInSec(), 0);
    EXPECT_TRUE(entry.isHidden());
}

TEST_F(SyncEntryTest, ATapWithinTwoSecondsOfThePullOnlyToastsADoubleTapAlwaysStarts)
{
    // A pull stored one second ago.
    KV::setString(KV::userKey(QString::fromLatin1(DataSyncPullImpl::kTimesKey)),
        QStringLiteral("{\"-1\":%1}").arg(Clock::nowSeconds() - 1));
    SyncEntryWidget entry(&device.syncer());
    entry.tap();
    EXPECT_FALSE(device.syncer().isSyncing());
    EXPECT_EQ(api.toasts.messages(), QStringList { S::current().common_refresh_too_quick() });
    entry.doubleTap();
    EXPECT_TRUE(device.syncer().isSyncing());
    ASSERT_TRUE(spinUntilIdle());
}

TEST_F(SyncEntryTest, TheSpinnerActionShowsOnlyWhileSyncingAndOnlyToasts)
{
    QWidget bar;
    SyncIngActionButton action(&bar);
    EXPECT_FALSE(action.isSyncing());
    EXPECT_TRUE(action.isHidden());
    syncStateProvider().set({ true, 3 });
    EXPECT_TRUE(action.isSyncing());
    EXPECT_FALSE(action.isHidden());
    EXPECT_TRUE(action.isEnabled());
    action.click();
    EXPECT_EQ(api.toasts.messages(), QStringList { S::current().sync_ing() });
    EXPECT_FALSE(device.syncer().isSyncing());
    syncStateProvider().set({ false, 0 });
    EXPECT_TRUE(action.isHidden());
}

} // namespace
