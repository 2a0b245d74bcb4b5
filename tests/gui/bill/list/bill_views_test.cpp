// The bill list's model and delegate, the summary card and the detail sheet, with screenshots
// of a list in the four row arrangements under group headers and of the detail sheet of an
// expense with refunds, in both themes and both languages; bills whose stored images went bad.
// Run with NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images there.

#include "base/account/account_manager.h"
#include "base/bill/bill_preview.h"
#include "base/book/user_session.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/utils/money/currency_signs.h"
#include "gui/bill/list/bill_item_delegate.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/bill/list/bill_preview_sheet.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include "support/balance_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace balance;

namespace {

// Rows as user "u1" sees them (a bill of "u2" shows the members icon).
BillListViewOptions asFirstUser()
{
    BillListViewOptions options;
    options.row.signedInUserId = kUser;
    return options;
}

// Two days of bills covering the four row arrangements: plain, information only (account and
// fee), icons only (remark, flag, another member), icons and information, with tags.
QList<Bill> arrangementBills()
{
    const qint64 day1 = 1714554000; // 2024-05-01 17:00 in Shanghai
    const qint64 day2 = day1 - 86400;
    Bill plain = bill(1, 0, 25);
    plain.time = day1;
    Category food(QStringLiteral("Food"), 0);
    food.id = 7;
    plain.category = food;

    Bill info = transfer(2, 98, 10, 11, 2);
    info.time = day1 - 600;
    info.descinfo = QStringLiteral("Cash->Card");

    Bill icons = bill(3, 1, 3200);
    icons.time = day1 - 1200;
    icons.remark = QStringLiteral("May salary");
    icons.userid = QStringLiteral("u2");
    extraOf(icons).extra->flag = 1;

    Bill both = bill(4, 0, 100);
    both.time = day2;
    both.category = food;
    both.remark = QStringLiteral("Dinner with friends");
    both.descinfo = QStringLiteral("Card");
    both.status = Bill::kStatusChanged;
    extraOf(both).extra->rfds = BillAmountList { { 41, 30 } };
    Tag trip;
    trip.id = QStringLiteral("t1");
    trip.name = QStringLiteral("Trip");
    trip.color = QStringLiteral("3792FA");
    both.tagList = QList<Tag> { trip };

    Bill reimbursed = bill(5, 5, 60);
    reimbursed.time = day2 - 600;
    extraOf(reimbursed).extra->bxs = BillAmountList { { 51, 60 } };
    return { plain, info, icons, both, reimbursed };
}

// Themes and languages put back after a test.
class BillViewsTest : public BalanceTest
{
protected:
    void SetUp() override
    {
        BalanceTest::SetUp();
        CurrencySigns::resetBaseCurrency();
        savedLocale_ = languageProvider().get();
        savedDark_ = AppTheme::current().isDark();
    }
    void TearDown() override
    {
        languageProvider().set(savedLocale_);
        AppTheme::instance().apply(AppTheme::build(savedDark_));
        BalanceTest::TearDown();
    }
    void english() { languageProvider().set(QLocale(QLocale::English)); }
    // An expense of 128 with two refunds, stored with its accounts; the expense as a list gives it.
    Bill withLinkedRefunds()
    {
        Category food(QStringLiteral("Food"), 0);
        food.id = 7;
        Bill expense = onAccount(1, 0, 128, 10);
        expense.time = 1714554000;
        expense.category = food;
        expense.descinfo = QStringLiteral("Card");
        expense.remark = QStringLiteral("Shoes, two pairs");
        extraOf(expense).extra->rfds = BillAmountList { { 2, 30 }, { 3, 18.5 } };
        Bill first = subBill(2, 20, 30, 10, 1);
        first.time = expense.time + 86400;
        first.descinfo = QStringLiteral("Card");
        Bill second = subBill(3, 20, 18.5, 10, 1);
        second.time = expense.time + 2 * 86400;
        second.descinfo = QStringLiteral("Card");
        store({ ledgerAccount(10, 500) });
        store({ expense, first, second });
        return expense;
    }

    TempSettings settings;

private:
    QLocale savedLocale_;
    bool savedDark_ = false;
};

} // namespace

// The model interleaves headers and bills in display order, rounds the last row of each group,
// and the delegate measures each kind of row once.
TEST_F(BillViewsTest, ListRowsHeadersAndCachedSizes)
{
    english();
    RangeBillListDay list(false);
    list.refresh(arrangementBills());
    BillListView view(UserSession::app(), asFirstUser());
    view.billModel()->setList(list);
    BillListModel *model = view.billModel();
    ASSERT_EQ(model->rowCount(), 7);
    using K = BillListRowData::Kind;
    const K kinds[] = { K::Group, K::Bill, K::Bill, K::Bill, K::Group, K::Bill, K::Bill };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(model->rowAt(i)->kind, kinds[i]) << i;
    EXPECT_FALSE(model->rowAt(1)->roundBottom);
    EXPECT_TRUE(model->rowAt(3)->roundBottom);
    EXPECT_TRUE(model->rowAt(6)->roundBottom);
    EXPECT_FALSE(model->rowAt(0)->rightText.isEmpty());
    EXPECT_EQ(model->rowOfBill(4), 5);

    const BillRowArrangement arrangements[]
        = { BillRowArrangement::Plain, BillRowArrangement::InfoOnly, BillRowArrangement::IconsOnly,
              BillRowArrangement::IconsAndInfo };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(model->rowAt(i < 3 ? i + 1 : 5)->content.arrangement(), arrangements[i]) << i;

    view.resize(600, 800);
    view.show();
    QApplication::processEvents();
    const int kinds0 = view.billDelegate()->measuredKinds();
    view.viewport()->repaint();
    view.billModel()->setList(list);
    QApplication::processEvents();
    EXPECT_EQ(view.billDelegate()->measuredKinds(), kinds0);
    EXPECT_LE(kinds0, 6);
}

