// The finish form's rules: the currency check and its conversion, the amount limits, the
// remembered account, and what a completion resets, against the fake service.

#include "base/reimburse/bx_finish_presenter.h"

#include "base/book/user_session.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/reimburse/select_bill_notifier.h"

#include "support/balance_fixture.h"
#include "support/fake_api.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace balance;

// Each test drives presenters over one shared selection, key-value store and fake service. Since
// open() makes a new presenter each time, calling it again within a test acts as reopening the
// form: what was remembered survives, what lived in the presenter does not.
class BxFinishTest : public BalanceTest
{
protected:
    void SetUp() override
    {
        BalanceTest::SetUp();
        api.signIn(kUser, QStringLiteral("token-1"));
        // Account 1 names no currency and so counts as a base currency account; account 2 is the
        // foreign one. The expected checks below rest on this pair.
        store({ ledgerAccount(1, 0), ledgerAccount(2, 0, QStringLiteral("USD")) });
        // The handler reads `refuse` on every request, so a test can switch between failure and
        // success without registering it again.
        api.service.on(QStringLiteral("baoxiao/baoxiao"), [this](const FakeService::Request &) {
            return refuse ? FakeService::Reply::error(500, QStringLiteral("refused"))
                          : FakeService::Reply::ok(Json::object());
        });
    }
    std::unique_ptr<BxFinishPresenter> open(bool accountsOn = true)
    {
        auto p = std::make_unique<BxFinishPresenter>(
            selection, kUser, UserSession::app(), accountsOn, false, dbp());
        // Preselecting the remembered account is a separate step after construction; without it no
        // test could see the account a former completion stored.
        p->loadLastInAsset();
        return p;
    }

    // Members are built in declaration order and destroyed in reverse, so the temporary settings
    // exist before the money settings and outlast them.
    TempSettings settings;
    FakeMoneySettings moneyAfterSettings;
    FakeApi api;
    RecordingToasts toasts;
    SelectBillNotifier selection;
    Bill cny = onAccount(10, Bill::kTypeBaoxiao, 30, 1);
    // 20 USD recorded as 140 CNY, whereas `cny` carries no currency record at all.
    Bill usd = withCurr(onAccount(11, Bill::kTypeBaoxiao, 20, 1),
        curr(QStringLiteral("USD"), 20, QStringLiteral("CNY"), 140));
    bool refuse = false;
};

