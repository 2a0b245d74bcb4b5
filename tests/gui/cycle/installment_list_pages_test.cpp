// The installment pages in a window: the tab page of installments and repeat tasks (first list,
// switch, refresh of the list on screen, guides, registration), the installment list's cards,
// sort menu and note, the detail page's plan row and options, the pre-payment from its checks to
// the save; and screenshots of the list and the detail page in both themes and languages
// (NELVOX_SCREENSHOTS_DIR: docs/screenshots, installment_list_*.png, installment_detail_*.png).

#include "base/book/user_session.h"
#include "base/config/api_configs.h"
#include "base/cycle/installment_detail_presenter.h"
#include "base/cycle/installment_list_presenter.h"
#include "base/cycle/installment_prepay_presenter.h"
#include "base/cycle/repeat_task_service.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/refresh_stamp.h"
#include "base/links/goto_handler.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/cycle/installment_detail_page.h"
#include "gui/cycle/installment_item_widget.h"
#include "gui/cycle/installment_list_page.h"
#include "gui/cycle/installment_prepay_preview_page.h"
#include "gui/cycle/installment_prepay_submit_page.h"
#include "gui/cycle/repeat_task_list_page.h"
#include "gui/cycle/repeat_task_tab_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/shell/cycle_pages.h"
#include "gui/shell/page_catalog.h"

#include "sort_menu_texts.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_installment_service.h"
#include "support/fake_repeat_task_service.h"
#include "support/kit_fixture.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a plan whose remaining sums follow from its totals: 6999 over 12 periods with 3 done
// leaves 6999 / 12 * 9 = 5249.25. The fee is given per period, so 12.5 over 24 periods makes a
// total of 300, of which 237.5 is left after 5. The number of periods must not be 0, as it is a
// divisor.
Installment pagePlan(
    qint64 id, const QString &name, int status, double total, int periods, int done, double fee = 0)
{
    Installment plan;
    plan.dataId = id;
    plan.name = name;
    plan.userid = QStringLiteral("u100");
    plan.assetid = 7;
    // A higher id means a later creation, so plans sorted by creation date, newest first, come in
    // descending order of their ids. The card positions used in the tests rest on this.
    plan.createInSec = 1715000000 + id;
    plan.startInSec = QDateTime(QDate(2024, 1, 31), QTime(10, 30)).toSecsSinceEpoch();
    plan.totalCount = periods;
    plan.count = done;
    plan.totalMoney = total;
    plan.totalFee = fee * periods;
    plan.money = total / periods * (periods - done);
    plan.fee = fee * (periods - done);
    plan.status = status;
    // The pack id equals the plan's id. Bills saved with packId 1 therefore belong to plan 1,
    // which is how the screenshots get their booked periods.
    plan.packId = id;
    plan.inCount = 1;
    InstallmentData data;
    data.feetype = QStringLiteral("ave");
    data.lefttype = QStringLiteral("first");
    data.asset = QStringLiteral("Visa Platinum");
    // Must match the category that SetUp stores: the card titles are made of its name and the
    // plan's, as in "Digital-Camera".
    data.cateid = 40;
    data.feeincount = 1;
    plan.data = data;
    return plan;
}

