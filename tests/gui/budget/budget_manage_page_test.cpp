// The budget editor page over a database of its own and the fake service, and its screenshots
// in both themes and languages (budget_editor_* with NELVOX_SCREENSHOTS_DIR set).
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/user_budget_dao.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/book_config.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/bill/list/abs_bill_list_by_filter_sheet.h"
#include "gui/budget/budget_manage_page.h"
#include "gui/budget/budget_views.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/page_guide.h"
#include "gui/kit/process_button.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/themed_glyph.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/pickers/date_picker_title_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

constexpr qint64 kPageBook = 7;
const QString kPageUser = QStringLiteral("u1");

Category pageCategory(qint64 id, const QString &name, qint64 parent = -1)
{
    Category c(name, 0);
    c.id = id;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.bookId = kPageBook;
    c.userid = kPageUser;
    return c;
}

UserBudget pageBudget(qint64 id, int flag, double limit, std::optional<qint64> cateId = {})
{
    UserBudget b(kPageBook, flag, limit, 1, QStringLiteral("2024,3"), kPageUser);
    b.budgetId = id;
    b.cateid = cateId;
    b.createtimeInSec = 1700000000;
    return b;
}

class BudgetManagePageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        api.signIn(kPageUser, QStringLiteral("token-1"));
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("page.db")), kPageUser);
        BookManager::bookManager().switchBook(
            Book(kPageBook, kPageUser, QStringLiteral("Family")), false);
        CategoryDao(db.get()).saveAll(QList<Category> { pageCategory(1, QStringLiteral("Food")),
            pageCategory(2, QStringLiteral("Lunch"), 1), pageCategory(3, QStringLiteral("Rent")) });
        const QList<UserBudget> budgets { pageBudget(1, UserBudget::kFlagFull, 3000),
            pageBudget(2, UserBudget::kFlagCategory, 800, 1),
            pageBudget(3, UserBudget::kFlagCategory, 300, 2),
            pageBudget(4, UserBudget::kFlagCategory, 1500, 3) };
        UserBudgetDao(db.get()).saveBudgetList(
            kPageUser, kPageBook, DateFilter::create(2024, 3), budgets);
        Json data = Json::object();
        data["list"] = Json::array();
        for (const UserBudget &b : budgets)
            data["list"].push_back(b.toJson());
        api.service.onData(QStringLiteral("budget/list"), data);
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        FakeApi::waitForRequestsToEnd();
        BookManager::bookManager().switch2Default();
        api.signOut();
    }

    BudgetManagePage *openEditor(const DateFilter &period = DateFilter::create(2024, 3))
    {
        auto *page = new BudgetManagePage(UserSession::app(), period, db.get());
        nav->push(page);
        EXPECT_TRUE(spinUntil([&] { return !page->showsLoading(); }));
        FakeApi::waitForRequestsToEnd();
        QCoreApplication::processEvents();
        return page;
    }

    // Answers "submitv2" with what was sent, after `delayMs`.
    // April 2024, for which neither the device nor the service has a budget.
    BudgetManagePage *openEditorWithoutBudgets()
    {
        Json empty = Json::object();
        empty["list"] = Json::array();
        api.service.onData(QStringLiteral("budget/list"), empty);
        return openEditor(DateFilter::create(2024, 4));
    }

    void acceptSaves(int delayMs = 0)
    {
        api.service.on(
            QStringLiteral("budget/submitv2"), [delayMs](const FakeService::Request &request) {
                Json data = Json::object();
                data["list"] = Json::parse(request.field("changelist").toStdString());
                return FakeService::Reply::ok(data).after(delayMs);
            });
    }
    // Clicks the button of that text in the dialog on top.
    void answerDialog(const QString &text)
    {
        ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
        for (DialogButton *button : top<NXDialogReact>()->findChildren<DialogButton *>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        FAIL() << "no button " << text.toStdString();
    }

    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeMoneySettings money;
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(BudgetManagePageTest, ShowsTheTotalAndTheCategoryRowsAndTheSaveBarOnlyWhileChanged)
{
    BudgetManagePage *page = openEditor();
    const S &s = S::current();
    ASSERT_TRUE(page->fullBudget());
    EXPECT_EQ(page->fullBudget()->summaryText(),
        s.budget_total_prefix() + s.common_label_colon() + "3000.00");
    ASSERT_EQ(page->categoryRows().size(), 3);
    auto *lunch = static_cast<BudgetCategoryWidget *>(page->categoryRows()[1]);
    EXPECT_EQ(lunch->nameText(), "Lunch") << "a sub-category under its parent";
    EXPECT_TRUE(lunch->isSub());
    EXPECT_EQ(lunch->detailText(), s.budget_total_prefix() + s.common_label_colon() + "300.00");
    EXPECT_FALSE(page->saveBar()->isVisible());
    EXPECT_TRUE(page->refreshButton()->isVisible());

    // Deleting a row is an unsaved change: Save shows, refresh goes.
    auto *rent = static_cast<BudgetCategoryWidget *>(page->categoryRows()[2]);
    rent->remove();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->categoryRows().size(), 2);
    EXPECT_TRUE(page->saveBar()->isVisible());
    EXPECT_FALSE(page->refreshButton()->isVisible());

    // Another period asks first; declining keeps the edits and the period.
    QWidget *before = nav->top();
    page->requestPeriod(DateFilter::create(2024, 4));
    ASSERT_TRUE(spinUntil([&] { return nav->top() != before; }));
    nav->pop();
    spinFor(50);
    EXPECT_EQ(page->presenter()->status.get().filter, DateFilter::create(2024, 3));
    EXPECT_EQ(page->categoryRows().size(), 2);

    api.service.on(QStringLiteral("budget/submitv2"), [](const FakeService::Request &request) {
        Json data = Json::object();
        data["list"] = Json::parse(request.field("changelist").toStdString());
        return FakeService::Reply::ok(data);
    });
    page->saveButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->saveBar()->isVisible(); }));
    EXPECT_EQ(page->categoryRows().size(), 2);
}

