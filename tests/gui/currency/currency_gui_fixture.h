#pragma once

#include "base/book/user_session.h"
#include "gui/currency/currency_manage_page.h"
#include "gui/kit/refresh_button.h"

#include "support/currency_fixture.h"
#include "support/kit_fixture.h"

// A window-sized navigator (English, light theme) over a database of its own and the fake
// service, with a few stored currencies.
class CurrencyWindowTest : public KitWindowTest, public CurrencyTestBase
{
public:
    static QList<Currency> someCurrencies()
    {
        using currency_fixture::currency;
        Currency usd = currency(QStringLiteral("USD"), 7.1, 1);
        usd.name = QStringLiteral("US Dollar");
        Currency eur = currency(QStringLiteral("EUR"), 7.8);
        eur.name = QStringLiteral("Euro");
        eur.sign = QStringLiteral("€");
        Currency cny = currency(QStringLiteral("CNY"), 1, 1);
        cny.name = QStringLiteral("Chinese Yuan");
        cny.sign = QStringLiteral("¥");
        Currency jpy = currency(QStringLiteral("JPY"), 0.0484);
        jpy.name = QStringLiteral("Japanese Yen");
        jpy.sign = QStringLiteral("J¥");
        Currency aud = currency(QStringLiteral("AUD"), 4.71);
        aud.name = QStringLiteral("Australian Dollar");
        return { usd, eur, cny, jpy, aud };
    }

protected:
    // Opens the management page as a page and waits for its first refresh to end.
    CurrencyManagePage *openPage()
    {
        auto *page = new CurrencyManagePage(UserSession::app(), db.get());
        nav->push(page);
        settle(page);
        return page;
    }
    static bool settle(CurrencyManagePage *page)
    {
        return spinUntil([page] {
            return !page->isFirstLoad() && !page->refreshButton()->isRefreshing()
                && !page->refreshIndicator()->isRefreshing();
        });
    }
};