// A long-lived list asks who is signed in and whether this moment lies in a network peak period
// each time its rows are set: after a sign-out the local bills carry no members icon, and the
// unsent bill is marked again once a peak period has ended.
TEST(BillListModelFacts, RowsFollowTheSignedInUserAndThePeakPeriod)
{
    FakeApi api;
    FakeClock clock(localSeconds(2024, 11, 11, 19, 0) * 1000);
    BillListModel model(UserSession::app());
    Bill mine = bill(1, 0, 10);
    mine.status = Bill::kStatusChanged;
    Bill local = bill(2, 0, 20); // recorded while signed out
    local.userid = QStringLiteral("");
    local.status = Bill::kStatusChanged;
    struct Step
    {
        const char *what;
        const char *user; // none: signed out
        int hour;
        int day;
        bool mineOther, localOther, notSynced;
    };
    const Step steps[] = {
        { "signed in before the peak", "u1", 19, 11, false, true, true },
        { "signed out: nothing to synchronise with", nullptr, 19, 11, true, false, false },
        { "peak period starts", nullptr, 20, 11, true, false, false },
        { "another user, in the peak", "u2", 23, 11, true, true, false },
        { "peak over at midnight", "u2", 0, 12, true, true, true },
    };
    for (const Step &step : steps) {
        if (step.user)
            api.signIn(QString::fromLatin1(step.user));
        else
            api.signOut();
        clock.setWall(localSeconds(2024, 11, step.day, step.hour, 10) * 1000);
        model.setBills({ mine, local });
        ASSERT_EQ(model.rowCount(), 2) << step.what;
        EXPECT_EQ(model.rowAt(0)->content.otherMember, step.mineOther) << step.what;
        EXPECT_EQ(model.rowAt(1)->content.otherMember, step.localOther) << step.what;
        EXPECT_EQ(model.rowAt(0)->content.notSynced, step.notSynced) << step.what;
        EXPECT_EQ(model.rowAt(1)->content.notSynced, step.notSynced) << step.what;
    }
    // The options a list reads back and sets again (the phone list at each rebuild) keep nothing
    // of the moment they were read.
    api.signIn(QStringLiteral("u1"));
    clock.setWall(localSeconds(2024, 11, 11, 21) * 1000);
    model.setOptions(model.options());
    api.signOut();
    clock.setWall(localSeconds(2024, 11, 13, 12) * 1000);
    model.setOptions(model.options());
    model.setBills({ mine, local });
    EXPECT_FALSE(model.rowAt(1)->content.otherMember);
    EXPECT_FALSE(model.rowAt(1)->content.notSynced);
    api.signIn(QStringLiteral("u1"));
    model.setBills({ mine, local });
    EXPECT_TRUE(model.rowAt(1)->content.notSynced);
    api.signOut();
}

// A day header in a narrow column: the title stays whole while the figures' labels give way
// (elided from the left down to their last amount), then the title elides to its date; a title
// without a blank (a month) stays whole.
TEST_F(BillViewsTest, GroupHeaderTextsShareANarrowWidth)
{
    QFont font = AppTheme::current().bodyMedium.font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    const QFontMetrics m(font);
    const QString day = QStringLiteral("03.14 Yesterday");
    const QString month = QStringLiteral("2024年6月");
    const QString figures = QStringLiteral("Inc: 600.00 Exp: 35.00 Reimb.: 12.00");
    const int dayNeed = m.horizontalAdvance(day) + 2;
    const int monthNeed = m.horizontalAdvance(month) + 2;
    const int dateKeep = m.horizontalAdvance(QStringLiteral("03.14…")) + 2;
    const int figuresNeed = m.horizontalAdvance(figures) + 2;
    const int amountKeep = m.horizontalAdvance(QStringLiteral("…12.00")) + 2;
    enum class Shows { Whole, Elided, Amount };
    struct Case
    {
        const char *name;
        QString title;
        int width;
        Shows title_;
        Shows figures_;
    };
    const Case cases[] = {
        { "room for both", day, dayNeed + 8 + figuresNeed, Shows::Whole, Shows::Whole },
        { "wide", day, dayNeed + 8 + figuresNeed + 200, Shows::Whole, Shows::Whole },
        { "the labels give way", day, dayNeed + 8 + figuresNeed - 4, Shows::Whole, Shows::Elided },
        { "down to the amount", day, dayNeed + 8 + amountKeep, Shows::Whole, Shows::Amount },
        { "then the title", day, dateKeep + 8 + amountKeep, Shows::Elided, Shows::Amount },
        { "the title between", day, dayNeed + 8 + amountKeep - 4, Shows::Elided, Shows::Amount },
        { "a month stays whole", month, monthNeed + 8 + figuresNeed / 2, Shows::Whole,
            Shows::Elided },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BillItemDelegate::HeaderFit fit
            = BillItemDelegate::fitHeader(m, c.title, figures, c.width);
        EXPECT_LE(fit.titleWidth + 8 + fit.rightWidth, c.width);
        EXPECT_LE(m.horizontalAdvance(fit.title), fit.titleWidth);
        EXPECT_LE(m.horizontalAdvance(fit.right), fit.rightWidth);
        if (c.title_ == Shows::Whole) {
            EXPECT_EQ(fit.title, c.title);
        } else {
            EXPECT_TRUE(fit.title.startsWith(QStringLiteral("03.14"))) << fit.title.toStdString();
            EXPECT_TRUE(fit.title.endsWith(QStringLiteral("…"))) << fit.title.toStdString();
        }
        if (c.figures_ == Shows::Whole) {
            EXPECT_EQ(fit.right, figures);
        } else {
            EXPECT_TRUE(fit.right.startsWith(QStringLiteral("…"))) << fit.right.toStdString();
            EXPECT_TRUE(fit.right.endsWith(QStringLiteral("12.00"))) << fit.right.toStdString();
            if (c.figures_ == Shows::Amount) {
                EXPECT_EQ(fit.right, QStringLiteral("…12.00"));
            }
        }
    }
    // Without figures the title has the whole width.
    const BillItemDelegate::HeaderFit alone
        = BillItemDelegate::fitHeader(m, day, QString(), dayNeed);
    EXPECT_EQ(alone.title, day);
}

