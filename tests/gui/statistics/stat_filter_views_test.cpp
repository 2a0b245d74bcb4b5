// The statistics page's period, filter and currency controls driven as a user does: the period
// card and filter column beside the page, the phone filter page and its button, the currency
// button and the month/year switch of the title.

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/book_member_dao.h"
#include "base/intl/display_language.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/records/currency_extra.h"
#include "base/records/time_range_statistics.h"
#include "base/statistics/stat_filter_column.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_filter_time_panel_state.h"
#include "gui/bookmanage/book_item_widget.h"
#include "gui/bookmanage/book_member_for_choose.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/themed_glyph.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/statistics/bill_stat_currency_action_button.h"
#include "gui/statistics/bill_stat_filter_list.h"
#include "gui/statistics/category_stat_widget.h"
#include "gui/statistics/stat_filter_action_button.h"
#include "gui/statistics/stat_filter_page_for_mobile.h"
#include "gui/statistics/stat_filter_time_panel.h"
#include "gui/statistics/stat_title_widget.h"
#include "gui/statistics/stat_top_items_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include "support/glyph_colours.h"
#include "support/image_files.h"
#include "support/tab_walk.h"
#include "support/widget_screenshot.h"
#include "support/window_click.h"

#include "stat_gui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

class StatFilterViewsTest : public StatWindowTest
{
protected:
    // A bill in dollars on 12 May (10 dollars, 70 in the base currency).
    void dollarBill()
    {
        Bill b = add(30, Bill::kTypeSpend, 70, localSeconds(2024, 5, 12, 9), 2);
        b.extra = BillExtra();
        CurrencyExtra c;
        c.srcSymbol = QStringLiteral("USD");
        c.srcValue = 10;
        c.targetSymbol = QStringLiteral("CNY");
        c.targetValue = 70;
        b.extra->curr = c;
        BillDao(db.get()).insertOrReplace(b);
    }

    // Waits for the page's computations to reach `runs`.
    void settle(BillStatPage *page, qint64 runs)
    {
        spinUntil([page, runs] { return page->presenter().runs() >= runs; });
        spinFor(20);
    }