// Gives each test a window, a database file of its own, a fake service and a signed-in user u100.
// SetUp stores the category but no plans; a test adds these itself, through storePlans() or with
// the DAO.
class InstallmentListPagesTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("plans.db")), QString());
        api.signIn();
        User user;
        user.id = QStringLiteral("u100");
        // The session handed to the pages and the login of the fake API are separate states. Both
        // have to be set for the same user, and a test that switches users changes both.
        session.setUser(user);
        // With both stamps recorded, a list that has stored rows counts as recently fetched and
        // shows them without a request. A list with an empty table still asks the server.
        recordExpire(kInstallmentRefTimeKey);
        recordExpire(kRepeatTaskRefTimeKey);
        Category digital(QStringLiteral("Digital"), 0);
        digital.id = 40;
        digital.userid = QStringLiteral("u100");
        CategoryDao(db.get()).insertOrReplace(digital);
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        // Fixture members are destroyed after TearDown, so requests still running are waited for
        // here, while the API, the database and the session exist.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    }

    // Stores four plans that differ in what a card has to show: Phone runs normally, Laptop is
    // left out of the card debt, Sofa has no setting for counting its fee, and Camera was paid
    // early. By creation date, newest first, they are Camera, Sofa, Laptop, Phone.
    void storePlans()
    {
        Installment notCounted = pagePlan(2, QStringLiteral("Laptop"), 1, 8000, 24, 5, 12.5);
        notCounted.inCount = 0;
        Installment feeOut = pagePlan(3, QStringLiteral("Sofa"), 1, 3000, 6, 2, 10);
        // Resets the optional instead of writing 0, so this plan covers the case of a value that
        // is absent.
        feeOut.data->feeincount.reset();
        Installment prepaid = pagePlan(4, QStringLiteral("Camera"), -1, 4500, 12, 4);
        // pagePlan() works out 4500 / 12 * 8 = 3000 as still open. A plan paid early has nothing
        // left, so the sum is overwritten, and the time of the payment is added below.
        prepaid.money = 0;
        prepaid.data->prepay = 1714000000;
        InstallmentDao(db.get()).saveAll(QList<Installment> {
            pagePlan(1, QStringLiteral("Phone"), 1, 6999, 12, 3), notCounted, feeOut, prepaid });
    }

    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    // Members are built in the order of their declaration. The two fake services below take
    // api.service in their initializers, so the API has to come before them.
    FakeApi api;
    FakeInstallmentService plans { api.service };
    FakeRepeatTaskService tasks { api.service };
    // Declared before the database, so it is destroyed after it: the database object goes first
    // and the directory with its file is removed afterwards.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FixedUserSession session;
};

} // namespace

// Index 0 is the installment list and index 1 the repeat tasks. The index, the segment control,
// the stacked widget and the help link have to agree after each way of switching: a click, a call
// and the property.
TEST_F(InstallmentListPagesTest, TabPageOpensOnItsIndexAndSwitchesOnlyThroughTheSegments)
{
    auto *page = new RepeatTaskTabPage(1, session, db.get());
    nav->push(page);
    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_EQ(page->segments()->currentIndex(), 1);
    EXPECT_EQ(page->stack()->currentWidget(), page->repeatTaskList());
    EXPECT_TRUE(page->repeatTaskList()->isStarted());
    EXPECT_TRUE(page->installmentList()->isStarted()); // alive while hidden
    EXPECT_FALSE(page->repeatTaskList()->appBar()->isVisible());
    EXPECT_EQ(page->helpUrl(), ApiConfigs::getRepeatTaskGuideUrl());

    // Clicks the middle of the first segment's own rectangle, so the test does not depend on the
    // control's width or on the language of its texts.
    QTest::mouseClick(
        page->segments(), Qt::LeftButton, {}, page->segments()->segmentRect(0).center());
    EXPECT_EQ(page->currentIndex(), 0);
    EXPECT_EQ(page->segments()->currentIndex(), 0);
    EXPECT_EQ(page->stack()->currentWidget(), page->installmentList());
    EXPECT_EQ(page->helpUrl(), ApiConfigs::getInstallmentGuideUrl());
    // The built-in guides are on the documentation host.
    EXPECT_TRUE(page->helpUrl().startsWith(GotoHandler::kDocsHost + u'/'));
    EXPECT_TRUE(ApiConfigs::getRepeatTaskGuideUrl().startsWith(GotoHandler::kDocsHost + u'/'));

    page->setCurrentPage(0); // the shown list: nothing
    EXPECT_EQ(page->stack()->currentWidget(), page->installmentList());
    // There is no tab 7. An index out of range must leave the current tab as it is.
    page->setCurrentPage(7);
    EXPECT_EQ(page->currentIndex(), 0);
    // As the main window carries it between its layouts.
    ASSERT_TRUE(page->setProperty("shownPlace", 1));
    EXPECT_EQ(page->stack()->currentWidget(), page->repeatTaskList());
    EXPECT_EQ(page->property("shownPlace"), QVariant(1));

    // By name, as the side menu and "open_repeat" open it.
    registerCyclePages();
    // This page is never pushed to the navigator, so the unique_ptr owns it and deletes it at the
    // end of the test.
    std::unique_ptr<QWidget> made(PageCatalog::create(RepeatTaskTabPageArgs { .index = 1 }));
    auto *byName = qobject_cast<RepeatTaskTabPage *>(made.get());
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->currentIndex(), 1);
}