// A day header of a side list ("12.25 Today" beside the day's spend) paints its whole title at
// every width that has room for it, in English and in Chinese: a smaller font or a second line
// comes before any ellipsis; it was cut to "12.25 …" at 14 pixels while a smaller size held both.
TEST_F(BillViewsTest, ADayHeaderShowsItsWholeTitleWhereThereIsRoom)
{
    const auto metricsAt = [](int pixels) {
        QFont font = AppTheme::current().bodyMedium.font();
        font.setPixelSize(pixels);
        font.setWeight(QFont::DemiBold);
        return QFontMetrics(font);
    };
    struct Texts
    {
        const char *name;
        QString title;
        QString figures;
    };
    for (const Texts &t :
        { Texts { "English", QStringLiteral("12.25 Today"), QStringLiteral("Exp: ¥24.50") },
            Texts { "English, two figures", QStringLiteral("12.25 Today"),
                QStringLiteral("Inc: ¥1,200.00 Exp: ¥24.50") },
            Texts { "Chinese", QStringLiteral("12.25 今天"), QStringLiteral("支:¥24.50") } }) {
        SCOPED_TRACE(t.name);
        const auto both = [&](int pixels) {
            return metricsAt(pixels).horizontalAdvance(t.title) + 2 + 8
                + metricsAt(pixels).horizontalAdvance(t.figures) + 2;
        };
        const int titleAt14 = metricsAt(14).horizontalAdvance(t.title) + 2;
        for (const int width : { both(14) + 60, both(14), both(14) - 1, both(13) - 1, both(12),
                 both(12) - 1, titleAt14 + 4, titleAt14 }) {
            SCOPED_TRACE(width);
            EXPECT_EQ(BillItemDelegate::headerTitleShown(t.title, t.figures, width), t.title);
        }
    }
}

// The header's font gives way before its figures do: 14 pixels where they fit whole beside the
// date, smaller (12 at the least) where only a smaller font keeps them whole, and 12 where even
// that cannot (the figures then elide as above).
TEST_F(BillViewsTest, AGroupHeaderShrinksItsFontBeforeCuttingItsFigures)
{
    const QString day = QStringLiteral("03.15 Today");
    const QString figures = QStringLiteral("Inc: 6000.00 Exp: 3255.00");
    const auto metricsAt = [](int pixels) {
        QFont font = AppTheme::current().bodyMedium.font();
        font.setPixelSize(pixels);
        font.setWeight(QFont::DemiBold);
        return QFontMetrics(font);
    };
    const auto wholeAt = [&](int pixels, int width) {
        return BillItemDelegate::fitHeader(metricsAt(pixels), day, figures, width).right == figures;
    };
    // The narrowest widths at which each size keeps the figures whole.
    const auto least = [&](int pixels) {
        int width = 400;
        while (wholeAt(pixels, width - 1))
            --width;
        return width;
    };
    const int at14 = least(14);
    const int at12 = least(12);
    ASSERT_LT(at12, at14);
    struct Case
    {
        const char *name;
        int width;
        int pixels;
        bool twoLine;
    };
    BillListRowData header;
    header.kind = BillListRowData::Kind::Group;
    header.title = day;
    header.rightText = figures;
    BillItemDelegate delegate;
    const int oneLineHeight = delegate.rowHeight(header);
    for (const Case &c : { Case { "wide", at14 + 40, 14, false },
             Case { "just whole", at14, 14, false }, Case { "a size smaller", at14 - 1, 13, false },
             Case { "the smallest", at12, 12, false }, Case { "two lines", at12 - 1, 12, true } }) {
        SCOPED_TRACE(c.name);
        const QFont font = BillItemDelegate::headerFont(day, figures, c.width);
        EXPECT_EQ(font.pixelSize(), c.pixels);
        if (c.width >= at12) {
            EXPECT_EQ(BillItemDelegate::fitHeader(QFontMetrics(font), day, figures, c.width).right,
                figures);
        }
        EXPECT_EQ(BillItemDelegate::headerTwoLine(day, figures, c.width), c.twoLine);
        // The row is as tall as its lines; the figures on their own line are whole.
        const int rowWidth = c.width + 2 * BillItemDelegate::kPaddingH;
        EXPECT_EQ(delegate.rowHeight(header, rowWidth), oneLineHeight + (c.twoLine ? 18 : 0));
        if (c.twoLine) {
            const QFont second = BillItemDelegate::headerFiguresFont(figures, c.width);
            EXPECT_EQ(second.pixelSize(), 14);
            EXPECT_LE(QFontMetrics(second).horizontalAdvance(figures), c.width);
        }
    }
    // Figures too long for a whole line even at 12 pixels: the second line's font is 12.
    EXPECT_EQ(BillItemDelegate::headerFiguresFont(figures, 40).pixelSize(), 12);
    EXPECT_EQ(BillItemDelegate::headerFont(day, QString(), 40).pixelSize(), 14);
}

