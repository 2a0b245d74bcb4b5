// The selected-currency list without its sheet: the selection it lists and the prices of its
// rows over the base currency's stored price.

#include "base/currency/selected_currency_list_presenter.h"

#include "base/book/user_session.h"
#include "support/currency_fixture.h"
#include "support/fake_api.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using currency_fixture::currency;
using currency_fixture::symbolsOf;

namespace {

class SelectedCurrencyListPresenterTest : public ::testing::Test, public CurrencyTestBase
{
protected:
    void SetUp() override
    {
        // The marks are the signed-in user's.
        api.signIn();
        store({ currency(QStringLiteral("USD"), 7.1, 1), currency(QStringLiteral("EUR"), 7.8),
            currency(QStringLiteral("CNY"), 1, 1), currency(QStringLiteral("JPY"), 0.05, -1) });
    }
};

} // namespace

TEST_F(SelectedCurrencyListPresenterTest, PricesDivideByTheBaseCurrencysStoredPrice)
{
    SelectedCurrencyListPresenter presenter(db.get());
    const QList<Currency> selected = presenter.listSelected();
    EXPECT_EQ(symbolsOf(selected), (QStringList { "CNY", "USD" }));

    // The base currency is stored but not selected: its row is read for the prices.
    setBase(QStringLiteral("EUR"));
    EXPECT_TRUE(presenter.setBaseCurrency(QStringLiteral("EUR")));
    presenter.setPrices(selected);
    EXPECT_NEAR(presenter.priceOf(QStringLiteral("USD")), 7.1 / 7.8, 1e-9);
    EXPECT_NEAR(presenter.priceOf(QStringLiteral("CNY")), 1 / 7.8, 1e-9);

    // The same base changes nothing; another one gives new prices at once.
    EXPECT_FALSE(presenter.setBaseCurrency(QStringLiteral("EUR")));
    setBase(QStringLiteral("USD"));
    EXPECT_TRUE(presenter.setBaseCurrency(QStringLiteral("USD")));
    EXPECT_EQ(presenter.baseCurrency(), QStringLiteral("USD"));
    EXPECT_NEAR(presenter.priceOf(QStringLiteral("USD")), 1, 1e-9);
    EXPECT_NEAR(presenter.priceOf(QStringLiteral("CNY")), 1 / 7.1, 1e-9);

    // New prices replace the old ones and the base row is read again.
    setBase(QStringLiteral("EUR"));
    presenter.setBaseCurrency(QStringLiteral("EUR"));
    presenter.setPrices({ currency(QStringLiteral("USD"), 7.2, 1) });
    EXPECT_NEAR(presenter.priceOf(QStringLiteral("USD")), 7.2 / 7.8, 1e-9);
}

TEST_F(SelectedCurrencyListPresenterTest, TheFetchStoresTheServersPricesAndListsTheStoredSelection)
{
    // The server's list changes the prices; the marks stay the user's.
    serveList({ currency(QStringLiteral("USD"), 7.3), currency(QStringLiteral("EUR"), 7.9),
        currency(QStringLiteral("CNY"), 1), currency(QStringLiteral("JPY"), 0.06) });
    const std::optional<QList<Currency>> listed
        = FakeApi::await(SelectedCurrencyListPresenter::fetchThenListSelected(
            UserSession::app(), QStringLiteral("u100"), db.get()));
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(symbolsOf(*listed), (QStringList { "CNY", "USD" }));
    EXPECT_EQ(listed->at(1).baseprice, 7.3);

    // A failed fetch still lists the stored selection.
    refuseList();
    const std::optional<QList<Currency>> kept
        = FakeApi::await(SelectedCurrencyListPresenter::fetchThenListSelected(
            UserSession::app(), QStringLiteral("u100"), db.get()));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(symbolsOf(*kept), (QStringList { "CNY", "USD" }));
}
