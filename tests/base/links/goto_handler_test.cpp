/*
 * Tests how in-app links are turned into actions: opening a registered page with arguments,
 * handing a web address to the browser, or asking the user to upgrade. GotoHandler takes the
 * target and parameters from a link and looks the page up in PageRegistry, where the fixture puts
 * callbacks that record each opening. Recorders for toasts and for the browser let a test show
 * that a link did one thing and nothing besides. The true or false returned says whether the link
 * was handled, which is not the same as whether something opened.
 */
#include "base/links/goto_handler.h"
#include "base/links/goto_link.h"
#include "base/links/page_registry.h"
#include "base/links/web_pages.h"
#include "base/utils/open_url.h"
#include "base/utils/url_opener.h"

#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "support/recording_toasts.h"
#include "support/recording_url_opener.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct Opened
{
    QString page;
    PageArgs args;
};

// Registers every page a link can open, recording what was opened.
class GotoHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The upgrade toasts are compared with English texts, so the language must be fixed first.
        languageProvider().set(QLocale(QLocale::English));
        for (const char *name : { "BudgetManagePage", "ImportPage", "ExportPage", "LabsPage",
                 "ClearBookPage", "SettingsPage", "CurrencyManagePage", "BookListPage",
                 "RepeatTaskTabPage", "CalendarHubPage", "WebViewPage", "TuCaoPage" }) {
            const QString page = QString::fromLatin1(name);
            // The name is captured by value because the callback outlives this round of the loop.
            // The captured fixture pointer is the reason the pages have to be removed again in
            // TearDown.
            PageRegistry::instance().add(page, [this, page](const PageArgs &args) {
                opened.append({ page, args });
            });
        }
    }
    void TearDown() override
    {
        // The registry outlives the fixture, and its callbacks would otherwise append to a list
        // that is gone.
        for (const QString &name : PageRegistry::instance().names())
            PageRegistry::instance().remove(name);
    }

    QList<Opened> opened;
    RecordingToasts toasts;
    RecordingUrlOpener browser;
};

} // namespace

TEST_F(GotoHandlerTest, TargetsOpenTheirPagesWithTheirArguments)
{
    struct Case
    {
        const char *link;
        const char *page;
        PageArgs args;
    };
    // The host plays no part, and a bare target name works without a scheme. Arguments are
    // compared whole: a webview link without a title passes no title at all, while the repeat and
    // calendar targets add zeros of their own. Percent escapes are decoded and a plus sign becomes
    // a space, so "Hello+World" arrives as "Hello World".
    const Case cases[] = {
        { "nxgoto://anyhost/open_budget", "BudgetManagePage", {} },
        { "open_budget", "BudgetManagePage", {} },
        { "nxgoto://x/open_import", "ImportPage", {} },
        { "nxgoto://x/open_export", "ExportPage", {} },
        { "nxgoto://x/open_lab", "LabsPage", {} },
        { "nxgoto://x/open_clear", "ClearBookPage", {} },
        { "nxgoto://x/open_setting", "SettingsPage", {} },
        { "nxgoto://x/open_currency", "CurrencyManagePage", {} },
        { "nxgoto://x/open_book", "BookListPage", {} },
        { "nxgoto://x/open_repeat", "RepeatTaskTabPage", { { "index", 0 } } },
        { "nxgoto://x/open_calendar", "CalendarHubPage", { { "year", 0 }, { "month", 0 } } },
        { "nxgoto://x/webview?url=https%3A%2F%2Fa.example%2Fp%3Fq%3D1&title=Hello+World",
            "WebViewPage", { { "url", "https://a.example/p?q=1" }, { "title", "Hello World" } } },
        { "nxgoto://x/webview?url=https://a.example", "WebViewPage",
            { { "url", "https://a.example" } } },
        { "nxgoto://x/open_txc?url=https://f.example&title=%E5%8F%8D%E9%A6%88", "TuCaoPage",
            { { "url", "https://f.example" }, { "title", QString::fromUtf8("反馈") } } },
    };
    for (const Case &c : cases) {
        // Cleared for every link, so the size of 1 below means exactly one page for this link.
        opened.clear();
        EXPECT_TRUE(GotoHandler::openGoto(QString::fromUtf8(c.link))) << c.link;
        ASSERT_EQ(opened.size(), 1) << c.link;
        EXPECT_EQ(opened[0].page, QString::fromLatin1(c.page)) << c.link;
        EXPECT_EQ(opened[0].args, c.args) << c.link;
    }
    EXPECT_TRUE(toasts.requests().isEmpty());
    EXPECT_TRUE(browser.opened().isEmpty());
}

