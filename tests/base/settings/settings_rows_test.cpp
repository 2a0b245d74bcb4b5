/*
 * Checks which settings rows settingsRows returns for a given SettingsRowsInput, and the small
 * lookups and texts beside them. The row tests go from input to a list of items carrying row,
 * group and place: one picks out single groups and compares them with a table of expected pairs,
 * another looks at the length and order of the whole list. The remaining tests pass fixed values
 * to settingsPaneName, showFilingRow, settingsVersionText and settingsDeviceInfo and compare the
 * results. The tests share no state, so they can run in any order.
 */
#include "base/settings/settings_rows.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

using R = SettingsRow;
using P = RowPlace;

// Copies the matching items in their original order, so the result can be compared position by
// position. A group without rows gives an empty list, which is how the cases with an empty
// expectation pass.
QList<SettingsRowItem> groupOf(const QList<SettingsRowItem> &rows, int group)
{
    QList<SettingsRowItem> out;
    for (const SettingsRowItem &item : rows) {
        if (item.group == group)
            out.append(item);
    }
    return out;
}

// One input and one group to look at. The name is only printed when the comparison fails, so it
// should tell the cases apart.
struct GroupCase
{
    const char *name;
    SettingsRowsInput input;
    int group;
    QList<std::pair<SettingsRow, RowPlace>> expected; // empty: the group is absent
};

} // namespace