// A list resized across the width where its headers take a second line measures its rows again:
// each row starts where the one above ends, the headers as tall as their lines.
TEST_F(BillViewsTest, AListResizedAcrossTheTwoLineWidthLaysItsRowsOutAgain)
{
    english();
    // A day with large figures (two of its headers' amounts), and a second day.
    QList<Bill> bills = arrangementBills();
    bills[0].money = 14055000.5;
    bills[1].type = 1;
    bills[1].money = 6000000;
    RangeBillListDay list(false);
    list.refresh(bills);
    BillListView view(UserSession::app(), asFirstUser());
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.billModel()->setList(list);
    BillListModel *model = view.billModel();
    const BillListRowData &header = *model->rowAt(0);
    ASSERT_EQ(header.kind, BillListRowData::Kind::Group);
    ASSERT_TRUE(header.hint.isEmpty());
    // The widest list whose first header takes two lines.
    int narrow = 600;
    while (narrow > 200
        && !BillItemDelegate::headerTwoLine(
            header.title, header.rightText, narrow - 2 * BillItemDelegate::kPaddingH))
        --narrow;
    ASSERT_GT(narrow, 200);
    view.show();
    for (const int width : { 600, narrow, narrow + 1, narrow, 600 }) {
        SCOPED_TRACE(width);
        view.resize(width, 900);
        QApplication::processEvents();
        ASSERT_EQ(view.viewport()->width(), width);
        const bool twoLine = width == narrow;
        EXPECT_EQ(view.visualRect(model->index(0)).height(),
            view.billDelegate()->rowHeight(header) + (twoLine ? 18 : 0));
        for (int i = 1; i < model->rowCount(); ++i) {
            const QRect above = view.visualRect(model->index(i - 1));
            const QRect rect = view.visualRect(model->index(i));
            EXPECT_EQ(rect.top(), above.bottom() + 1) << i;
            EXPECT_EQ(rect.height(), view.billDelegate()->rowHeight(*model->rowAt(i), width)) << i;
        }
    }
}

// Selection mode: a tap on a row's check box asks the pre-check first; an answer of false leaves
// the box and calls nothing, none or true toggles it and reports the bill. A tap elsewhere on the
// row is an ordinary tap (none here: the rows cannot be clicked).
TEST_F(BillViewsTest, SelectionModeChecks)
{
    english();
    BillListViewOptions options = asFirstUser();
    options.canClick = false;
    options.withPrefixDot = false;
    options.isChecked = [](const Bill &b) { return b.id == 2; };
    QList<qint64> toggled;
    QList<qint64> asked;
    options.onCheckClicked = [&toggled](const Bill &b) { toggled.append(b.id); };
    options.onPreCheckClicked = [&asked](const Bill &b) -> std::optional<bool> {
        asked.append(b.id);
        if (b.id == 3)
            return false;
        if (b.id == 2)
            return true;
        return std::nullopt;
    };
    BillListView view(UserSession::app(), options);
    view.billModel()->setBills({ bill(1, 0, 5), bill(2, 0, 6), bill(3, 0, 7) });
    view.resize(400, 400);
    view.show();
    QApplication::processEvents();
    BillListModel *model = view.billModel();
    const auto tapBox = [&view](int row) {
        const QRect box
            = BillItemDelegate::checkBoxRect(view.visualRect(view.billModel()->index(row)));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
    };
    const auto state = [model](int row) {
        return model->data(model->index(row), Qt::CheckStateRole).value<Qt::CheckState>();
    };
    EXPECT_EQ(state(0), Qt::Unchecked);
    EXPECT_EQ(state(1), Qt::Checked);

    tapBox(0); // no answer: goes ahead
    tapBox(1); // true: goes ahead
    tapBox(2); // false: cancelled
    EXPECT_EQ(asked, (QList<qint64> { 1, 2, 3 }));
    EXPECT_EQ(toggled, (QList<qint64> { 1, 2 }));
    EXPECT_EQ(state(0), Qt::Checked);
    EXPECT_EQ(state(1), Qt::Unchecked);
    EXPECT_EQ(state(2), Qt::Unchecked);

    // The rest of the row does not toggle.
    const QRect row0 = view.visualRect(model->index(0));
    QTest::mouseClick(
        view.viewport(), Qt::LeftButton, {}, QPoint(row0.right() - 20, row0.center().y()));
    EXPECT_EQ(toggled.size(), 2);
    EXPECT_EQ(state(0), Qt::Checked);

    // Without `onCheckClicked` there is no selection mode and no check state.
    BillListModel plain(UserSession::app(), asFirstUser());
    plain.setBills({ bill(1, 0, 5) });
    EXPECT_FALSE(plain.toggleCheck(0));
    EXPECT_FALSE(plain.data(plain.index(0), Qt::CheckStateRole).isValid());
}