TEST_F(GotoHandlerTest, WebLinksGoToTheBrowserUnchangedAndNothingElseDoes)
{
    EXPECT_TRUE(GotoHandler::openGoto(QStringLiteral("https://docs.example/a?b=1")));
    // The scheme is matched without regard to case, unlike target names.
    EXPECT_TRUE(GotoHandler::openGoto(QStringLiteral("HTTP://docs.example/c")));
    EXPECT_TRUE(GotoHandler::openGoto(
        QStringLiteral("nxgoto://x/syswebview?url=https%3A%2F%2Fs.example%2F")));
    EXPECT_TRUE(GotoHandler::openGoto(QStringLiteral("nxgoto://x/open_appstore")));
    // "syswebview" never hands a local file or another scheme to the platform.
    EXPECT_TRUE(
        GotoHandler::openGoto(QStringLiteral("nxgoto://x/syswebview?url=file:///etc/passwd")));
    EXPECT_TRUE(
        GotoHandler::openGoto(QStringLiteral("nxgoto://x/syswebview?url=smb://host/share")));
    // Six links were handled but four reached the browser: the two web links, the https address of
    // "syswebview" and the change log behind "open_appstore". The file and smb addresses were
    // dropped without a word.
    ASSERT_EQ(browser.opened().size(), 4);
    EXPECT_EQ(browser.opened()[0].toString(), QStringLiteral("https://docs.example/a?b=1"));
    EXPECT_EQ(browser.opened()[2].toString(), QStringLiteral("https://s.example/"));
    EXPECT_EQ(browser.opened()[3].toString(),
        QStringLiteral("https://docs.nelvox.example/change-log/change_log_pc.html"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(toasts.requests().isEmpty());
}

TEST_F(GotoHandlerTest, TargetsWithoutTheirAddressDoNothingButCountAsHandled)
{
    // A missing address and an empty one are treated alike. These targets are known, so they
    // return true and bring no upgrade toast, which would mislead a user whose version does know
    // them.
    for (const char *link : { "nxgoto://x/webview", "nxgoto://x/webview?url=",
             "nxgoto://x/open_txc?title=t", "nxgoto://x/syswebview", "nxgoto://x/appstore_score" })
        EXPECT_TRUE(GotoHandler::openGoto(QString::fromLatin1(link))) << link;
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(browser.opened().isEmpty());
    EXPECT_TRUE(toasts.requests().isEmpty());
}

TEST_F(GotoHandlerTest, UnknownAndUnregisteredTargetsAskForAnUpgrade)
{
    // An empty link is the quiet refusal: it returns false like the unknown ones below but shows
    // no toast.
    EXPECT_FALSE(GotoHandler::openGoto(QString()));
    EXPECT_TRUE(toasts.requests().isEmpty());

    const QString unknown = QStringLiteral("nxgoto://anyhost/open/budget"); // target "openbudget"
    EXPECT_FALSE(GotoHandler::openGoto(unknown));
    EXPECT_FALSE(GotoHandler::openGoto(QStringLiteral("Open_Budget"))); // names compare exactly
    // A known target name does not help under a foreign scheme.
    EXPECT_FALSE(GotoHandler::openGoto(QStringLiteral("ftp://x/open_budget")));
    // The target is still known to the handler; with its page gone from the registry, the link
    // ends in the same toast as an unknown one.
    PageRegistry::instance().remove(QStringLiteral("ExportPage")); // a page not built yet
    EXPECT_FALSE(GotoHandler::openGoto(QStringLiteral("nxgoto://x/open_export")));
    EXPECT_TRUE(opened.isEmpty());
    // One toast for each of the four refused links after the empty one, in the order they were
    // tried. Each carries the link as it was given.
    ASSERT_EQ(toasts.messages().size(), 4);
    EXPECT_EQ(
        toasts.messages()[0], QStringLiteral("Please upgrade to the latest version:") + unknown);
    EXPECT_EQ(toasts.messages()[3],
        QStringLiteral("Please upgrade to the latest version:nxgoto://x/open_export"));
}

TEST_F(GotoHandlerTest, BuiltLinksEscapeTheirParameters)
{
    const QString address = QStringLiteral("https://f.example/form?a=1&b=2");
    // Unescaped, the "&" and "#" would cut the title short, the "+" would turn into a space and
    // the "&url=" part would read as another parameter.
    const QString title = QStringLiteral("Q&A #1 + more&url=https://evil.example");
    const QString link = GotoHandler::buildGotoUrl(address, title);
    EXPECT_TRUE(link.startsWith(QStringLiteral("nxgoto://www.nelvox.example/open_txc?url=")));
    const GotoLink parsed = GotoLink::parse(link);
    EXPECT_EQ(parsed.target, QStringLiteral("open_txc"));
    // Exactly two parameters show that the "&url=" inside the title stayed part of its text.
    EXPECT_EQ(parsed.params.size(), 2);
    EXPECT_EQ(parsed.param(QStringLiteral("url")), address);
    EXPECT_EQ(parsed.param(QStringLiteral("title")), title);

    // Follows the same link through to the page, so building, parsing and opening have to agree on
    // the escaping.
    EXPECT_TRUE(GotoHandler::openGoto(link));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].page, QStringLiteral("TuCaoPage"));
    EXPECT_EQ(opened[0].args.value(QStringLiteral("url")).toString(), address);
    EXPECT_EQ(opened[0].args.value(QStringLiteral("title")).toString(), title);
}