// Both tabs show their numbered tips alike: one line per tip in the small body style, left-aligned
// and 8 apart, the last one 96 above the list's end; a change of language gives them again.
TEST_F(InstallmentListPagesTest, BothTabsShowTheirTipsAsLinesOfOneStyle)
{
    auto *page = new RepeatTaskTabPage(0, session, db.get());
    nav->push(page);
    // Reads S::current() at each call, so the same helper gives the Chinese texts once the
    // language has been switched.
    const auto tipsOf = [](int tab) {
        const S &s = S::current();
        return tab == 0
            ? QStringList { s.installment_tips1(), s.installment_tips2(), s.installment_tips3(),
                  s.installment_tips4() }
            : QStringList { s.repeattask_tips_1(), s.repeattask_tips_2(), s.repeattask_tips_3() };
    };
    // Finds the visible label for each text and keeps the order of the texts. A text without a
    // label gives a null entry, which the callers wait on with contains(nullptr); the lines may be
    // used only once there is none.
    const auto linesOf = [page](int tab, const QStringList &texts) {
        QWidget *list = tab == 0 ? static_cast<QWidget *>(page->installmentList())
                                 : static_cast<QWidget *>(page->repeatTaskList());
        QList<QLabel *> lines;
        for (const QString &text : texts) {
            QLabel *found = nullptr;
            for (QLabel *label : list->findChildren<QLabel *>()) {
                if (label->text() == text && label->isVisible())
                    found = label;
            }
            lines << found;
        }
        return lines;
    };
    // Taken once, from the theme in use at the start. The checks with it all come before the
    // language switch, and the test does not change the theme.
    const TextStyle small = AppTheme::current().bodySmall;
    for (const int tab : { 0, 1 }) {
        SCOPED_TRACE(tab);
        page->setCurrentPage(tab);
        const QStringList texts = tipsOf(tab);
        ASSERT_TRUE(spinUntil([&] { return !linesOf(tab, texts).contains(nullptr); }));
        const QList<QLabel *> lines = linesOf(tab, texts);
        for (int i = 0; i < lines.size(); ++i) {
            QLabel *line = lines.at(i);
            EXPECT_TRUE(line->wordWrap());
            EXPECT_TRUE(line->alignment() & Qt::AlignLeft);
            EXPECT_EQ(line->font().pixelSize(), small.pixelSize);
            EXPECT_EQ(line->palette().color(QPalette::WindowText), small.color);
            // Positions are compared in the page's coordinates, since labels may have different
            // parents. Each line has to start 8 below the bottom edge of the one before it and at
            // the same x as the first.
            if (i > 0) {
                EXPECT_EQ(line->mapTo(page, QPoint()).y(),
                    lines.at(i - 1)->mapTo(page, QPoint(0, lines.at(i - 1)->height())).y() + 8);
                EXPECT_EQ(
                    line->mapTo(page, QPoint()).x(), lines.first()->mapTo(page, QPoint()).x());
            }
        }
        QWidget *content = lines.last()->parentWidget();
        // A scroll area keeps its content inside a viewport, so the content is the widget whose
        // grandparent is the scroll area. The loop climbs from the last tip until it reaches that
        // widget.
        while (content && !qobject_cast<QScrollArea *>(content->parentWidget()->parentWidget()))
            content = content->parentWidget();
        ASSERT_NE(content, nullptr);
        // Measures from the bottom edge of the last tip to the end of the content. More than 96 is
        // accepted, because a content widget may be stretched to fill a taller viewport.
        EXPECT_GE(
            content->height() - lines.last()->mapTo(content, QPoint(0, lines.last()->height())).y(),
            96);
    }
    // The language is global state, so it is kept here and put back at the end. The loop between
    // uses EXPECT, as a failed ASSERT would return before the language is restored.
    const QLocale language = languageProvider().get();
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    for (const int tab : { 0, 1 }) {
        SCOPED_TRACE(tab);
        page->setCurrentPage(tab);
        const QStringList texts = tipsOf(tab);
        EXPECT_TRUE(spinUntil([&] { return !linesOf(tab, texts).contains(nullptr); }));
    }
    languageProvider().set(language);
}