// By the keyboard: Tab reaches the list and outlines its current row (a click never does), the
// arrows move that row, Return, Enter and Space act on it as a tap does (toggling its check box in
// selection mode), and a list grown to its rows scrolls the area around it to the current row.
TEST_F(BillViewsTest, TheKeysMoveTheCurrentRowAndActOnItAsATapDoes)
{
    english();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    layout->addWidget(area);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *before = new QPushButton(QStringLiteral("before"));
    column->addWidget(before);
    auto *view = new BillListView(UserSession::app(), asFirstUser());
    view->setShrinkWrap(true);
    column->addWidget(view);
    area->setWidget(content);
    QList<Bill> bills;
    for (qint64 id = 1; id <= 30; ++id)
        bills << bill(id, 0, double(id));
    view->billModel()->setBills(bills);
    QList<qint64> opened;
    view->setOnBillClicked([&opened](const Bill &b) { opened << b.id; });
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(view->focusPolicy(), Qt::TabFocus) << "a click must not take the keys";

    before->setFocus(Qt::TabFocusReason);
    const QImage unmarked = view->viewport()->grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_TRUE(view->showsKeyMark());
    EXPECT_NE(view->viewport()->grab().toImage(), unmarked) << "the current row is not outlined";
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Enter);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(opened, (QList<qint64> { 2, 2, 2 }));

    // The last row comes into the area's view.
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    QTest::keyClick(view, Qt::Key_End);
    const QRect last = view->visualRect(view->billModel()->index(29));
    const QPoint lastTop = view->viewport()->mapTo(area->viewport(), last.topLeft());
    EXPECT_GE(lastTop.y(), 0);
    EXPECT_LE(lastTop.y() + last.height(), area->viewport()->height());

    // A click leaves no outline.
    before->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_FALSE(view->showsKeyMark());
}

// Import preview and installment plan rows: numbered in plan order with the bills after now
// marked as to come, painted without a widget, and deaf to taps even in a clickable list.
TEST_F(BillViewsTest, ImportAndPlanRows)
{
    english();
    int opened = 0;
    BillListView view(UserSession::app(), asFirstUser());
    view.setOnBillClicked([&opened](const Bill &) { ++opened; });
    Bill past = bill(1, 0, 50);
    past.time = 1000;
    Bill future = bill(2, 0, 50);
    future.time = 3000;
    // Another host's address: the filter holds here too, and nothing is fetched.
    future.images = QStringList { QStringLiteral("https://other.example/a.jpg") };
    view.billModel()->setInstallmentBills({ past, future }, 2000);
    BillListModel *model = view.billModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->rowAt(0)->kind, BillListRowData::Kind::PlanBill);
    EXPECT_EQ(model->rowAt(0)->side->number, QStringLiteral("1"));
    EXPECT_FALSE(model->rowAt(0)->side->future);
    EXPECT_TRUE(model->rowAt(1)->side->future);
    EXPECT_TRUE(model->rowAt(1)->thumbnailUrl.isNull());
    EXPECT_FALSE(model->rowAt(1)->side->imageKey.isEmpty());
    EXPECT_EQ(model->rowOfBill(2), 1);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    EXPECT_FALSE(renderWidget(&view).isNull());
    QTest::mouseClick(
        view.viewport(), Qt::LeftButton, {}, view.visualRect(model->index(0)).center());
    EXPECT_EQ(opened, 0);

    ImportBill imported;
    static_cast<Bill &>(imported) = bill(3, 0, 12);
    imported.catename = QStringLiteral("Food");
    model->setImportBills({ imported });
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowAt(0)->kind, BillListRowData::Kind::ImportBill);
    EXPECT_TRUE(model->rowAt(0)->roundTop && model->rowAt(0)->roundBottom);
    EXPECT_GT(view.billDelegate()->rowHeight(*model->rowAt(0)), 40);
    EXPECT_FALSE(renderWidget(&view).isNull());
    QTest::mouseClick(
        view.viewport(), Qt::LeftButton, {}, view.visualRect(model->index(0)).center());
    EXPECT_EQ(opened, 0);
}

// The summary card shows its figures with counts in titles, and goes for an empty list.
TEST_F(BillViewsTest, SummaryCardFigures)
{
    english();
    RangeBillListDay list(false);
    list.refresh(arrangementBills());
    int sorts = 0;
    BillListStatSummaryWidget card(
        QStringLiteral("Summary"), true, [&sorts] { ++sorts; }, QStringLiteral("arrow_downward"));
    card.resize(600, 300);
    card.refresh(&list);
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(card.countLabel()->text(), QStringLiteral("5 txns "));
    ASSERT_GE(card.cells().size(), 3);
    EXPECT_EQ(card.cells().at(0)->titleLabel()->text(), QStringLiteral("Expense (2)"));
    static_cast<QAbstractButton *>(card.sortButton())->click();
    EXPECT_EQ(sorts, 1);
    list.refresh({});
    card.refresh(&list);
    EXPECT_TRUE(card.isHidden());
    card.refresh(nullptr);
    EXPECT_TRUE(card.isHidden());
}