    static void click(QAbstractButton *button)
    {
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Six members of book 7, two with pictures and one with a long name.
    void storeMembers()
    {
        QList<BookMember> members;
        const char *names[] = { "Lin", "Bo", "Ann", "Alexandria Montgomery", "Kai", "Mo" };
        for (int i = 0; i < 6; ++i) {
            BookMember member(7, i == 0 ? QStringLiteral("u1") : QStringLiteral("u%1").arg(i + 1));
            member.name = QString::fromUtf8(names[i]);
            if (i < 2)
                member.avatar = image_files::writePortrait(pictures.path(),
                    member.id + QStringLiteral(".png"),
                    i == 0 ? QColor(0x26, 0xA6, 0x9A) : QColor(0xEF, 0x8A, 0x3C));
            members << member;
        }
        BookMemberDao(db.get()).saveAll(members, 7);
    }

    // The option of the open choice dialog whose text is `text`.
    NXSimpleDialogOption *dialogOption(const QString &text) const
    {
        for (auto *option : nav->top()->findChildren<NXSimpleDialogOption *>()) {
            if (option->text() == text)
                return option;
        }
        return nullptr;
    }

    QTemporaryDir pictures;
};

// Beside the page a preset applies at once; a custom range only through Confirm.
TEST_F(StatFilterViewsTest, ThePeriodCardBesideThePageAppliesPresetsAtOnceAndRangesOnConfirm)
{
    someBills();
    BillStatPage *page = open();
    StatFilterTimePanel *card = page->filterColumn()->timePanel();
    EXPECT_EQ(card->presetChip(0)->text(), QStringLiteral("All"));
    EXPECT_EQ(card->presetChip(5)->text(), QStringLiteral("2023 ~ 2024"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(card->presetChip(i)->isMarked(), i == 2) << i; // May 2024 is last month
    EXPECT_FALSE(card->confirmChip()->isVisibleTo(card));
    EXPECT_EQ(card->startChip()->text(), QStringLiteral("Start date"));
    const qint64 runs = page->presenter().runs();
    const qint64 reloads = page->holders().refresh.get();

    click(card->presetChip(4)); // last year
    settle(page, runs + 1);
    EXPECT_TRUE(page->holders().date.get().isLastYear());
    EXPECT_TRUE(card->presetChip(4)->isMarked());
    EXPECT_EQ(page->holders().refresh.get(), reloads + 1);
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 0); // no bills in 2023
    EXPECT_EQ(page->titleSwitch()->segment(), 1);

    // The start chip opens the date picker on today; its Confirm takes the date.
    click(card->startChip());
    QAbstractButton *pick = nullptr;
    for (auto *button : nav->top()->findChildren<QAbstractButton *>()) {
        if (button->text() == QStringLiteral("Confirm"))
            pick = button;
    }
    ASSERT_NE(pick, nullptr);
    click(pick);
    flushDeletes();
    EXPECT_EQ(nav->top(), page);
    EXPECT_EQ(card->startChip()->text(), QStringLiteral("6/15/2024"));
    card->state().checkCustomFilter(QDate(2024, 5, 1), true);
    card->state().checkCustomFilter(QDate(2024, 5, 10), false);
    EXPECT_TRUE(page->holders().date.get().isLastYear()); // waits for Confirm
    EXPECT_TRUE(card->presetChip(4)->isMarked());
    EXPECT_TRUE(card->startChip()->isMarked());
    EXPECT_EQ(card->endChip()->text(), QStringLiteral("5/10/2024"));
    click(card->confirmChip());
    settle(page, runs + 2);
    EXPECT_EQ(page->holders().date.get().kind(), DateFilter::Kind::Range);
    EXPECT_EQ(page->holders().refresh.get(), reloads + 2);
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 420.5 + 230 + 36); // 3, 4 and 8 May
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(card->presetChip(i)->isMarked()) << i;

    click(card->presetChip(1)); // this month drops the pending range
    EXPECT_EQ(card->startChip()->text(), QStringLiteral("Start date"));
    EXPECT_FALSE(card->confirmChip()->isVisibleTo(card));
    EXPECT_TRUE(page->holders().date.get().isThisMonth());
}

// Beside the page the column fits its room at every width that shows it, with a custom range
// chosen (its date chips at their widest), members and both books: nothing of it lies beyond
// its right edge, where it would be cut.
TEST_F(StatFilterViewsTest, TheFilterColumnFitsItsRoom)
{
    someBills();
    storeMembers();
    for (const int width : { 1600, 1100, 900, 800 }) {
        SCOPED_TRACE(width);
        nav->resize(width, 900);
        BillStatPage *page = open();
        StatFilterTimePanel *card = page->filterColumn()->timePanel();
        card->state().checkCustomFilter(QDate(2024, 12, 28), true);
        card->state().checkCustomFilter(QDate(2024, 12, 31), false);
        spinFor(30);
        auto *scroll = page->filterColumn()->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        ASSERT_TRUE(page->filterColumn()->isVisible());
        QWidget *content = scroll->widget();
        EXPECT_LE(content->width(), scroll->viewport()->width());
        const QRect room = scroll->viewport()->rect();
        for (QWidget *child : content->findChildren<QWidget *>()) {
            if (!child->isVisibleTo(content) || child->width() == 0)
                continue;
            const QRect shown(child->mapTo(scroll->viewport(), QPoint(0, 0)), child->size());
            EXPECT_LE(shown.right(), room.right()) << child->metaObject()->className();
        }
        // The panel's own hint fits too: the page did not squeeze what cannot be squeezed.
        EXPECT_LE(content->minimumSizeHint().width(), scroll->viewport()->width());
        // Two book tiles side by side only where each keeps room for its name; the chosen
        // book's mark lies whole inside its tile.
        ASSERT_GE(page->filterColumn()->books().size(), 2);
        EXPECT_EQ(page->filterColumn()->bookColumns(), width >= 1100 ? 2 : 1);
        int marks = 0;
        for (const BookItemWidget *tile : content->findChildren<BookItemWidget *>()) {
            if (!tile->isVisibleTo(content) || tile->checkRect().isEmpty())
                continue;
            ++marks;
            EXPECT_TRUE(QRectF(tile->rect()).contains(tile->checkRect()));
        }
        EXPECT_EQ(marks, 1);
        nav->pop();
        flushDeletes();
    }
}

// On a phone the column lives on the filter page: Back changes nothing, Confirm applies the
// period, books and members with one reload, changed or not.
TEST_F(StatFilterViewsTest, ThePhoneFilterPageAppliesOnlyOnConfirm)
{
    someBills();
    nav->resize(420, 800);
    BillStatPage *page = open();
    ASSERT_TRUE(page->isPhoneLike());
    EXPECT_FALSE(page->filterColumn()->isVisibleTo(page));
    ASSERT_TRUE(page->filterButton()->isVisibleTo(page));
    const qint64 reloads = page->holders().refresh.get();
    const qint64 runs = page->presenter().runs();

    const auto chooseLastYearAndAMember = [this, page] {
        page->filterButton()->button()->click();
        auto *filters = dynamic_cast<StatFilterPageForMobile *>(nav->top());
        EXPECT_NE(filters, nullptr);
        if (!filters)
            return filters;
        StatFilterTimePanel *card = filters->column()->timePanel();
        EXPECT_FALSE(card->confirmChip()->isVisibleTo(card)); // no Confirm chip on the phone
        click(card->presetChip(4));
        filters->column()->state()->tapMember(BookMember(7, QStringLiteral("u2")));
        return filters;
    };
    ASSERT_TRUE(chooseLastYearAndAMember());
    nav->pop(); // Back
    flushDeletes();
    spinFor(20);
    EXPECT_TRUE(page->holders().date.get() == DateFilter::create(2024, 5));
    EXPECT_TRUE(page->holders().members.members().isEmpty());
    EXPECT_EQ(page->holders().refresh.get(), reloads);
    EXPECT_EQ(page->presenter().runs(), runs);

    StatFilterPageForMobile *filters = chooseLastYearAndAMember();
    ASSERT_TRUE(filters);
    click(filters->confirmAction());
    settle(page, runs + 1);
    EXPECT_EQ(nav->top(), page);
    EXPECT_TRUE(page->holders().date.get().isLastYear());
    EXPECT_TRUE(page->holders().members.contains(QStringLiteral("u2")));
    EXPECT_EQ(page->holders().refresh.get(), reloads + 1);
    EXPECT_TRUE(page->filterButton()->isTinted()); // a chosen member

    // Unchanged, Confirm still hands the filters back and reloads once.
    page->filterButton()->button()->click();
    filters = dynamic_cast<StatFilterPageForMobile *>(nav->top());
    ASSERT_TRUE(filters);
    EXPECT_TRUE(filters->column()->timePanel()->presetChip(4)->isMarked());
    click(filters->confirmAction());
    settle(page, runs + 2);
    EXPECT_TRUE(page->holders().date.get().isLastYear());
    EXPECT_EQ(page->holders().refresh.get(), reloads + 2);
}

// The members beside the page are avatar tiles, five to a row in cells twice as high as wide; a
// tap chooses the member at once and only marks its tile (the tiles stay).
TEST_F(StatFilterViewsTest, TheMemberFilterShowsAvatarTilesAndATapMarksOnlyItsTile)
{
    someBills();
    storeMembers();
    BillStatPage *page = open();
    const QList<BookMemberForChoose *> tiles = page->filterColumn()->memberTiles();
    ASSERT_EQ(tiles.size(), 6);
    EXPECT_EQ(tiles[4]->y(), tiles[0]->y());
    EXPECT_GT(tiles[5]->y(), tiles[0]->y());
    EXPECT_EQ(tiles[5]->x(), tiles[0]->x());
    // Twice as high as wide: the grid shares odd pixels out, so a row is twice its widest cell.
    int widest = 0;
    for (int i = 0; i < 5; ++i)
        widest = std::max(widest, tiles[i]->width());
    EXPECT_LE(widest - tiles[0]->width(), 1);
    EXPECT_EQ(tiles[0]->height(), 2 * widest);
    EXPECT_EQ(tiles[0]->shownName(), "Lin");
    EXPECT_TRUE(tiles[3]->shownName().endsWith(QChar(0x2026))) << "cut with an ellipsis";
    for (BookMemberForChoose *tile : tiles)
        EXPECT_FALSE(tile->selected());

    const qint64 runs = page->presenter().runs();
    QPointer<BookMemberForChoose> bo = tiles[1];
    QTest::mouseClick(bo, Qt::LeftButton);
    flushDeletes();
    ASSERT_FALSE(bo.isNull()) << "the tapped tile stays";
    EXPECT_TRUE(bo->selected());
    EXPECT_EQ(page->filterColumn()->memberTiles(), tiles);
    EXPECT_TRUE(page->holders().members.contains(QStringLiteral("u2")));
    settle(page, runs + 1);

    QTest::mouseClick(bo, Qt::LeftButton);
    EXPECT_FALSE(bo->selected());
    EXPECT_TRUE(page->holders().members.members().isEmpty());
}

// By the keys: a book tile chosen by Return or Space keeps them as the tiles are made anew with
// the choice, and so does a member tile; the next Tab goes on from there, not from the page's top.
TEST_F(StatFilterViewsTest, TilesChosenByTheKeysKeepThem)
{
    someBills();
    storeMembers();
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    BillStatPage *page = open();
    BillStatFilterList *column = page->filterColumn();
    ASSERT_GE(column->books().size(), 2);
    const qint64 other = column->books().at(1).bookId;
    ASSERT_NE(column->bookTile(other), nullptr);
    column->bookTile(other)->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space }) {
        SCOPED_TRACE(key);
        const bool chosen = column->state()->selectBooks.contains(other);
        QWidget *before = column->bookTile(other);
        QTest::keyClick(QApplication::focusWidget(), key);
        flushDeletes();
        EXPECT_NE(column->state()->selectBooks.contains(other), chosen);
        EXPECT_NE(column->bookTile(other), before) << "the tiles were made anew";
        EXPECT_EQ(QApplication::focusWidget(), column->bookTile(other))
            << tabStopName(QApplication::focusWidget()).toStdString();
    }
    const QList<BookMemberForChoose *> tiles = column->memberTiles();
    ASSERT_GE(tiles.size(), 2);
    tiles[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tiles[1], Qt::Key_Space);
    flushDeletes();
    EXPECT_TRUE(page->holders().members.contains(QStringLiteral("u2")));
    EXPECT_EQ(QApplication::focusWidget(), column->memberTiles().value(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), column->memberTiles().value(2));
    // Home and End take them to the column's first and last stops.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), column->bookTile(column->books().last().bookId))
        << tabStopName(QApplication::focusWidget()).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), column->timePanel()->presetChip(0))
        << tabStopName(QApplication::focusWidget()).toStdString();
}

