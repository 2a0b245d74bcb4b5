// Kit views that live through a theme switch look as the same views made in the new theme: the
// tips sheets, the text and standard dialogs, the coloured option cards and an option row with a
// text field, drawn after the switch (on top and
// covered by another page) beside fresh ones, both ways. With NELVOX_SCREENSHOTS_DIR set, the
// switched views are also written as <view>_switched_<theme>_<language>.png.

#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/tips_sheet.h"
#include "gui/theme/icons.h"

#include "support/kit_fixture.h"
#include "support/texts_language_scope.h"
#include "support/theme_switch_look.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

class KitThemeSwitchTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        nav->resize(720, 900);
    }
    void TearDown() override
    {
        AppTheme::instance().apply(AppTheme::build(false));
        KitWindowTest::TearDown();
    }

    // The coloured cards in each of their shapes: the theme's colour with a glyph, a hint and
    // the arrow; a colour of its own, marked; a title alone, the last one.
    static QWidget *coloredOptions()
    {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new SheetOptionColoredItemWidget({ .arrow = true,
            .hint = QStringLiteral("Shown as a grid of cards"),
            .icon = Icons::kInfo,
            .title = QStringLiteral("Grid") }));
        layout->addWidget(new SheetOptionColoredItemWidget({ .color = QColor(0x25, 0xB8, 0x7A),
            .hint = QStringLiteral("Shown as a list"),
            .marked = true,
            .title = QStringLiteral("List") }));
        layout->addWidget(new SheetOptionColoredItemWidget({ .color = QColor(0x8B, 0x5C, 0xF6),
            .isLast = true,
            .title = QStringLiteral("More") }));
        layout->addStretch(1);
        return column;
    }

    static QList<ThemeSwitchRow> rows()
    {
        const auto always = [](QWidget *) { return true; };
        return {
            { "tips_index",
                [] {
                    return new IndexTipsListSheet(QStringLiteral("Fees"),
                        { QStringLiteral("A fee is spent."), QStringLiteral("A coupon is saved.") },
                        { .cancelText = QStringLiteral("Later"),
                            .confirmText = QStringLiteral("Got it") });
                },
                always },
            { "tips_tile",
                [] {
                    return new TileTipsListSheet(QStringLiteral("Accounts"),
                        { { QStringLiteral("Cash"), QStringLiteral("Money in the wallet") },
                            { QStringLiteral("Card") } },
                        { .cancelText = QStringLiteral("Later") });
                },
                always },
            { "tips_simple",
                [] {
                    return new SimpleTipsSheet(QStringLiteral("Budget"),
                        QStringLiteral(
                            "Spending over the budget shows in red.\nIt resets monthly."),
                        QStringLiteral("Got it"));
                },
                always },
            { "text_field_dialog",
                [] {
                    return new TextFieldAlertDialog({ .hint = QStringLiteral("Name"),
                        .initialText = QStringLiteral("Trip"),
                        .maxLength = 20,
                        .message = QStringLiteral("The name shows in every list."),
                        .title = QStringLiteral("Rename") });
                },
                always },
            { "dialog_react",
                [] {
                    return new NXDialogReact({ .message = QStringLiteral("Delete the bill?"),
                        .title = QStringLiteral("Delete"),
                        .withCancel = true,
                        .withConfirm = true });
                },
                always },
            { "colored_options", [] { return coloredOptions(); }, always },
            { "option_edit_item",
                [] {
                    auto *column = new QWidget;
                    auto *layout = new QVBoxLayout(column);
                    auto *name = new OptionEditItem(QStringLiteral("Name"),
                        { .showClear = true,
                            .subTitle = QStringLiteral("Shown in lists"),
                            .text = QStringLiteral("Trip") });
                    // Kept from the keyboard focus: the text it selects as it comes is no
                    // part of the look compared here.
                    name->lineEdit()->setFocusPolicy(Qt::NoFocus);
                    layout->addWidget(name);
                    layout->addWidget(new OptionEditItem(QStringLiteral("Amount"),
                        { .enabled = false, .hint = QStringLiteral("0.00"), .isMoney = true }));
                    layout->addStretch(1);
                    return column;
                },
                always, false },
        };
    }

    TextsLanguageScope english { TextsLanguageScope::english() };
};

} // namespace

TEST_F(KitThemeSwitchTest, ViewsLookAsFreshOnesAfterASwitchOnTopAndCovered)
{
    expectLookAsFreshAfterThemeSwitch(nav, rows());
}

TEST_F(KitThemeSwitchTest, ScreenshotsOfTheViewsAfterASwitchWhileCovered)
{
    shootAfterThemeSwitch(nav, rows());
}