// Counts requests per list to show where a refresh goes: only the list of the current tab may ask
// the server, and the button must stop turning when that load ends, with an answer or with an
// error.
TEST_F(InstallmentListPagesTest, RefreshReachesTheListOnScreenAndStopsWhenItsLoadEnds)
{
    storePlans();
    auto *page = new RepeatTaskTabPage(0, session, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return page->installmentList()->cards().size() == 4; }));
    EXPECT_EQ(api.service.requestCount("installment/list"), 0); // stored, listed recently
    // The repeat task list has nothing stored: its own first load asked the server.
    ASSERT_TRUE(spinUntil([&] { return api.service.requestCount("repeat_task/list") == 1; }));

    page->refreshButton()->callbackOnClick();
    // Checked straight after the click, before events run, so the button has to show the refresh
    // at once. The wait below would otherwise pass without a refresh ever having started.
    EXPECT_TRUE(page->refreshButton()->isRefreshing());
    ASSERT_TRUE(spinUntil([&] { return !page->refreshButton()->isRefreshing(); }));
    EXPECT_EQ(api.service.requestCount("installment/list"), 1);
    EXPECT_EQ(api.service.requestCount("repeat_task/list"), 1);
    // The server holds none of the stored plans: its empty list replaced them.
    EXPECT_TRUE(page->installmentList()->cards().isEmpty());

    page->setCurrentPage(1);
    clock.advance(5000); // past the button's throttle
    page->refreshButton()->callbackOnClick();
    ASSERT_TRUE(spinUntil([&] { return !page->refreshButton()->isRefreshing(); }));
    EXPECT_EQ(api.service.requestCount("repeat_task/list"), 2);
    // Still 1 from the first refresh: the hidden installment list took no part in this one.
    EXPECT_EQ(api.service.requestCount("installment/list"), 1);

    // A refused list stops the button too.
    page->setCurrentPage(0);
    plans.failWith("installment/list", 500, "Busy");
    clock.advance(5000);
    page->refreshButton()->callbackOnClick();
    ASSERT_TRUE(spinUntil([&] { return !page->refreshButton()->isRefreshing(); }));
    // The refused request counts as well, so 2 proves that the click passed the throttle and that
    // the button did not stop merely for want of a request.
    EXPECT_EQ(api.service.requestCount("installment/list"), 2);
}

// Goes through the list as a user would: cards, the note's dialog, the sort menu, then a plan
// removed behind the page's back. The later steps depend on the earlier ones, since the chosen
// sort order stays.
TEST_F(InstallmentListPagesTest, ListShowsCardsSortsAndExplainsItsNotes)
{
    storePlans();
    auto *page = new InstallmentListPage(session, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 4; }));
    EXPECT_TRUE(page->sortButton()->isVisible());
    auto *first = qobject_cast<InstallmentItemWidget *>(page->cards()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "Digital-Camera");
    EXPECT_FALSE(first->nextLabel()); // completed
    EXPECT_FALSE(first->noteRow());
    // Third by creation date, after Camera and Sofa. This is the plan with inCount 0, which is why
    // it has a note to explain.
    auto *laptop = qobject_cast<InstallmentItemWidget *>(page->cards()[2]);
    ASSERT_TRUE(laptop && laptop->noteRow());
    ASSERT_TRUE(laptop->nextLabel());
    // The plan started on 31 January and the fake clock stands at 15 May 2024, so the next monthly
    // date is 31 May.
    EXPECT_EQ(laptop->nextLabel()->text(), "Next Execution Date 2024-05-31");

    // The note is one Tab stop, its glyph no second one; Return explains it as a tap does.
    EXPECT_EQ(laptop->noteRow()->focusPolicy(), Qt::TabFocus);
    for (QWidget *inside : laptop->noteRow()->findChildren<QWidget *>())
        EXPECT_FALSE(inside->focusPolicy() & Qt::TabFocus) << inside->metaObject()->className();
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "Return" : "click");
        if (byKey)
            QTest::keyClick(laptop->noteRow(), Qt::Key_Return);
        else
            QTest::mouseClick(laptop->noteRow(), Qt::LeftButton);
        auto *dialog = top<NXDialogReact>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->titleLabel()->text(), "Not Included in Credit Card Debt");
        EXPECT_FALSE(dialog->cancelButton());
        // Closes the dialog before the next way of opening it. Otherwise top() could find the old
        // one and the key press would seem to work.
        nav->pop();
    }

    // Held in a QPointer because the menu may be deleted when it closes. The wait after the click
    // accepts both a deleted and a hidden menu.
    QPointer<QMenu> menu = page->showSortMenu();
    ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }));
    QStringList texts;
    // The entries are taken in the order findChildren returns them, and the check below fixes that
    // order. The click on entry 5 relies on it to hit "Remaining Periods".
    for (QWidget *entry : menu->findChildren<QWidget *>(QStringLiteral("sortMenuEntry")))
        texts << entry->findChild<QLabel *>()->text() + sortArrowOf(entry);
    EXPECT_EQ(texts,
        QStringList({ "Creation Date ↓", "Start Date", "Installment Status",
            "Installment Principal", "Remaining Principal", "Remaining Periods" }));
    QTest::mouseClick(
        menu->findChildren<QWidget *>(QStringLiteral("sortMenuEntry"))[5], Qt::LeftButton);
    EXPECT_TRUE(spinUntil([&] { return !menu || !menu->isVisible(); }));
    EXPECT_EQ(page->presenter()->currentSort().getValue(), "5,0");
    auto *most = qobject_cast<InstallmentItemWidget *>(page->cards()[0]);
    // Laptop has 24 - 5 = 19 periods left, against 9 for Phone, 8 for Camera and 4 for Sofa, so it
    // comes first when the highest number leads.
    EXPECT_EQ(most->titleLabel()->text(), "Digital-Laptop"); // 19 periods to go

    // A plan deleted elsewhere: "install_refresh_loc" shows the table again.
    InstallmentDao(db.get()).deleteById(2);
    EventBus::eventBus().sendEvent(kEventInstallRefreshLoc);
    // Read without a wait: the list must have been built again by the time sendEvent() returns.
    EXPECT_EQ(page->cards().size(), 3);
    // The sort button was shown with four cards and has to be gone with three.
    EXPECT_FALSE(page->sortButton()->isVisible());
}