TEST_F(StatFilterViewsTest, TheFilterButtonIsTintedWhileAFilterIsInForce)
{
    nav->resize(420, 800);
    const Book current = BookManager::bookManager().currentBook();
    auto *page
        = new BillStatPage(UserSession::app(), DateFilter::create(2024, 5), db.get(), current);
    nav->push(page);
    spinUntil([page] { return page->presenter().runs() > 0; });
    EXPECT_FALSE(page->filterButton()->isTinted()); // a month of the current book
    const QColor secondary = AppTheme::current().colorScheme.secondary;
    StatFilterHolders &holders = page->holders();
    EXPECT_NE(page->filterButton()->button()->iconColor(), secondary);
    holders.choosePeriod(DateFilter().convertThis2Year());
    EXPECT_EQ(page->filterButton()->button()->iconColor(), secondary);
    holders.choosePeriod(DateFilter::newYearFilter(2023));
    EXPECT_NE(page->filterButton()->button()->iconColor(), secondary);
    // A single book that is not the current book.
    BookFilter other(book(current.bookId + 1, "Trip"));
    holders.applyFilters(std::nullopt, &other, nullptr);
    EXPECT_EQ(page->filterButton()->button()->iconColor(), secondary);
    BookFilter same(current);
    holders.applyFilters(std::nullopt, &same, nullptr);
    EXPECT_NE(page->filterButton()->button()->iconColor(), secondary);
}

