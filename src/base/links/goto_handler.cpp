/*
 * Turns a link text into at most one action. openGoto parses the text, sends web links to the
 * system's browser and looks the other kinds up by name in a static table. The table's actions
 * open a page through PageRegistry, hand an address to openInBrowser or do nothing, and report an
 * Outcome. A name missing from the table and the outcome NotAvailable both end in the same toast
 * and a false result. The table does not change once built, so what a page link does depends on
 * which pages are registered at that moment.
 */
#include "base/links/goto_handler.h"

#include "base/intl/s.h"
#include "base/links/goto_link.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/utils/toast.h"
#include "base/utils/url_opener.h"

#include <QDebug>
#include <QUrl>

#include <functional>

namespace {

// Outcome of one target's action.
enum class Outcome { Handled, NotAvailable };

Outcome openByName(const QString &name, const PageArgs &args = {})
{
    // False from the registry means no opener ran; gotoTarget then answers as it does for an
    // unknown name.
    return PageRegistry::instance().open(name, args) ? Outcome::Handled : Outcome::NotAvailable;
}

// Opens `address` in the system's browser when it is a web address; anything else (a local
// file, another scheme) is refused.
void openInBrowser(const QString &address)
{
    // Strict parsing rejects a malformed address instead of repairing it, so the check below
    // judges the text as it was given.
    const QUrl url(address, QUrl::StrictMode);
    if (!UrlOpener::isWebAddress(url)) {
        qDebug().noquote() << "goto: not a web address, not opened:" << address;
        return;
    }
    qDebug().noquote() << "openUrl=" + address;
    UrlOpener::openOrTell(url);
}

// A page that shows an address: needs a non-empty "url".
template<typename WebPage> Outcome openWebPage(const GotoLink &link)
{
    // A missing url and an empty one look alike here. Both count as handled, so neither a page nor
    // a toast appears.
    const QString url = link.param(QStringLiteral("url"));
    if (url.isEmpty())
        return Outcome::Handled;
    WebPage args { .url = url, .title = std::nullopt };
    // param gives an empty result for an absent name too, so hasParam is needed to tell "no title"
    // from an empty one. Without the parameter the title stays std::nullopt and toArgs writes no
    // key for it.
    if (link.hasParam(QStringLiteral("title")))
        args.title = link.param(QStringLiteral("title"));
    return openByName(pageName<WebPage>(), args.toArgs());
}

struct Target
{
    const char *name;
    std::function<Outcome(const GotoLink &)> action;
};

const std::vector<Target> &targets()
{
    // Built on the first call and shared by later ones, which is why a reference can be returned.
    static const std::vector<Target> table = {
        { "open_appstore",
            [](const GotoLink &) {
                openInBrowser(
                    GotoHandler::kDocsHost + QStringLiteral("/change-log/change_log_pc.html"));
                return Outcome::Handled;
            } },
        { "open_budget",
            [](const GotoLink &) { return openByName(QStringLiteral("BudgetManagePage")); } },
        { "open_import",
            [](const GotoLink &) { return openByName(QStringLiteral("ImportPage")); } },
        { "open_export",
            [](const GotoLink &) { return openByName(QStringLiteral("ExportPage")); } },
        { "open_lab", [](const GotoLink &) { return openByName(QStringLiteral("LabsPage")); } },
        { "open_clear",
            [](const GotoLink &) { return openByName(QStringLiteral("ClearBookPage")); } },
        { "open_setting",
            [](const GotoLink &) { return openByName(QStringLiteral("SettingsPage")); } },
        { "open_currency",
            [](const GotoLink &) { return openByName(QStringLiteral("CurrencyManagePage")); } },
        { "open_book",
            [](const GotoLink &) { return openByName(QStringLiteral("BookListPage")); } },
        { "open_repeat",
            [](const GotoLink &) {
                return openByName(pageName<RepeatTaskTabPageArgs>(),
                    RepeatTaskTabPageArgs { .index = 0 }.toArgs());
            } },
        { "open_calendar",
            [](const GotoLink &) {
                return openByName(QStringLiteral("CalendarHubPage"), CalendarHubArgs {}.toArgs());
            } },
        { "webview", [](const GotoLink &link) { return openWebPage<WebViewPageArgs>(link); } },
        { "syswebview",
            [](const GotoLink &link) {
                const QString url = link.param(QStringLiteral("url"));
                if (!url.isEmpty())
                    openInBrowser(url);
                // Handled also when openInBrowser refused the address: that leaves a log line, not
                // a toast.
                return Outcome::Handled;
            } },
        { "open_txc", [](const GotoLink &link) { return openWebPage<TuCaoPageArgs>(link); } },
        // A store rating: this platform has no store to ask.
        { "appstore_score", [](const GotoLink &) { return Outcome::Handled; } },
    };
    return table;
}

bool gotoTarget(const GotoLink &link)
{
    for (const Target &t : targets()) {
        // The comparison is exact and case-sensitive: "open_lab" matches, "Open_Lab" does not.
        if (link.target == QLatin1String(t.name)) {
            if (t.action(link) == Outcome::Handled)
                return true;
            // Names in the table are unique, so a target that is not available needs no further
            // search and drops to the toast.
            break;
        }
    }
    toast(S::current().goto_not_supported() + S::current().common_label_colon() + link.text);
    return false;
}

} // namespace

bool GotoHandler::openGoto(const QString &link)
{
    // Only a null text is refused silently. An empty one that is not null parses as a plain
    // target, matches no name and ends in the toast.
    if (link.isNull())
        return false;
    const GotoLink parsed = GotoLink::parse(link);
    switch (parsed.kind) {
    case GotoLink::Kind::None:
        return false;
    case GotoLink::Kind::Web:
        // Opened unchanged, without waiting for the browser.
        openInBrowser(link);
        return true;
    case GotoLink::Kind::Target:
    case GotoLink::Kind::Plain:
        return gotoTarget(parsed);
    }
    // Each enumerator returns above; this line covers a kind outside the enum.
    return false;
}

QString GotoHandler::buildGotoUrl(const QString &address, const QString &title)
{
    // Escapes everything but letters, digits and "-", ".", "_", "~". "a+b&c" becomes "a%2Bb%26c",
    // which GotoLink::parse splits and decodes back to "a+b&c".
    const auto encode
        = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // parse ignores the host and takes "open_txc" from the path, so that part must match the name
    // in the table.
    return QStringLiteral("nxgoto://") + kWebHost + QStringLiteral("/open_txc?url=")
        + encode(address) + QStringLiteral("&title=") + encode(title);
}
