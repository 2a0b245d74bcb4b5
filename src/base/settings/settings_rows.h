#pragma once

#include <QList>
#include <QLocale>
#include <QSizeF>
#include <QString>

#include <optional>

// The rows of the settings page, top to bottom. `BaseCurrency` takes the place of
// `CurrencyManage` while multiple currencies are off.
enum class SettingsRow {
    CrossPlatform,
    Theme,
    Asset,
    GracePeriod,
    BalanceSheet,
    MultiCurrency,
    CurrencyManage,
    BaseCurrency,
    Baoxiao,
    Coupon,
    BillImage,
    BillFlag,
    BillTime,
    Category,
    Tag,
    TagManage,
    Import,
    Export,
    ClearBook,
    QuickOpen,
    Thousands,
    ExpandSubList,
    BudgetEntry,
    WeeklyEntry,
    Security,
    MoneyColor,
    Follow,
    UserGuide,
    Version,
    Filing,
    Labs,
    Language,
};

// Where a row sits in its rounded group: the first row has the top corners rounded, the last
// the bottom ones, a row alone all four; rows after the first have a divider above them.
enum class RowPlace { First, Middle, Last, Alone };

// What decides which rows are shown.
struct SettingsRowsInput
{
    bool signedIn = false;
    bool assetOn = false;
    bool tagOn = false;
    bool multiCurrencyOn = false;
    // The social-profile entry is known (never on this build).
    bool followKnown = false;
    // The version text has been read.
    bool versionKnown = false;
    // The filing row is shown (`showFilingRow`).
    bool filingShown = false;
};

struct SettingsRowItem
{
    SettingsRow row;
    int group; // 1 to 11
    RowPlace place;
    bool operator==(const SettingsRowItem &) const = default;
};

// The rows of the settings list in order, each with its group and its place in the group;
// groups without a shown row are left out.
QList<SettingsRowItem> settingsRows(const SettingsRowsInput &input);

// The icon name of a row ("setting_theme"): the file "assets/settings/<name>.svg".
QString settingsRowIcon(SettingsRow row);

// The right-pane keys of the desktop settings view and the page each one shows, by the name
// the page is registered under: "cross_platform" CrossPlatformPage, "import" ImportPage,
// "export" ExportPage, "clear_book" ClearBookPage, "category" CategoryManagePage, "currency"
// CurrencyManagePage, "lab" LabsPage, "tag" TagManagePage; any other key CrossPlatformPage.
QString settingsPaneName(const QString &key);
// Whether the pane of a key is for a signed-in user only ("import", "category", "clear_book",
// "currency", "tag"): its row is not offered, or refuses, to nobody signed in.
bool settingsPaneNeedsSignIn(const QString &key);

// The filing row shows when the locale's country is mainland China and the filing text is not
// empty.
bool showFilingRow(const QLocale &locale, const std::optional<QString> &filing);

// The version text "4.1.9-1326": version name, "-", build number.
QString settingsVersionText(const QString &versionName, int buildNumber);

// The device line's text: "logic=1200x700 pixel=1500x875" for a 1200 by 700 view at a ratio of
// 1.25; each number truncated to an integer.
QString settingsDeviceInfo(const QSizeF &logicalSize, double devicePixelRatio);