// Opened without a book, the page starts on the current book of its own session, and the filter
// button measures against that book (the application's current book is the default one here).
TEST_F(StatFilterViewsTest, WithoutABookThePageStartsOnItsSessionsBook)
{
    nav->resize(420, 800);
    User me;
    me.id = QStringLiteral("u1");
    FixedUserSession session(me, book(7, "Family"));
    auto *page
        = new BillStatPage(session, DateFilter::create(2024, 5), db.get(), std::nullopt, nullptr);
    nav->push(page);
    spinUntil([page] { return page->presenter().runs() > 0; });
    EXPECT_EQ(page->holders().books.firstId(), 7);
    EXPECT_FALSE(page->filterButton()->isTinted());
    session.setBook(book(8, "Trip"));
    page->holders().choosePeriod(DateFilter::create(2024, 4));
    EXPECT_TRUE(page->filterButton()->isTinted()); // book 7 is no longer the current one
}

// Two currencies in the period: the icon; "USD" shows the code and the dollar bills only; "All"
// restores both; Cancel changes nothing and does not reload; a new period clears the choice.
TEST_F(StatFilterViewsTest, TheCurrencyButtonRestrictsTheFiguresToOneCurrency)
{
    add(1, Bill::kTypeSpend, 12, localSeconds(2024, 5, 3, 12), 1);
    BillStatPage *page = open();
    BillStatCurrencyActionButton *button = page->currencyButton();
    EXPECT_FALSE(button->isVisibleTo(page)); // one currency: no button

    dollarBill();
    page->holders().refresh.bump();
    settle(page, 2);
    ASSERT_TRUE(button->isVisibleTo(page));
    EXPECT_EQ(button->codes(), (QStringList { "CNY", "USD" }));
    EXPECT_TRUE(button->iconButton()->isVisibleTo(page));
    EXPECT_FALSE(button->textButton()->isVisibleTo(page));
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 82);

    const qint64 reloads = page->holders().refresh.get();
    button->iconButton()->click();
    ASSERT_NE(dialogOption(QStringLiteral("USD ($)")), nullptr);
    click(dialogOption(QStringLiteral("Cancel")));
    flushDeletes();
    EXPECT_EQ(nav->top(), page);
    EXPECT_EQ(page->holders().refresh.get(), reloads);

    button->iconButton()->click();
    click(dialogOption(QStringLiteral("USD ($)")));
    settle(page, 3);
    EXPECT_EQ(nav->top(), page);
    EXPECT_EQ(page->holders().refresh.get(), reloads + 1);
    EXPECT_TRUE(button->textButton()->isVisibleTo(page));
    EXPECT_EQ(button->textButton()->text(), QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 10); // in dollars
    EXPECT_EQ(button->codes().size(), 2); // every currency of the period stays offered

    button->textButton()->click();
    click(dialogOption(QStringLiteral("All")));
    settle(page, 4);
    EXPECT_TRUE(button->iconButton()->isVisibleTo(page));
    EXPECT_DOUBLE_EQ(page->statistics().getTotalSpend(), 82);

    button->changeCurrency(QStringLiteral("USD"));
    page->periodBar()->onAdd(true); // April
    EXPECT_FALSE(page->holders().currency.get());
    EXPECT_TRUE(button->iconButton()->isVisibleTo(page));
}