// The detail sheet of an expense with refunds lists them; a refund whose source is missing says
// so; a deleted refund closes the sheet of its source only through the bus (not tested here: the
// rule is BillPreview::closesOnDelete).
TEST_F(BillViewsTest, DetailSheetLinkedBills)
{
    english();
    Bill expense = withLinkedRefunds();
    BillPreviewSheet sheet(expense, true, true, UserSession::app(), dbp());
    sheet.start();
    ASSERT_NE(sheet.linkedList(), nullptr);
    // The linked bills are read after the first frame, the indicator standing in until then.
    ASSERT_NE(sheet.linkedLoading(), nullptr);
    EXPECT_FALSE(sheet.linkedLoading()->isHidden());
    EXPECT_EQ(sheet.linkedList()->billModel()->rowCount(), 0);
    ASSERT_TRUE(spinUntil([&sheet] { return sheet.linkedLoading()->isHidden(); }));
    EXPECT_EQ(sheet.linkedList()->billModel()->rowCount(), 2);
    EXPECT_FALSE(sheet.linkedList()->isHidden());
    EXPECT_EQ(sheet.actionViews().size(), 4);
    sheet.dispose();

    BillPreviewSheet orphan(subBill(60, 20, 5, 10, 404), true, false, UserSession::app(), dbp());
    orphan.start();
    ASSERT_TRUE(spinUntil([&orphan] { return orphan.linkedLoading()->isHidden(); }));
    EXPECT_TRUE(orphan.actionViews().isEmpty());
    EXPECT_EQ(orphan.linkedMessage()->text(), S::current().source_bill_not_found());
    orphan.dispose();
}

// A detail sheet shown over a window, with the navigator taken down afterwards.
class BillSheetFlowTest : public BillViewsTest
{
protected:
    void SetUp() override
    {
        BillViewsTest::SetUp();
        english();
        nav = showRootNavigator(QSize(900, 700));
        home = nav->top();
    }
    void TearDown() override
    {
        delete nav;
        flushDeletes();
        BillViewsTest::TearDown();
    }
    // Shows the sheet of `bill` (with its linked bills and actions) as the top route.
    BillPreviewSheet *showPreview(const Bill &bill)
    {
        auto *sheet = new BillPreviewSheet(bill, true, true, UserSession::app(), dbp());
        showSheet(home, sheet);
        spinUntil([this, sheet] { return nav->top() == sheet; });
        return sheet;
    }
    bool closed(const QPointer<BillPreviewSheet> &sheet)
    {
        return spinUntil([this, sheet] { return !sheet || nav->top() != sheet; }, 3000);
    }

    Navigator *nav = nullptr;
    QWidget *home = nullptr;
};

// The image strip fades out at its right end only when it holds more than 5 images.
TEST_F(BillSheetFlowTest, ImageStripFadesBeyondFiveImages)
{
    for (const int count : { 5, 6 }) {
        SCOPED_TRACE(count);
        Bill pictured = bill(1, 0, 5);
        QStringList images;
        // Addresses the image filter refuses: the strip is built without fetching anything.
        for (int i = 0; i < count; ++i)
            images << QStringLiteral("http://127.0.0.1/%1.jpg").arg(i);
        pictured.images = images;
        BillPreviewSheet *sheet = showPreview(pictured);
        ASSERT_EQ(nav->top(), sheet);
        EXPECT_EQ(sheet->imageFade() != nullptr, count > 5);
        if (sheet->imageFade()) {
            QApplication::processEvents();
            const QWidget *fade = sheet->imageFade();
            EXPECT_TRUE(fade->isVisible());
            EXPECT_EQ(fade->width(), 16);
            // It lies over the strip's right end.
            EXPECT_EQ(fade->geometry().right(), fade->parentWidget()->rect().right());
        }
        QPointer<BillPreviewSheet> guard(sheet);
        sheet->closePage();
        ASSERT_TRUE(closed(guard));
    }
}

// The sheet of an expense closes when one of its refunds is deleted elsewhere, and stays for
// the deletion of an unrelated bill.
TEST_F(BillSheetFlowTest, ClosesWhenALinkedBillIsDeleted)
{
    const Bill expense = withLinkedRefunds();
    QPointer<BillPreviewSheet> sheet = showPreview(expense);
    ASSERT_EQ(nav->top(), sheet.data());
    EventBus::eventBus().sendEvent(QString(kEventBillDelete), QVariant::fromValue(bill(99, 0, 1)));
    QApplication::processEvents();
    EXPECT_EQ(nav->top(), sheet.data());
    EventBus::eventBus().sendEvent(QString(kEventBillDelete), QVariant::fromValue(*storedBill(3)));
    EXPECT_TRUE(closed(sheet));
}