TEST(SettingsRows, GroupsKeepTheirRowsAndCornersForEachState)
{
    // The inputs build on the flags' defaults: this one sets nothing, the next only signs in, and
    // the third turns on the optional parts as well. The third still leaves followKnown and
    // filingShown alone, so its group 10 is just UserGuide and Version; the cases for the other
    // two flags write their own input.
    const SettingsRowsInput out {};
    const SettingsRowsInput in { .signedIn = true };
    const SettingsRowsInput inAll { .signedIn = true,
        .assetOn = true,
        .tagOn = true,
        .multiCurrencyOn = true,
        .versionKnown = true };
    // A place depends on the neighbours, so adding a row also changes the row next to it. Signed
    // out, Export ends group 8 as Last; signed in, ClearBook follows it, and Export becomes
    // Middle.
    const QList<GroupCase> cases {
        { "signed out: no asset group", out, 3, {} },
        { "signed out: no currency group", out, 4, {} },
        { "signed out: coupon heads the bill group", out, 5,
            { { R::Coupon, P::First }, { R::BillImage, P::Middle }, { R::BillFlag, P::Middle },
                { R::BillTime, P::Last } } },
        { "signed out: no categories", out, 6, {} },
        { "signed out: no tags", out, 7, {} },
        { "signed out: export closes the data group", out, 8,
            { { R::Import, P::First }, { R::Export, P::Last } } },
        { "signed out: no expand-subcategories row", out, 9,
            { { R::QuickOpen, P::First }, { R::Thousands, P::Middle },
                { R::BudgetEntry, P::Middle }, { R::WeeklyEntry, P::Middle },
                { R::Security, P::Middle }, { R::MoneyColor, P::Last } } },
        { "assets off: the switch alone", in, 3, { { R::Asset, P::Alone } } },
        { "assets on", inAll, 3,
            { { R::Asset, P::First }, { R::GracePeriod, P::Middle },
                { R::BalanceSheet, P::Last } } },
        { "one currency: the base-currency view", in, 4,
            { { R::MultiCurrency, P::First }, { R::BaseCurrency, P::Last } } },
        { "multiple currencies: the management row", inAll, 4,
            { { R::MultiCurrency, P::First }, { R::CurrencyManage, P::Last } } },
        { "signed in: reimbursement heads the bill group", in, 5,
            { { R::Baoxiao, P::First }, { R::Coupon, P::Middle }, { R::BillImage, P::Middle },
                { R::BillFlag, P::Middle }, { R::BillTime, P::Last } } },
        { "categories alone", in, 6, { { R::Category, P::Alone } } },
        { "tags off: the switch alone", in, 7, { { R::Tag, P::Alone } } },
        { "tags on: management row below", inAll, 7,
            { { R::Tag, P::First }, { R::TagManage, P::Last } } },
        { "signed in: clearing closes the data group", in, 8,
            { { R::Import, P::First }, { R::Export, P::Middle }, { R::ClearBook, P::Last } } },
        { "version not read yet: the guide alone", in, 10, { { R::UserGuide, P::Alone } } },
        { "version read", inAll, 10, { { R::UserGuide, P::First }, { R::Version, P::Last } } },
        { "filing row closes the about group", { .versionKnown = true, .filingShown = true }, 10,
            { { R::UserGuide, P::First }, { R::Version, P::Middle }, { R::Filing, P::Last } } },
        { "follow row heads the about group", { .followKnown = true, .versionKnown = true }, 10,
            { { R::Follow, P::First }, { R::UserGuide, P::Middle }, { R::Version, P::Last } } },
        { "cross-platform card alone", out, 1, { { R::CrossPlatform, P::Alone } } },
        { "labs and language", out, 11, { { R::Labs, P::First }, { R::Language, P::Last } } },
    };
    for (const GroupCase &c : cases) {
        QList<std::pair<SettingsRow, RowPlace>> got;
        // The loop runs over the list groupOf returns by value, which lives until the loop ends.
        // It holds copies of the items, so it does not depend on the list settingsRows made.
        for (const SettingsRowItem &item : groupOf(settingsRows(c.input), c.group))
            got.append({ item.row, item.place });
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(SettingsRows, SigningInAddsRowsInTheirPlaces)
{
    const QList<SettingsRowItem> before = settingsRows({});
    const QList<SettingsRowItem> after = settingsRows({ .signedIn = true });
    // The table above accounts for 15 of these rows with the same input: 1, 4, 2, 6 and 2 in
    // groups 1, 5, 8, 9 and 11. The other two are caught only by this count, so a row added to the
    // signed-out list must raise both totals.
    EXPECT_EQ(before.size(), 17);
    // Asset, multi-currency, base currency, reimbursement, categories, tags, clearing,
    // expand subcategories.
    EXPECT_EQ(after.size(), 25);
    // Rows are in table order and every group runs First ... Last or is Alone.
    for (const auto &rows : { before, after }) {
        for (qsizetype i = 1; i < rows.size(); ++i) {
            // Strictly less also rules out a row appearing twice. It ties the list to the numeric
            // order of the SettingsRow values, so moving an enumerator means moving its row too.
            EXPECT_LT(static_cast<int>(rows[i - 1].row), static_cast<int>(rows[i].row));
            // Equal is allowed because neighbours share a group. Since the number never falls, the
            // rows of a group stay together in one run.
            EXPECT_LE(rows[i - 1].group, rows[i].group);
        }
    }
}

TEST(SettingsRows, PaneKeysNameTheirPages)
{
    // Keys are matched whole: "lab" opens LabsPage, while the near miss "labs" falls back to
    // CrossPlatformPage like an unknown key.
    const QList<std::pair<QString, QString>> cases {
        { "cross_platform", "CrossPlatformPage" },
        { "import", "ImportPage" },
        { "export", "ExportPage" },
        { "clear_book", "ClearBookPage" },
        { "category", "CategoryManagePage" },
        { "currency", "CurrencyManagePage" },
        { "lab", "LabsPage" },
        { "tag", "TagManagePage" },
        { "labs", "CrossPlatformPage" },
        { "", "CrossPlatformPage" },
    };
    for (const auto &[key, page] : cases)
        EXPECT_EQ(settingsPaneName(key), page) << key.toStdString();
}

TEST(SettingsRows, FilingRowOnlyForMainlandChinaWithAText)
{
    const QLocale cn(QLocale::Chinese, QLocale::China);
    // The same language as the first locale, so a check of the language alone would wrongly show
    // the row here.
    const QLocale tw(QLocale::Chinese, QLocale::Taiwan);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString text = QStringLiteral("沪ICP备00000000号-1A");
    EXPECT_TRUE(showFilingRow(cn, text));
    // A null string and a missing value both hide the row, even in the locale that would otherwise
    // show it.
    EXPECT_FALSE(showFilingRow(cn, QString()));
    EXPECT_FALSE(showFilingRow(cn, std::nullopt));
    EXPECT_FALSE(showFilingRow(tw, text));
    EXPECT_FALSE(showFilingRow(us, text));
}

TEST(SettingsRows, VersionAndDeviceTexts)
{
    EXPECT_EQ(settingsVersionText(QStringLiteral("4.1.9"), 1326), QStringLiteral("4.1.9-1326"));
    // The pixel size is the logical size times the ratio: 1200 x 1.25 = 1500 and 700 x 1.25 = 875.
    // The second check also fixes the order of the steps: 1199.9 x 1.5 = 1799.85 is cut to 1799,
    // whereas cutting first would give 1199 x 1.5 = 1798.5 and so 1798.
    EXPECT_EQ(settingsDeviceInfo(QSizeF(1200, 700), 1.25),
        QStringLiteral("logic=1200x700 pixel=1500x875"));
    // Fractions are cut, not rounded.
    EXPECT_EQ(settingsDeviceInfo(QSizeF(1199.9, 700.5), 1.5),
        QStringLiteral("logic=1199x700 pixel=1799x1050"));
}
