// Views that live through a theme switch look as the same views made in the new theme: open
// on top, and covered by another page while the theme switched (a page under the top one is
// hidden, then shown again as the user goes back to it). One row per view whose texts or colours
// are set by the view itself; each is drawn after the switch and beside a fresh one, both ways
// (light to dark, dark to light). With NELVOX_SCREENSHOTS_DIR set, the switched pages are also
// written as <view>_switched_<theme>_<language>.png.

#include "base/asset_record/asset_line_presenter.h"
#include "base/book/user_session.h"
#include "base/database/database.h"
#include "gui/asset_record/asset_line_page.h"
#include "gui/asset_record/asset_record_init_page.h"
#include "gui/asset_record/asset_record_setting_page.h"
#include "gui/bookmanage/book_invite_code_sheet.h"
#include "gui/import_pack/import_pack_item_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/tags/select_tag_group_widget.h"

#include "support/asset_line_fixture.h"
#include "support/balance_fixture.h"
#include "support/fake_asset_line_service.h"
#include "support/kit_fixture.h"
#include "support/theme_switch_look.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace {

class ThemeSwitchTest : public AssetLineWindowTest
{
protected:
    void SetUp() override
    {
        AssetLineWindowTest::SetUp();
        nav->resize(720, 900);
        server.failWith(
            QString::fromLatin1(FakeAssetLineService::kInit), 500, QStringLiteral("Busy"));
        api.service.on(QStringLiteral("book/invitecode"), [](const FakeService::Request &) {
            return FakeService::Reply::ok(FakeService::Json { { "v", "87654321" } });
        });
    }
    void TearDown() override
    {
        AppTheme::instance().apply(AppTheme::build(false));
        AssetLineWindowTest::TearDown();
    }

    struct Row
    {
        const char *view;
        std::function<QWidget *()> make;
        std::function<bool(QWidget *)> ready;
        bool shot = true; // a page, shown in the screenshots (a row alone is not)
    };
    QList<Row> rows()
    {
        const auto always = [](QWidget *) { return true; };
        return {
            { "asset_line", [this] { return newPage(); },
                [](QWidget *view) {
                    return static_cast<AssetLinePage *>(view)->rowWidgets().size() > 1;
                } },
            { "asset_line_adjust", [this] { return newPage(); },
                [](QWidget *view) {
                    auto *page = static_cast<AssetLinePage *>(view);
                    if (page->rowWidgets().size() <= 1)
                        return false;
                    if (!page->presenter()->isAdjusting()) {
                        page->presenter()->startAdjust();
                        page->presenter()->typeValue(1, 300);
                    }
                    return page->presenter()->hasChanges();
                } },
            { "asset_record_guide",
                [] {
                    return new AssetRecordSettingPage(
                        balance::kUser, [] {}, UserSession::app());
                },
                always },
            { "asset_record_init_failed",
                [] {
                    return new AssetRecordInitPage(
                        balance::kUser, [] {}, UserSession::app());
                },
                [](QWidget *view) {
                    return static_cast<AssetRecordInitPage *>(view)->retryButton()->isVisible();
                } },
            { "book_invite_code", [] { return new BookInviteCodeSheet(1, UserSession::app()); },
                [](QWidget *view) {
                    return static_cast<BookInviteCodeSheet *>(view)->codeLabel()->text()
                        == QStringLiteral("87654321");
                } },
            { "import_pack_item",
                [] {
                    ImportPack pack;
                    pack.id = 3;
                    pack.name = QStringLiteral("March statement");
                    pack.count = 12;
                    return new ImportPackItemWidget(pack, [](const ImportPack &) {});
                },
                always, false },
            { "tag_group_choice_empty",
                [this] {
                    return new SelectTagGroupWidget(
                        {}, [](const TagGroup &) {}, db.get(), balance::kUser);
                },
                always, false },
        };
    }
};

} // namespace

TEST_F(ThemeSwitchTest, ViewsLookAsFreshOnesAfterASwitchOnTopAndCovered)
{
    ApplicationFontScope fonts;
    for (const Row &row : rows()) {
        for (const bool dark : { true, false }) {
            for (const bool covered : { false, true }) {
                SCOPED_TRACE(QStringLiteral("%1 to %2%3")
                                 .arg(QLatin1String(row.view), dark ? u"dark"_qs : u"light"_qs,
                                     covered ? u", covered"_qs : QString())
                                 .toStdString());
                const ThemeSwitchLook look
                    = lookAfterThemeSwitch(nav, row.make, row.ready, dark, covered);
                EXPECT_EQ(look.differingShare, 0.0);
            }
        }
    }
}

TEST_F(ThemeSwitchTest, ScreenshotsOfTheViewsAfterASwitchWhileCovered)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        for (const Row &row : rows()) {
            if (!row.shot)
                continue;
            lookAfterThemeSwitch(nav, row.make, row.ready, look.dark, true, [&](QWidget *view) {
                EXPECT_TRUE(saveWidgetScreenshot(view,
                    shots
                        + QStringLiteral("/%1_switched_%2.png")
                              .arg(QLatin1String(row.view), look.suffix())));
            });
        }
    });
}
