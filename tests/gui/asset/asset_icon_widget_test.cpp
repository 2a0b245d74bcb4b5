// The account icon: a picture when the account has one that loads, else a tinted disc with the
// glyph of the account's kind (the first letter of the name for a kind without one), so rows
// never start with an empty gap.

#include "gui/asset/asset_icon_widget.h"
#include "gui/asset/asset_item_widget.h"

#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST_F(AssetIconWidgetTest, StandsInWithItsKindsGlyphUntilAPictureIsThere)
{
    struct Case
    {
        const char *name;
        const char *icon;
        int type;
        const char *glyph; // empty: the letter
        const char *letter;
        bool standIn;
    };
    const Case cases[] = {
        { "wallet", "", Asset::kTypeMoney, "account_balance", "W", true }, // bound to a bank
        { "  招商银行", "", Asset::kTypeCredit, "credit_card", "招", true },
        { "Card", "assets/icons/no_such_picture.png", Asset::kTypeCredit, "credit_card", "C",
            true }, // cannot be loaded
        { "Card", "assets/icons/ic_main_empty.svg", Asset::kTypeCredit, "credit_card", "C", false },
        // A kind the application does not know: the name's letter.
        { "Gold", "", 9, "", "G", true },
        { "", "", 9, "", "?", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AssetIconWidget *icon = AssetIconWidget::of(
            account(QString::fromUtf8(c.name), QString::fromUtf8(c.icon), {}, c.type), 32, home);
        if (!c.standIn)
            spinUntil([icon] { return !icon->showsStandIn(); });
        else
            spinFor(30);
        EXPECT_EQ(icon->showsStandIn(), c.standIn);
        EXPECT_EQ(icon->standInGlyph(), QString::fromUtf8(c.glyph));
        EXPECT_EQ(icon->standInText(), QString::fromUtf8(c.letter));
        if (c.standIn) {
            // The disc is painted: the middle of the icon is not transparent.
            const QImage image = renderWidget(icon, 1.0);
            EXPECT_GT(qAlpha(image.pixel(4, 16)) + qAlpha(image.pixel(16, 4)), 0);
        }
    }
}

// Each kind (and the bank-bound, debt and loan sub-types) has a glyph of its own, and every one
// is a ligature of the icon font: drawn, it is one mark inside the disc, never its letters.
TEST_F(AssetIconWidgetTest, EachKindHasAGlyphOfTheIconFont)
{
    const struct
    {
        int type;
        int stype;
    } kinds[] = { { Asset::kTypeMoney, 11 }, { Asset::kTypeMoney, Asset::kSubTypeBank },
        { Asset::kTypeMoney, Asset::kSubTypeBank2 }, { Asset::kTypeCredit, Asset::kSubTypeBank2 },
        { Asset::kTypeRecharge, 31 }, { Asset::kTypeInvest, 41 },
        { Asset::kTypeDebtLoan, Asset::kSubTypeDebt },
        { Asset::kTypeDebtLoan, Asset::kSubTypeLoan } };
    QStringList glyphs;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(testing::Message() << kind.type << "/" << kind.stype);
        const QString glyph = AssetIconWidget::typeGlyph(kind.type, kind.stype);
        ASSERT_FALSE(glyph.isEmpty());
        glyphs << glyph;
        AssetIconWidget icon(QString(), QStringLiteral("x"), Qt::black, 40, nullptr, glyph);
        const QImage image = renderWidget(&icon, 1.0);
        // The ink of the glyph: dark pixels, which the light disc has none of.
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > 200 && pixel.lightnessF() < 0.3) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_LE(left, right) << glyph.toStdString() << " draws nothing";
        EXPECT_GE(left, 6) << glyph.toStdString();
        EXPECT_LE(right, 34) << glyph.toStdString();
    }
    // Banks apart from wallets, debts apart from loans.
    EXPECT_EQ(glyphs.count(glyphs[1]), 2); // the two bank-bound sub-types
    EXPECT_NE(glyphs[0], glyphs[1]);
    EXPECT_NE(glyphs[6], glyphs[7]);
    EXPECT_TRUE(AssetIconWidget::typeGlyph(0, 0).isEmpty());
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
    EXPECT_EQ(icons.front()->standInGlyph(), AssetIconWidget::typeGlyph(1, 12));
}

} // namespace