// The title's switch: a range to "Annual" gives this year; March of last year to "Annual" and
// back gives this month's number in last year; each switch reloads once.
TEST_F(StatFilterViewsTest, TheTitleSwitchesBetweenMonthAndYear)
{
    BillStatPage *page = open();
    StatFilterHolders &holders = page->holders();
    StatTitleWidget2 *title = page->titleSwitch();
    DateFilter range;
    range.setTimeRangeFilter(
        QDateTime(QDate(2024, 3, 5), QTime()), QDateTime(QDate(2024, 4, 20), QTime()));
    holders.choosePeriod(range);
    EXPECT_EQ(title->segment(), 0);
    qint64 reloads = holders.refresh.get();
    click(title->segmentButton(1));
    EXPECT_TRUE(holders.date.get() == DateFilter::newYearFilter(2024));
    EXPECT_EQ(holders.refresh.get(), ++reloads);

    holders.choosePeriod(DateFilter::create(2023, 3));
    reloads = holders.refresh.get();
    EXPECT_EQ(title->segment(), 0);
    click(title->segmentButton(1));
    EXPECT_TRUE(holders.date.get() == DateFilter::newYearFilter(2023));
    EXPECT_EQ(title->segment(), 1);
    click(title->segmentButton(0));
    EXPECT_TRUE(holders.date.get() == DateFilter::create(2023, 6)); // June: today's month
    EXPECT_EQ(holders.refresh.get(), reloads + 2);
    click(title->segmentButton(0)); // the segment shown: nothing
    EXPECT_EQ(holders.refresh.get(), reloads + 2);
}

