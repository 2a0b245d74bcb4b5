// The statistics pages and sheets live through a theme switch and look as the same views made in
// the new theme: drawn after the switch, on top and covered by another page, beside a fresh one,
// both ways. With NELVOX_SCREENSHOTS_DIR set, the switched views are also written as
// <view>_switched_<theme>_<language>.png.

#include "base/statistics/category_date_provider.h"
#include "base/statistics/single_stat_subject.h"
#include "gui/statistics/category_stat_widget.h"
#include "gui/statistics/single_stat_page.h"
#include "gui/statistics/stat_bill_sheets.h"

#include "support/texts_language_scope.h"
#include "support/theme_switch_look.h"
#include "support/widget_screenshot.h"

#include "stat_gui_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

#include <functional>

namespace {

class StatThemeSwitchTest : public StatWindowTest
{
protected:
    void SetUp() override
    {
        StatWindowTest::SetUp();
        nav->resize(720, 1400);
        categoryDateProvider().set(DateFilter::newYearFilter(2024));
        someBills();
        // The pointer over the empty foot of the window, below every control of the pages.
        QCursor::setPos(nav->mapToGlobal(QPoint(nav->width() - 4, nav->height() - 4)));
    }
    void TearDown() override
    {
        AppTheme::instance().apply(AppTheme::build(false));
        StatWindowTest::TearDown();
    }

    QList<ThemeSwitchRow> rows()
    {
        return {
            { "bill_stat",
                [this] {
                    return new BillStatPage(UserSession::app(), DateFilter::create(2024, 5),
                        db.get(), book(7, "Family"));
                },
                [](QWidget *view) {
                    return withoutPointer(
                        view, static_cast<BillStatPage *>(view)->categoryRows().size() == 5);
                } },
            { "single_stat",
                [this] {
                    return new SingleStatPage(SingleStatSubject::ofCategory(category(1, 0, "Food")),
                        UserSession::app(), db.get());
                },
                [](QWidget *view) {
                    return withoutPointer(view,
                        static_cast<SingleStatPage *>(view)->presenter()->result.get().has_value());
                } },
            { "account_bills",
                [this] {
                    Asset account(QStringLiteral("u1"));
                    account.assetId = 9;
                    account.name = QStringLiteral("Cash");
                    account.createtime = localSeconds(2024, 1, 2, 9);
                    AssetExtra extra;
                    extra.initmoney = 200;
                    account.extra = extra;
                    return new BillListByAsset(QStringLiteral("Cash"), account,
                        DateFilter::create(2024, 5), true, UserSession::app(), db.get());
                },
                [](QWidget *view) {
                    auto *sheet = static_cast<BillListByAsset *>(view);
                    return withoutPointer(
                        view, !sheet->isLoading() && sheet->initialAmountRow() != nullptr);
                } },
        };
    }

    TextsLanguageScope english { TextsLanguageScope::english() };
};

} // namespace

TEST_F(StatThemeSwitchTest, PagesLookAsFreshOnesAfterASwitchOnTopAndCovered)
{
    expectLookAsFreshAfterThemeSwitch(nav, rows());
}

TEST_F(StatThemeSwitchTest, ScreenshotsOfThePagesAfterASwitchWhileCovered)
{
    shootAfterThemeSwitch(nav, rows());
}
