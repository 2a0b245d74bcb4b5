/*
 * Checks the presenter behind the currency conversion dialog. Opening it picks the target currency
 * and its titles from the bill kind, the account and the source currency; start() then loads the
 * price rows and fills in a rate unless the values were converted before. Edits to the source,
 * fee, rate and target recompute one another and the formula, and confirm() checks the inputs and
 * returns the final amounts or nothing with a toast. Loading runs through the event loop, so tests
 * that need a rate wait for it to become idle before they look at the texts.
 */
#include "base/book/user_session.h"
#include "base/currency/currency_convert_presenter.h"
#include "base/intl/s.h"

#include "support/currency_fixture.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

using currency_fixture::currency;

namespace {

std::optional<Asset> account(const char *currency)
{
    Asset asset;
    asset.currency = QString::fromLatin1(currency);
    return asset;
}

// The base currency is fixed to CNY. A target or base amount of 0 stands for "not converted yet",
// so a call with just a symbol and an amount makes the presenter compute its own rate. A negative
// feeOrCoupon is a coupon, a positive one a fee.
CurrencyValues values(const char *src, double srcValue, double feeOrCoupon = 0,
    double targetValue = 0, double baseValue = 0, const char *target = "")
{
    CurrencyValues v;
    v.srcSymbol = QString::fromLatin1(src);
    v.srcValue = srcValue;
    v.srcFeeOrCoupon = feeOrCoupon;
    v.targetSymbol = QString::fromLatin1(target);
    v.targetValue = targetValue;
    v.baseSymbol = QStringLiteral("CNY");
    v.baseValue = baseValue;
    return v;
}

bool waitIdle(CurrencyConvertPresenter &p)
{
    QElapsedTimer t;
    t.start();
    // A load runs for 200 ms before it reads anything; the bound only ends a wait that fails
    // (a loaded machine may take seconds).
    while (t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Checked after events have been processed, so a load that has just been started gets a
        // chance to run.
        if (!p.loadState().get().isLoading())
            return true;
    }
    return false;
}

class CurrencyConvertPresenterTest : public ::testing::Test, public CurrencyTestBase
{
protected:
    void SetUp() override
    {
        // The rows are stored before a presenter exists. A price is the worth of one unit in CNY,
        // so a rate is the source price divided by the target price.
        store({ currency(QStringLiteral("CNY"), 1), currency(QStringLiteral("USD"), 7.1),
            currency(QStringLiteral("EUR"), 7.8) });
    }
    // Builds the presenter without loading, for tests of what is settled by the constructor alone.
    std::unique_ptr<CurrencyConvertPresenter> open(
        int billType, std::optional<Asset> asset, const CurrencyValues &v)
    {
        return std::make_unique<CurrencyConvertPresenter>(
            billType, asset, v, UserSession::app(), db.get());
    }
    // Opens, starts (as after the first frame) and waits for the rows.
    std::unique_ptr<CurrencyConvertPresenter> started(
        int billType, std::optional<Asset> asset, const CurrencyValues &v)
    {
        auto p = open(billType, asset, v);
        p->start();
        // A timeout is recorded as a failure, but the presenter is still returned, so the caller's
        // own checks run as well.
        EXPECT_TRUE(waitIdle(*p));
        return p;
    }
};

} // namespace

