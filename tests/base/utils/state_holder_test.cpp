#include "base/utils/state_holder.h"

#include <QString>

#include <gtest/gtest.h>

TEST(StateHolder, NotifiesOnlyOnRealChangesAndBumps)
{
    StateHolder<QString> name(QStringLiteral("a"));
    int changes = 0;
    QObject::connect(&name, &StateHolderBase::changed, [&] { ++changes; });
    name.set(QStringLiteral("a"));
    EXPECT_EQ(changes, 0);
    name.set(QStringLiteral("b"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(name.get(), QStringLiteral("b"));
    name.update([](QString &s) { s += QLatin1Char('c'); });
    EXPECT_EQ(name.get(), QStringLiteral("bc"));
    EXPECT_EQ(changes, 2);

    StateHolder<int> refresh;
    int refreshes = 0;
    QObject::connect(&refresh, &StateHolderBase::changed, [&] { ++refreshes; });
    refresh.bump();
    refresh.bump();
    EXPECT_EQ(refresh.get(), 2);
    EXPECT_EQ(refreshes, 2);
}
