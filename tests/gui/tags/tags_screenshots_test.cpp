// Screenshots of the tag management page on both tabs and of the tag selector, in both themes
// and both languages, with the fonts the program sets at start-up. Run with
// NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images there.

#include "base/book/user_session.h"
#include "base/intl/display_language.h"
#include "gui/kit/tag_widget.h"
#include "gui/tags/archive_tag_page.h"
#include "gui/tags/bill_tags_select_widget.h"
#include "gui/tags/tag_group_with_list_widget.h"
#include "gui/tags/tag_list_page.h"
#include "gui/tags/tag_manage_page.h"
#include "gui/theme/app_theme.h"

#include "support/widget_screenshot.h"

#include "tags_gui_fixture.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

class TagsScreenshots : public TagsWindowTest
{
protected:
    // What a shot shows has settled: the server's tag list, which every page and the selector
    // fetch after showing the stored one, has been answered and shown, and no slide or fade runs.
    void settleShot()
    {
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        ASSERT_TRUE(settleAnimations(nav));
    }
};

TEST_F(TagsScreenshots, ManagementTabsAndSelector)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    someTags();
    nav->resize(900, 700);

    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        auto *page = new TagManagePage(UserSession::app(), db.get());
        nav->push(page);
        ASSERT_TRUE(spinUntil([page] { return page->listPage()->groupCards().size() == 4; }));
        settleShot();
        const QImage normal = renderWidget(nav);
        EXPECT_EQ(normal.size(), QSize(1800, 1400));
        EXPECT_EQ(meanLightness(normal) < 0.5, v.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, dir + QStringLiteral("/tag_manage_normal_%1.png").arg(v.suffix())));

        page->setCurrentIndex(1);
        ASSERT_TRUE(spinUntil([page] { return page->archivePage()->groupCards().size() == 2; }));
        settleShot();
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, dir + QStringLiteral("/tag_manage_archived_%1.png").arg(v.suffix())));
        nav->pop();

        BillTagsSelectWidget::show(home, { *TagDao(db.get()).findById(QStringLiteral("t2")) },
            UserSession::app(), {}, db.get());
        auto *selector = top<BillTagsSelectWidget>();
        ASSERT_NE(selector, nullptr);
        ASSERT_TRUE(spinUntil([selector] { return selector->chips().size() == 6; }));
        settleShot();
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, dir + QStringLiteral("/tag_selector_%1.png").arg(v.suffix())));
        nav->pop();
        flushDeletes();
    });
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));

    // A narrow window: the selector's dialog keeps what its content needs.
    nav->resize(420, 760);
    BillTagsSelectWidget::show(home, {}, UserSession::app(), {}, db.get());
    auto *selector = top<BillTagsSelectWidget>();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(spinUntil([selector] { return selector->chips().size() == 6; }));
    settleShot();
    EXPECT_GE(selector->width(), selector->minimumSizeHint().width());
    EXPECT_TRUE(
        saveWidgetScreenshot(nav, dir + QStringLiteral("/tag_selector_narrow_light_en.png")));
}

} // namespace
