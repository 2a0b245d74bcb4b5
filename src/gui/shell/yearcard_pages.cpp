/*
 * Connects four argument types to the page catalog: the card and the guide are built as widgets,
 * while the two web entries are openers that only call web_pages. The arguments arrive already
 * typed, so no callback here parses or rejects them.
 */
#include "gui/shell/yearcard_pages.h"

#include "base/book/user_session.h"
#include "base/guide/guide_page_args.h"
#include "base/links/page_targets.h"
#include "base/links/web_pages.h"
#include "gui/guide/guide_home_page.h"
#include "gui/shell/page_catalog.h"
#include "gui/yearcard/share_card_page.h"

void registerYearCardPages()
{
    PageCatalog::registerPage<ShareCardArgs>([](const ShareCardArgs &args) -> QWidget * {
        return new ShareCardPage(args, nullptr, UserSession::app());
    });
    PageCatalog::registerPage<GuideHomePageArgs>(
        [](const GuideHomePageArgs &) -> QWidget * { return new GuideHomePage; });
    // No embedded web view on the desktop: both pages are the system's browser.
    PageCatalog::registerOpener<WebViewPageArgs>(
        [](const WebViewPageArgs &args) { web_pages::openWebView(args); });
    PageCatalog::registerOpener<TuCaoPageArgs>([](const TuCaoPageArgs &args) {
        const UserSession &session = UserSession::app();
        // A signed-out session passes no user to the feedback page.
        web_pages::openFeedback(args, session.signedIn() ? session.user() : std::nullopt);
    });
}
