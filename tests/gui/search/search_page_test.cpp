// The bill search page over a database of its own: the first search after 300 ms, the search
// box (debounce, Enter), the two panels with the dimming layer and Escape, working copies kept
// until Confirm, the Books entry and its chooser, events searching again, and screenshots with
// a panel open in both themes and languages (search_page_* with NELVOX_SCREENSHOTS_DIR set).

#include "gui/search/search_page.h"

#include "base/bill/bill_list_summary.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/bill_search_dao.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/filter/book_filter.h"
#include "base/search/search_presenter.h"
#include "base/utils/money/currency_signs.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/bookmanage/choose_book_sheet.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/navigation/navigator.h"
#include "gui/search/date_filter_panel.h"
#include "gui/search/more_filter_panel.h"
#include "gui/search/search_filter_button.h"

#include "support/empty_view_says.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/fake_timers.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr qint64 kSearchPageBook = 7;

Bill searchPageBill(qint64 id, int type, double money, qint64 time, const char *remark,
    qint64 book = kSearchPageBook)
{
    Bill b = billtest::withRemark(billtest::bill(id, time, type), remark);
    b.bookId = book;
    b.money = money;
    return b;
}

// The bills of the pages the page has read.
QList<qint64> shownIds(SearchPage *page)
{
    QList<qint64> ids;
    for (const BillPage &p : page->presenter()->pages()) {
        for (const Bill &b : p.bills)
            ids << b.id;
    }
    return ids;
}

// Everything a row of the results shows or acts on, as one text per row.
QStringList searchRowTexts(const BillListModel &model)
{
    QStringList texts;
    for (int i = 0; i < model.rowCount(); ++i) {
        const BillListRowData &row = *model.rowAt(i);
        texts << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(int(row.kind))
                     .arg(row.title, row.rightText, row.hint)
                     .arg(row.groupIndex)
                     .arg(row.content.bill.id)
                     .arg(row.content.title + QLatin1Char('/') + row.content.moneyText
                         + QLatin1Char('/') + row.content.infoText + QLatin1Char('/')
                         + row.content.dateText)
                     .arg(QStringLiteral("%1%2").arg(row.roundTop).arg(row.roundBottom));
    }
    return texts;
}

class SearchPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("search.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookDao(db.get()).saveAll(
            QList<Book> { Book(kSearchPageBook, QStringLiteral("u1"), QStringLiteral("Family")),
                Book(8, QStringLiteral("u1"), QStringLiteral("Trip")) });
        BookManager::bookManager().switchBook(
            Book(kSearchPageBook, QStringLiteral("u1"), QStringLiteral("Family")), false);
        BillDao(db.get()).saveAll({
            searchPageBill(1, Bill::kTypeSpend, 30, localSeconds(2024, 3, 15, 9), "lunch"),
            searchPageBill(2, Bill::kTypeIncome, 1200, localSeconds(2024, 3, 1, 12), "salary"),
            searchPageBill(3, Bill::kTypeSpend, 12.5, localSeconds(2024, 2, 4, 8), "lunch box"),
            searchPageBill(4, Bill::kTypeTransfer, 80, localSeconds(2024, 1, 6, 8), "to card"),
            searchPageBill(5, Bill::kTypeSpend, 99, localSeconds(2024, 3, 10, 8), "hotel", 8),
        });
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        BookManager::bookManager().switch2Default();
        FakeApi::waitForRequestsToEnd();
        api.signOut();
    }

    // The page after its first search.
    SearchPage *openPage()
    {
        auto *page = new SearchPage(UserSession::app(), db.get());
        nav->push(page);
        QCoreApplication::processEvents();
        timers.advance(300);
        EXPECT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 1; }));
        settle();
        return page;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Three months of bills in both books beside those of SetUp: several a day, incomes,
    // remarks to search for and a pack of reimbursement records shown as one row.
    void storeMonthsOfBills()
    {
        QList<Bill> more;
        qint64 id = 20;
        for (int month : { 1, 2, 3 }) {
            for (int day : { 2, 2, 9, 17, 25 }) {
                more << searchPageBill(id, id % 4 == 0 ? Bill::kTypeIncome : Bill::kTypeSpend,
                    3.5 * double(id), localSeconds(2024, month, day, 10), id % 2 ? "lunch" : "taxi",
                    id % 3 == 0 ? 8 : kSearchPageBook);
                ++id;
            }
        }
        for (qint64 record : { 50, 51, 52 }) {
            Bill r = searchPageBill(
                record, Bill::kTypeBaoxiaoRecord, 5, localSeconds(2024, 2, 9, 11), "taxi");
            r.packId = 900;
            r.assetid = 3;
            more << r;
        }
        BillDao(db.get()).saveAll(more);
    }
    // The rows of the whole read of the page's search now (the box's text and the filters), as
    // the page showed them before it read page by page, and that list.
    QStringList wholeRows(SearchPage *page, RangeBillListMonth &whole)
    {
        const SearchFilters &filters = page->presenter()->filters;
        BookFilter books;
        books.addAll(filters.books);
        const QString keyword = page->searchBox()->field()->text().trimmed();
        whole.refresh(
            BillSearchDao(db.get()).search(QStringLiteral("u1"), books, filters.query(keyword)),
            filters.newestFirst);
        BillListModel expected(UserSession::app(), page->resultList()->billModel()->options());
        expected.setList(whole);
        return searchRowTexts(expected);
    }
    // Searches anew and, as the view asks, reads the pages until the rows number `rows`.
    static bool searchAndReadTo(SearchPage *page, qsizetype rows)
    {
        const int taken = page->presenter()->answersTaken();
        page->presenter()->load();
        BillListModel *model = page->resultList()->billModel();
        return spinUntil([page, model, taken, rows] {
            if (model->canFetchMore())
                model->fetchMore();
            return page->presenter()->answersTaken() > taken
                && page->presenter()->results.get()->figures && model->rowCount() >= rows;
        });
    }

    // The panels' slides and the dimming layer's fade run to their end.
    void finishAnimations() { EXPECT_TRUE(settleAnimations(nav)); }

    FakeClock clock { localSeconds(2024, 3, 20, 18) * 1000 };
    FakeTimers timers;
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(SearchPageTest, FirstSearchListsTheCurrentBookByMonthAfter300Ms)
{
    auto *page = new SearchPage(UserSession::app(), db.get());
    nav->push(page);
    QCoreApplication::processEvents();
    timers.advance(299);
    settle();
    EXPECT_EQ(page->presenter()->searches(), 0);
    timers.advance(1);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 1; }));
    settle();
    EXPECT_EQ(shownIds(page), (QList<qint64> { 1, 2, 3, 4 }));
    // Three month headers and four bills.
    EXPECT_EQ(page->resultList()->billModel()->rowCount(), 7);
    EXPECT_TRUE(page->summary()->isVisibleTo(page));
    EXPECT_FALSE(page->busyMark()->isVisibleTo(page));
    EXPECT_EQ(page->dateEntry()->text(), QStringLiteral("All"));
    EXPECT_EQ(page->booksEntry()->text(), QStringLiteral("Books"));
    EXPECT_TRUE(page->booksEntry()->isVisibleTo(page));
    EXPECT_FALSE(page->filterEntry()->isActive());

    // No match: the search box over the empty view, no summary.
    QLineEdit *field = page->searchBox()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("nothing like it"));
    timers.advance(SearchWidgetInList::kDebounceMs);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 2; }));
    EXPECT_EQ(page->resultList()->billModel()->rowCount(), 0);
    EXPECT_FALSE(page->summary()->isVisibleTo(page));
}

// With several currencies on, the rows write the base currency's sign before their amounts, and
// the summary above them does too; with one currency neither does.
TEST_F(SearchPageTest, TheSummaryWritesTheCurrencySignAsTheRowsDo)
{
    FakeMoneySettings money;
    for (const bool several : { true, false }) {
        SCOPED_TRACE(several);
        money.multiCurrency = several;
        CurrencySigns::resetBaseCurrency();
        const QString sign = CurrencySigns::getCommonCurrencySign();
        ASSERT_EQ(sign.isEmpty(), !several);
        SearchPage *page = openPage();
        QStringList rowMoney;
        const BillListModel &model = *page->resultList()->billModel();
        for (int i = 0; i < model.rowCount(); ++i) {
            if (model.rowAt(i)->content.bill.id == 1)
                rowMoney << model.rowAt(i)->content.moneyText;
        }
        ASSERT_EQ(rowMoney, QStringList { QStringLiteral("-") + sign + QStringLiteral("30.00") });
        QStringList values;
        for (StatTopItemsCellWidget *cell : page->summary()->cells())
            values << cell->valueLabel()->text();
        // Expense, income and balance of the four bills of the current book.
        EXPECT_EQ(values.mid(0, 3),
            (QStringList { sign + QStringLiteral("42.50"), sign + QStringLiteral("1200.00"),
                sign + QStringLiteral("1157.50") }));
        nav->pop();
        flushDeletes();
    }
    CurrencySigns::resetBaseCurrency();
}

