/*
 * Decides which settings rows are shown, in what order and with which corners, and holds the small
 * lookups and texts that go with them. `settingsRows` filters one constant table by the predicates
 * stored in it, then works out each remaining row's place from its neighbours. The pane functions
 * map string keys to registered page names and sign-in rules independently of that table. Nothing
 * here keeps changing state: the results follow from the arguments, the constant tables and the
 * helpers called.
 */
#include "base/settings/settings_rows.h"

#include "base/book/book_page_args.h"
#include "base/category/category_page_args.h"
#include "base/currency/currency_page_args.h"
#include "base/exporting/export_page_args.h"
#include "base/import_pack/import_pack_args.h"
#include "base/labs/labs_page_args.h"
#include "base/links/page_registry.h"
#include "base/settings/settings_page_args.h"
#include "base/tags/tag_page_args.h"
#include "base/utils/device_utils.h"

#include <array>

namespace {

// One line of the table: a row, its group and the test that shows it. The test is a plain function
// pointer, which lets the whole table be constexpr.
struct RowRule
{
    SettingsRow row;
    int group;
    bool (*shown)(const SettingsRowsInput &);
};

bool always(const SettingsRowsInput &)
{
    return true;
}
bool signedIn(const SettingsRowsInput &in)
{
    return in.signedIn;
}
// Both flags are needed: `assetOn` left true without a signed-in user still hides these rows.
bool assetRows(const SettingsRowsInput &in)
{
    return in.signedIn && in.assetOn;
}
bool currencyManage(const SettingsRowsInput &in)
{
    return in.signedIn && in.multiCurrencyOn;
}
// The counterpart of `currencyManage`: with a signed-in user exactly one of the two rows shows,
// and with nobody signed in neither does.
bool baseCurrency(const SettingsRowsInput &in)
{
    return in.signedIn && !in.multiCurrencyOn;
}
bool tagManage(const SettingsRowsInput &in)
{
    return in.signedIn && in.tagOn;
}
// This test and the two after it look at a single flag and not at the sign-in, so their rows can
// show to anybody.
bool follow(const SettingsRowsInput &in)
{
    return in.followKnown;
}
bool version(const SettingsRowsInput &in)
{
    return in.versionKnown;
}
bool filing(const SettingsRowsInput &in)
{
    return in.filingShown;
}

// The order here is the display order; the order of the enum plays no part. Rows of one group must
// stay next to each other, because `settingsRows` compares only neighbouring group numbers: a row
// of group 9 placed among those of group 10 would break both into separate blocks. A new row needs
// a line here to appear at all, and an icon in `settingsRowIcon`.
constexpr std::array kRules {
    RowRule { SettingsRow::CrossPlatform, 1, always },
    RowRule { SettingsRow::Theme, 2, always },
    RowRule { SettingsRow::Asset, 3, signedIn },
    RowRule { SettingsRow::GracePeriod, 3, assetRows },
    RowRule { SettingsRow::BalanceSheet, 3, assetRows },
    RowRule { SettingsRow::MultiCurrency, 4, signedIn },
    RowRule { SettingsRow::CurrencyManage, 4, currencyManage },
    RowRule { SettingsRow::BaseCurrency, 4, baseCurrency },
    RowRule { SettingsRow::Baoxiao, 5, signedIn },
    RowRule { SettingsRow::Coupon, 5, always },
    RowRule { SettingsRow::BillImage, 5, always },
    RowRule { SettingsRow::BillFlag, 5, always },
    RowRule { SettingsRow::BillTime, 5, always },
    RowRule { SettingsRow::Category, 6, signedIn },
    RowRule { SettingsRow::Tag, 7, signedIn },
    RowRule { SettingsRow::TagManage, 7, tagManage },
    RowRule { SettingsRow::Import, 8, always },
    RowRule { SettingsRow::Export, 8, always },
    RowRule { SettingsRow::ClearBook, 8, signedIn },
    RowRule { SettingsRow::QuickOpen, 9, always },
    RowRule { SettingsRow::Thousands, 9, always },
    RowRule { SettingsRow::ExpandSubList, 9, signedIn },
    RowRule { SettingsRow::BudgetEntry, 9, always },
    RowRule { SettingsRow::WeeklyEntry, 9, always },
    RowRule { SettingsRow::Security, 9, always },
    RowRule { SettingsRow::MoneyColor, 9, always },
    RowRule { SettingsRow::Follow, 10, follow },
    RowRule { SettingsRow::UserGuide, 10, always },
    RowRule { SettingsRow::Version, 10, version },
    RowRule { SettingsRow::Filing, 10, filing },
    RowRule { SettingsRow::Labs, 11, always },
    RowRule { SettingsRow::Language, 11, always },
};

} // namespace

QList<SettingsRowItem> settingsRows(const SettingsRowsInput &input)
{
    QList<SettingsRowItem> rows;
    for (const RowRule &rule : kRules) {
        // `Middle` is just a placeholder; the real place is not known until the rows after this
        // one have been filtered too.
        if (rule.shown(input))
            rows.append({ rule.row, rule.group, RowPlace::Middle });
    }
    // A second pass is needed because hidden rows must not count as neighbours. With nobody signed
    // in, group 5 loses `Baoxiao`, so `Coupon` becomes its first row and `BillTime` stays its
    // last; group 3 disappears altogether.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The index tests come first in each condition and keep the lookups at `i - 1` and `i + 1`
        // inside the list.
        const bool first = i == 0 || rows[i - 1].group != rows[i].group;
        const bool last = i + 1 == rows.size() || rows[i + 1].group != rows[i].group;
        // The case of both ends must be tested first, or a single row such as `Category` would
        // come out as `First` and lose its rounded bottom corners.
        rows[i].place = first && last ? RowPlace::Alone
            : first                   ? RowPlace::First
            : last                    ? RowPlace::Last
                                      : RowPlace::Middle;
    }
    return rows;
}