// A card is a Tab stop, opened by Return; the list shown again after a change made elsewhere
// ("install_refresh_loc") leaves the keys on the card of the same plan, or on the card after it
// when its plan went, never on the page's back button.
TEST_F(InstallmentListPagesTest, TheKeysStayOnTheCardOfTheirPlanAsTheListIsShownAgain)
{
    storePlans();
    // Qt reports a focus widget only while one of the application's windows is active, so the test
    // has to wait for that before it can follow the focus.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *page = new InstallmentListPage(session, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 4; }));
    // Returns -1 for a widget that is not a card, so focus on something like the back button fails
    // the comparison instead of matching a plan.
    const auto planOf = [](QWidget *w) {
        auto *card = qobject_cast<InstallmentItemWidget *>(w);
        return card ? card->planId() : qint64(-1);
    };
    // Remembers plan ids and not widgets, because showing the list again may replace the cards.
    // With the stored plans this gives 4, 3, 2, 1.
    QList<qint64> plans;
    for (QWidget *card : page->cards())
        plans << planOf(card);
    page->cards()[1]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(page->cards()[1]->hasFocus());
    // The steps build on each other: the second starts from the focus the first one left. Focus
    // begins on plan 3 and has to stay there when the list is shown again; after plan 3 is deleted
    // it moves to plan 2, the next card.
    const struct
    {
        const char *what;
        bool deleted;
        qint64 holder;
    } steps[] = {
        { "shown again", false, plans[1] },
        { "its plan deleted", true, plans[2] },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.deleted)
            InstallmentDao(db.get()).deleteById(plans[1]);
        EventBus::eventBus().sendEvent(kEventInstallRefreshLoc);
        // Lets pending deletions run before the focus is read, so it cannot be found on an old
        // card that is about to go.
        flushDeletes();
        QWidget *holder = QApplication::focusWidget();
        ASSERT_NE(holder, nullptr);
        EXPECT_TRUE(page->cards().contains(holder)) << tabStopName(holder).toStdString();
        EXPECT_EQ(planOf(holder), step.holder);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return nav->top() != page; })) << "Return opened no detail";
}

