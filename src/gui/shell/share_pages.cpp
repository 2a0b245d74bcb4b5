/*
 * Ties four page names to callbacks in the page catalog: two build widgets, the other two are
 * openers that pass web pages on to web_pages and build nothing. Where a callback needs its
 * arguments, it first parses them from the untyped PageArgs and gives up if that fails. The
 * session is fetched when a page is opened, not at registration.
 */
#include "gui/shell/share_pages.h"

#include "base/book/user_session.h"
#include "base/links/page_targets.h"
#include "base/links/web_pages.h"
#include "gui/guide/guide_home_page.h"
#include "gui/share/share_card_page.h"
#include "gui/shell/page_catalog.h"

void registerSharePages()
{
    PageCatalog::registerPage(
        QStringLiteral("ShareCardPage"), [](const PageArgs &args) -> QWidget * {
            std::optional<ShareCardArgs> read = ShareCardArgs::fromArgs(args);
            // Arguments that cannot be read give a null page rather than a card with made-up
            // values.
            if (!read)
                return nullptr;
            return new ShareCardPage(std::move(*read), nullptr, UserSession::app());
        });
    PageCatalog::registerPage(QStringLiteral("GuideHomePage"),
        [](const PageArgs &) -> QWidget * { return new GuideHomePage; });
    // No embedded web view on the desktop: both pages are the system's browser.
    PageCatalog::registerOpener(QStringLiteral("WebViewPage"), [](const PageArgs &args) {
        if (const std::optional<WebPageArgs> read
            = WebPageArgs::fromArgs(QStringLiteral("WebViewPage"), args))
            web_pages::openWebView(*read);
    });
    PageCatalog::registerOpener(QStringLiteral("TuCaoPage"), [](const PageArgs &args) {
        if (const std::optional<WebPageArgs> read
            = WebPageArgs::fromArgs(QStringLiteral("TuCaoPage"), args)) {
            const UserSession &session = UserSession::app();
            // The user is handed over only while signed in.
            web_pages::openFeedback(*read, session.signedIn() ? session.user() : std::nullopt);
        }
    });
}