TEST_F(BxFinishTest, CurrencyCheck)
{
    using Check = BxFinishPresenter::Check;
    const struct
    {
        const char *name;
        QList<Bill> bills;
        std::optional<qint64> account;
        Check check;
        // Left empty where no conversion is needed, as the loop moves on before reading it.
        const char *target; // of the conversion dialog
    } cases[] = {
        { "base bills, no account", { cny }, std::nullopt, Check::Ready, "" },
        { "base bills, base account", { cny }, 1, Check::Ready, "" },
        { "base bills, foreign account", { cny }, 2, Check::NeedConversion, "USD" },
        { "foreign bills, no account", { usd }, std::nullopt, Check::NeedConversion, "CNY" },
        { "mixed bills", { cny, usd }, std::nullopt, Check::MixedCurrencies, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The selection outlives each case: without clearing, the USD case would still hold `cny`
        // and come out as MixedCurrencies.
        selection.clear();
        selection.addAll(c.bills);
        auto p = open();
        p->setAccount(c.account ? storedAccount(*c.account) : std::nullopt);
        ASSERT_EQ(p->check(), c.check);
        if (c.check != Check::NeedConversion)
            continue;
        CurrencyValues values = p->conversionDialogValues();
        EXPECT_EQ(values.targetSymbol, QString::fromLatin1(c.target));
        EXPECT_DOUBLE_EQ(values.srcValue, p->selectionTotal());
        // 15 differs from the bill's own money and from the target value of 100, so the final
        // amount below can only be the confirmed source value.
        values.srcValue = 15;
        values.targetValue = 100;
        p->onConversionConfirmed(values);
        EXPECT_EQ(p->check(), Check::Ready); // the second press goes on to the confirmation
        EXPECT_DOUBLE_EQ(p->finalMoney(), 15);
    }
}

TEST_F(BxFinishTest, AmountLimitsAndNothingToReimburse)
{
    selection.addAll({ cny });
    auto p = open();
    EXPECT_TRUE(p->setCustomAmountText(QStringLiteral("50000000")));
    // The limit is inclusive: 50000000 is taken, one cent more is refused and leaves the earlier
    // amount standing.
    EXPECT_DOUBLE_EQ(p->finalMoney(), 5e7);
    EXPECT_FALSE(p->setCustomAmountText(QStringLiteral("50000000.01")));
    EXPECT_DOUBLE_EQ(p->finalMoney(), 5e7);
    EXPECT_EQ(toasts.messages(), QStringList { S::current().bill_money_too_large() });

    // What is no plain amount changes nothing either.
    const struct
    {
        const char *text;
        // Notation is judged before size: "1e2" would be a modest 100 yet is refused as no amount,
        // while "60000000" is well formed and fails only on the limit.
        QString toast;
    } refused[] = {
        { "1e308", S::current().alert_no_money() },
        { "9e99", S::current().alert_no_money() },
        { "1e2", S::current().alert_no_money() },
        { "inf", S::current().alert_no_money() },
        { "nan", S::current().alert_no_money() },
        { "0x1p3", S::current().alert_no_money() },
        { "+5", S::current().alert_no_money() },
        { "-5", S::current().alert_no_money() },
        { "1.2.3", S::current().alert_no_money() },
        { "1.234", S::current().alert_no_money() },
        { "60000000", S::current().bill_money_too_large() },
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.text);
        toasts.clear();
        EXPECT_FALSE(p->setCustomAmountText(QString::fromUtf8(c.text)));
        EXPECT_DOUBLE_EQ(p->finalMoney(), 5e7);
        EXPECT_EQ(toasts.messages(), QStringList { c.toast });
    }

    // An empty amount reads as 0, which is refused before anything is sent.
    toasts.clear();
    // The setter accepts the empty text; it is check() that turns it down.
    ASSERT_TRUE(p->setCustomAmountText(QString()));
    EXPECT_EQ(p->check(), BxFinishPresenter::Check::NoMoney);
    EXPECT_EQ(toasts.messages(), QStringList { S::current().alert_no_money() });
}

TEST_F(BxFinishTest, AnotherAccountClearsTheConversion)
{
    selection.addAll({ cny });
    auto p = open();
    p->setAccount(storedAccount(2));
    p->onConversionConfirmed(p->conversionDialogValues());
    ASSERT_TRUE(p->conversion.get());
    p->setAccount(storedAccount(2));
    EXPECT_TRUE(p->conversion.get()); // the same account keeps it
    p->setAccount(storedAccount(1));
    EXPECT_FALSE(p->conversion.get());
}

TEST_F(BxFinishTest, CompletionRemembersTheAccountAndResets)
{
    selection.addAll({ cny });
    auto p = open();
    EXPECT_FALSE(p->account.get());
    p->setAccount(storedAccount(2));
    // Confirmed here so that there is a conversion for the failed completion to keep and the
    // successful one to drop.
    p->onConversionConfirmed(p->conversionDialogValues());

    // A refused completion must leave the selection, the conversion and the remembered account
    // untouched, so that the same presenter can simply try again.
    refuse = true;
    EXPECT_FALSE(FakeApi::await(p->complete()));
    EXPECT_EQ(selection.length(), 1);
    EXPECT_TRUE(p->conversion.get());
    EXPECT_FALSE(
        KV::getUserInt(QString::fromLatin1(BxFinishPresenter::kLastAccountKey)).has_value());

    refuse = false;
    EXPECT_TRUE(FakeApi::await(p->complete()));
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_FALSE(p->conversion.get());
    EXPECT_FALSE(p->customAmount.get());
    EXPECT_EQ(open()->account.get()->assetId, 2);
    // Account 2 is still remembered at this point, so the empty result comes from the switch
    // alone.
    EXPECT_FALSE(open(false)->account.get()); // without accounts nothing is preselected

    // Completing without account forgets it; a message names the missing account.
    selection.addAll({ cny });
    p->setAccount(std::nullopt);
    EXPECT_EQ(p->confirmMessage(), S::current().baoxiao_finish_confirm_msg_without_asset());
    EXPECT_TRUE(FakeApi::await(p->complete()));
    // The previous completion had stored account 2, so an empty account here shows that it was
    // erased, not merely never written.
    EXPECT_FALSE(open()->account.get());
}

} // namespace
