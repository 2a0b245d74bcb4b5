/*
 * Follows two notifiers from registration to deletion: initNotifiers() connects the callbacks,
 * disposeNotifiers() disconnects them and schedules the notifiers for deletion, and the event
 * queue then carries it out.
 */
#include "base/utils/change_notifier_mixin.h"

#include "base/utils/state_holder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

TEST(ChangeNotifierMixin, ConnectsInOrderAndReleasesAndDisposesEveryNotifier)
{
    auto *text = new StateHolder<QString>();
    auto *silent = new StateHolder<int>(); // no callbacks: still disposed with the page
    // A QPointer turns null when its object is destroyed, so deletion can still be checked once
    // the raw pointers dangle.
    QPointer<QObject> textGuard(text), silentGuard(silent);
    QStringList calls;
    {
        ChangeNotifierMixin mixin;
        ChangeNotifierMixin::Map map;
        map.push_back(ChangeNotifierMixin::entry(text, &StateHolderBase::changed,
            { [&] { calls.append(QStringLiteral("check")); },
                [&] { calls.append(QStringLiteral("enable")); } }));
        map.push_back(ChangeNotifierMixin::entry(silent, &StateHolderBase::changed, {}));
        mixin.initNotifiers(std::move(map));
        text->set(QStringLiteral("secret"));
        EXPECT_EQ(calls, (QStringList { QStringLiteral("check"), QStringLiteral("enable") }));
        mixin.disposeNotifiers();
        // Deletion is deferred, so the notifier is still alive here and may be set.
        text->set(QStringLiteral("other"));
        EXPECT_EQ(calls.size(), 2); // released: nothing more is called
    }
    // No event loop runs in this test, so the pending deletions are delivered by hand; nullptr
    // means for every receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(textGuard.isNull());
    EXPECT_TRUE(silentGuard.isNull());
}