// The plan is given to the page directly and is not stored. What the page shows therefore comes
// from that object and later from the one carried by the event, not from a row in the table.
TEST_F(InstallmentListPagesTest, DetailShowsTheStatusRowAndRefusesPrePayingAFinishedPlan)
{
    Installment running = pagePlan(1, QStringLiteral("Phone"), 1, 6999, 12, 3);
    auto *page = new InstallmentDetailPage(running, session, db.get());
    nav->push(page);
    EXPECT_EQ(page->statusLabel()->text(), "Installment completed 3 periods, remaining 9 periods");
    EXPECT_TRUE(page->counterLabel()->isVisible());
    EXPECT_EQ(page->counterLabel()->text(), "3/12");
    EXPECT_EQ(page->figures().size(), 6);
    EXPECT_EQ(page->figureColumns(), 6); // desktop width
    EXPECT_FALSE(page->billList()->isVisible()); // no recorded bills: no group row
    // A new theme's style sheet polishes the row anew: it stays bold.
    AppTheme::instance().apply(AppTheme::build(true));
    EXPECT_TRUE(page->statusLabel()->font().bold());
    EXPECT_TRUE(page->counterLabel()->font().bold());
    AppTheme::instance().apply(AppTheme::build(false));

    // A pre-payment elsewhere hands over the ended plan.
    Installment prepaid = running;
    prepaid.status = -1;
    prepaid.data->prepay = QDateTime(QDate(2024, 5, 2), QTime(9, 5)).toSecsSinceEpoch();
    // The event carries the whole plan, a copy of the running one with the same ids, and the
    // labels are read right after it is sent. The page has to take it over at once.
    InstallmentEvents::sendDetailsRefreshed(prepaid);
    EXPECT_EQ(page->statusLabel()->text(), "Has been prepaid at 2024-05-02 09:05");
    EXPECT_FALSE(page->counterLabel()->isVisible());

    page->openPrePay();
    // Compares the complete list of messages, so a second toast would fail the test as well. The
    // navigator check after it makes sure that no form was opened.
    EXPECT_EQ(api.toasts.messages(),
        QStringList { "The installment has been completed and can no longer be prepaid." });
    EXPECT_EQ(nav->top(), page);

    nav->resize(700, 760);
    // The new width reaches the layout through events, so they are processed before the columns
    // are counted: 700 wide gives 3 columns for the six figures.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->figureColumns(), 3);
}

// Stores the data once and then walks from the list to the pre-payment preview in every look. The
// walk stops before saving, so the phone plan is still running when the next round opens it.
TEST_F(InstallmentListPagesTest, Screenshots)
{
    ApplicationFontScope fonts;
    storePlans();
    // Three periods of the phone plan booked by the server.
    QList<Bill> booked;
    // Books the three periods that plan 1 has done, dated 28 February, March and April 2024. Each
    // bill is 6999 / 12 = 583.25.
    for (int period = 0; period < 3; ++period) {
        Bill bill;
        bill.id = 900 + period;
        bill.userid = QStringLiteral("u100");
        bill.money = 583.25;
        bill.status = Bill::kStatusSynced;
        bill.time = bill.createtime = bill.updatetime
            = QDateTime(QDate(2024, 2 + period, 28), QTime(0, 0)).toSecsSinceEpoch();
        bill.packId = 1;
        bill.cateid = 40;
        bill.descinfo = QStringLiteral("Visa Platinum");
        booked << bill;
    }
    BillDao(db.get()).saveAll(booked);
    // The asset that pays in the pre-payment form. It is stored under id 8 because the form below
    // looks it up by that id and dereferences the result.
    Asset savings(QStringLiteral("u100"));
    savings.assetId = 8;
    savings.name = QStringLiteral("Savings");
    AssetDao(db.get()).insertOrReplace(savings);
    const QString folder = screenshotDir(dir.filePath(QStringLiteral("shots")));
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        auto *tab = new RepeatTaskTabPage(0, session, db.get());
        nav->push(tab);
        ASSERT_TRUE(spinUntil([&] { return tab->installmentList()->cards().size() == 4; }));
        settleAnimations(nav);
        const QImage shot = renderWidget(nav);
        // Compares the picture with the theme it should show: a dark one must have a mean
        // lightness below 0.5, a light one must not. A theme that was not applied would otherwise
        // go unnoticed.
        EXPECT_EQ(look.dark, meanLightness(shot) < 0.5);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/installment_list_%1.png").arg(look.suffix())));

        auto *detail
            = new InstallmentDetailPage(*InstallmentDao(db.get()).findById(1), session, db.get());
        nav->push(detail);
        // The bill list becomes visible once there are bills with the plan's pack id, so this wait
        // also shows that the booked periods were found.
        ASSERT_TRUE(spinUntil([&] { return detail->billList()->isVisible(); }));
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/installment_detail_%1.png").arg(look.suffix())));

        // Paying the rest early: the form filled in, then the bills it will book.
        detail->openPrePay();
        auto *prepay = top<InstallmentPrePaySubmitPage>();
        ASSERT_TRUE(prepay);
        prepay->presenter()->setFromAsset(*AssetDao(db.get()).findById(8));
        // The whole remaining principal, 583.25 * 9 = 5249.25.
        prepay->amountInput()->setText(QStringLiteral("5249.25"));
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/installment_prepay_%1.png").arg(look.suffix())));
        prepay->startPreview();
        ASSERT_TRUE(top<InstallmentPrePayPreviewPage>());
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/installment_prepay_preview_%1.png").arg(look.suffix())));
        // Pops the preview, the form, the detail page and the tab page, in that order. Each round
        // pushes these four, so one pop fewer would leave a page below the next round.
        nav->pop();
        nav->pop();
        nav->pop();
        nav->pop();
        flushDeletes();
    });
}