QString settingsRowIcon(SettingsRow row)
{
    switch (row) {
    case SettingsRow::CrossPlatform:
        return QStringLiteral("setting_crossplatform");
    case SettingsRow::Theme:
        return QStringLiteral("setting_theme");
    case SettingsRow::Asset:
        return QStringLiteral("setting_asset");
    case SettingsRow::GracePeriod:
        return QStringLiteral("setting_grace_period");
    case SettingsRow::BalanceSheet:
        return QStringLiteral("setting_balance");
    case SettingsRow::MultiCurrency:
        return QStringLiteral("setting_currency");
    case SettingsRow::CurrencyManage:
        return QStringLiteral("setting_currency_manage");
    case SettingsRow::BaseCurrency:
        return QStringLiteral("setting_currency_base");
    case SettingsRow::Baoxiao:
        return QStringLiteral("setting_baoxiao");
    case SettingsRow::Coupon:
        return QStringLiteral("setting_coupon");
    case SettingsRow::BillImage:
        return QStringLiteral("setting_billimg");
    case SettingsRow::BillFlag:
        return QStringLiteral("setting_billflag");
    case SettingsRow::BillTime:
        return QStringLiteral("setting_billtime");
    case SettingsRow::Category:
        return QStringLiteral("setting_category");
    case SettingsRow::Tag:
        return QStringLiteral("setting_tag");
    case SettingsRow::TagManage:
        return QStringLiteral("setting_tag_manage");
    case SettingsRow::Import:
        return QStringLiteral("setting_import");
    case SettingsRow::Export:
        return QStringLiteral("setting_export");
    case SettingsRow::ClearBook:
        return QStringLiteral("setting_clear_data");
    case SettingsRow::QuickOpen:
        return QStringLiteral("setting_quick");
    case SettingsRow::Thousands:
        return QStringLiteral("setting_decimal_group");
    case SettingsRow::ExpandSubList:
        return QStringLiteral("setting_expand_sub");
    case SettingsRow::BudgetEntry:
        return QStringLiteral("setting_budget");
    case SettingsRow::WeeklyEntry:
        return QStringLiteral("setting_weekly");
    case SettingsRow::Security:
        return QStringLiteral("setting_security");
    case SettingsRow::MoneyColor:
        return QStringLiteral("setting_money_color");
    case SettingsRow::Follow:
        return QStringLiteral("setting_xhs");
    case SettingsRow::UserGuide:
        return QStringLiteral("setting_guide");
    case SettingsRow::Version:
        return QStringLiteral("setting_changelog");
    case SettingsRow::Filing:
        return QStringLiteral("setting_beian");
    case SettingsRow::Labs:
        return QStringLiteral("setting_labs");
    case SettingsRow::Language:
        return QStringLiteral("setting_i18n");
    }
    // Only a value outside the enum gets here and gives an empty name.
    return QString();
}

QString settingsPaneName(const QString &key)
{
    // Filled once, on the first call, and only read afterwards.
    static const QList<std::pair<QString, QString>> kPanes {
        { QStringLiteral("cross_platform"), pageName<CrossPlatformPageArgs>() },
        { QStringLiteral("import"), pageName<ImportPageArgs>() },
        { QStringLiteral("export"), pageName<ExportPageArgs>() },
        { QStringLiteral("clear_book"), pageName<ClearBookPageArgs>() },
        { QStringLiteral("category"), pageName<CategoryManagePageArgs>() },
        { QStringLiteral("currency"), pageName<CurrencyManagePageArgs>() },
        { QStringLiteral("lab"), pageName<LabsPageArgs>() },
        { QStringLiteral("tag"), pageName<TagManagePageArgs>() },
    };
    for (const auto &[paneKey, name] : kPanes) {
        if (paneKey == key)
            return name;
    }
    // An unknown or empty key ends here, so callers get a page name for any input and cannot tell
    // from it that the key was unknown.
    return pageName<CrossPlatformPageArgs>();
}

bool settingsPaneNeedsSignIn(const QString &key)
{
    // The keys left out are "cross_platform", "export" and "lab". An unknown key also answers
    // false, which agrees with the page `settingsPaneName` falls back to. The import row is shown
    // to everybody by the table above, so its sign-in rule is found only here.
    static const QStringList kSignedInPanes { QStringLiteral("import"), QStringLiteral("category"),
        QStringLiteral("clear_book"), QStringLiteral("currency"), QStringLiteral("tag") };
    return kSignedInPanes.contains(key);
}

bool showFilingRow(const QLocale &locale, const std::optional<QString> &filing)
{
    // The optional is tested before it is read; a filing text that is absent hides the row just as
    // an empty one does.
    return filing && !filing->isEmpty() && DeviceUtils::isChineseMain(locale);
}

QString settingsVersionText(const QString &versionName, int buildNumber)
{
    return versionName + QLatin1Char('-') + QString::number(buildNumber);
}

QString settingsDeviceInfo(const QSizeF &logicalSize, double devicePixelRatio)
{
    // The cast cuts the fraction off instead of rounding. The ratio is applied to the untruncated
    // size, so a width of 100.9 at a ratio of 2 prints 100 as logic and 201, not 200, as pixel.
    const auto whole = [](double v) { return QString::number(static_cast<qint64>(v)); };
    return QStringLiteral("logic=") + whole(logicalSize.width()) + QLatin1Char('x')
        + whole(logicalSize.height()) + QStringLiteral(" pixel=")
        + whole(logicalSize.width() * devicePixelRatio) + QLatin1Char('x')
        + whole(logicalSize.height() * devicePixelRatio);
}