// A theme switch reaches the period bar and the app-bar actions (the bar kept the colours of the
// theme it was made in: dark on dark).
TEST_F(StatFilterViewsTest, ThePeriodBarAndActionsFollowATheme)
{
    nav->resize(420, 800);
    BillStatPage *page = open();
    AppTheme::instance().apply(AppTheme::build(true));
    spinFor(20);
    const ThemeData &dark = AppTheme::current();
    auto *title = page->periodBar()->findChildren<QPushButton *>().last();
    EXPECT_TRUE(title->styleSheet().contains(dark.appBarTitle.color.name()))
        << title->styleSheet().toStdString();
    if (!page->filterButton()->isTinted()) {
        EXPECT_EQ(page->filterButton()->button()->iconColor(), dark.appBarTitle.color);
    } else {
        EXPECT_EQ(page->filterButton()->button()->iconColor(), dark.colorScheme.secondary);
    }
    EXPECT_EQ(page->currencyButton()->iconButton()->iconColor(), dark.appBarTitle.color);
    // The title's drop-down mark is drawn beside the title, not as a character of it.
    auto *dropDown = title->findChild<ThemedGlyph *>(QStringLiteral("periodTitleDropDown"));
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->glyph(), Icons::kArrowDropDown);
    EXPECT_EQ(glyphSolidColours(dropDown), QSet<QRgb> { dark.appBarTitle.color.rgb() });
    EXPECT_EQ(page->periodBar()->titleText(), title->text());
    EXPECT_FALSE(title->text().endsWith(QChar(0x25BE)));
    AppTheme::instance().apply(AppTheme::build(false));
}

// The books card's arrow points down while the card is open and right while it is folded, in
// the main text colour of the theme in force.
TEST_F(StatFilterViewsTest, TheBooksArrowFollowsTheFoldAndTheTheme)
{
    someBills();
    nav->resize(1600, 900);
    BillStatPage *page = open();
    BillStatFilterList *column = page->filterColumn();
    ThemedGlyph *arrow = column->bookListArrow();
    ASSERT_TRUE(arrow->isVisible());
    EXPECT_EQ(arrow->glyph(), Icons::kChevronDown);
    EXPECT_EQ(glyphSolidColours(arrow), QSet<QRgb> { AppTheme::current().textMain.rgb() });

    column->toggleBookList();
    EXPECT_EQ(arrow->glyph(), Icons::kChevronRight);
    AppTheme::instance().apply(AppTheme::build(true));
    const QColor dark = AppTheme::current().textMain;
    EXPECT_EQ(glyphSolidColours(arrow), QSet<QRgb> { dark.rgb() });
    column->toggleBookList();
    EXPECT_EQ(arrow->glyph(), Icons::kChevronDown);
    EXPECT_EQ(glyphSolidColours(arrow), QSet<QRgb> { dark.rgb() });
    AppTheme::instance().apply(AppTheme::build(false));
}

// The phone page with its filter page open (a custom range being edited and a member chosen),
// and the wide page with two currencies and a dollar filter, in both themes and languages.
TEST_F(StatFilterViewsTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString out = screenshotDir(temp.path());
    someBills();
    dollarBill();
    storeMembers();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        nav->resize(420, 900);
        BillStatPage *page = open();
        page->filterButton()->button()->click();
        auto *filters = dynamic_cast<StatFilterPageForMobile *>(nav->top());
        ASSERT_TRUE(filters);
        filters->column()->timePanel()->state().checkCustomFilter(QDate(2024, 5, 3), true);
        filters->column()->state()->tapMember(BookMember(7, QStringLiteral("u2")));
        spinFor(50);
        QImage image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, out + QStringLiteral("/stat_filter_page_%1.png").arg(look.suffix())));
        nav->pop();
        nav->pop();
        flushDeletes();

        nav->resize(1200, 900);
        page = open();
        page->currencyButton()->changeCurrency(QStringLiteral("USD"));
        spinUntil([page] { return page->presenter().runs() >= 2; });
        spinFor(250); // past the charts' 150 ms series animation
        image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, out + QStringLiteral("/bill_stat_currency_%1.png").arg(look.suffix())));
        nav->pop();
        flushDeletes();
    });
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));
}

