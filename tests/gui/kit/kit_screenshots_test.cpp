// Renders the view kit offscreen in both themes and both languages, with the fonts the program
// sets at start-up: a confirmation dialog, an option sheet, a tips sheet and a form of option
// rows. With NELVOX_SCREENSHOTS_DIR set the images are written there (docs/screenshots,
// kit_<view>_<theme>_<language>.png).

#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_label_widget.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/kit/switch_button.h"
#include "gui/kit/tips_sheet.h"

#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "support/fake_money_settings.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A page background behind the routes, so the barrier has something to dim.
QWidget *pageBehind()
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(
        new SearchWidgetInList(S::current().common_search(), {}, QStringLiteral("coffee")));
    // The amounts are multiples of 12, from "12.00" in Row 1 to "48.00" in Row 4, and stay the
    // same in every image.
    for (int i = 0; i < 4; ++i)
        layout->addWidget(new OptionItem(QStringLiteral("Row %1").arg(i + 1),
            new QLabel(QStringLiteral("%1.00").arg((i + 1) * 12))));
    layout->addStretch(1);
    return page;
}

// A form of the kit's rows in the display language (the texts a user types stay as typed).
QWidget *formPage()
{
    // The texts are looked up while the form is being built, so the test makes a new form for each
    // look instead of keeping one across a language change.
    const S &s = S::current();
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 4, 16, 16);
    layout->setSpacing(0);
    layout->addWidget(new OptionGroup(s.common_setting(), {}, [&s] {
        return new SwitchButton({ s.spend(), s.income() }, 0, {});
    }));
    layout->addWidget(new OptionEditItem(s.amount(),
        { .hint = QStringLiteral("0.00"),
            .isMoney = true,
            .maxLength = 12,
            .showClear = true,
            .text = QStringLiteral("128.50") }));
    layout->addWidget(new OptionItem(s.common_asset(), buildRowValue(s.asset_type_money()),
        s.yue() + QStringLiteral(" 1,024.00")));
    layout->addWidget(new NXListTile({ .subTitle = s.cross_platform_intro2_hint(),
        .title = s.cross_platform_intro2_title(),
        .trailing = new NXSwitchWidget(true, [](bool) {}) }));
    layout->addWidget(new ListTileWithLongTrailing({ .showDivider = true,
        .title = s.remark(),
        .trailingText = QStringLiteral("Dinner with the team after the quarterly review") }));
    // The small marks share one line, and the stretch at its end takes the spare width so that
    // they keep to one side.
    auto *labels = new QWidget;
    auto *row = new QHBoxLayout(labels);
    row->addWidget(new NXCheckBox(true, [](bool) {}));
    row->addWidget(new NXCheckBox(false, [](bool) {}));
    row->addWidget(new NXLabelWidget(s.refund_money_prefix(), 2));
    row->addWidget(new StatusBadgeWidget(s.sync_ing(), QColor(0x4C, 0xAF, 0x50)));
    row->addWidget(new ColoredLabel(QStringLiteral("VIP"), QColor(0xFF, 0x98, 0x00), {}));
    row->addWidget(new BaseListLabelWidget(s.common_hidden(), QColor(0x88, 0x4A, 0x39)));
    // Same text and colour as the label before it, with only solid changed, so the two fills can
    // be compared side by side.
    row->addWidget(
        new BaseListLabelWidget(s.common_hidden(), QColor(0x88, 0x4A, 0x39), { .solid = true }));
    row->addStretch(1);
    layout->addWidget(labels);
    layout->addSpacing(16);
    layout->addWidget(new ProcessButton(s.common_save(), [] {}));
    layout->addSpacing(8);
    // The save button again in its loading state, below the idle one.
    layout->addWidget(new ProcessButton(s.common_save(), [] {}, { .loading = true }));
    layout->addStretch(1);
    return page;
}

} // namespace

class KitScreenshots : public KitWindowTest
{ };

TEST_F(KitScreenshots, DialogsSheetsAndRowsInBothThemesAndLanguages)
{
    // These locals live through all the looks. QTemporaryDir deletes its directory when the test
    // ends, so images written there do not outlast the run.
    FakeMoneySettings money;
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    nav->resize(900, 640);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        const QString suffix = look.suffix();
        // Pending events are handled first, so that a view just shown is laid out before it is
        // drawn. The size check expects two pixels per unit: 900 x 640 becomes 1800 x 1280. Saving
        // is given nav itself, not the image checked here. For the name "dialog" the file is
        // kit_dialog_ followed by the look's suffix and .png.
        const auto shoot = [&](const QString &name) {
            QCoreApplication::processEvents();
            const QImage image = renderWidget(nav);
            EXPECT_EQ(image.size(), QSize(1800, 1280)) << name.toStdString();
            EXPECT_TRUE(saveWidgetScreenshot(
                nav, dir + QStringLiteral("/kit_%1_%2.png").arg(name, suffix)));
        };
        // This page stays under the next three views. Each of them opens over nav->top() and is
        // popped after its shot, which makes this page the top again; without the pop the next
        // view would open over the previous one.
        nav->push(pageBehind());

        showDialogReact(nav->top(), QString(), S::current().clear_book_confirm_msg());
        shoot(QStringLiteral("dialog"));
        nav->pop();

        // One hint is given for three options, so the sheet is also drawn with options that have
        // none.
        showSheet(nav->top(),
            new SimpleOptionListSheet(
                { S::current().repeattask_repeat_day(), S::current().repeattask_repeat_week(),
                    S::current().repeattask_repeat_month() },
                { .hints = { QStringLiteral("Every day at 09:00") },
                    .selectedIndex = 1,
                    .title = S::current().common_select_quickly() }),
            { .showAsDialog = true });
        shoot(QStringLiteral("option_sheet"));
        nav->pop();

        // The three tips are fixed English text in both languages; only the title and the confirm
        // button follow the display language.
        showSheet(nav->top(),
            new IndexTipsListSheet(S::current().common_tips(),
                { QStringLiteral("A fee is counted as an expense of the transfer."),
                    QStringLiteral("A coupon lowers what you paid."),
                    QStringLiteral("Both appear in the statistics of the account.") },
                { .confirmText = S::current().common_i_see() }),
            { .showAsDialog = true });
        shoot(QStringLiteral("tips_sheet"));
        nav->pop();

        // The form takes the place of the page behind instead of covering it, as it is a full page
        // and needs no barrier.
        nav->replace(formPage());
        shoot(QStringLiteral("option_rows"));
        // Going back to the first route gives the next look the same starting stack, and flushing
        // the deletes clears the old views before the theme or language changes again.
        nav->popToFirst();
        flushDeletes();
    });
    // The theme and the language are shared by the whole process, so the last look would otherwise
    // carry over into tests that run later.
    AppTheme::instance().apply(AppTheme::build(false));
    languageProvider().set(QLocale(QLocale::English));
}