// The page searches the book of its own session and offers the Books entry and the accounts row
// only while that session is signed in, whatever the application's state (signed in, book 7).
TEST_F(SearchPageTest, TheSessionsBookIsSearchedAndItsSignInShowsTheBooksAndAccounts)
{
    User me;
    me.id = QStringLiteral("u1");
    struct Case
    {
        std::optional<User> user;
        qint64 book;
        QList<qint64> found;
    };
    const Case cases[] = { { std::nullopt, 8, { 5 } }, { me, kSearchPageBook, { 1, 2, 3, 4 } } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.book);
        FixedUserSession session(c.user, Book(c.book, QStringLiteral("u1")));
        auto *page = new SearchPage(session, db.get(), nullptr);
        nav->push(page);
        QCoreApplication::processEvents();
        timers.advance(300);
        ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 1; }));
        settle();
        EXPECT_EQ(shownIds(page), c.found);
        EXPECT_EQ(page->booksEntry()->isVisibleTo(page), c.user.has_value());
        page->toggleMorePanel();
        ASSERT_TRUE(page->morePanel()->isOpen());
        EXPECT_EQ(page->morePanel()->assetsRow() != nullptr, c.user.has_value());
        page->closePanels();
        finishAnimations();
        nav->pop();
        flushDeletes();
    }
}

TEST_F(SearchPageTest, WithoutMatchesTheListSaysWhyAndRetriesAFailedSearch)
{
    SearchPage *page = openPage();
    const auto says = [page] { return emptyViewSays(page->emptyView(), page); };
    const auto searchAgain = [page] {
        const int taken = page->presenter()->answersTaken();
        page->presenter()->load();
        EXPECT_EQ(emptyViewSays(page->emptyView(), page), QStringList {}); // not while it runs
        return spinUntil([page, taken] { return page->presenter()->answersTaken() == taken + 1; });
    };
    EXPECT_EQ(says(), QStringList {});
    EXPECT_TRUE(page->resultList()->isVisibleTo(page));

    // A keyword without a match; the empty view takes the list's place.
    page->searchBox()->field()->setText(QStringLiteral("zebra"));
    ASSERT_TRUE(searchAgain());
    EXPECT_EQ(says(),
        (QStringList {
            "Nothing found for \"zebra\"", "Try another keyword or change the filters" }));
    EXPECT_FALSE(page->resultList()->isVisibleTo(page));

    // No keyword, but a period without bills.
    page->searchBox()->field()->clear();
    const DateFilter everything = page->presenter()->filters.date;
    page->presenter()->filters.date = DateFilter::newMonthFilter(2023, 7);
    ASSERT_TRUE(searchAgain());
    EXPECT_EQ(says(),
        (QStringList {
            "No bills match the filters", "Change the period, the filters or the books" }));

    // Neither: the book has no bill yet.
    page->presenter()->filters.date = everything;
    db->exec("DELETE FROM user_bill");
    ASSERT_TRUE(searchAgain());
    EXPECT_EQ(
        says(), (QStringList { "No bills yet", "The bills you record can be searched here" }));

    // A search that fails says so; Retry searches again.
    db->exec("ALTER TABLE user_bill RENAME TO user_bill_away");
    page->presenter()->load();
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->loadState.get().hasFailed(); }));
    EXPECT_EQ(says(), (QStringList { "Load Error!", "[Retry]" }));
    db->exec("ALTER TABLE user_bill_away RENAME TO user_bill");
    BillDao(db.get()).saveAll(
        { searchPageBill(6, Bill::kTypeSpend, 8, localSeconds(2024, 3, 2, 9), "tea") });
    const int taken = page->presenter()->answersTaken();
    page->emptyView()->actionButton()->click();
    ASSERT_TRUE(
        spinUntil([page, taken] { return page->presenter()->answersTaken() == taken + 1; }));
    EXPECT_EQ(shownIds(page), QList<qint64> { 6 });
    EXPECT_EQ(says(), QStringList {});
    EXPECT_TRUE(page->resultList()->isVisibleTo(page));
}

