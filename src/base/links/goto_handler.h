#pragma once

#include <QString>

// Opens in-app links (see GotoLink): a page of the application, a web page inside the
// application or in the system's browser, or a toast that the link is not supported. Targets:
//
// | target           | parameters   | action                                                   |
// |------------------|--------------|----------------------------------------------------------|
// | "open_appstore"  |              | the change log of the desktop edition, in the browser     |
// | "open_budget"    |              | BudgetManagePage                                          |
// | "open_import"    |              | ImportPage                                                |
// | "open_export"    |              | ExportPage                                                |
// | "open_lab"       |              | LabsPage                                                  |
// | "open_clear"     |              | ClearBookPage                                             |
// | "open_setting"   |              | SettingsPage                                              |
// | "open_currency"  |              | CurrencyManagePage (a dialog on the desktop layout)       |
// | "open_book"      |              | BookListPage (a dialog on the desktop layout)             |
// | "open_repeat"    |              | RepeatTaskTabPage on its first tab ("index" 0)            |
// | "open_calendar"  |              | CalendarHubPage on its default month ("year", "month" 0)  |
// | "webview"        | url, title   | WebViewPage with that address; nothing without a url      |
// | "syswebview"     | url          | the address in the system's browser; nothing without one  |
// | "open_txc"       | url, title   | TuCaoPage (the feedback web page); nothing without a url  |
// | "appstore_score" |              | a store rating: nothing on this platform                  |
//
// Pages open through the PageRegistry; a target whose page is not registered (yet) is answered
// like an unknown target. Only http and https addresses ever reach the system's browser.
class GotoHandler
{
public:
    // The service's documentation site and web domain.
    static inline const QString kDocsHost = QStringLiteral("https://docs.nelvox.example");
    static inline const QString kWebHost = QStringLiteral("www.nelvox.example");

    // Handles `link`; true when it was handled (every target of the table, also when its
    // parameters are missing and nothing opens; every http or https link). A null or
    // unsupported link gives false; an unsupported one shows the toast "Please upgrade to the
    // latest version:" followed by the link.
    static bool openGoto(const QString &link);

    // The target link that opens the feedback web page with `address` and `title`. Both are
    // escaped, so neither can add or change a parameter.
    static QString buildGotoUrl(const QString &address, const QString &title);
};
