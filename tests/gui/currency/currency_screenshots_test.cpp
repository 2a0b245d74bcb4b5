// Screenshots of the currency management page (also without currencies: a failed fetch, a
// search without a match, signed out) and the conversion dialog in both themes and both
// languages, with the fonts the program sets at start-up. Run with
// NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images there.

#include "base/book/user_session.h"
#include "base/intl/display_language.h"
#include "base/kv/refresh_stamp.h"
#include "gui/currency/currency_convert_dialog.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/search_widget_in_list.h"

#include "support/qt_printers.h"
#include "support/widget_screenshot.h"

#include "currency_gui_fixture.h"

#include <QLineEdit>
#include <QTemporaryDir>

using currency_fixture::currency;

namespace {

// Appends five currencies to the fixture's own list. The test of the management page expects 10
// rows from the result, so an entry added here or in the fixture changes that number too.
QList<Currency> manyCurrencies()
{
    QList<Currency> list = CurrencyWindowTest::someCurrencies();
    const struct
    {
        const char *code;
        const char *name;
        const char *sign;
        double price;
        qint64 common;
    } more[] = {
        { "GBP", "British Pound", "£", 9.06, 1 },
        { "HKD", "Hong Kong Dollar", "HK$", 0.91, 0 },
        { "KRW", "South Korean Won", "₩", 0.0053, 0 },
        { "SGD", "Singapore Dollar", "S$", 5.29, 0 },
        { "CHF", "Swiss Franc", "CHF", 8.05, 0 },
    };
    for (const auto &m : more) {
        // The helper takes code, price and common flag, so name and sign are set afterwards. The
        // strings go through fromUtf8 because a sign such as ₩ takes several bytes in the source.
        Currency c = currency(QString::fromUtf8(m.code), m.price, m.common);
        c.name = QString::fromUtf8(m.name);
        c.sign = QString::fromUtf8(m.sign);
        list << c;
    }
    return list;
}

class CurrencyScreenshots : public CurrencyWindowTest
{ };

} // namespace

// Each round opens the page, waits for it, saves a picture and pops it, then does the same with
// the dialog. An ASSERT that fails in the lambda ends that round only, before its pop, so the page
// or dialog stays on the navigator.
TEST_F(CurrencyScreenshots, ManagementPageAndConversionDialog)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    store(manyCurrencies());
    // Rows in the table and a fresh refresh stamp belong together here: the page then has a recent
    // list to show without asking for a new one.
    recordExpire(QStringLiteral("currency_list_refresh"));
    nav->resize(1200, 800);

    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        CurrencyManagePage::show(home, UserSession::app(), db.get());
        auto *page = top<CurrencyManagePage>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(settle(page));
        EXPECT_EQ(page->shownList().size(), 10);
        spinFor(50); // the rows' layout
        const QString manage = dir + QStringLiteral("/currency_manage_%1.png").arg(v.suffix());
        EXPECT_TRUE(saveWidgetScreenshot(nav, manage));
        nav->pop();

        // Three currencies take part: 100 USD with -5 as fee or coupon, CNY as the base and an
        // asset kept in EUR.
        CurrencyValues values;
        values.srcSymbol = QStringLiteral("USD");
        values.srcValue = 100;
        values.srcFeeOrCoupon = -5;
        values.baseSymbol = QStringLiteral("CNY");
        Asset asset;
        asset.currency = QStringLiteral("EUR");
        CurrencyConvertDialog::show(home, 0, asset, values, {}, UserSession::app(), db.get());
        auto *dialog = top<CurrencyConvertDialog>();
        ASSERT_NE(dialog, nullptr);
        // The rate's text may come after the dialog is on the navigator. Without this wait the
        // picture could show an empty field.
        ASSERT_TRUE(spinUntil([dialog] { return !dialog->rateInput()->text().isEmpty(); }));
        spinFor(50);
        const QString convert = dir + QStringLiteral("/currency_convert_%1.png").arg(v.suffix());
        EXPECT_TRUE(saveWidgetScreenshot(nav, convert));
        nav->pop();
    });
    // The file name below says light and English, so both are set here and not taken over from the
    // last round.
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));

    // A phone-sized window: a page of its own, with narrower pictures.
    nav->resize(420, 820);
    CurrencyManagePage::show(home, UserSession::app(), db.get());
    auto *page = top<CurrencyManagePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(nav->kindAt(nav->depth() - 1), Navigator::Kind::Page);
    ASSERT_TRUE(settle(page));
    spinFor(50);
    EXPECT_TRUE(
        saveWidgetScreenshot(nav, dir + QStringLiteral("/currency_manage_phone_light_en.png")));
}

// The three states follow each other in every round and share the login, the table and the
// service. A round ends signed out, so the next one has to sign in again before its refused fetch.
TEST_F(CurrencyScreenshots, ManagementPageWithoutCurrencies)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    nav->resize(1200, 800);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        // Common end of the three states. Its ASSERT returns from this lambda alone, so the
        // calling round still goes on to its pop.
        const auto shoot = [&](CurrencyManagePage *page, const QString &name) {
            ASSERT_TRUE(settle(page));
            spinFor(50);
            EXPECT_FALSE(page->emptyView()->isHidden()) << name.toStdString();
            EXPECT_TRUE(saveWidgetScreenshot(
                nav, dir + QStringLiteral("/currency_list_%1_%2.png").arg(name, v.suffix())));
        };
        // Signed in, the fetch refused and nothing stored.
        api.signIn();
        db->exec("DELETE FROM currency3");
        api.service.on(QStringLiteral("currency/listv2"), [&v](const FakeService::Request &) {
            return FakeService::Reply::error(3001,
                v.chinese ? QStringLiteral("汇率服务暂不可用")
                          : QStringLiteral("Rates are not available now"));
        });
        CurrencyManagePage::show(home, UserSession::app(), db.get());
        shoot(top<CurrencyManagePage>(), QStringLiteral("failed"));
        nav->pop();

        // A search without a match.
        store(manyCurrencies());
        recordExpire(QStringLiteral("currency_list_refresh"));
        CurrencyManagePage::show(home, UserSession::app(), db.get());
        auto *page = top<CurrencyManagePage>();
        ASSERT_TRUE(settle(page));
        // The field's text is for the picture, while doSearch runs the search itself. The list had
        // rows before, so its becoming empty shows that the search has been applied.
        page->searchRow()->field()->setText(QStringLiteral("XYZ"));
        page->doSearch(QStringLiteral("XYZ"));
        ASSERT_TRUE(spinUntil([page] { return page->shownList().isEmpty(); }));
        shoot(page, QStringLiteral("search_no_result"));
        nav->pop();

        // Signed out.
        api.signOut();
        // The rows stored for the search are removed, so this page opens without a user and
        // without currencies.
        db->exec("DELETE FROM currency3");
        CurrencyManagePage::show(home, UserSession::app(), db.get());
        shoot(top<CurrencyManagePage>(), QStringLiteral("not_login"));
        nav->pop();
    });
}