TEST_F(SearchPageTest, TheBoxSearchesOnceAfterTypingAndAtOnceOnEnter)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    SearchPage *page = openPage();
    QLineEdit *field = page->searchBox()->field();
    // The box has the keys as the page opens.
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("lun"));
    timers.advance(50);
    QTest::keyClicks(field, QStringLiteral("ch"));
    timers.advance(SearchWidgetInList::kDebounceMs - 50); // "lun" rested, but it is not the text
    settle();
    EXPECT_EQ(page->presenter()->searches(), 1);
    timers.advance(50);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 2; }));
    settle();
    EXPECT_EQ(page->presenter()->searches(), 2);
    EXPECT_EQ(page->presenter()->shownKeyword(), QStringLiteral("lunch"));
    EXPECT_EQ(shownIds(page), (QList<qint64> { 1, 3 }));

    // Enter searches without waiting (the debounce's own search comes later).
    QTest::keyClicks(field, QStringLiteral(" box"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 3; }));
    EXPECT_EQ(page->presenter()->searches(), 3);
    EXPECT_EQ(shownIds(page), (QList<qint64> { 3 }));

    // Scrolling the results takes the focus from the box.
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(field->hasFocus());
    QScrollBar *bar = page->resultList()->verticalScrollBar();
    bar->setRange(0, 100);
    bar->setValue(40);
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(SearchPageTest, DatePanelReportsAPeriodAndCloses)
{
    SearchPage *page = openPage();
    DateFilterPanel *panel = page->datePanel();
    QTest::mouseClick(page->dateEntry(), Qt::LeftButton);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(page->dateEntry()->isOpen());
    finishAnimations();
    // The dimming layer fades: wait for its end rather than a fixed time (slow machines).
    EXPECT_TRUE(spinUntil([page] { return page->dimLayer()->isVisible(); }, 3000));

    // Escape closes it, and a tap on the dimming layer does too.
    QTest::keyClick(page->searchBox()->field(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(spinUntil([page] { return !page->dimLayer()->isVisible(); }, 3000));
    page->toggleDatePanel();
    finishAnimations();
    QTest::mouseClick(
        page->dimLayer(), Qt::LeftButton, {}, QPoint(10, page->dimLayer()->height() - 10));
    EXPECT_FALSE(panel->isOpen());

    // Days picked and not confirmed stay in the panel and do not reach the page.
    page->toggleDatePanel();
    panel->startDayPicked(QDate(2024, 3, 9));
    panel->endDayPicked(QDate(2024, 2, 1));
    ASSERT_NE(panel->confirmChip(), nullptr);
    page->closePanels();
    settle();
    EXPECT_TRUE(page->presenter()->filters.date.isAll());
    EXPECT_EQ(page->presenter()->searches(), 1);
    page->toggleDatePanel();
    ASSERT_NE(panel->confirmChip(), nullptr);
    EXPECT_TRUE(panel->startChip()->isSelected());

    // Confirm reports the days in order, closes the panel and searches.
    QTest::mouseClick(panel->confirmChip(), Qt::LeftButton);
    EXPECT_FALSE(panel->isOpen());
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 2; }));
    EXPECT_EQ(page->presenter()->filters.date.getStartDayInSec(), localSeconds(2024, 2, 1));
    EXPECT_EQ(shownIds(page), (QList<qint64> { 2, 3 }));

    // A ready period is reported at once.
    page->toggleDatePanel();
    QTest::mouseClick(panel->chip(DateFilterPanelState::Chip::ThisMonth), Qt::LeftButton);
    EXPECT_FALSE(panel->isOpen());
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 3; }));
    EXPECT_EQ(page->dateEntry()->text(), QStringLiteral("Current month"));
    EXPECT_EQ(shownIds(page), (QList<qint64> { 1, 2 }));

    // A picked year is reported at once too.
    page->toggleDatePanel();
    panel->yearOrMonthPicked(DateFilter::create(2021));
    EXPECT_FALSE(panel->isOpen());
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 4; }));
    EXPECT_TRUE(panel->chip(DateFilterPanelState::Chip::YearPicker)->isSelected());
    EXPECT_TRUE(shownIds(page).isEmpty());
}