// Delete on the sheet asks the question; confirmed, the sheet closes, the bill is stored deleted
// with its refunds, the account is back where it was before the bills, one push starts and
// "bill.delete" goes out. A failure in the balance step leaves everything, toasts and announces
// nothing.
TEST_F(BillSheetFlowTest, DeleteThroughTheQuestion)
{
    const Bill expense = withLinkedRefunds(); // account 10 at 500 before the bills
    store({ ledgerAccount(10, 500 - 128 + 30 + 18.5) });
    RecordingToasts toasts;
    EventRecorder deletions { QStringList { kEventBillDelete } };
    int pushes = 0;
    const auto deleteFromSheet = [&](bool failing) {
        BillPreviewSheet *sheet = showPreview(expense);
        BillDeleteEnv env;
        env.db = dbp();
        env.signedInUserId = kUser;
        env.startPush = [&pushes] { ++pushes; };
        sheet->setDeleteEnv(env);
        if (failing)
            failInsertsWhen("user_asset", "1");
        QPointer<BillPreviewSheet> guard(sheet);
        auto *remove = qobject_cast<QAbstractButton *>(sheet->actionViews().last());
        ASSERT_NE(remove, nullptr);
        remove->click();
        ASSERT_TRUE(
            spinUntil([this] { return qobject_cast<NXDialogReact *>(nav->top()) != nullptr; }));
        auto *question = qobject_cast<NXDialogReact *>(nav->top());
        EXPECT_TRUE(question->findChild<QLabel *>() != nullptr);
        question->confirmButton()->click();
        EXPECT_TRUE(closed(guard));
        // The busy indicator has gone as well.
        EXPECT_TRUE(spinUntil([this] { return nav->top() == home; }, 3000));
    };

    deleteFromSheet(true);
    EXPECT_EQ(storedBill(1)->status, Bill::kStatusSynced);
    EXPECT_EQ(balanceOf(10), 500 - 128 + 30 + 18.5);
    EXPECT_EQ(toasts.messages(), QStringList { S::current().common_error_failed() });
    EXPECT_TRUE(deletions.names().isEmpty());
    EXPECT_EQ(pushes, 0);

    dbp()->exec("DROP TRIGGER fail_user_asset");
    toasts.clear();
    deleteFromSheet(false);
    EXPECT_EQ(storedBill(1)->status, Bill::kStatusDeleted);
    EXPECT_EQ(balanceOf(10), 500);
    EXPECT_EQ(deletions.names(), QStringList { QString(kEventBillDelete) });
    EXPECT_EQ(deletions.events().back().payload.value<Bill>().id, 1);
    EXPECT_EQ(pushes, 1);
    EXPECT_TRUE(toasts.messages().isEmpty());
}

// The delete question is answered for the user it was asked of: when another user has signed
// in (or he has signed out) while it was open, confirming it deletes nothing and pushes nothing.
TEST_F(BillSheetFlowTest, ADeleteConfirmedAfterTheUserChangedDeletesNothing)
{
    const Bill expense = withLinkedRefunds();
    store({ ledgerAccount(10, 500 - 128 + 30 + 18.5) });
    EventRecorder deletions { QStringList { kEventBillDelete } };
    AccountManager &accounts = AccountManager::accountManager();
    for (const bool otherSignsIn : { false, true }) {
        SCOPED_TRACE(otherSignsIn ? "another user signed in" : "signed out");
        User owner;
        owner.id = kUser;
        accounts.onPreLogin(owner, QStringLiteral("tok-owner"));
        int pushes = 0;
        BillPreviewSheet *sheet = showPreview(expense);
        BillDeleteEnv env;
        env.db = dbp();
        env.signedInUserId = kUser;
        env.startPush = [&pushes] { ++pushes; };
        sheet->setDeleteEnv(env);
        auto *remove = qobject_cast<QAbstractButton *>(sheet->actionViews().last());
        ASSERT_NE(remove, nullptr);
        remove->click();
        ASSERT_TRUE(
            spinUntil([this] { return qobject_cast<NXDialogReact *>(nav->top()) != nullptr; }));
        if (otherSignsIn) {
            User other;
            other.id = QStringLiteral("someone-else");
            accounts.onPreLogin(other, QStringLiteral("tok-other"));
        } else {
            accounts.onPreLogin(std::nullopt, std::nullopt);
        }
        qobject_cast<NXDialogReact *>(nav->top())->confirmButton()->click();
        QTest::qWait(20);
        EXPECT_EQ(storedBill(1)->status, Bill::kStatusSynced);
        EXPECT_EQ(balanceOf(10), 500 - 128 + 30 + 18.5);
        EXPECT_EQ(pushes, 0);
        EXPECT_TRUE(deletions.names().isEmpty());
        for (int i = 0; i < 5 && nav->top() != home; ++i) {
            closeRoute(nav->top());
            QTest::qWait(10);
        }
        ASSERT_EQ(nav->top(), home);
        flushDeletes();
    }
    accounts.onPreLogin(std::nullopt, std::nullopt);
}

// From the keyboard: the opened sheet holds the keys itself, so Return presses none of its
// actions (the first is Copy, which would open an editor); the Delete key asks the same question
// as the Delete button, and declining it leaves the bill and the sheet as they were.
TEST_F(BillSheetFlowTest, TheKeysOfTheOpenedSheet)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    const Bill expense = withLinkedRefunds();
    QPointer<BillPreviewSheet> sheet = showPreview(expense);
    ASSERT_EQ(nav->top(), sheet.data());
    EXPECT_EQ(QApplication::focusWidget(), sheet.data());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(nav->top(), sheet.data()) << "Return opened something";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    ASSERT_TRUE(spinUntil([this] { return qobject_cast<NXDialogReact *>(nav->top()) != nullptr; }));
    auto *question = qobject_cast<NXDialogReact *>(nav->top());
    QTest::keyClick(question, Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([this, &sheet] { return nav->top() == sheet.data(); }, 3000));
    EXPECT_EQ(storedBill(1)->status, Bill::kStatusSynced);
}

