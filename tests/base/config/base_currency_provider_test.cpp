#include "base/config/base_currency_provider.h"
#include "base/config/user_api_configs.h"
#include "base/kv/kv.h"

#include "support/fake_api.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A view that watches the base currency of `userId` and keeps what it was shown.
struct Watcher
{
    Watcher(const QString &userId)
    {
        baseCurrencyProvider().watch(
            userId, &context, [this](const QString &code) { shown << code; });
    }
    QObject context;
    QStringList shown;
};

} // namespace

TEST(BaseCurrencyProvider, AHolderLivesWhileWatchedAndFollowsTheStoredSwitch)
{
    FakeApi api;
    api.signIn(QStringLiteral("u1"));
    StateHolderFamily<QString, QString> &family = baseCurrencyProvider();
    EXPECT_FALSE(family.isAlive(QStringLiteral("u1")));
    EXPECT_EQ(family.get(QStringLiteral("u1")), "CNY"); // read from the switch, nothing made

    auto first = std::make_unique<Watcher>(QStringLiteral("u1"));
    auto second = std::make_unique<Watcher>(QStringLiteral("u1"));
    EXPECT_TRUE(family.isAlive(QStringLiteral("u1")));
    EXPECT_EQ(first->shown, QStringList { "CNY" });

    // Stored by the base-currency change or by a configuration from the server: the holder
    // changes in the same step, and money texts read the same code.
    UserApiConfigs::updateBaseCurrency(QStringLiteral("EUR"));
    EXPECT_EQ(first->shown, (QStringList { "CNY", "EUR" }));
    UserApiConfigs::saveConfigs(Json::parse(R"({"basecur": "USD"})"));
    EXPECT_EQ(second->shown, (QStringList { "CNY", "EUR", "USD" }));
    EXPECT_EQ(KV::getUserString(QStringLiteral("confu_basecur"), QString()), "USD");

    // Another user: his own holder, from his own settings; u1's is told nothing.
    api.signIn(QStringLiteral("u2"));
    Watcher u2(QStringLiteral("u2"));
    EXPECT_EQ(u2.shown, QStringList { "CNY" });
    UserApiConfigs::updateBaseCurrency(QStringLiteral("JPY"));
    EXPECT_EQ(u2.shown, (QStringList { "CNY", "JPY" }));
    EXPECT_EQ(second->shown.last(), "USD");

    // Released with its last watcher; the next one starts from the store again.
    first.reset();
    EXPECT_TRUE(family.isAlive(QStringLiteral("u1")));
    second.reset();
    EXPECT_FALSE(family.isAlive(QStringLiteral("u1")));
    api.signIn(QStringLiteral("u1"));
    Watcher again(QStringLiteral("u1"));
    EXPECT_EQ(again.shown, QStringList { "USD" });
}
