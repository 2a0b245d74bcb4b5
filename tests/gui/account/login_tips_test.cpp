// The sign-in prompt card and hint row: the small-window variant, what their buttons and taps
// open, and their screenshots in both themes and languages (login_tips_card_wide_*,
// login_tips_card_small_*, login_tips_row_* with NELVOX_SCREENSHOTS_DIR set).

#include "base/bill/submit_bill_args.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/account/login_tips_row.h"
#include "gui/account/login_tips_widget.h"
#include "gui/kit/buttons.h"
#include "gui/kit/process_button.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Window fixture that registers recorders under the names of the sign-in page and the bill editor.
// A tap that would open one of them ends up in `opened` and `openedArgs`, in the order of the
// taps, and the view under test stays on top.
class LoginTipsTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        for (const QString &name :
            { QStringLiteral("LoginPage"), QStringLiteral("SubmitBillPage") }) {
            // The handler captures the fixture while the registry is shared by the whole program,
            // so TearDown has to remove it; otherwise a later test could call into a destroyed
            // fixture.
            PageRegistry::instance().add(name, [this, name](const PageArgs &args) {
                opened << name;
                openedArgs << args;
            });
        }
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        PageRegistry::instance().remove(pageName<LoginPageArgs>());
        PageRegistry::instance().remove(pageName<SubmitBillArgs>());
    }

    // A page holding `view` at the top, as the home lists place it.
    QWidget *showOnPage(QWidget *view)
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(view);
        // The stretch takes the spare height, so the view keeps its own height instead of growing
        // with the window.
        layout->addStretch(1);
        nav->push(page);
        settle();
        return page;
    }
    void resizeWindow(int width, int height)
    {
        nav->resize(width, height);
        settle();
    }
    static void settle()
    {
        // Handling one round of events can post new layout requests, so a single pass may leave
        // sizes that are not final.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QStringList opened;
    QList<PageArgs> openedArgs;
};

TEST_F(LoginTipsTest, SmallWindowsOpenWithTheWelcomeTitleAndSmallerIcons)
{
    auto *tips = new LoginTipsWidget;
    showOnPage(tips);
    EXPECT_EQ(tips->featureTitles(),
        (QStringList { "Cloud Sync", "Offline Use", "Assets", "Statistical Reports" }));
    // The same widget goes through all sizes, so each row also tests the change from the one
    // before. The small variant ends at a width of 375; the last row returns to it after the
    // desktop size.
    const struct
    {
        int width;
        int height;
        bool title;
        int icon;
        double cardShare; // of the widget's width
    } cases[] = {
        { 360, 760, true, 24, 1.0 }, { 375, 760, true, 24, 1.0 }, // 375 is still a small phone
        { 376, 760, false, 32, 1.0 }, { 420, 800, false, 32, 1.0 },
        { 700, 900, false, 32, 0.8 }, // tablet, upright
        { 1200, 760, false, 32, 0.4 }, // desktop, landscape
        { 360, 700, true, 24, 1.0 }, // and back to small
    };
    for (const auto &c : cases) {
        resizeWindow(c.width, c.height);
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(tips->welcomeTitle()->isVisible(), c.title) << at;
        EXPECT_EQ(tips->iconSize(), c.icon) << at;
        // One pixel of tolerance covers rounding: 0.4 of a widget 1176 wide is 470.4, which no
        // whole pixel width can meet.
        EXPECT_NEAR(tips->card()->width(), tips->width() * c.cardShare, 1.0) << at;
        // The card holds all it shows: the note ends inside it.
        const QRect note(tips->note()->mapTo(tips->card(), QPoint()), tips->note()->size());
        // The note's rectangle is mapped into the card's coordinates first, since the note need
        // not be a direct child of the card.
        EXPECT_TRUE(tips->card()->rect().contains(note)) << at;
        // A wrapped label needs more height the narrower it gets; anything less than this would
        // cut off its last line.
        EXPECT_GE(tips->note()->height(), tips->note()->heightForWidth(tips->note()->width()))
            << at;
    }
}

