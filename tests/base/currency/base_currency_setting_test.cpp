/*
 * Checks that the base currency changes only after the server has accepted it. A change request
 * goes out first; on success the stored setting, the provider's watchers and the two refresh
 * events follow, and on a refusal or a lost connection all three stay untouched. The test walks
 * through both failures, then a success, then a request while signed out, on one fake service, so
 * the later expectations build on the earlier steps.
 */
#include "base/book/user_session.h"
#include "base/config/base_currency_provider.h"
#include "base/currency/base_currency_setting.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using Reply = FakeService::Reply;
using Json = nlohmann::ordered_json;

TEST(BaseCurrencySetting, OnlyTheServersYesChangesTheBaseCurrencyAndTellsThePages)
{
    FakeApi api;
    api.signIn(QStringLiteral("u9"));
    QObject view;
    QStringList shown;
    // The watcher is told the current code without any change having happened, which is why "CNY"
    // already stands in the list during the refusals.
    baseCurrencyProvider().watch(
        QStringLiteral("u9"), &view, [&](const QString &code) { shown << code; });
    EventRecorder events({ kEventAssetRefreshLocal, kEventBillMainRefreshLocal });

    EXPECT_FALSE(BaseCurrencySetting::isChange(QStringLiteral("CNY"))); // the same code
    EXPECT_TRUE(BaseCurrencySetting::isChange(QStringLiteral("EUR")));

    struct Case
    {
        const char *name;
        Reply reply;
    };
    const Case refusals[] = {
        { "refused", Reply::error(4001, QStringLiteral("Not allowed")) },
        { "no connection", Reply::cutConnection() },
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.name);
        // The reply is copied into the lambda, so the handler does not refer to the loop variable.
        api.service.on(
            QStringLiteral("user/updateconfig"), [reply = c.reply](const auto &) { return reply; });
        EXPECT_FALSE(FakeApi::await(
            BaseCurrencySetting::changeBaseCurrency(UserSession::app(), QStringLiteral("EUR"))));
        // The fallback "none" comes back, which shows that no value was stored, not even the old
        // code.
        EXPECT_EQ(
            KV::getUserString(QStringLiteral("confu_basecur"), QStringLiteral("none")), "none");
        EXPECT_EQ(shown, QStringList { "CNY" });
        EXPECT_TRUE(events.names().isEmpty());
    }

    api.service.onData(QStringLiteral("user/updateconfig"), Json::object());
    EXPECT_TRUE(FakeApi::await(
        BaseCurrencySetting::changeBaseCurrency(UserSession::app(), QStringLiteral("EUR"))));
    const FakeService::Request sent = *api.service.lastRequest(QStringLiteral("user/updateconfig"));
    EXPECT_EQ(sent.field("uid"), "u9");
    EXPECT_EQ(sent.field("v"), R"({"basecur":"EUR"})");
    EXPECT_EQ(KV::getUserString(QStringLiteral("confu_basecur"), QString()), "EUR");
    EXPECT_EQ(shown, (QStringList { "CNY", "EUR" }));
    EXPECT_EQ(BaseCurrencySetting::current(), "EUR");
    // The list is compared in order: the asset refresh comes before the bill refresh, and the
    // failed attempts have left no event.
    EXPECT_EQ(events.names(), (QStringList { "asset.refresh_local", "bill.main_refresh_local" }));

    // Signed out, the request carries an empty user id.
    api.signOut();
    EXPECT_TRUE(FakeApi::await(
        BaseCurrencySetting::changeBaseCurrency(UserSession::app(), QStringLiteral("USD"))));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("user/updateconfig"))->field("uid"), "");
}