// A period without a whole-book budget: the total card says "Not Set" beside an empty ring that
// says so too, as the home's card does, instead of "Left 0.00", which reads as a budget used up.
// The card names the book whose budgets these are. A total typed brings the ring's figures back.
TEST_F(BudgetManagePageTest, WithoutATotalTheCardSaysNotSetAndNamesTheBook)
{
    BudgetManagePage *page = openEditorWithoutBudgets();
    ASSERT_FALSE(page->showsLoading());
    const S &s = S::current();
    FullBudgetWidget *full = page->fullBudget();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->bookLabel()->text(), s.budget_book() + s.common_label_colon() + "Family");
    EXPECT_EQ(full->summaryText(), s.budget_not_set());
    EXPECT_EQ(full->ring()->labelText(), s.budget_not_set());
    EXPECT_EQ(full->ring()->amountText(), QString());
    QStringList lines;
    for (const BudgetCircleProgressWidget::TextLine &line : full->ring()->textLines())
        lines << line.text;
    EXPECT_EQ(lines.join(u' '), s.budget_not_set()) << "no amount under it";
    EXPECT_DOUBLE_EQ(full->ring()->filledShare(), 0);

    page->presenter()->enterTotal("500");
    QCoreApplication::processEvents();
    full = page->fullBudget();
    EXPECT_EQ(full->summaryText(), s.budget_total_prefix() + s.common_label_colon() + "500.00");
    EXPECT_EQ(full->ring()->labelText(), s.budget_money_left());
    EXPECT_EQ(full->ring()->amountText(), QStringLiteral("500"));
    EXPECT_DOUBLE_EQ(full->ring()->filledShare(), 1);
    EXPECT_EQ(full->bookLabel()->text(), s.budget_book() + s.common_label_colon() + "Family");

    // Another book made current meanwhile: the editor still edits (and names) its own.
    BookManager::bookManager().switchBook(
        Book(kPageBook + 1, kPageUser, QStringLiteral("Trip")), false);
    page->presenter()->enterTotal("600");
    QCoreApplication::processEvents();
    EXPECT_EQ(page->fullBudget()->bookLabel()->text(),
        s.budget_book() + s.common_label_colon() + "Family");
}