// The account row shows its arrow only where a tap opens something: a bill on one of the
// signed-in user's accounts; not a bill without an account, nor one while nobody is signed in.
TEST_F(BillSheetFlowTest, TheAccountRowIsTappableOnlyWithAnAccount)
{
    const Bill onCard = withLinkedRefunds();
    User user;
    user.id = balance::kUser;
    FixedUserSession signedIn(user, Book(1, balance::kUser, QStringLiteral("Daily")));
    FixedUserSession signedOut;
    const struct
    {
        const char *name;
        Bill bill;
        UserSession *session;
        bool arrow;
    } cases[] = {
        { "on an account", onCard, &signedIn, true },
        { "without an account", bill(5, 0, 12), &signedIn, false },
        { "signed out", onCard, &signedOut, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *sheet = new BillPreviewSheet(c.bill, false, true, *c.session, dbp());
        QPointer<BillPreviewSheet> guard(sheet);
        showSheet(home, sheet);
        ASSERT_TRUE(spinUntil([this, sheet] { return nav->top() == sheet; }));
        const ListTileWithLongTrailing *row = nullptr;
        for (const auto *tile : sheet->findChildren<ListTileWithLongTrailing *>()) {
            if (tile->titleLabel()->text() == BillPreview::accountLabel(c.bill))
                row = tile;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->arrow() != nullptr && !row->arrow()->isHidden(), c.arrow);
        sheet->closePage();
        ASSERT_TRUE(closed(guard));
    }
}

TEST_F(BillViewsTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    const Bill expense = withLinkedRefunds();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        RangeBillListDay list(false);
        list.refresh(arrangementBills());
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, AppTheme::current().canvasColor);
        page.setPalette(palette);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(12, 0, 12, 12);
        auto *card = new BillListStatSummaryWidget(
            S::current().common_gong2().isEmpty() ? QStringLiteral("Summary")
                                                  : QStringLiteral("搜索汇总"),
            true, [] {}, QStringLiteral("arrow_downward"));
        column->addWidget(card);
        auto *view = new BillListView(UserSession::app(), asFirstUser());
        view->billModel()->setList(list);
        column->addWidget(view, 1);
        page.resize(560, 960);
        card->refresh(&list);
        page.show();
        QApplication::processEvents();
        const QImage image = renderWidget(&page);
        EXPECT_EQ(image.size(), QSize(1120, 1920));
        EXPECT_EQ(meanLightness(image) < 0.5, v.dark);
        EXPECT_TRUE(
            saveWidgetScreenshot(&page, dir + QStringLiteral("/bill_list_%1.png").arg(v.suffix())));

        BillPreviewSheet sheet(expense, true, true, UserSession::app(), dbp());
        sheet.start();
        sheet.resize(480, 720);
        sheet.show();
        ASSERT_TRUE(spinUntil([&sheet] { return sheet.linkedLoading()->isHidden(); }));
        QApplication::processEvents();
        EXPECT_TRUE(saveWidgetScreenshot(
            &sheet, dir + QStringLiteral("/bill_preview_%1.png").arg(v.suffix())));
        sheet.dispose();
    });
}

// A row fetches its thumbnail only from the service's image host: a member's bill naming any
// other address gets the empty thumbnail.
// A bill whose stored images text went bad (no list of names) is read without images: its list
// row has no thumbnail and its detail sheet no image row, where a readable text shows both.
TEST_F(BillViewsTest, StoredImagesThatWentBadShowAsNone)
{
    english();
    const char *const texts[] = { "[\"u1/a.jpg\"]", "[a", "{}", "[1]", "\"a.jpg\"", "null", "" };
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        const bool readable = i == 0;
        store({ bill(70, 0, 5) });
        db().execute(
            "UPDATE user_bill SET images=? WHERE id=?", { std::string(texts[i]), qint64(70) });
        const std::optional<Bill> read = storedBill(70);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->hasImages(), readable);

        BillListModel model(UserSession::app(), asFirstUser());
        model.setBills({ *read });
        EXPECT_EQ(model.rowAt(0)->content.imageKey.isEmpty(), !readable);

        BillPreviewSheet sheet(*read, true, true, UserSession::app(), dbp());
        sheet.start();
        bool imageRow = false;
        for (const QLabel *label : sheet.findChildren<QLabel *>())
            imageRow = imageRow || label->text() == S::current().image();
        EXPECT_EQ(imageRow, readable);
        sheet.dispose();
    }
}

TEST_F(BillViewsTest, ThumbnailsOnlyFromTheImageHost)
{
    Bill own = bill(1, 0, 5);
    own.images = QStringList { QStringLiteral("u1/a.jpg") };
    Bill foreign = bill(2, 0, 5);
    foreign.images = QStringList { QStringLiteral("https://other.example/a.jpg") };
    Bill plain = bill(3, 0, 5);
    plain.images = QStringList { QStringLiteral("http://img.nelvox.example/a.jpg") };
    BillListModel model(UserSession::app(), asFirstUser());
    model.setBills({ own, foreign, plain });
    EXPECT_TRUE(model.rowAt(0)->thumbnailUrl.startsWith(QStringLiteral("https://")))
        << model.rowAt(0)->thumbnailUrl.toStdString();
    EXPECT_TRUE(model.rowAt(1)->thumbnailUrl.isNull());
    EXPECT_TRUE(model.rowAt(2)->thumbnailUrl.isNull());
    EXPECT_FALSE(model.rowAt(1)->content.imageKey.isEmpty()); // the empty thumbnail is drawn
}