// Follows a pre-payment through its refusals to the save, then checks each place it has to reach:
// the navigator, the table, the events, the detail page and the request.
TEST_F(InstallmentListPagesTest, PrePaymentChecksThenPreviewsAndSavingClosesBothPages)
{
    // Asset 7 is the one every plan from pagePlan() refers to, and 8 is the one that pays. The
    // form finds the name of the plan's asset through the stored row.
    for (const auto &[id, name] :
        { std::pair { 7, "Visa Platinum" }, std::pair { 8, "Savings" } }) {
        Asset asset(QStringLiteral("u100"));
        asset.assetId = id;
        asset.name = QString::fromUtf8(name);
        AssetDao(db.get()).insertOrReplace(asset);
    }
    const Installment plan = pagePlan(1, QStringLiteral("Phone"), 1, 6999, 12, 3);
    // The fake service needs the plan as well as the table does, since the pre-payment is sent to
    // it and refers to a plan it should hold.
    plans.plans.append(plan.toJson());
    InstallmentDao(db.get()).insertOrReplace(plan);
    // Starts recording before any page is opened, so events sent during the save cannot be missed.
    EventRecorder events { { kEventInstallRefreshLoc, kEventInstallRefreshDetails } };

    auto *detail = new InstallmentDetailPage(plan, session, db.get());
    nav->push(detail);
    detail->openPrePay();
    auto *page = top<InstallmentPrePaySubmitPage>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(spinUntil([&] { return page->planAssetLabel()->text() == "Visa Platinum"; }));

    page->startPreview();
    // value() gives an empty string when there is no such message, so a missing toast fails the
    // comparison and does not crash the test.
    EXPECT_EQ(api.toasts.messages().value(0), "Please select which asset to pay");
    page->presenter()->setFromAsset(*AssetDao(db.get()).findById(8));
    EXPECT_EQ(page->fromAssetLabel()->text(), "Savings");
    // A new theme's style sheet polishes the labels anew: the chosen ones keep their styles.
    AppTheme::instance().apply(AppTheme::build(true));
    EXPECT_EQ(page->fromAssetLabel()->palette().color(QPalette::WindowText),
        AppTheme::current().colorScheme.secondary);
    EXPECT_EQ(page->planAssetLabel()->font().pixelSize(), AppTheme::current().bodyMedium.pixelSize);
    AppTheme::instance().apply(AppTheme::build(false));
    // With an asset chosen, the same call gets as far as the amount. The two messages show the
    // order of the checks: first the asset, then the amount.
    page->startPreview();
    EXPECT_EQ(api.toasts.messages().value(1), "Please enter an amount");
    EXPECT_EQ(nav->top(), page);

    page->amountInput()->setText(QStringLiteral("5249.25"));
    page->startPreview();
    auto *preview = top<InstallmentPrePayPreviewPage>();
    ASSERT_TRUE(preview);
    preview->startSave();
    // The detail page on top means that both the preview and the form below it were closed by the
    // save.
    ASSERT_TRUE(spinUntil([&] { return nav->top() == detail; }));
    EXPECT_EQ(InstallmentDao(db.get()).findById(1)->status, -1);
    // The order counts: the list is told first, then the detail page.
    EXPECT_EQ(events.names(), (QStringList { "install_refresh_loc", "install_refresh_details" }));
    EXPECT_FALSE(detail->counterLabel()->isVisible()); // the detail page took the ended plan
    // The pre-payment travels as JSON text inside the form field "v", so it is parsed before its
    // values are compared. An exact comparison works for 5249.25, as a double holds it without
    // rounding.
    const Json sent
        = Json::parse(api.service.lastRequest("installment/prepay")->field("v").toStdString());
    EXPECT_EQ(sent["money"], 5249.25);
    EXPECT_EQ(sent["fromid"], 8);
    EXPECT_EQ(sent["remark"], "Prepayment of Installments");
}