// The category header's plus is the icon font's glyph, in the theme's text colour in both themes
// (as a label given the text style, the polish put the text font back and it read "add").
TEST_F(BudgetManagePageTest, TheCategoryHeadersPlusIsAGlyph)
{
    BudgetManagePage *page = openEditor();
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::instance().apply(AppTheme::build(dark));
        QCoreApplication::processEvents();
        ThemedGlyph *plus = nullptr;
        for (ThemedGlyph *glyph : page->findChildren<ThemedGlyph *>())
            if (glyph->glyph() == Icons::kAdd && glyph->isVisibleTo(page))
                plus = glyph; // the header of before the rebuild waits for deletion, hidden
        ASSERT_TRUE(plus);
        EXPECT_EQ(plus->color(), AppTheme::current().bodyMedium.color);
        const QList<QLabel *> labels = page->findChildren<QLabel *>();
        EXPECT_TRUE(std::none_of(labels.begin(), labels.end(), [](QLabel *label) {
            return label->text() == Icons::kAdd;
        })) << "no label reads the glyph's name";
    }
    AppTheme::instance().apply(AppTheme::build(false));
}

// The total card's excluded line sums the expenses kept out of budgets, and its sheet lists
// those: an income that carries the mark is neither summed nor listed.
TEST_F(BudgetManagePageTest, TheExcludedLineAndItsSheetHoldOnlyExpenses)
{
    const auto bill = [](qint64 id, int type, double money, bool keptOut) {
        Bill b;
        b.id = id;
        b.userid = kPageUser;
        b.bookId = kPageBook;
        b.type = type;
        b.money = money;
        b.cateid = 3;
        b.status = Bill::kStatusSynced;
        b.time = localSeconds(2024, 3, 10, 12) + id;
        b.createtime = b.updatetime = b.time;
        if (keptOut)
            b.setFlag(BillExtra::kFlagNotBudget);
        return b;
    };
    BillDao(db.get()).saveAll(QList<Bill> { bill(1, Bill::kTypeSpend, 7, true),
        bill(2, Bill::kTypeIncome, 1000, true), bill(3, Bill::kTypeSpend, 20, false) });
    BudgetManagePage *page = openEditor();
    const S &s = S::current();
    QLabel *excluded = page->fullBudget()->excludedLabel();
    ASSERT_TRUE(excluded->isVisibleTo(page));
    EXPECT_EQ(excluded->text(),
        s.budget_total_flag_str_prefix() + "7.00" + s.budget_total_flag_str_suffix());

    QTest::mouseClick(page->fullBudget(), Qt::LeftButton, {}, excluded->geometry().center());
    AbsBillListByFilterSheet *sheet = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        sheet = dynamic_cast<AbsBillListByFilterSheet *>(nav->top());
        return sheet && !sheet->isLoading();
    }));
    QList<qint64> shown;
    for (const Bill &b : sheet->items())
        shown << b.id;
    EXPECT_EQ(shown, (QList<qint64> { 1 }));
    EXPECT_EQ(sheet->billCount(), 1);
    nav->pop();
    flushDeletes();

    // The sheet as the user sees it, opened anew in each look.
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(420, 760);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &change);
        QCoreApplication::processEvents();
        // A change of theme or language builds the card anew.
        QLabel *line = page->fullBudget()->excludedLabel();
        QTest::mouseClick(page->fullBudget(), Qt::LeftButton, {}, line->geometry().center());
        ASSERT_TRUE(spinUntil([&] {
            sheet = dynamic_cast<AbsBillListByFilterSheet *>(nav->top());
            return sheet && !sheet->isLoading();
        }));
        spinFor(400); // the sheet's rise
        EXPECT_EQ(meanLightness(renderWidget(nav)) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/budget_kept_out_sheet_%1.png").arg(look.suffix())));
        nav->pop();
        flushDeletes();
        ASSERT_TRUE(spinUntil([&] { return nav->top() == page; }));
    });
}

