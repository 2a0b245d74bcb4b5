// Further views that live through a theme switch and look as the same views made in the new
// theme: the notice of a link no browser opened, the page guide, the reimbursement finish form
// with its help button, the summary card of a bill list and the currency management page (as a
// page, without currencies and as the desktop dialog). Drawn after the switch, on top and
// covered by another page, beside a fresh one, both ways. With NELVOX_SCREENSHOTS_DIR set, the
// switched views are also written as <view>_switched_<theme>_<language>.png.

#include "base/book/user_session.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/refresh_stamp.h"
#include "base/records/bill.h"
#include "base/records/bill_list/stat_set.h"
#include "base/reimburse/select_bill_notifier.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/currency/currency_manage_page.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/page_guide.h"
#include "gui/kit/unopened_link_dialog.h"
#include "gui/reimburse/baoxiao_action_panel.h"
#include "gui/reimburse/baoxiao_finish_sheet.h"

#include "support/fake_clock.h"
#include "support/local_seconds.h"
#include "support/texts_language_scope.h"
#include "support/theme_switch_look.h"

#include "gui/currency/currency_gui_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHash>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// `view` at the top of a plain page, as high as it asks (a card).
QWidget *onTopOfAPage(QWidget *view)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 16, 12, 0);
    column->addWidget(view);
    column->addStretch(1);
    return page;
}

class ThemeSwitchViewsTest : public CurrencyWindowTest
{
protected:
    void SetUp() override
    {
        CurrencyWindowTest::SetUp();
        nav->resize(720, 900);
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        store(someCurrencies());
        // The stored list is fresh: the page shows it without asking the server.
        recordExpire(QStringLiteral("currency_list_refresh"));
        // A book of no currency fetches the list, which the server has none in.
        noCurrencies = DBProvider::openDatabase(dir.filePath(QStringLiteral("none.db")), QString());
        serveList({});
        for (const auto &[id, money] : { std::pair<qint64, double> { 10, 30 }, { 11, 50 } }) {
            Bill b;
            b.id = id;
            b.userid = QStringLiteral("u1");
            b.type = Bill::kTypeBaoxiao;
            b.money = money;
            b.time = 1700000000 + id;
            selected << b;
        }
        selection.addAll(selected);
        // The pointer over the empty foot of the window, below every control of the views, its
        // move delivered before the first view opens.
        QCursor::setPos(nav->mapToGlobal(QPoint(nav->width() - 4, nav->height() - 4)));
        spinFor(20);
    }
    void TearDown() override
    {
        AppTheme::instance().apply(AppTheme::build(false));
        CurrencyWindowTest::TearDown();
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    }

    QList<ThemeSwitchRow> rows()
    {
        const auto always = [](QWidget *view) { return withoutPointer(view, true); };
        const auto currenciesShown = [](QWidget *view) {
            auto *page = static_cast<CurrencyManagePage *>(view);
            return withoutPointer(view,
                !page->isFirstLoad() && !page->refreshButton()->isRefreshing()
                    && page->shownList().size() == 5);
        };
        return {
            { "unopened_link",
                [] {
                    return onTopOfAPage(buildUnopenedLinkDialog(
                        QUrl(QStringLiteral("https://docs.nelvox.example/guide/"))));
                },
                always },
            { "page_guide",
                [] {
                    return onTopOfAPage(new NXPageGuideWidget(QStringLiteral("Budget Rules:"),
                        QStringLiteral("theme_switch_guide"),
                        { QStringLiteral("A budget counts the expenses of its period."),
                            QStringLiteral("Flagged bills stay out of it.") },
                        QMargins(0, 12, 0, 12), QMargins()));
                },
                always },
            { "bx_finish_sheet",
                [this] {
                    return new BoxiaoFinishSheet(
                        true, selection, QStringLiteral("u1"), UserSession::app(), db.get());
                },
                always },
            { "bx_action_panel_form",
                [this] {
                    // No selected bill reimbursed yet: the panel holds the form itself.
                    return onTopOfAPage(new BaoxiaoActionPanel(
                        selection, {}, QStringLiteral("u1"), UserSession::app(), db.get()));
                },
                always, false },
            { "bill_list_summary",
                [] {
                    auto *card = new BillListStatSummaryWidget(
                        QStringLiteral("Summary"), true, [] {}, QStringLiteral("arrow_downward"));
                    StatSet total;
                    total.pureSpend = 128;
                    total.spendCount = 2;
                    total.pureIncome = 5000;
                    total.incomeCount = 1;
                    card->refresh(total,
                        QHash<int, qint64> { { Bill::kTypeSpend, 2 }, { Bill::kTypeIncome, 1 } },
                        3);
                    return onTopOfAPage(card);
                },
                always },
            { "currency_manage",
                [this] { return new CurrencyManagePage(UserSession::app(), db.get()); },
                currenciesShown },
            { "currency_manage_empty",
                [this] { return new CurrencyManagePage(UserSession::app(), noCurrencies.get()); },
                [](QWidget *view) {
                    auto *page = static_cast<CurrencyManagePage *>(view);
                    return withoutPointer(view,
                        !page->isFirstLoad() && !page->refreshButton()->isRefreshing()
                            && !page->refreshIndicator()->isRefreshing()
                            && page->emptyView()->isVisibleTo(page));
                } },
            { "currency_manage_dialog",
                [this] { return new CurrencyManagePage(UserSession::app(), db.get(), true); },
                currenciesShown, false },
        };
    }

    std::unique_ptr<Database> noCurrencies;
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    SelectBillNotifier selection;
    QList<Bill> selected;
    TextsLanguageScope english { TextsLanguageScope::english() };
};

} // namespace

TEST_F(ThemeSwitchViewsTest, ViewsLookAsFreshOnesAfterASwitchOnTopAndCovered)
{
    expectLookAsFreshAfterThemeSwitch(nav, rows());
}

TEST_F(ThemeSwitchViewsTest, ScreenshotsOfTheViewsAfterASwitchWhileCovered)
{
    shootAfterThemeSwitch(nav, rows());
}
