// The one-time upgrade of reimbursement data: a success stores the flag and runs the
// synchronisation; 200 with another value shows "common_error_failed"; a refusal stores nothing.

#include "base/reimburse/bx_upgrade_presenter.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/json.h"

#include "support/fake_api.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// The coroutine is a plain function because its argument is copied into the coroutine frame. A
// lambda coroutine would reach its captures through the lambda object, which may be gone when it
// resumes.
QCoro::Task<bool> countedUpgradeSync(int *runs)
{
    ++*runs;
    co_return true;
}

TEST(BxUpgradePresenterTest, OnlyValueOneUpgrades)
{
    const struct
    {
        const char *name;
        // An empty object is a successful answer without "v", which differs from no data: the
        // latter makes the service reply with error 500.
        std::optional<Json> data; // none: refused
        bool upgraded;
        bool failedToast;
    } cases[] = {
        { "value 1", Json { { "v", 1 } }, true, false },
        { "value 0", Json { { "v", 0 } }, false, true },
        { "no value", Json::object(), false, true },
        { "refused", std::nullopt, false, false },
    };
    // Settings, service and toasts are made anew for each case, so the flag stored by the first
    // case can't leak into those that expect it unset.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempSettings settings;
        FakeApi api;
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        RecordingToasts toasts;
        if (c.data)
            api.service.onData(QStringLiteral("baoxiao/upgradev2"), *c.data);
        else
            api.service.on(QStringLiteral("baoxiao/upgradev2"), [](const FakeService::Request &) {
                return FakeService::Reply::error(500, QStringLiteral("no"));
            });
        int syncs = 0;
        // This lambda is no coroutine itself; it merely starts one and hands over the counter's
        // address, which outlives the awaited upgrade.
        BxUpgradePresenter p(QStringLiteral("u1"), UserSession::app(),
            [&syncs] { return countedUpgradeSync(&syncs); });
        EXPECT_EQ(FakeApi::await(p.startUpgrade()), c.upgraded);
        // The flag must agree with the result in both directions, so a failed upgrade leaves it
        // unset.
        EXPECT_EQ(
            KV::getUserBool(QString::fromLatin1(BxUpgradePresenter::kUpgradedKey)), c.upgraded);
        EXPECT_EQ(syncs, c.upgraded ? 1 : 0);
        // Busy must be cleared after a refusal too, not just after an answer.
        EXPECT_FALSE(p.busy.get());
        // The refused case leaves the toasts unchecked.
        if (c.data) {
            // The text in the language in force once the settings are set up.
            EXPECT_EQ(toasts.messages(),
                c.failedToast ? QStringList { S::current().common_error_failed() } : QStringList());
        }
        EXPECT_EQ(api.service.lastRequest(QStringLiteral("baoxiao/upgradev2"))
                      ->field(QStringLiteral("uid")),
            "u1");
        api.signOut();
    }
}

} // namespace