// Switching to Chinese re-texts the month and year switch; a rebuild (here the theme's) lays the
// rules guide out with every wrapped line at the first turn of the event loop.
TEST_F(BudgetManagePageTest, TheSwitchFollowsTheLanguageAndTheGuideKeepsItsLines)
{
    ApplicationFontScope fonts;
    nav->resize(420, 760);
    BudgetManagePage *page = openEditor();
    const QLocale language = languageProvider().get();
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(page->periodSwitch()->segmentButton(0)->text(), QStringLiteral("月"));
    EXPECT_EQ(page->periodSwitch()->segmentButton(1)->text(), QStringLiteral("年"));
    // The period bar titles the month in the new language's form, as the shell's event asks.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    EXPECT_EQ(page->periodBar()->titleText(), QStringLiteral("2024年3月"));

    AppTheme::instance().apply(AppTheme::build(true));
    QCoreApplication::processEvents();
    const QList<GuideItemDotWidget *> tips = page->findChildren<GuideItemDotWidget *>();
    int shown = 0;
    for (GuideItemDotWidget *tip : tips) {
        if (!tip->isVisibleTo(page))
            continue; // the rows of before the rebuild, waiting for deletion
        ++shown;
        auto *label = tip->findChild<QLabel *>();
        SCOPED_TRACE(tip->text().toStdString());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
    EXPECT_EQ(shown, 4);
    languageProvider().set(language);
    AppTheme::instance().apply(AppTheme::build(false));
    EXPECT_EQ(page->periodSwitch()->segmentButton(0)->text(), QStringLiteral("Monthly"));
}

// What is typed while a save is on its way stays on screen with the Save bar.
// A refused amount keeps the dialog with what was typed; an accepted one closes it.
TEST_F(BudgetManagePageTest, ARefusedAmountKeepsItsDialogToBePutRight)
{
    BudgetManagePage *page = openEditor();
    const S &s = S::current();
    struct Case
    {
        const char *typed;
        bool stays;
    };
    // The category budgets sum to 2,300 (800 and 1,500; the 300 of a sub-category within).
    const Case cases[]
        = { { "5-", true }, { "-5", true }, { "2000", true }, { "", false }, { "3100", false } };
    for (const Case &c : cases) {
        page->tapFull();
        ASSERT_TRUE(spinUntil([this] { return top<TextFieldAlertDialog>() != nullptr; }));
        TextFieldAlertDialog *dialog = top<TextFieldAlertDialog>();
        dialog->field()->setText(QString::fromUtf8(c.typed));
        dialog->confirmButton()->click();
        QCoreApplication::processEvents();
        if (c.stays) {
            EXPECT_EQ(top<TextFieldAlertDialog>(), dialog) << c.typed;
            EXPECT_EQ(dialog->field()->text(), QString::fromUtf8(c.typed));
            nav->pop();
            flushDeletes();
        } else {
            EXPECT_TRUE(spinUntil([this] { return top<TextFieldAlertDialog>() == nullptr; }))
                << c.typed;
        }
    }
    EXPECT_EQ(page->fullBudget()->summaryText(),
        s.budget_total_prefix() + s.common_label_colon() + "3100.00");
}

TEST_F(BudgetManagePageTest, EditsTypedWhileSavingKeepTheSaveBar)
{
    BudgetManagePage *page = openEditor();
    const S &s = S::current();
    acceptSaves(300);
    page->presenter()->enterTotal("3100");
    page->saveButton()->click();
    page->presenter()->enterTotal("3250");
    ASSERT_TRUE(spinUntil([page] { return !page->presenter()->status.get().saving(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->saveBar()->isVisible());
    EXPECT_EQ(page->fullBudget()->summaryText(),
        s.budget_total_prefix() + s.common_label_colon() + "3250.00");
}

// The editor over a session of its own follows that session's book, not the book manager's
// (whose book has no range setting): months that start on the 5th show their range on the period
// bar and on the total card.
TEST_F(BudgetManagePageTest, TheEditorShowsTheMonthOfItsSessionsBook)
{
    BookConfig fifth;
    fifth.setRangeValue(QStringLiteral("m5"));
    Book book(kPageBook, kPageUser, QStringLiteral("Family"));
    book.config = fifth;
    User user;
    user.id = kPageUser;
    FixedUserSession session(user, book);
    auto *page
        = new BudgetManagePage(session, DateFilter::create(2024, 3), db.get(), nullptr, nullptr);
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return !page->showsLoading(); }));
    FakeApi::waitForRequestsToEnd();
    QCoreApplication::processEvents();
    auto *range = page->periodBar()->findChild<QLabel *>();
    ASSERT_TRUE(range);
    EXPECT_EQ(range->text(), BookConfig::getRangDisplay(&fifth, 2024, 3, true));
    ASSERT_TRUE(page->fullBudget());
    QLabel *date = page->fullBudget()->dateLabel();
    EXPECT_TRUE(date->isVisibleTo(page->fullBudget()));
    EXPECT_TRUE(date->text().endsWith(BookConfig::getRangDisplay(&fifth, 2024, 3)))
        << date->text().toStdString();
}

// Pulling and F5 reload from the server, never over unsaved changes; a book whose months start
// on the 5th shows the month's range under the period.
TEST_F(BudgetManagePageTest, F5ReloadsWithoutUnsavedChangesAndTheBarShowsTheBooksMonth)
{
    BookConfig fifth;
    fifth.setRangeValue(QStringLiteral("m5"));
    BookManager::bookManager().updateCurrentBookConfig(kPageBook, fifth);
    BudgetManagePage *page = openEditor();
    auto *range = page->periodBar()->findChild<QLabel *>();
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->isVisible());
    EXPECT_EQ(range->text(), BookConfig::getRangDisplay(&fifth, 2024, 3, true));
    EXPECT_FALSE(range->text().isEmpty());

    const QString list = QStringLiteral("budget/list");
    const int before = api.service.requestCount(list);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &f5);
    EXPECT_TRUE(page->refreshIndicator()->isRefreshing());
    ASSERT_TRUE(spinUntil([page] { return !page->refreshIndicator()->isRefreshing(); }));
    EXPECT_EQ(api.service.requestCount(list), before + 1) << "the pull waits for the server";

    page->presenter()->enterTotal("3500");
    QCoreApplication::sendEvent(page, &f5);
    EXPECT_FALSE(page->refreshIndicator()->isRefreshing());
    FakeApi::waitForRequestsToEnd();
    EXPECT_EQ(api.service.requestCount(list), before + 1);
}

