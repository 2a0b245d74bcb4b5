// The account icon: a picture when the account has one that loads, else a tinted disc with the
// first letter of the name, so rows never start with an empty gap.

#include "gui/asset/asset_icon_widget.h"
#include "gui/asset/asset_item_widget.h"

#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <gtest/gtest.h>

namespace {

Asset account(const QString &name, const QString &icon, const QString &color = {}, int type = 1)
{
    Asset asset(QStringLiteral("u1"));
    asset.assetId = 1;
    asset.name = name;
    asset.icon = icon;
    asset.color = color;
    asset.type = type;
    return asset;
}

using AssetIconWidgetTest = KitWindowTest;

TEST_F(AssetIconWidgetTest, StandsInWithTheFirstLetterUntilAPictureIsThere)
{
    struct Case
    {
        const char *name;
        const char *icon;
        const char *letter;
        bool standIn;
    };
    const Case cases[] = {
        { "wallet", "", "W", true },
        { "  招商银行", "", "招", true },
        { "", "", "?", true },
        { "Card", "assets/icons/no_such_picture.png", "C", true }, // cannot be loaded
        { "Card", "assets/icons/ic_main_empty.svg", "C", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AssetIconWidget *icon = AssetIconWidget::of(
            account(QString::fromUtf8(c.name), QString::fromUtf8(c.icon)), 32, home);
        if (!c.standIn)
            spinUntil([icon] { return !icon->showsStandIn(); });
        else
            spinFor(30);
        EXPECT_EQ(icon->showsStandIn(), c.standIn);
        EXPECT_EQ(icon->standInText(), QString::fromUtf8(c.letter));
        if (c.standIn) {
            // The disc is painted: the middle of the icon is not transparent.
            const QImage image = renderWidget(icon, 1.0);
            EXPECT_GT(qAlpha(image.pixel(4, 16)) + qAlpha(image.pixel(16, 4)), 0);
        }
    }
}

TEST_F(AssetIconWidgetTest, TintIsTheAccountsColourElseItsKinds)
{
    EXPECT_EQ(AssetIconWidget::tintOf(account(QStringLiteral("a"), {}, QStringLiteral("#FF0000"))),
        QColor(Qt::red));
    EXPECT_EQ(AssetIconWidget::tintOf(account(QStringLiteral("a"), {}, QStringLiteral("00FF00"))),
        QColor(Qt::green));
    // No colour, or one that is not a colour: the kind's, which differs between kinds.
    const QColor cash = AssetIconWidget::tintOf(account(QStringLiteral("a"), {}, {}, 1));
    EXPECT_TRUE(cash.isValid());
    EXPECT_EQ(
        AssetIconWidget::tintOf(account(QStringLiteral("a"), {}, QStringLiteral("nope"), 1)), cash);
    EXPECT_NE(AssetIconWidget::tintOf(account(QStringLiteral("a"), {}, {}, 2)), cash);
}

TEST_F(AssetIconWidgetTest, EveryRowStartsWithTheAccountIcon)
{
    AssetItemWidget row(account(QStringLiteral("Wallet"), QString()), AssetRowActions {});
    const auto icons = row.findChildren<AssetIconWidget *>();
    ASSERT_EQ(icons.size(), 1);
    EXPECT_TRUE(icons.front()->showsStandIn());
    EXPECT_EQ(icons.front()->standInText(), QStringLiteral("W"));
}

} // namespace
