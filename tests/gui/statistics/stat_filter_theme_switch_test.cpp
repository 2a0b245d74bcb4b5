// The statistics filter panels live through a theme switch and look as the same panels made in
// the new theme: the phone filter page (the period card with a custom start, the members and the
// books) and the single-statistics period panel, open. Drawn after the switch, on top and covered
// by another page, beside a fresh one, both ways. With NELVOX_SCREENSHOTS_DIR set, the switched
// views are also written as <view>_switched_<theme>_<language>.png.

#include "base/database/book_member_dao.h"
#include "base/statistics/category_date_provider.h"
#include "base/statistics/single_stat_subject.h"
#include "base/statistics/stat_filter_column.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_filter_time_panel_state.h"
#include "gui/kit/icon_button.h"
#include "gui/statistics/bill_stat_filter_list.h"
#include "gui/statistics/category_date_filter_panel.h"
#include "gui/statistics/single_stat_page.h"
#include "gui/statistics/stat_filter_page_for_mobile.h"
#include "gui/statistics/stat_filter_time_panel.h"

#include "support/texts_language_scope.h"
#include "support/theme_switch_look.h"

#include "stat_gui_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

namespace {

class StatFilterThemeSwitchTest : public StatWindowTest
{
protected:
    void SetUp() override
    {
        StatWindowTest::SetUp();
        nav->resize(420, 900);
        categoryDateProvider().set(DateFilter::newYearFilter(2024));
        someBills();
        QList<BookMember> members;
        for (const char *id : { "u1", "u2", "u3" }) {
            BookMember member(7, QString::fromLatin1(id));
            member.name = QString::fromLatin1(id).toUpper();
            members << member;
        }
        BookMemberDao(db.get()).saveAll(members, 7);
        pointerInTheCorner();
    }
    void TearDown() override
    {
        AppTheme::instance().apply(AppTheme::build(false));
        StatWindowTest::TearDown();
    }

    // The pointer over the empty foot of the window, below every control of the views, its move
    // delivered before the first view opens.
    void pointerInTheCorner()
    {
        QCursor::setPos(nav->mapToGlobal(QPoint(nav->width() - 4, nav->height() - 4)));
        spinFor(20);
    }
    void wide()
    {
        nav->resize(1200, 900);
        pointerInTheCorner();
    }

    QList<ThemeSwitchRow> rows()
    {
        return {
            { "stat_filter_page",
                [this] {
                    holders = std::make_unique<StatFilterHolders>(book(7, "Family"));
                    holders->date.set(DateFilter::create(2024, 5));
                    auto *page = new StatFilterPageForMobile(
                        db.get(), holders.get(), {}, UserSession::app());
                    // A custom start (its chip marked, the end still to pick) and a member.
                    page->column()->timePanel()->state().checkCustomFilter(QDate(2024, 5, 3), true);
                    page->column()->state()->tapMember(BookMember(7, QStringLiteral("u2")));
                    return page;
                },
                [](QWidget *view) {
                    auto *page = static_cast<StatFilterPageForMobile *>(view);
                    return withoutPointer(view,
                        page->column()->memberTiles().size() == 3
                            && !page->column()->books().isEmpty());
                } },
            { "single_stat_period_panel",
                [this] {
                    return new SingleStatPage(SingleStatSubject::ofCategory(category(1, 0, "Food")),
                        UserSession::app(), db.get());
                },
                [](QWidget *view) {
                    auto *page = static_cast<SingleStatPage *>(view);
                    if (!page->presenter()->result.get().has_value())
                        return false;
                    CategoryDateFilterPanel *panel = page->panel();
                    if (!panel->isOpen()) {
                        page->filterButton()->click();
                        panel->pickStart(QDate(2024, 2, 1));
                    }
                    return withoutPointer(view, panel->opacity() == 1.0);
                } },
        };
    }

    // The statistics page of a wide window with its filter column beside it, in its live form: a
    // custom range picked (Confirm shown) and a member chosen.
    QList<ThemeSwitchRow> wideRows()
    {
        return {
            { "bill_stat_with_column",
                [this] {
                    return new BillStatPage(UserSession::app(), DateFilter::create(2024, 5),
                        db.get(), book(7, "Family"));
                },
                [](QWidget *view) {
                    auto *page = static_cast<BillStatPage *>(view);
                    BillStatFilterList *column = page->filterColumn();
                    if (page->categoryRows().size() != 5 || column->memberTiles().size() != 3)
                        return false;
                    StatFilterTimePanelState &period = column->timePanel()->state();
                    if (!period.confirmShown()) {
                        period.checkCustomFilter(QDate(2024, 5, 3), true);
                        period.checkCustomFilter(QDate(2024, 5, 20), false);
                    }
                    return withoutPointer(view, period.confirmShown());
                } },
        };
    }

    std::unique_ptr<StatFilterHolders> holders;
    TextsLanguageScope english { TextsLanguageScope::english() };
};

} // namespace

TEST_F(StatFilterThemeSwitchTest, PanelsLookAsFreshOnesAfterASwitchOnTopAndCovered)
{
    expectLookAsFreshAfterThemeSwitch(nav, rows());
}

TEST_F(StatFilterThemeSwitchTest, ScreenshotsOfThePanelsAfterASwitchWhileCovered)
{
    shootAfterThemeSwitch(nav, rows());
}

TEST_F(StatFilterThemeSwitchTest, TheColumnBesideThePageLooksAsAFreshOneAfterASwitch)
{
    wide();
    expectLookAsFreshAfterThemeSwitch(nav, wideRows());
}

TEST_F(StatFilterThemeSwitchTest, ScreenshotsOfTheColumnBesideThePageAfterASwitch)
{
    wide();
    shootAfterThemeSwitch(nav, wideRows());
}