// The period edited is the page's "shownPlace", as the main window carries it between its
// layouts: read as year and month, written it edits that month or year; unsaved changes are
// asked about first, as for a period chosen in the bar.
TEST_F(BudgetManagePageTest, TheShownPeriodIsReadAndWrittenAsThePeriodBarDoes)
{
    const S &s = S::current();
    BudgetManagePage *page = openEditor();
    EXPECT_EQ(
        page->property("shownPlace").toMap(), (QVariantMap { { "year", 2024 }, { "month", 3 } }));
    const struct
    {
        QVariantMap written;
        DateFilter edited;
    } cases[] = {
        { { { "year", 2023 }, { "month", -1 } }, DateFilter::create(2023) },
        { { { "year", 2024 }, { "month", 2 } }, DateFilter::create(2024, 2) },
        { { { "month", 5 } }, DateFilter::create(2024, 2) }, // no year: kept
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(page->setProperty("shownPlace", c.written));
        EXPECT_EQ(page->presenter()->status.get().filter, c.edited) << c.edited.year();
        EXPECT_EQ(page->property("shownPlace").toMap().value("year").toInt(), c.edited.year());
    }
    ASSERT_TRUE(spinUntil([&] { return !page->showsLoading(); }));
    FakeApi::waitForRequestsToEnd();
    page->presenter()->enterTotal("3500");
    page->setProperty("shownPlace", QVariantMap { { "year", 2024 }, { "month", 1 } });
    answerDialog(s.common_cancel());
    EXPECT_EQ(page->presenter()->status.get().filter, DateFilter::create(2024, 2));
    EXPECT_TRUE(page->saveBar()->isVisible()) << "the changes stay";
}