TEST_F(SearchPageTest, FilterPanelHandsItsChoicesOnOnlyAtConfirm)
{
    SearchPage *page = openPage();
    MoreFilterPanel *panel = page->morePanel();
    QTest::mouseClick(page->filterEntry(), Qt::LeftButton);
    ASSERT_TRUE(panel->isOpen());
    EXPECT_FALSE(page->datePanel()->isOpen());
    ASSERT_NE(panel->assetsRow(), nullptr); // signed in, accounts on
    EXPECT_EQ(panel->tagsRow(), nullptr); // tags off

    // Chosen and closed without Confirm: the page keeps its filters, the panel its choice.
    QTest::mouseClick(panel->typeChip(Bill::kTypeIncome), Qt::LeftButton);
    EXPECT_TRUE(panel->typeChip(Bill::kTypeIncome)->isSelected());
    EXPECT_FALSE(panel->typeChip(Bill::kTypeAll)->isSelected());
    page->closePanels();
    EXPECT_TRUE(page->presenter()->filters.types.isAll());
    page->toggleMorePanel();
    EXPECT_TRUE(panel->typeChip(Bill::kTypeIncome)->isSelected());

    // The amount row: the clear button shows for a minimum of 0.
    EXPECT_FALSE(panel->clearMoneyButton()->isVisibleTo(panel));
    QTest::keyClicks(panel->minField(), QStringLiteral("0"));
    EXPECT_TRUE(panel->clearMoneyButton()->isVisibleTo(panel));
    QTest::mouseClick(panel->clearMoneyButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->minField()->text().isEmpty());
    EXPECT_FALSE(panel->clearMoneyButton()->isVisibleTo(panel));

    // An inverted range is put in order at Confirm, in the fields too; the type goes through
    // and marks the entry.
    QTest::keyClicks(panel->minField(), QStringLiteral("2000"));
    QTest::keyClicks(panel->maxField(), QStringLiteral("1000"));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(panel->minField()->text(), QStringLiteral("1000"));
    EXPECT_EQ(panel->maxField()->text(), QStringLiteral("2000"));
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 2; }));
    EXPECT_EQ(shownIds(page), (QList<qint64> { 2 }));
    EXPECT_TRUE(page->filterEntry()->isActive());
    ASSERT_TRUE(page->presenter()->filters.money);
    EXPECT_DOUBLE_EQ(page->presenter()->filters.money->min, 1000);
    EXPECT_DOUBLE_EQ(page->presenter()->filters.money->max, 2000);

    // The account chooser's Confirm without a tap keeps the accounts chosen before.
    Asset cash(QStringLiteral("u1"));
    cash.assetId = 71;
    cash.name = QStringLiteral("Cash");
    Asset card = cash;
    card.assetId = 72;
    card.name = QStringLiteral("Card");
    page->toggleMorePanel();
    panel->assetsChosen({ cash, card });
    EXPECT_EQ(panel->assetsText()->text(), QStringLiteral("Assets (2)"));
    panel->chooseAssets();
    settle();
    auto *chooser = nav->window()->findChild<ChooseAssetSheetWidget *>();
    ASSERT_NE(chooser, nullptr);
    QPointer<ChooseAssetSheetWidget> open(chooser);
    QAbstractButton *confirm = nullptr;
    for (auto *b : chooser->titleView()->findChildren<QAbstractButton *>()) {
        if (b->text() == QStringLiteral("Confirm"))
            confirm = b;
    }
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&open] { return !open || !open->isVisible(); }));
    EXPECT_EQ(panel->assetsText()->text(), QStringLiteral("Assets (2)"));
    ASSERT_TRUE(panel->state().choice.assets);
    EXPECT_EQ(panel->state().choice.assets->ids(), (QList<qint64> { 71, 72 }));
    page->closePanels();

    // Reset clears the type but not what Confirm already handed over.
    page->toggleMorePanel();
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->typeChip(Bill::kTypeAll)->isSelected());
    EXPECT_FALSE(page->presenter()->filters.types.isAll());
}