TEST_F(CurrencyConvertPresenterTest, TheTargetAndItsTitlesFollowTheBillKindAndTheAccount)
{
    struct Case
    {
        const char *name;
        int billType;
        std::optional<Asset> asset;
        const char *src;
        const char *callerTarget;
        const char *target;
        QString title;
        QString hint;
        bool canChangeSource;
    };
    // Kinds 2 and 3 take the target from the caller and lock the source. The others take the
    // account's currency, and fall back to the base when there is no account or it already holds
    // the source currency. An account with an empty currency counts as CNY but keeps the
    // "Deduction" title. The title depends on which rule chose the target, not on the code: CNY
    // appears under both titles.
    const Case cases[] = {
        { "expense of USD from a CNY account", 0, account("CNY"), "USD", "", "CNY", "Deduction",
            "consistent with deduction account", true },
        { "expense of USD from an account without currency", 5, account(""), "USD", "", "CNY",
            "Deduction", "consistent with deduction account", true },
        { "expense of USD from a EUR account", 0, account("EUR"), "USD", "", "EUR", "Deduction",
            "consistent with deduction account", true },
        { "income of USD into a EUR account", 1, account("EUR"), "USD", "", "EUR", "Deduction",
            "consistent with deduction account", true },
        // The account is in the source currency: the target is the base (no English hint).
        { "expense of USD from a USD account", 0, account("USD"), "USD", "", "CNY", "Base currency",
            "", true },
        { "expense of USD without account", 0, std::nullopt, "USD", "", "CNY", "Base currency", "",
            true },
        { "expense of CNY from a CNY account", 0, account("CNY"), "CNY", "", "CNY", "Base currency",
            "", true },
        { "transfer", 2, account("EUR"), "USD", "HKD", "HKD", "Inflow", "", false },
        { "card repayment", 3, std::nullopt, "USD", "EUR", "EUR", "Inflow", "", false },
        { "refund into a EUR account", 20, account("EUR"), "USD", "", "EUR", "Inflow",
            "consistent with original bill", true },
        { "reimbursement into a EUR account", 21, account("EUR"), "USD", "", "EUR", "Inflow",
            "Currency is consistent with the incoming account", true },
        { "reimbursement into a USD account", 21, account("USD"), "USD", "", "CNY", "Base currency",
            "", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // start() is not called, so the target, titles and hints have to be right before any row
        // is loaded.
        auto p = open(c.billType, c.asset, values(c.src, 100, 0, 0, 0, c.callerTarget));
        EXPECT_EQ(p->values().targetSymbol, c.target);
        EXPECT_EQ(p->targetSymbol.get(), c.target);
        EXPECT_EQ(p->targetTitle(), c.title);
        EXPECT_EQ(p->targetHint(), c.hint);
        EXPECT_EQ(p->canChangeSrcSymbol(), c.canChangeSource);
        EXPECT_FALSE(p->showFeeRow());
    }

    // The base currency's hint has words only in Chinese.
    S::load(QLocale(QLocale::Chinese, QLocale::China));
    auto p = open(0, account("USD"), values("USD", 100));
    EXPECT_EQ(p->targetHint(), "折合成本位币");
    EXPECT_EQ(p->targetTitle(), "本位币");
    // The loaded language is shared by the process, and other tests compare English texts.
    S::load(QLocale(QLocale::English));
}

TEST_F(CurrencyConvertPresenterTest, TheRateComesFromTheRowsAndTheBaseAmountFromPricesOrTheTarget)
{
    struct Case
    {
        const char *name;
        std::optional<Asset> asset;
        QString rate;
        QString target;
        double baseValue;
    };
    // For the EUR account the rate is 7.1 / 7.8 = 0.91025641, and 100 times that is shown as
    // 91.03. The base amount is still 100 * 7.1 = 710; converting the rounded 91.03 back at 7.8
    // would give 710.03.
    const Case cases[] = {
        { "USD from a CNY account", account("CNY"), "7.10000000", "710.00", 710 },
        // The target is EUR; the base amount comes from the prices, not from the target.
        { "USD from a EUR account", account("EUR"), "0.91025641", "91.03", 710 },
        { "USD from a USD account", account("USD"), "7.10000000", "710.00", 710 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = started(0, c.asset, values("USD", 100));
        EXPECT_EQ(p->rateText.get(), c.rate);
        EXPECT_EQ(p->targetText.get(), c.target);
        EXPECT_EQ(p->formula.get(), "≈100.00*" + c.rate);
        const std::optional<CurrencyValues> result = p->confirm();
        ASSERT_TRUE(result);
        EXPECT_DOUBLE_EQ(result->srcValue, 100);
        // The confirmed target is the rounded amount on screen, not the product with all its
        // decimals.
        EXPECT_DOUBLE_EQ(result->targetValue, c.target.toDouble());
        EXPECT_DOUBLE_EQ(result->baseValue, c.baseValue);
        EXPECT_TRUE(api.toasts.messages().isEmpty());
    }
    EXPECT_EQ(listRequests(), 0); // every row was stored

    // The base currency in the source: its amount is the base amount.
    auto cny = started(0, account("EUR"), values("CNY", 100));
    // 1 / 7.8, cut to eight decimals.
    EXPECT_EQ(cny->rateText.get(), "0.12820513");
    EXPECT_DOUBLE_EQ(cny->confirm()->baseValue, 100);
}

TEST_F(CurrencyConvertPresenterTest, AMissingRowOrPriceGivesNoRateAndNoBaseAmount)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        std::optional<Asset> asset;
        const char *src;
    };
    // A price of 0 is treated like a missing row: as the target's price it would be divided by,
    // and as the source's it would turn every amount into 0.
    const Case cases[] = {
        { "no row and no network", [this] { refuseList(); }, account("CNY"), "GBP" },
        { "the target priced 0", [this] { store({ currency(QStringLiteral("JPY"), 0) }); },
            account("JPY"), "USD" },
        { "the source priced 0", [this] { store({ currency(QStringLiteral("HKD"), 0) }); },
            account("CNY"), "HKD" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api.toasts.clear();
        c.arrange();
        auto p = started(0, c.asset, values(c.src, 100));
        ASSERT_FALSE(api.toasts.messages().isEmpty());
        // The last toast is compared, so a case may show more than one.
        EXPECT_EQ(api.toasts.messages().last(), "Failed to load exchange rates");
        EXPECT_EQ(p->rateText.get(), "");
        EXPECT_EQ(p->targetText.get(), "");
    }

    // A rate typed by hand, but the base currency's price is unknown: no confirmation.
    db->exec("DELETE FROM currency3 WHERE symbol = 'CNY'");
    api.toasts.clear();
    // A target of 91 is already given, so the dialog has its rate without loading one. The base
    // amount is not given and the target is not the base currency, so confirming needs the price
    // of CNY.
    auto p = open(0, account("EUR"), values("USD", 100, 0, 91, 0));
    p->start();
    ASSERT_TRUE(waitIdle(*p));
    EXPECT_FALSE(p->confirm());
    // The list was cleared before opening, so loading and confirming together may show this toast
    // exactly once.
    EXPECT_EQ(api.toasts.messages(), QStringList { "Failed to load exchange rates" });
}

TEST_F(CurrencyConvertPresenterTest, TheInputsAreLinkedAndTheFormulaRepeatsTheTextsAsTyped)
{
    // The coupon is passed as -5 and shown as 5.00; the sign is expressed by the title and by the
    // minus in the formula.
    auto p = started(0, account("CNY"), values("USD", 100, -5));
    EXPECT_TRUE(p->showFeeRow());
    EXPECT_EQ(p->feeOrCouponTitle(), "Coupon");
    EXPECT_EQ(p->feeText.get(), "5.00");
    EXPECT_EQ(p->targetText.get(), "674.50"); // (100 - 5) * 7.1
    EXPECT_EQ(p->formula.get(), "≈(100.00-5.00)*7.10000000");

    struct Step
    {
        const char *name;
        std::function<void()> edit;
        QString rate;
        QString target;
        QString formula;
    };
    // The steps run on one presenter, each starting from the state the last one left. Editing the
    // source or the rate recomputes the target, and editing the target recomputes the rate as 700
    // / 100 = 7, without taking off the coupon. A coupon edit recomputes nothing: the formula
    // keeps 5.00 until the rate step rebuilds it with the typed 5.
    const Step steps[] = {
        { "source", [&] { p->onSrcValueChanged(QStringLiteral(" 100 ")); }, "7.10000000", "674.50",
            "≈(100-5.00)*7.10000000" },
        { "coupon: nothing recomputed", [&] { p->onFeeValueChanged(QStringLiteral("5")); },
            "7.10000000", "674.50", "≈(100-5.00)*7.10000000" },
        { "rate", [&] { p->onPriceValueChanged(QStringLiteral("7.1")); }, "7.1", "674.50",
            "≈(100-5)*7.1" },
        // The target gives the rate over the whole source amount.
        { "target", [&] { p->onTargetValueChange(QStringLiteral("700")); }, "7.00000000", "700",
            "≈(100-5)*7.00000000" },
        { "coupon emptied, new source",
            [&] {
                // Emptying the coupon shows no effect by itself, so a source edit follows: 10 * 7
                // = 70.00, and the brackets leave the formula.
                p->onFeeValueChanged(QString());
                p->onSrcValueChanged(QStringLiteral("10"));
            },
            "7.00000000", "70.00", "≈10*7.00000000" },
        { "source emptied", [&] { p->onSrcValueChanged(QString()); }, "7.00000000", "0.00", "" },
        // Without a source amount no rate can come from the target.
        { "target without source", [&] { p->onTargetValueChange(QStringLiteral("50")); }, "", "50",
            "" },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.edit();
        EXPECT_EQ(p->rateText.get(), s.rate);
        EXPECT_EQ(p->targetText.get(), s.target);
        EXPECT_EQ(p->formula.get(), s.formula);
    }

    // A rate in exponent form is no rate: nothing is converted with it.
    p->onSrcValueChanged(QStringLiteral("10"));
    // The text "7e0" would parse as 7 in an ordinary conversion to double, giving 70.00 here; it
    // must count as no rate, so the target is 0.00.
    p->onPriceValueChanged(QStringLiteral("7e0"));
    EXPECT_EQ(p->targetText.get(), "0.00");
    EXPECT_EQ(p->formula.get(), "");
}

TEST_F(CurrencyConvertPresenterTest, TheChecksAtConfirmationRunInOrderWithTheirToasts)
{
    struct Case
    {
        const char *name;
        double feeOrCoupon;
        QString src;
        QString fee;
        QString target;
        QStringList toasts;
        std::optional<double> storedFeeOrCoupon; // none: refused
    };
    const QString missing = QStringLiteral("Enter the amount to convert");
    // Every refused case names its toasts in order, and a fee or coupon above the source shows the
    // general toast before its own. The initial sign of feeOrCoupon decides how the typed number
    // is read: 4 typed on a coupon is stored as -4, while 6 typed on a fee stays 6. A typed minus
    // is refused.
    const Case cases[] = {
        { "empty source", 0, "", "", "710.00", { missing }, std::nullopt },
        { "empty target", 0, "100", "", " ", { missing }, std::nullopt },
        { "fee above the source", 150, "100", "150", "710.00",
            { missing, "Handling fee cannot exceed the total transfer-out amount" }, std::nullopt },
        { "coupon above the source", -150, "100", "150", "710.00",
            { missing, "Coupon amount cannot be greater than total amount" }, std::nullopt },
        { "fee", 5, "100", "6", "700", {}, 6 },
        { "coupon", -5, "100", "4", "700", {}, -4 },
        { "no fee", 0, "100", "", "700", {}, 0 },
        // No other number is made of what was typed.
        { "source in exponent form", 0, "1e2", "", "700", { missing }, std::nullopt },
        { "source infinite", 0, "inf", "", "700", { missing }, std::nullopt },
        { "source with three decimals", 0, "100.001", "", "700", { missing }, std::nullopt },
        { "target in exponent form", 0, "100", "", "1e308", { missing }, std::nullopt },
        { "target not a number", 0, "100", "", "nan", { missing }, std::nullopt },
        { "fee in exponent form", 5, "100", "1e0", "700", { missing }, std::nullopt },
        { "negative fee", 5, "100", "-5", "700", { missing }, std::nullopt },
        { "source too large", 0, "100000000", "", "700", { "Entered amount is too large" },
            std::nullopt },
        { "target too large", 0, "100", "", "100000000", { "Entered amount is too large" },
            std::nullopt },
        { "fee too large", 5, "100", "100000000", "700", { "Entered amount is too large" },
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api.toasts.clear();
        // Converted before: no automatic rate, the inputs as the user left them.
        auto p = started(0, account("CNY"), values("USD", 100, c.feeOrCoupon, 700));
        // The target is set last, because a source edit recomputes it and would overwrite the text
        // under test.
        p->onSrcValueChanged(c.src);
        p->onFeeValueChanged(c.fee);
        p->onTargetValueChange(c.target);
        const std::optional<CurrencyValues> result = p->confirm();
        EXPECT_EQ(api.toasts.messages(), c.toasts);
        ASSERT_EQ(result.has_value(), c.storedFeeOrCoupon.has_value());
        if (result) {
            EXPECT_DOUBLE_EQ(result->srcFeeOrCoupon, *c.storedFeeOrCoupon);
            EXPECT_DOUBLE_EQ(result->targetValue, 700);
            // The target is the base currency here, so the base amount follows the typed 700 and
            // not the 710 that the stored price would give.
            EXPECT_DOUBLE_EQ(result->baseValue, 700);
        }
    }
}

TEST_F(CurrencyConvertPresenterTest, ConvertedValuesAreShownAsStoredWithoutARecomputation)
{
    // The served price of 9.9 differs from the stored 7.1, and neither yields the expected rates,
    // so a recomputation from either would be noticed.
    serveList({ currency(QStringLiteral("USD"), 9.9), currency(QStringLiteral("CNY"), 1) });
    struct Case
    {
        const char *name;
        CurrencyValues values;
        QString target;
        QString rate;
    };
    // The rate is worked back from the stored amounts: 680 / 100 = 6.8, or 690 / 100 = 6.9 when
    // just the base amount is known. In that second case the target stays empty. With a source of
    // 0 there is nothing to divide by, so no rate is shown.
    const Case cases[] = {
        { "target stored", values("USD", 100, 0, 680), "680.00", "6.80000000" },
        { "only the base amount stored", values("USD", 100, 0, 0, 690), "", "6.90000000" },
        { "no source amount", values("USD", 0, 0, 680), "680.00", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = started(0, account("CNY"), c.values);
        EXPECT_EQ(p->targetText.get(), c.target);
        EXPECT_EQ(p->rateText.get(), c.rate);
    }
    EXPECT_EQ(listRequests(), 0);

    // A new source currency converts again; the amount typed stays.
    auto p = started(0, account("EUR"), values("USD", 100, 0, 91));
    // Drops the old conversion to 91 and starts a new load. The symbols change at once, which is
    // why they are checked before the wait, while the rate and target appear after it: 100 / 7.8 =
    // 12.82.
    p->chooseSrcSymbol(QStringLiteral("CNY"));
    EXPECT_EQ(p->srcSymbol.get(), "CNY");
    EXPECT_EQ(p->targetSymbol.get(), "EUR");
    ASSERT_TRUE(waitIdle(*p));
    EXPECT_EQ(p->srcText.get(), "100.00");
    EXPECT_EQ(p->rateText.get(), "0.12820513");
    EXPECT_EQ(p->targetText.get(), "12.82");
}

// Values converted before show their formula as soon as the dialog opens (it showed only once
// an input was edited); without a source amount or a rate there is none.
TEST_F(CurrencyConvertPresenterTest, AConversionOpenedAgainShowsItsFormula)
{
    const struct
    {
        const char *name;
        CurrencyValues values;
        QString formula;
    } cases[] = {
        { "target stored", values("USD", 100, 0, 680), "≈100.00*6.80000000" },
        { "only the base amount stored", values("USD", 100, 0, 0, 690), "≈100.00*6.90000000" },
        { "no source amount", values("USD", 0, 0, 680), "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Opened without start(), so the formula must come from the given values alone and not
        // from a load or an edit.
        auto p = open(0, account("CNY"), c.values);
        EXPECT_EQ(p->formula.get(), c.formula);
    }
}

TEST_F(CurrencyConvertPresenterTest, RowsThatArriveAfterTheDialogClosedAreDropped)
{
    auto p = open(0, account("CNY"), values("USD", 100));
    p->start();
    EXPECT_TRUE(p->loadState().get().isLoading());
    // Destroys the presenter while its load is still pending; whatever resumes later must neither
    // touch it nor show a toast.
    p.reset();
    QElapsedTimer t;
    t.start();
    // Twice the 200 ms a load takes before it reads, so the abandoned one has had its turn before
    // the toasts are checked.
    while (t.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(api.toasts.messages().isEmpty());
}