// The preview belongs to the user who opened the pre-payment: when he signs out or another user
// signs in before Save, or while the save is on its way, the preview closes without closing the
// form, nothing goes out after the switch and the plan stays as it was stored.
TEST_F(InstallmentListPagesTest, APrePaymentPreviewGoesWithTheUserWhoOpenedIt)
{
    // Assets and plan are stored once for all four cases. No case may change the plan, so each one
    // starts from the same stored state.
    for (const auto &[id, name] :
        { std::pair { 7, "Visa Platinum" }, std::pair { 8, "Savings" } }) {
        Asset asset(QStringLiteral("u100"));
        asset.assetId = id;
        asset.name = QString::fromUtf8(name);
        AssetDao(db.get()).insertOrReplace(asset);
    }
    const Installment plan = pagePlan(1, QStringLiteral("Phone"), 1, 6999, 12, 3);
    plans.plans.append(plan.toJson());
    InstallmentDao(db.get()).insertOrReplace(plan);

    struct Case
    {
        const char *name;
        bool whileSaving; // the switch comes while the request is on its way, else before Save
        bool signInOther; // another user signs in, else the opener signs out
    };
    for (const Case &c : { Case { "signed out before Save", false, false },
             Case { "another user before Save", false, true },
             Case { "signed out while saving", true, false },
             Case { "another user while saving", true, true } }) {
        SCOPED_TRACE(c.name);
        // The case before ended with another user or with none, so the opener is signed in again
        // in both the session and the API. Clearing the requests makes the count below refer to
        // this case alone.
        User opener;
        opener.id = QStringLiteral("u100");
        session.setUser(opener);
        api.signIn();
        api.service.clearRequests();
        auto *form = new InstallmentPrePaySubmitPage(plan, session, db.get());
        nav->push(form);
        form->presenter()->setFromAsset(*AssetDao(db.get()).findById(8));
        form->amountInput()->setText(QStringLiteral("5249.25"));
        form->startPreview();
        auto *preview = top<InstallmentPrePayPreviewPage>();
        ASSERT_TRUE(preview);

        // Changes the session and the API login together, as a switch has to be seen by the pages
        // and by the requests.
        const auto switchUser = [&] {
            if (c.signInOther) {
                User other;
                other.id = QStringLiteral("u200");
                session.setUser(other);
                api.signIn(QStringLiteral("u200"), QStringLiteral("token-200"));
            } else {
                session.setUser(std::nullopt);
                api.signOut();
            }
        };
        if (c.whileSaving) {
            // Answers are held before the save starts, and waitForHeld(1) makes sure the request
            // has reached the service. The user is switched only then, and the answer is released
            // afterwards, so it arrives under the new state.
            api.service.holdAnswers();
            preview->startSave();
            ASSERT_TRUE(api.service.waitForHeld(1));
            switchUser();
            api.service.holdAnswers(false);
            api.service.releaseHeld();
        } else {
            switchUser();
            preview->startSave();
        }
        ASSERT_TRUE(spinUntil([&] { return nav->top() == form; }));
        // The form can be on top while a request is still running. Waiting for the end lets a late
        // one show up in the count.
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        const QList<FakeService::Request> sent = api.service.requestsTo("installment/prepay");
        ASSERT_EQ(sent.size(), c.whileSaving ? 1 : 0) << "nothing goes out after the switch";
        if (!sent.isEmpty()) {
            // The request left before the switch, so it must still carry the opener's id, also
            // when u200 is signed in by now.
            EXPECT_EQ(sent.first().field("uid"), "u100");
        }
        // Holds also when the service has received the request: an answer that arrives after the
        // switch must not write the ended status into the table.
        EXPECT_EQ(InstallmentDao(db.get()).findById(1)->status, 1);
        // The form is on top, as checked above. It is removed and deleted before the next case
        // changes the session again.
        nav->pop();
        flushDeletes();
    }
}
