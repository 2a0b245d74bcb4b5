/*
 * Covers the refresh button's click limit and spinning state, and the pull gesture that refreshes
 * a scrollable list. The click limit is driven by a fake clock, so no real time passes there,
 * while the pull test runs the event loop because a wheel gesture ends only after a pause.
 * Refreshes are counted by callbacks that do no other work.
 */
#include "gui/kit/refresh_button.h"

#include "base/intl/display_language.h"
#include "gui/theme/app_theme.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

TEST(NXRefreshAppBarButton, RefusesClicksWithinThreeSecondsOfTheLastAcceptedOne)
{
    // The tooltip and toast are compared as English text, so the language is fixed first.
    languageProvider().set(QLocale(QLocale::English));
    FakeClock clock;
    RecordingToasts toasts;
    int refreshes = 0;
    NXRefreshAppBarButton button([&] { ++refreshes; });
    EXPECT_EQ(button.toolTip(), QStringLiteral("Refresh"));

    // The clock moves by differences, here 0, 1000, 1000, 999 and 1 ms. The refused clicks do not
    // restart the wait: 3000 is accepted though 2999 was just refused, as it counts from the click
    // at 0.
    int now = 0;
    for (int at : { 0, 1000, 2000, 2999, 3000 }) {
        clock.advance(at - now);
        now = at;
        button.click();
    }
    EXPECT_EQ(refreshes, 2); // at 0 and at 3000
    EXPECT_EQ(toasts.messages(), QStringList(3, QStringLiteral("Do not operate frequently")));

    // The spinning state does not block a click: a reload may start while one spins.
    button.startRefresh();
    clock.advance(3000);
    button.click();
    EXPECT_EQ(refreshes, 3);
}

TEST(NXRefreshAppBarButton, SpinningStateChangesOnlyOnRealChanges)
{
    NXRefreshAppBarButton button([] {});
    QSignalSpy changes(&button, &NXRefreshButtonBase::refreshStateChanged);
    // Stopping a button that is not spinning must emit nothing.
    button.stopRefresh();
    EXPECT_EQ(changes.count(), 0);
    button.startRefresh();
    button.startRefresh();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(button.isRefreshing());
    button.updateRefreshState(false);
    EXPECT_EQ(changes.count(), 2);

    // A page whose button is gone goes on without error.
    QPointer<NXRefreshAppBarButton> gone(new NXRefreshAppBarButton([] {}));
    delete gone.data();
    // QPointer turns null when its object is deleted, so the guarded call is skipped.
    if (gone)
        gone->startRefresh();
    EXPECT_TRUE(gone.isNull());
}

TEST(NXRefreshIndicator, PullingPastTheThresholdRefreshesOnlyWhenEnabled)
{
    AppTheme::instance().apply(AppTheme::build(false));
    // The light theme's primary colour is white: the indicator takes the brand blue.
    EXPECT_EQ(NXRefreshIndicator::indicatorColor(), AppTheme::current().colorScheme.secondary);

    int refreshes = 0;
    auto refresh = [&refreshes]() -> QCoro::Task<> {
        ++refreshes;
        co_return;
    };
    auto *list = new QScrollArea;
    NXRefreshIndicator disabled(list, refresh, false);
    disabled.resize(300, 400);
    disabled.show();
    // The wheel events go to the viewport, where a scroll area receives them. The empty area has
    // nothing to scroll, so upward steps can only count as a pull.
    for (int i = 0; i < 20; ++i) {
        QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &up);
    }
    // Leaves time for a delayed refresh to show up before checking that none came.
    QTest::qWait(300);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(disabled.pullDistance(), 0);

    auto *list2 = new QScrollArea;
    NXRefreshIndicator enabled(list2, refresh, true);
    enabled.resize(300, 400);
    enabled.show();
    for (int i = 0; i < 20; ++i) {
        QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list2->viewport(), &up);
    }
    // Read before the event loop runs again, while the pull is still held.
    EXPECT_GE(enabled.pullDistance(), NXRefreshIndicator::kTriggerDistance);
    // The gesture ends when the wheel rests.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes == 1; }, 10000));
    EXPECT_FALSE(enabled.isRefreshing());
}