// Back with unsaved changes asks: Cancel stays, Save leaves only once the server took them,
// Discard leaves without sending anything.
TEST_F(BudgetManagePageTest, LeavingWithUnsavedChangesAsksToSaveDiscardOrStay)
{
    const S &s = S::current();
    BudgetManagePage *page = openEditor();
    const auto back = [](BudgetManagePage *p) {
        return qobject_cast<QAbstractButton *>(p->findChild<NXAppBar *>()->leadingButton());
    };
    ASSERT_TRUE(back(page));
    page->presenter()->enterTotal("3500");
    const QString submit = QStringLiteral("budget/submitv2");

    back(page)->click();
    answerDialog(s.common_cancel());
    spinFor(50);
    EXPECT_EQ(nav->top(), page);
    EXPECT_TRUE(page->saveBar()->isVisible());

    api.service.on(submit,
        [](const FakeService::Request &) { return FakeService::Reply::error(500, "busy"); });
    back(page)->click();
    answerDialog(s.common_save());
    ASSERT_TRUE(spinUntil([&] {
        return api.service.requestCount(submit) == 1 && !page->presenter()->status.get().saving();
    }));
    spinFor(50);
    EXPECT_EQ(nav->top(), page) << "a refused save keeps the page";
    EXPECT_TRUE(page->saveBar()->isVisible());
    EXPECT_EQ(page->fullBudget()->summaryText(),
        s.budget_total_prefix() + s.common_label_colon() + "3500.00");

    acceptSaves();
    back(page)->click();
    answerDialog(s.common_save());
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_EQ(api.service.requestCount(submit), 2);
    const QList<UserBudget> stored = UserBudgetDao(db.get()).listByDateFilter(
        kPageUser, Book(kPageBook, kPageUser), DateFilter::create(2024, 3));
    const auto whole = std::find_if(stored.begin(), stored.end(),
        [](const UserBudget &b) { return b.flag == UserBudget::kFlagFull; });
    ASSERT_NE(whole, stored.end());
    EXPECT_EQ(whole->limit, 3500);

    BudgetManagePage *again = openEditor();
    again->presenter()->enterTotal("4000");
    back(again)->click();
    answerDialog(s.budget_unsaved_discard());
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_EQ(api.service.requestCount(submit), 2) << "nothing sent";
}

// The question answered by keys: Enter presses the focused button, Save as the dialog opens; Tab
// to Discard and Enter discards; Escape stays.
TEST_F(BudgetManagePageTest, TheLeaveQuestionAnswersByKeys)
{
    const S &s = S::current();
    acceptSaves();
    const QString submit = QStringLiteral("budget/submitv2");
    const auto back = [](BudgetManagePage *p) {
        return qobject_cast<QAbstractButton *>(p->findChild<NXAppBar *>()->leadingButton());
    };
    const struct
    {
        const char *name;
        QString focus; // the button given the keys first; null: as the dialog opens
        Qt::Key key;
        bool leaves;
        int sent;
    } cases[] = {
        { "Enter saves", QString(), Qt::Key_Return, true, 1 },
        { "Enter on Discard", s.budget_unsaved_discard(), Qt::Key_Enter, true, 0 },
        { "Escape stays", QString(), Qt::Key_Escape, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = api.service.requestCount(submit);
        BudgetManagePage *page = openEditor();
        page->presenter()->enterTotal("3500");
        back(page)->click();
        ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
        NXDialogReact *dialog = top<NXDialogReact>();
        if (!c.focus.isNull()) {
            for (DialogButton *button : dialog->findChildren<DialogButton *>()) {
                if (button->text() == c.focus)
                    button->setFocus();
            }
        }
        nav->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
        ASSERT_TRUE(spinUntil([dialog] {
            auto *focused = qobject_cast<DialogButton *>(QApplication::focusWidget());
            return focused && dialog->isAncestorOf(focused);
        }));
        if (c.focus.isNull()) {
            EXPECT_EQ(
                qobject_cast<DialogButton *>(QApplication::focusWidget())->text(), s.common_save());
        }
        QTest::keyClick(QApplication::focusWidget(), c.key);
        if (c.leaves) {
            ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
        } else {
            ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
            EXPECT_TRUE(page->saveBar()->isVisible());
            back(page)->click();
            answerDialog(s.budget_unsaved_discard());
            ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
        }
        FakeApi::waitForRequestsToEnd();
        EXPECT_EQ(api.service.requestCount(submit), before + c.sent);
    }
}

// Signed out, the page says so with the sign-in action before anything can be typed (no total
// that a save would then refuse), asks the server nothing and has nothing to save; a sign-in
// while it is open loads the budgets.
TEST_F(BudgetManagePageTest, SignedOutItAsksForASignInFirst)
{
    api.signOut();
    auto *page = new BudgetManagePage(UserSession::app(), DateFilter::create(2024, 3), db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->showsSignedOut(); }));
    EmptyListHintWidget *view = page->signedOutView();
    ASSERT_NE(view->titleLabel(), nullptr);
    EXPECT_EQ(view->titleLabel()->text(), S::current().login_check_not());
    ASSERT_NE(view->actionButton(), nullptr);
    EXPECT_EQ(view->actionButton()->text(), S::current().login());
    QStringList opened;
    PageRegistry::instance().add(
        pageName<LoginPageArgs>(), [&opened](const PageArgs &) { opened << "LoginPage"; });
    view->actionButton()->click();
    PageRegistry::instance().remove(pageName<LoginPageArgs>());
    EXPECT_EQ(opened, QStringList { "LoginPage" });
    EXPECT_FALSE(page->fullBudget() && page->fullBudget()->isVisible());
    EXPECT_FALSE(page->hasUnsavedWork());
    EXPECT_EQ(api.service.requestCount(QStringLiteral("budget/list")), 0);

    api.signIn(kPageUser, QStringLiteral("token-1"));
    AccountEvents::sendChanged(true);
    ASSERT_TRUE(spinUntil([page] { return !page->showsSignedOut() && !page->showsLoading(); }));
    ASSERT_NE(page->fullBudget(), nullptr);
    EXPECT_TRUE(spinUntil([page] { return page->fullBudget()->isVisible(); }));
    EXPECT_EQ(page->categoryRows().size(), 3);

    // Signing out again shows the sign-in view, also over unsaved changes, which are nobody's.
    page->presenter()->enterTotal("3500");
    api.signOut();
    AccountEvents::sendChanged(false);
    EXPECT_TRUE(page->showsSignedOut());
    EXPECT_FALSE(page->hasUnsavedWork());
}