TEST_F(SearchPageTest, BooksEntryChoosesBooksAndRefusesNone)
{
    SearchPage *page = openPage();
    page->chooseBook();
    settle();
    auto *sheet = nav->window()->findChild<ChooseBookSheet *>(QStringLiteral("searchBookSheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(spinUntil([sheet] { return sheet->items().size() == 2; }));
    const auto button = [sheet](const QString &text) -> QAbstractButton * {
        for (auto *b : sheet->titleView()->findChildren<QAbstractButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    };
    ASSERT_NE(button(QStringLiteral("Select all")), nullptr);
    ASSERT_NE(button(QStringLiteral("Confirm")), nullptr);

    // Select all twice clears the choice: Confirm is refused and the sheet stays.
    QTest::mouseClick(button(QStringLiteral("Select all")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Select all")), Qt::LeftButton);
    EXPECT_TRUE(sheet->selection().isEmpty());
    QPointer<ChooseBookSheet> alive(sheet);
    QTest::mouseClick(button(QStringLiteral("Confirm")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(
        api.toasts.messages().contains(QStringLiteral("Please select at least one account book")));
    ASSERT_TRUE(alive);

    QTest::mouseClick(button(QStringLiteral("Select all")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Confirm")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 2; }));
    EXPECT_EQ(page->booksEntry()->text(), QStringLiteral("Books (2)"));
    // Both books interleaved by time.
    EXPECT_EQ(shownIds(page), (QList<qint64> { 1, 5, 2, 3, 4 }));
}

TEST_F(SearchPageTest, BillEventsSearchAgainAndTheBusyMarkShowsMeanwhile)
{
    SearchPage *page = openPage();
    for (const QLatin1String event :
        { kEventBillAdd, kEventBillEdit, kEventBillDelete, kEventBillOnSyncSuccess }) {
        const int before = page->presenter()->answersTaken();
        EventBus::eventBus().sendEvent(event);
        EXPECT_TRUE(page->busyMark()->isVisibleTo(page)) << event.data();
        ASSERT_TRUE(spinUntil([&] { return page->presenter()->answersTaken() == before + 1; }))
            << event.data();
        EXPECT_FALSE(page->busyMark()->isVisibleTo(page));
    }
    // The sort icon flips the order.
    page->presenter()->toggleOrder();
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->answersTaken() == 6; }));
    EXPECT_EQ(shownIds(page), (QList<qint64> { 4, 3, 2, 1 }));
}

TEST_F(SearchPageTest, TheSummaryFollowsAChangeOfThemeAndLanguageWhileOpen)
{
    SearchPage *page = openPage();
    BillListStatSummaryWidget *summary = page->summary();
    ASSERT_TRUE(summary->isVisibleTo(page));
    const auto textColour
        = [](const QWidget *w) { return w->palette().color(QPalette::WindowText); };
    for (const bool dark : { true, false }) {
        AppTheme::instance().apply(AppTheme::build(dark));
        settle();
        const ThemeData &theme = AppTheme::current();
        EXPECT_EQ(textColour(summary->titleLabel()), theme.bodyMedium.color) << dark;
        EXPECT_EQ(textColour(summary->countLabel()), theme.bodySmall.color) << dark;
        for (StatTopItemsCellWidget *cell : summary->cells()) {
            EXPECT_EQ(textColour(cell->titleLabel()), theme.bodySmall.color) << dark;
            EXPECT_EQ(textColour(cell->valueLabel()), theme.textMain) << dark;
        }
    }
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(nav, &change);
    settle();
    EXPECT_EQ(summary->titleLabel()->text(), QStringLiteral("搜索汇总"));
    languageProvider().set(QLocale(QLocale::English));
}

// Read page by page (pages of two bills, read on as the view asks), a search shows the rows,
// month headers and summary card that the whole read gives, for a table of searches.
TEST_F(SearchPageTest, PagedRowsAndSummaryEqualTheWholeRead)
{
    storeMonthsOfBills();
    SearchPage *page = openPage();
    page->presenter()->setPageSize(2);
    const QList<Book> both { Book(kSearchPageBook, QStringLiteral("u1")),
        Book(8, QStringLiteral("u1")) };
    struct Case
    {
        const char *name;
        const char *keyword;
        std::function<void(SearchFilters &)> narrow;
    } cases[] = {
        { "every bill of both books", "", [&both](SearchFilters &f) { f.books = both; } },
        { "every bill, oldest first", "", [](SearchFilters &f) { f.newestFirst = false; } },
        { "a keyword in both books", "lunch", [&both](SearchFilters &f) { f.books = both; } },
        { "a keyword in both books, oldest first", "taxi",
            [&both](SearchFilters &f) {
                f.books = both;
                f.newestFirst = false;
            } },
        { "incomes of February", "",
            [](SearchFilters &f) {
                f.date = DateFilter::create(2024, 2);
                f.types = TypesFilter(false);
                f.types.add(Bill::kTypeIncome);
            } },
        { "no match", "zebra", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SearchFilters &filters = page->presenter()->filters;
        filters = SearchFilters();
        filters.books = { Book(kSearchPageBook, QStringLiteral("u1")) };
        if (c.narrow)
            c.narrow(filters);
        page->searchBox()->field()->setText(QString::fromUtf8(c.keyword));
        RangeBillListMonth whole;
        const QStringList expected = wholeRows(page, whole);
        ASSERT_TRUE(searchAndReadTo(page, expected.size()));
        settle();
        EXPECT_EQ(searchRowTexts(*page->resultList()->billModel()), expected);

        // The card's figures are those of the whole list.
        BillListStatSummaryWidget *summary = page->summary();
        EXPECT_EQ(summary->isVisibleTo(page), !whole.bills().isEmpty());
        QList<BillSummaryFigure> shown;
        for (StatTopItemsCellWidget *cell : summary->cells())
            shown.append({ cell->titleLabel()->text(), cell->valueLabel()->text() });
        EXPECT_EQ(shown, billListSummaryFigures(&whole, false));
        if (!whole.bills().isEmpty()) {
            EXPECT_EQ(summary->countLabel()->text(), billListCountText(whole));
        }
    }
}

// A newer search while a page of the older one is on its way: only the newer search's rows are
// shown, however late the older page comes.
TEST_F(SearchPageTest, ASearchSupersededWhileItsPagesAreReadShowsOnlyTheNewRows)
{
    storeMonthsOfBills();
    SearchPage *page = openPage();
    page->presenter()->setPageSize(2);
    BillListModel *model = page->resultList()->billModel();
    const int taken = page->presenter()->answersTaken();
    page->presenter()->load();
    ASSERT_TRUE(spinUntil([&] { return page->presenter()->answersTaken() > taken; }));
    if (model->canFetchMore())
        model->fetchMore();
    ASSERT_FALSE(model->canFetchMore()); // a page of the older search is on its way

    page->searchBox()->field()->setText(QStringLiteral("taxi"));
    RangeBillListMonth whole;
    const QStringList expected = wholeRows(page, whole);
    ASSERT_TRUE(searchAndReadTo(page, expected.size()));
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_EQ(searchRowTexts(*model), expected);
    QList<qint64> wholeIds;
    for (const Bill &b : whole.bills())
        wholeIds << b.id;
    EXPECT_EQ(shownIds(page), wholeIds);
}

TEST_F(SearchPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(900, 800);
    SearchPage *page = openPage();
    const auto shoot = [&](const QString &name) {
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(nav, &change);
            QCoreApplication::processEvents();
            finishAnimations();
            const QImage image = renderWidget(nav);
            EXPECT_GT(image.height(), 400);
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
            EXPECT_EQ(page->filterEntry()->text() == QStringLiteral("筛选"), look.chinese);
            EXPECT_TRUE(saveWidgetScreenshot(
                nav, shots + QStringLiteral("/%1_%2.png").arg(name, look.suffix())));
        });
    };
    shoot(QStringLiteral("search_page"));
    page->searchBox()->field()->setText(QStringLiteral("zebra"));
    page->presenter()->load();
    ASSERT_TRUE(
        spinUntil([page] { return page->presenter()->shownKeyword() == QStringLiteral("zebra"); }));
    shoot(QStringLiteral("search_no_result"));
    page->searchBox()->field()->clear();
    page->presenter()->load();
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->shownKeyword().isEmpty(); }));
    page->toggleDatePanel();
    page->datePanel()->startDayPicked(QDate(2024, 2, 1));
    page->datePanel()->endDayPicked(QDate(2024, 3, 9));
    shoot(QStringLiteral("search_date_panel"));
    page->toggleMorePanel();
    shoot(QStringLiteral("search_filter_panel"));
}

} // namespace