TEST_F(LoginTipsTest, TheButtonsOpenTheSignInPageAndTheEditorForANewBill)
{
    auto *tips = new LoginTipsWidget;
    showOnPage(tips);
    EXPECT_EQ(tips->loginButton()->text(), "Log in now");
    EXPECT_FALSE(tips->loginButton()->isLoading());
    EXPECT_EQ(tips->tryButton()->text(), "Try it out");
    EXPECT_EQ(tips->tryButton()->width(), tips->loginButton()->width()) << "across the card";

    QTest::mouseClick(tips->loginButton(), Qt::LeftButton);
    QTest::mouseClick(tips->tryButton(), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList { "LoginPage", "SubmitBillPage" }));
    // Both pages receive empty arguments; the editor treats that as a new bill.
    EXPECT_EQ(openedArgs, (QList<PageArgs> { {}, {} })) << "a new bill with the editor's defaults";

    // From the keyboard as well.
    tips->tryButton()->setFocus();
    QTest::keyClick(tips->tryButton(), Qt::Key_Space);
    // value() gives an empty string when the third entry is missing, so a dead key fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(opened.value(2), "SubmitBillPage");
}

TEST_F(LoginTipsTest, TheHintRowOpensTheSignInPageFromItsCard)
{
    LoginTipsRow *row = buildLoginTips();
    showOnPage(row);
    EXPECT_EQ(row->text()->text(), S::current().login_tip_without_login_hint());
    EXPECT_EQ(row->cardRect().top(), LoginTipsRow::kGapAbove);

    // The gap is part of the row widget, so the click does reach it. The row itself has to tell
    // the gap from the card.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, 1));
    EXPECT_TRUE(opened.isEmpty()) << "the gap above the card is not the card";
    QTest::mouseClick(row, Qt::LeftButton, {}, row->cardRect().center());
    // A point near the lower right corner, which shows that the whole card reacts and not just its
    // text.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 6, row->height() - 4));
    EXPECT_EQ(opened, (QStringList { "LoginPage", "LoginPage" })) << "the text and the arrow alike";
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 3);

    // A language switch reaches the text.
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    // The event is sent by hand to the navigator, and Qt passes a language change on to child
    // widgets. sendEvent returns after delivery, so the text can be read at once.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(nav, &change);
    EXPECT_EQ(row->text()->text(), S::current().login_tip_without_login_hint());
    // The check above would also pass if the language had never changed; this one proves that the
    // text is no longer the English one.
    EXPECT_NE(row->text()->text(),
        "Note: You can also record bills without sign up, but cloud sync is not supported");
    // The provider is shared, and other tests compare with English literals.
    languageProvider().set(QLocale(QLocale::English));
}

TEST_F(LoginTipsTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    // The temporary folder is handed over as the place for the pictures when no other is set, and
    // it vanishes with `temp`.
    const QString shots = screenshotDir(temp.path());
    struct Shot
    {
        QString name;
        QSize window;
        std::function<QWidget *()> make;
    };
    // Each entry builds its view only when its turn comes, after the window has its size.
    const Shot views[] = {
        { QStringLiteral("login_tips_card_wide"), { 900, 640 },
            [] { return new LoginTipsWidget; } },
        { QStringLiteral("login_tips_card_small"), { 360, 720 },
            [] { return new LoginTipsWidget; } },
        { QStringLiteral("login_tips_row"), { 420, 110 }, [] { return buildLoginTips(); } },
    };
    for (const Shot &view : views) {
        resizeWindow(view.window.width(), view.window.height());
        QWidget *made = view.make();
        showOnPage(made);
        // The same view is kept through all looks, so this also covers switching theme and
        // language while it is open.
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(nav, &change);
            settle();
            // The window holds the whole view: it is not squeezed below its height.
            EXPECT_GE(made->height(), made->heightForWidth(made->width()))
                << view.name.toStdString();
            const QImage image = renderWidget(nav);
            // A dark look must come out darker than half on average and a light one must not,
            // which catches a theme that never reached the window.
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark) << view.name.toStdString();
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                shots + QLatin1Char('/') + view.name + QLatin1Char('_') + look.suffix()
                    + QStringLiteral(".png")));
        });
        nav->pop();
        // Removes the popped view before the next one is built.
        flushDeletes();
    }
}

} // namespace