// The yearly report takes the statistics the page shows, with their member (and currency)
// filter, instead of computing the year again for the books alone.
TEST_F(StatFilterViewsTest, TheYearlyReportTakesThePagesStatistics)
{
    someBills();
    clock.setWall(localSeconds(2025, 1, 10, 12) * 1000);
    // The stored book lists stay fresh at the new date.
    recordExpire(BookListPresenter::refreshKey(1));
    recordExpire(BookListPresenter::refreshKey(0));
    BillStatPage *page = open(DateFilter::newYearFilter(2024));
    page->holders().members.addMember(BookMember(7, QStringLiteral("u1")));
    page->holders().refresh.set(page->holders().refresh.get() + 1);
    settle(page, 2);
    const TimeRangeStatistics &shown = page->presenter().data.get().figures;
    ASSERT_DOUBLE_EQ(shown.getTotalSpend(), 420.5 + 230 + 180 + 95.3 + 12) << "without u2's 36";

    QList<PageArgs> opened;
    PageRegistry::instance().add(
        pageName<ShareCardArgs>(), [&opened](const PageArgs &args) { opened << args; });
    ShareCardEntryWidget *entry = page->overview()->shareEntry();
    EXPECT_EQ(entry->year(), 2024);
    entry->open();
    PageRegistry::instance().remove(pageName<ShareCardArgs>());
    ASSERT_EQ(opened.size(), 1);
    const std::optional<ShareCardArgs> args = ShareCardArgs::fromArgs(opened[0]);
    ASSERT_TRUE(args);
    EXPECT_EQ(args->year, 2024);
    EXPECT_EQ(args->books, QList<qint64>({ 7 }));
    ASSERT_TRUE(args->statistics);
    EXPECT_DOUBLE_EQ(args->statistics->getTotalSpend(), shown.getTotalSpend());
    EXPECT_DOUBLE_EQ(args->statistics->getTotalIncome(), 5000);
}

// Rows that are buttons as a whole open wherever they are clicked, on their texts too: no part
// of them (a rich-text label would, for its links) takes the click for itself.
TEST_F(StatFilterViewsTest, ClickableRowsOpenFromTheirTextToo)
{
    QList<PageArgs> opened;
    PageRegistry::instance().add(
        pageName<ShareCardArgs>(), [&opened](const PageArgs &args) { opened << args; });
    ShareCardEntryWidget entry;
    entry.setYear(2026, { 7 });
    entry.resize(400, 60);
    entry.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
    clickThroughWindow(&entry, QPoint(entry.width() / 2, 12 + (entry.height() - 12) / 2));
    clickThroughWindow(&entry, QPoint(4, 30));
    PageRegistry::instance().remove(pageName<ShareCardArgs>());
    ASSERT_EQ(opened.size(), 2);
    const std::optional<ShareCardArgs> args = ShareCardArgs::fromArgs(opened[0]);
    ASSERT_TRUE(args);
    EXPECT_EQ(args->year, 2026);
    EXPECT_EQ(args->books, QList<qint64>({ 7 }));

    Category food;
    food.id = 3;
    food.name = QStringLiteral("Food");
    int taps = 0;
    CategoryStatWidget row(
        CategoryStat(food), 0, 40, 100, 0, true, [&taps](const CategoryStat &, int) { ++taps; },
        std::nullopt);
    row.resize(400, 64);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    // On the name (after the margin, the badge and the spacing, in the title's line), and on the
    // amount at the right.
    ASSERT_TRUE(row.titleText().startsWith(QStringLiteral("Food")));
    clickThroughWindow(&row, QPoint(16 + 34 + 12 + 8, 12 + 8));
    clickThroughWindow(&row, QPoint(row.width() - 24, 12 + 8));
    EXPECT_EQ(taps, 2);
}

} // namespace