TEST_F(BudgetManagePageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(420, 760);
    BudgetManagePage *page = openEditor();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &change);
        QCoreApplication::processEvents();
        const QImage image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/budget_editor_%1.png").arg(look.suffix())));
    });
    EXPECT_FALSE(page->showsLoading());

    // The question before leaving with unsaved changes, asked anew in each look.
    page->presenter()->enterTotal("3500");
    auto *back = qobject_cast<QAbstractButton *>(page->findChild<NXAppBar *>()->leadingButton());
    ASSERT_TRUE(back);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // What the application's window sends on a change of language (the Save bar's text).
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &change);
        back->click();
        ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
        QCoreApplication::processEvents();
        for (DialogButton *button : top<NXDialogReact>()->findChildren<DialogButton *>()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_EQ(button->shownText(), button->text()) << "whole";
        }
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/budget_editor_leave_%1.png").arg(look.suffix())));
        answerDialog(S::current().common_cancel());
        ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    });
}

// A period without budgets, on a phone and in the desktop's right-hand pane.
TEST_F(BudgetManagePageTest, NotSetScreenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    BudgetManagePage *page = openEditorWithoutBudgets();
    ASSERT_FALSE(page->showsLoading());
    for (const QSize size : { QSize(420, 760), QSize(1000, 700) }) {
        nav->resize(size);
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(page, &change);
            QCoreApplication::processEvents();
            EXPECT_EQ(page->fullBudget()->ring()->labelText(), S::current().budget_not_set());
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                shots
                    + QStringLiteral("/budget_editor_not_set%1_%2.png")
                          .arg(size.width() > 600 ? QStringLiteral("_wide") : QString(),
                              look.suffix())));
        });
    }
}

TEST_F(BudgetManagePageTest, SignedOutScreenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    api.signOut();
    auto *page = new BudgetManagePage(UserSession::app(), DateFilter::create(2024, 3), db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->showsSignedOut(); }));
    for (const QSize size : { QSize(420, 760), QSize(1000, 700) }) {
        nav->resize(size);
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(page, &change);
            QCoreApplication::processEvents();
            const QImage image = renderWidget(nav);
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                shots
                    + QStringLiteral("/budget_editor_signed_out%1_%2.png")
                          .arg(size.width() > 600 ? QStringLiteral("_wide") : QString(),
                              look.suffix())));
        });
    }
}

} // namespace
