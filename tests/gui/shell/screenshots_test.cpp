// Renders the shell's main views offscreen in both themes and both languages, with the fonts the
// program sets at start-up. The images are checked here; with NELVOX_SCREENSHOTS_DIR set they are
// also written there (docs/screenshots).

#include "gui/kit/buttons.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/toast_overlay.h"
#include "gui/lock/local_auth_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/main_app.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/root_view.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include "base/intl/s.h"
#include "base/lock/local_auth_kit.h"
#include "base/theme/platform_color_scheme.h"
#include "base/theme/theme_helper.h"
#include "base/utils/toast.h"

#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One row of a choice sheet: a glyph, a text and a check mark when chosen.
QWidget *optionRow(const QString &glyph, const QString &text, bool chosen)
{
    auto *row = new QWidget;
    row->setFixedHeight(52);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 8, 0);
    auto *icon = new IconButton(glyph);
    icon->setIconColor(AppTheme::current().textSubtitle);
    icon->setButtonSize(32);
    icon->setIconSize(22);
    layout->addWidget(icon);
    layout->addSpacing(8);
    auto *label = new QLabel(text);
    styleText(label, AppTheme::current().bodyLarge);
    layout->addWidget(label, 1);
    if (chosen) {
        auto *check = new IconButton(Icons::kCheck);
        check->setIconColor(AppTheme::current().colorScheme.secondary);
        check->setButtonSize(32);
        layout->addWidget(check);
    }
    return divideWidget(row);
}

// A choice sheet as the theme option shows one.
QWidget *themeSheet()
{
    auto *sheet = new QWidget;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);
    layout->addWidget(buildSheetTitle(S::current().title_theme()));
    layout->addWidget(
        optionRow(QStringLiteral("brightness_auto"), S::current().theme_id_auto(), false));
    layout->addWidget(
        optionRow(QStringLiteral("dark_mode"), S::current().theme_id_dark(), AppTheme::isDark()));
    layout->addWidget(optionRow(
        QStringLiteral("light_mode"), S::current().theme_id_white(), !AppTheme::isDark()));
    return sheet;
}

// A confirmation as the standard dialog shows one.
QWidget *confirmDialog()
{
    auto *dialog = new QWidget;
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(0);
    auto *title = new QLabel(S::current().common_tips());
    TextStyle titleStyle = AppTheme::current().titleLarge;
    titleStyle.weight = QFont::Bold;
    styleText(title, titleStyle);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(12);
    auto *message = new QLabel(S::current().goto_not_supported());
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    styleText(message, AppTheme::current().bodyMedium);
    layout->addWidget(message);
    layout->addSpacing(24);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QColor cancelBackground = AppTheme::current().hintColor;
    cancelBackground.setAlphaF(0.1);
    auto *cancel = new NXButtonCommon(
        S::current().common_cancel(), [] {}, {}, AppTheme::current().hintColor, cancelBackground);
    auto *confirm = new NXButtonCommon(S::current().common_confirm(), [] {});
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    layout->addLayout(buttons);
    return dialog;
}

} // namespace

TEST(Screenshots, HomeSheetDialogAndToastInBothThemesAndLanguages)
{
    // A fixed day, so the calendar and the day headers read the same on every run.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    TempSettings settings;
    ApplicationFontScope fonts;
    Navigator::setAnimationsEnabled(false);
    PageCatalog::registerAll();
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());

    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        PlatformColorScheme::instance().setOverride(false);
        themeProvider().set(look.dark ? ThemeHelper::kDark : ThemeHelper::kLight);
        const QString suffix = look.suffix();

        RootView root;
        root.resize(1200, 760);
        root.show();
        Navigator *nav = root.mainApp()->navigator();
        // The window as it shows once its first load (after the first frame) and the layout
        // requests it makes have run: wrapped texts take their height once the window shows.
        QTest::qWait(1500);

        const QImage home = renderWidget(&root);
        EXPECT_EQ(home.size(), QSize(2400, 1520));
        if (look.dark)
            EXPECT_LT(meanLightness(home), 0.3) << suffix.toStdString();
        else
            EXPECT_GT(meanLightness(home), 0.7) << suffix.toStdString();
        EXPECT_TRUE(saveWidgetScreenshot(
            &root, dir + QStringLiteral("/home_") + suffix + QStringLiteral(".png")));

        // A bottom sheet on the phone layout.
        root.resize(460, 760);
        showSheet(root.mainApp(), themeSheet());
        EXPECT_EQ(nav->kindAt(1), Navigator::Kind::BottomSheet);
        EXPECT_TRUE(saveWidgetScreenshot(
            &root, dir + QStringLiteral("/sheet_") + suffix + QStringLiteral(".png")));
        nav->popToFirst();

        // A dialog on the desktop layout.
        root.resize(1200, 760);
        showSheet(root.mainApp(), confirmDialog());
        EXPECT_EQ(nav->kindAt(1), Navigator::Kind::Dialog);
        EXPECT_TRUE(saveWidgetScreenshot(
            &root, dir + QStringLiteral("/dialog_") + suffix + QStringLiteral(".png")));
        nav->popToFirst();

        // A toast over the home window, once it has faded in.
        toast(S::current().common_copied(), 5000);
        ASSERT_TRUE(spinUntil([&] { return root.toastOverlay()->opacity() >= 1.0; }));
        EXPECT_TRUE(saveWidgetScreenshot(
            &root, dir + QStringLiteral("/toast_") + suffix + QStringLiteral(".png")));
    });
    PlatformColorScheme::instance().setOverride(std::nullopt);
    themeProvider().set(QString());
}

TEST(Screenshots, LockPageOverTheHomeWindowInBothThemesAndLanguages)
{
    // A fixed day for the home behind the lock, and a wait that counts from a fixed moment.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    TempSettings settings;
    ApplicationFontScope fonts;
    Navigator::setAnimationsEnabled(false);
    PageCatalog::registerAll();
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    LocalAuthKit::saveSecurityType(2, QStringLiteral("1234"));

    // The lock page over the home in every look, saved as `<name>_<look>.png`.
    const auto shootLock = [&](const QString &name, bool withBackdrop) {
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            PlatformColorScheme::instance().setOverride(false);
            themeProvider().set(look.dark ? ThemeHelper::kDark : ThemeHelper::kLight);
            const QString suffix = look.suffix();
            RootView root;
            root.resize(1200, 760);
            root.show();
            LocalAuthPage *lock = root.mainApp()->lockPage();
            ASSERT_NE(lock, nullptr);
            // The blurred backdrop is taken after the page is laid out.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (withBackdrop) {
                EXPECT_TRUE(lock->hasBackdrop()) << suffix.toStdString();
            }
            EXPECT_TRUE(saveWidgetScreenshot(&root,
                dir + QStringLiteral("/") + name + QStringLiteral("_") + suffix
                    + QStringLiteral(".png")));
            // The home behind the lock loads once it has been drawn: let that load end before
            // the window goes, so no load is left waiting when the test ends.
            QTest::qWait(1500);
        });
    };
    shootLock(QStringLiteral("lock"), true);

    // After five wrong codes the next lock page opens counting its wait down.
    for (int i = 0; i < LocalAuthKit::kFreeCodeTries; ++i)
        (void)LocalAuthKit::checkSecurityCode(QStringLiteral("9999"));
    ASSERT_GT(LocalAuthKit::codeWaitLeftMs(), 0);
    shootLock(QStringLiteral("lock_waiting"), false);
    PlatformColorScheme::instance().setOverride(std::nullopt);
    themeProvider().set(QString());
}