// With no browser to start, every way of opening a web address tells the user the address (as
// chosen: without the client query) instead of doing nothing; what is no web address is neither
// opened nor shown.
TEST_F(GotoHandlerTest, AnAddressThatNothingOpensIsShownToCopy)
{
    // The recorder still notes each address it is given but reports that nothing opened it.
    browser.refuse = true;
    QList<QUrl> told;
    // The callback holds a reference to a local list, so it has to be uninstalled before the test
    // returns, as is done after each part.
    UrlOpener::installUnopenedNotice([&told](const QUrl &address) { told << address; });
    // Handled counts as true here even though no browser started, while openUrl and openWebView
    // below report the failure to their callers.
    EXPECT_TRUE(GotoHandler::openGoto(QStringLiteral("https://docs.nelvox.example/guide")));
    EXPECT_FALSE(openUrl(QStringLiteral("https://docs.nelvox.example/budget.html")));
    EXPECT_FALSE(web_pages::openWebView({ .url = QStringLiteral("https://a.example/b?c=1") }));
    // Not a web address, so it reaches neither the browser nor the notice: three entries are
    // expected from four calls.
    EXPECT_FALSE(openUrl(QStringLiteral("file:///etc/passwd")));
    UrlOpener::installUnopenedNotice({});
    EXPECT_EQ(told,
        (QList<QUrl> { QUrl(QStringLiteral("https://docs.nelvox.example/guide")),
            QUrl(QStringLiteral("https://docs.nelvox.example/budget.html")),
            QUrl(QStringLiteral("https://a.example/b?c=1")) }));
    // The browser was asked each time, with the client query where it adds one.
    ASSERT_EQ(browser.opened().size(), 3);
    // The second address came through openUrl, which adds the client query for the browser; the
    // notice gets the address without it, as the user should copy it.
    EXPECT_NE(browser.opened().at(1).toString(), told.at(1).toString());

    // A browser that opens it: nothing to tell.
    browser.refuse = false;
    UrlOpener::installUnopenedNotice([&told](const QUrl &address) { told << address; });
    EXPECT_TRUE(openUrl(QStringLiteral("https://docs.nelvox.example/budget.html")));
    UrlOpener::installUnopenedNotice({});
    // Still the three from before: the address that opened added none.
    EXPECT_EQ(told.size(), 3);
}
