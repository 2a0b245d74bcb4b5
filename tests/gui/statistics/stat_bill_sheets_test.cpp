// The bill sheets behind the statistics figures: opened from the page's rows and overview,
// counted titles, sort, a deleted bill's row, the member kinds and the account's flows; and
// their screenshots. Run with NELVOX_SCREENSHOTS_DIR=docs/screenshots to refresh the images.

#include "base/book/user_session.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/statistics/stat_filter_holders.h"
#include "gui/bill/list/bill_list_by_filter_sheets.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/budget/budget_dashboard_views.h"
#include "gui/budget/budget_views.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/kit/themed_glyph.h"
#include "gui/navigation/navigator.h"
#include "gui/statistics/category_stat_widget.h"
#include "gui/statistics/stat_bill_sheets.h"
#include "gui/statistics/stat_detail_table.h"
#include "gui/statistics/stat_top_items_widget.h"
#include "gui/statistics/sub_cate_stat_list_sheet.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include "base/utils/handled_errors.h"
#include "support/event_recorder.h"
#include "support/recording_toasts.h"
#include "support/widget_screenshot.h"

#include "stat_gui_fixture.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

class StatBillSheetsTest : public StatWindowTest
{
protected:
    template<typename T> T *topSheet() const { return dynamic_cast<T *>(nav->top()); }

    template<typename T> T *waitForSheet() const
    {
        spinUntil([this] {
            auto *sheet = topSheet<T>();
            return sheet && !sheet->isLoading();
        });
        return topSheet<T>();
    }

    static QList<qint64> shownIds(const AbsListSheet<Bill> *sheet)
    {
        QList<qint64> out;
        for (const Bill &b : sheet->items())
            out.append(b.id);
        return out;
    }

    bill_sheets::SheetFilters may() const
    {
        return { DateFilter::create(2024, 5), { book(7, "Family") }, {}, std::nullopt };
    }

    // Six expenses of "Car" in May: amounts 10, 60, 30, 60, 20, 5, newest first by id.
    void sixCarBills()
    {
        const double money[] = { 10, 60, 30, 60, 20, 5 };
        for (int i = 0; i < 6; ++i)
            add(101 + i, Bill::kTypeSpend, money[i], localSeconds(2024, 5, 25 - i, 12), 2);
    }

    BillListByCategorySheet *openCarSheet()
    {
        showSheet(home,
            new BillListByCategorySheet({ .title = S::current().bill_list_title(),
                                            .filters = may(),
                                            .category = category(2, 0, "Car") },
                UserSession::app(), db.get()));
        return waitForSheet<BillListByCategorySheet>();
    }
};

TEST_F(StatBillSheetsTest, ADayRowOpensThatDaysBillsOfTheChosenMembers)
{
    someBills();
    add(9, Bill::kTypeSpend, 7, localSeconds(2024, 5, 4, 20), 3, "u2");
    add(10, Bill::kTypeSpend, 8, localSeconds(2024, 5, 4, 15), 3); // u1: not a chosen member
    BillStatPage *page = open();
    page->holders().members.addMember(BookMember(7, QStringLiteral("u2"), QStringLiteral("Ann")));
    // Row 0 is 5/23; find the row of 5/4.
    int row = -1;
    for (int i = 0; i < page->table()->rowCount(); ++i) {
        const QString label = page->table()->rowTexts(i).first();
        if (label == QStringLiteral("5/4") || label == QStringLiteral("5/04"))
            row = i;
    }
    ASSERT_GE(row, 0);
    page->table()->tapRow(row);
    auto *sheet = waitForSheet<BillListByDay>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(shownIds(sheet), (QList<qint64> { 9, 6 })); // u2's bills of that day only
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Bill List"));
    EXPECT_FALSE(sheet->offersSort());
    EXPECT_EQ(sheet->billList()->billModel()->rowCount(), 2);
}

TEST_F(StatBillSheetsTest, ACategoryWithSubCategoriesOpensItsSubSheetAndThenOneSubCategory)
{
    someBills(); // Food 420.5 directly, Lunch 36
    BillStatPage *page = open();
    ASSERT_FALSE(page->categoryRows().isEmpty());
    CategoryStatWidget *food = page->categoryRows().first();
    QTest::mouseClick(food, Qt::LeftButton, {}, food->rect().center());
    auto *subs = waitForSheet<SubCateStatListSheet>();
    ASSERT_TRUE(subs);
    EXPECT_EQ(subs->options().title, QStringLiteral("Food - Subcategories"));
    const QList<CategoryStatWidget *> rows = subs->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]->titleText().contains(QStringLiteral("Food")));
    EXPECT_TRUE(rows[1]->titleText().contains(QStringLiteral("Lunch")));
    EXPECT_EQ(rows[0]->color(), food->color()); // continues the page's colours
    // In the dark theme the rows lie on the sheet's own background (the card colour drew a
    // darker band across it).
    AppTheme::instance().apply(AppTheme::build(true));
    QCoreApplication::processEvents();
    const QImage shot = nav->grab().toImage();
    const QPoint corner = rows[1]->mapTo(nav, QPoint(2, 2)) * shot.devicePixelRatio();
    const QPoint above = subs->mapTo(nav, QPoint(subs->width() / 2, 2)) * shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor(corner), shot.pixelColor(above));
    AppTheme::instance().apply(AppTheme::build(false));

    QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
    auto *lunch = waitForSheet<BillListByCategorySheet>();
    ASSERT_TRUE(lunch);
    EXPECT_EQ(lunch->category().id, 11);
    EXPECT_EQ(shownIds(lunch), (QList<qint64> { 6 }));
}

TEST_F(StatBillSheetsTest, CountedTitleSortAndDelete)
{
    sixCarBills();
    BillListByCategorySheet *sheet = openCarSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Bill List (6)"));
    EXPECT_TRUE(sheet->offersSort());
    flushDeletes(); // the title rows replaced by the load
    auto *title = sheet->titleView()->findChild<SheetTitleWidget *>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->titleLabel()->text(), QStringLiteral("Bill List (6)"));
    EXPECT_EQ(title->actionViews().size(), 2); // sort and Statistics

    sheet->toggleSort();
    // By amount; the two 60s keep the later bill (102, the 24th) first.
    EXPECT_EQ(shownIds(sheet), (QList<qint64> { 102, 104, 103, 105, 101, 106 }));
    EXPECT_EQ(sheet->billList()->billModel()->rowAt(0)->content.bill.id, 102);

    // Stored as deleted first, as the detail sheet's Delete does before it sends the event.
    Bill deleted = *BillDao(db.get()).findById(104);
    deleted.status = Bill::kStatusDeleted;
    BillDao(db.get()).update(deleted);
    EventBus::eventBus().sendEvent(QString(kEventBillDelete), QVariant::fromValue(deleted));
    spinFor(10);
    EXPECT_EQ(shownIds(sheet), (QList<qint64> { 102, 103, 105, 101, 106 }));
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Bill List")); // 5: below the category's 6
    EXPECT_EQ(sheet->billList()->billModel()->rowCount(), 5);

    sheet->toggleSort();
    EXPECT_EQ(shownIds(sheet), (QList<qint64> { 101, 102, 103, 105, 106 }));
}

// An open sheet follows the bills: a new bill of its category joins it, an edited one moves out,
// and a burst of events (one save sends several) reloads it once.
TEST_F(StatBillSheetsTest, ASheetFollowsNewAndChangedBillsReloadingOncePerBurst)
{
    sixCarBills();
    BillListByCategorySheet *sheet = openCarSheet();
    ASSERT_TRUE(sheet);
    EventBus &bus = EventBus::eventBus();
    const auto settle = [&](quint64 generation) {
        // The pages are read on the reader's thread: wait for the reload's first page.
        spinUntil([&] { return sheet->loadsStarted() > generation && sheet->newestPageShown(); });
        spinFor(20);
    };

    quint64 generation = sheet->loadsStarted();
    Bill added = add(120, Bill::kTypeSpend, 44, localSeconds(2024, 5, 28, 12), 2);
    bus.sendEvent(QString(kEventBillAdd), QVariant::fromValue(added));
    settle(generation);
    EXPECT_EQ(shownIds(sheet).first(), 120);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Bill List (7)"));

    generation = sheet->loadsStarted();
    added.cateid = 3; // now Home
    BillDao(db.get()).update(added);
    bus.sendEvent(QString(kEventBillEdit), QVariant::fromValue(added));
    settle(generation);
    EXPECT_FALSE(shownIds(sheet).contains(120));

    generation = sheet->loadsStarted();
    for (const QString &name : storedBillEvents())
        bus.sendEvent(name);
    settle(generation);
    spinFor(30);
    EXPECT_EQ(sheet->loadsStarted(), generation + 1);
    EXPECT_EQ(sheet->billList()->billModel()->rowCount(), 6);
}

// A large list is read page by page as it scrolls: pages of three fetched to the end give the
// whole read's bills and rows, the title counts the whole list from the first page on, and a
// load started while another is read (the sort switched during a reload) shows only its rows.
TEST_F(StatBillSheetsTest, ASheetReadsItsPagesToTheEndAndTheNewestLoadWins)
{
    // More rows than the sheet's height shows, so the view does not read them all by itself.
    for (int i = 0; i < 60; ++i)
        add(201 + i, Bill::kTypeSpend, 10 + (i * 7) % 5,
            localSeconds(2024, 5, 1 + i / 2, 8 + 4 * (i % 2)), 2);
    auto *sheet = new BillListByCategorySheet({ .title = S::current().bill_list_title(),
                                                  .filters = may(),
                                                  .category = category(2, 0, "Car") },
        UserSession::app(), db.get());
    sheet->setPageSize(3);
    showSheet(home, sheet);
    ASSERT_EQ(waitForSheet<BillListByCategorySheet>(), sheet);
    EXPECT_TRUE(sheet->isPaged());
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Bill List (60)"));
    EXPECT_TRUE(sheet->offersSort());
    BillListModel *model = sheet->billList()->billModel();
    const auto readToTheEnd = [&] {
        spinUntil([&] {
            if (model->canFetchMore())
                model->fetchMore();
            return sheet->allPagesIn();
        });
    };
    const auto whole = [&](bool byMoney) {
        QList<Bill> bills = bill_sheets::loadCategory(db.get(), QStringLiteral("u1"),
            category(2, 0, "Car"), may().date, std::nullopt, false, std::nullopt);
        bill_sheets::sortBills(bills, byMoney);
        QList<qint64> ids;
        for (const Bill &b : bills)
            ids.append(b.id);
        return ids;
    };
    EXPECT_EQ(shownIds(sheet).size() % 3, 0);
    EXPECT_FALSE(sheet->allPagesIn());

    // A reload, and before its pages are in, the other order: only the amount order's pages.
    const quint64 generation = sheet->loadsStarted();
    sheet->reload();
    sheet->toggleSort();
    EXPECT_TRUE(sheet->sortedByMoney());
    spinUntil([&] { return sheet->loadsStarted() == generation + 2 && !sheet->isLoading(); });
    readToTheEnd();
    EXPECT_EQ(shownIds(sheet), whole(true));
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Bill List (60)"));
    ASSERT_EQ(model->rowCount(), 60);
    EXPECT_EQ(model->rowAt(0)->content.bill.id, whole(true).first());
    EXPECT_TRUE(model->rowAt(0)->roundTop);
    EXPECT_FALSE(model->rowAt(2)->roundBottom);
    EXPECT_FALSE(model->rowAt(3)->roundTop);
    EXPECT_TRUE(model->rowAt(59)->roundBottom);

    // Every page in: the order switches in place.
    sheet->toggleSort();
    EXPECT_EQ(shownIds(sheet), whole(false));
    EXPECT_EQ(model->rowAt(0)->content.bill.id, whole(false).first());
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Bill List (60)"));
}

// The category sheet with page reads that fail while `failing` is set: its list's test, which
// the reader's thread runs on every bill, throws then.
class FailingReadsCarSheet : public BillListByCategorySheet
{
public:
    using BillListByCategorySheet::BillListByCategorySheet;

    std::shared_ptr<std::atomic<bool>> failing = std::make_shared<std::atomic<bool>>(false);

protected:
    std::optional<BillListParts> listParts() override
    {
        std::optional<BillListParts> parts = BillListByCategorySheet::listParts();
        if (parts) {
            parts->test = [keep = parts->test, failing = failing](const Bill &bill) {
                if (failing->load())
                    throw std::runtime_error("page read failed");
                return !keep || keep(bill);
            };
        }
        return parts;
    }
};

// A page read that fails ends the load with "Load Error!" and keeps the rows shown; a read
// still under way when the sheet closes ends with it, its answer shown nowhere.
TEST_F(StatBillSheetsTest, AFailedPageReadKeepsTheRowsAndAClosedSheetDropsItsRead)
{
    sixCarBills();
    QStringList reported;
    HandledErrors::setSink([&reported](const QString &text) { reported << text; });
    RecordingToasts toasts;
    auto *sheet = new FailingReadsCarSheet({ .title = S::current().bill_list_title(),
                                               .filters = may(),
                                               .category = category(2, 0, "Car") },
        UserSession::app(), db.get());
    showSheet(home, sheet);
    ASSERT_EQ(waitForSheet<FailingReadsCarSheet>(), sheet);
    ASSERT_EQ(shownIds(sheet).size(), 6);

    sheet->failing->store(true);
    sheet->reload();
    EXPECT_TRUE(spinUntil([&] { return !toasts.messages().isEmpty(); }));
    spinFor(20);
    EXPECT_EQ(toasts.messages(), QStringList { QStringLiteral("Load Error!") });
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("page read failed")));
    EXPECT_EQ(shownIds(sheet).size(), 6);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Bill List (6)"));
    EXPECT_FALSE(sheet->isLoading());

    sheet->failing->store(false);
    sheet->reload();
    QPointer<FailingReadsCarSheet> guard(sheet);
    nav->pop();
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    spinFor(50);
    EXPECT_EQ(toasts.messages().size(), 1);
    HandledErrors::setSink({});
}

TEST_F(StatBillSheetsTest, OverviewCellsOpenTheirSheetsWithThePagesFilters)
{
    someBills();
    add(20, Bill::kTypeTransfer, 300, localSeconds(2024, 5, 12), -1);
    add(21, Bill::kTypeTransfer, 50, localSeconds(2024, 4, 12), -1); // April
    add(22, Bill::kTypeSpend, 40, localSeconds(2024, 5, 13), 2);
    Bill flagged = add(23, Bill::kTypeSpend, 25, localSeconds(2024, 5, 14), 2);
    flagged.extra = BillExtra();
    flagged.extra->flag = BillExtra::kFlagNotCount;
    BillDao(db.get()).insertOrReplace(flagged);
    Bill both = add(24, Bill::kTypeSpend, 15, localSeconds(2024, 5, 15), 2);
    both.extra = BillExtra();
    both.extra->flag = BillExtra::kFlagNotBudget;
    BillDao(db.get()).insertOrReplace(both);
    BillStatPage *page = open();

    StatTopItemsWidget *overview = page->overview();
    const auto cellOf = [overview](const QString &label) -> const stat_top_items::Cell * {
        for (const stat_top_items::Cell &c : overview->cells()) {
            if (c.label == label)
                return &c;
        }
        return nullptr;
    };
    // A cell that does something says so: a glyph after its label (a tip's is the information
    // sign, a list's the chevron), a pointing hand, a place in the Tab order; the others are
    // plain figures.
    const QList<StatTopItemsCellWidget *> widgets = overview->cellWidgets();
    ASSERT_EQ(widgets.size(), overview->cells().size());
    qsizetype transferAt = -1;
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        const stat_top_items::Cell &cell = overview->cells().at(i);
        StatTopItemsCellWidget *widget = widgets.at(i);
        SCOPED_TRACE(cell.label.toStdString());
        const bool tappable = cell.tap != stat_top_items::Tap::None;
        EXPECT_EQ(widget->isTappable(), tappable);
        EXPECT_EQ(widget->tapIcon()->isVisibleTo(widget), tappable);
        EXPECT_EQ(widget->focusPolicy(), tappable ? Qt::TabFocus : Qt::NoFocus);
        if (tappable) {
            EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_EQ(widget->tapIcon()->glyph(),
                cell.tap == stat_top_items::Tap::Tip ? Icons::kInfo : Icons::kChevronRight);
            EXPECT_EQ(widget->tapIcon()->color(), AppTheme::current().hintColor);
        }
        if (cell.label == QStringLiteral("Transfer"))
            transferAt = i;
    }
    ASSERT_GE(transferAt, 0);

    // Hovering and pressing a tappable cell light it up, leaving puts it back.
    StatTopItemsCellWidget *transferCell = widgets.at(transferAt);
    const QImage plain = renderWidget(transferCell, 1.0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(transferCell, &enter);
    EXPECT_TRUE(transferCell->isHovered());
    const QImage hovered = renderWidget(transferCell, 1.0);
    EXPECT_NE(hovered, plain);
    QTest::mousePress(transferCell, Qt::LeftButton);
    EXPECT_TRUE(transferCell->isPressed());
    EXPECT_NE(renderWidget(transferCell, 1.0), hovered);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(transferCell, &leave);
    EXPECT_FALSE(transferCell->isHovered());
    EXPECT_FALSE(transferCell->isPressed());
    EXPECT_EQ(renderWidget(transferCell, 1.0), plain);
    QTest::mouseRelease(transferCell, Qt::LeftButton); // after leaving: no tap
    EXPECT_EQ(nav->top(), page);

    // Return on the focused cell opens what a tap opens.
    transferCell->setFocus(Qt::TabFocusReason);
    QTest::keyClick(transferCell, Qt::Key_Return);
    auto *types = waitForSheet<BillListByTypeSheet>();
    ASSERT_TRUE(types);
    EXPECT_EQ(shownIds(types), (QList<qint64> { 20 }));
    EXPECT_EQ(types->titleText(), QStringLiteral("Transfer"));
    nav->pop();
    flushDeletes();

    // Both flag totals are non-zero: the sheet opens on the tapped kind with its switch.
    const stat_top_items::Cell *notBudget = cellOf(QStringLiteral("Exclude from Budget"));
    ASSERT_TRUE(notBudget);
    StatTopItemsCellWidget *notBudgetCell = widgets.at(notBudget - overview->cells().constData());
    notBudgetCell->setFocus(Qt::TabFocusReason);
    QTest::keyClick(notBudgetCell, Qt::Key_Space);
    auto *flags = waitForSheet<BillListByBillFlag>();
    ASSERT_TRUE(flags);
    ASSERT_TRUE(flags->modeSwitch());
    EXPECT_EQ(flags->modeSwitch()->currentIndex(), 1);
    EXPECT_EQ(shownIds(flags), (QList<qint64> { 24 }));
    flags->setMode(bill_sheets::FlagMode::NotCount);
    spinUntil([flags] { return !flags->isLoading(); });
    EXPECT_EQ(shownIds(flags), (QList<qint64> { 23 }));
}

TEST_F(StatBillSheetsTest, OverviewCollapsesAndKeepsItAcrossResults)
{
    someBills();
    add(20, Bill::kTypeTransfer, 300, localSeconds(2024, 5, 12), -1);
    add(21, Bill::kTypeCreditRepay, 30, localSeconds(2024, 5, 12), -1);
    BillStatPage *page = open();
    StatTopItemsWidget *overview = page->overview();
    ASSERT_EQ(overview->cells().size(), 6); // three main, average, transfer, repayment
    EXPECT_TRUE(overview->expander()->isVisibleTo(overview));
    EXPECT_EQ(overview->columns(), 4); // desktop width
    overview->toggleCollapsed();
    EXPECT_EQ(overview->cellWidgets().size(), 4);

    page->holders().choosePeriod(DateFilter::create(2024, 3)); // nothing: 3 cells
    spinUntil([page] { return page->statistics().getTotalSpend() == 0; });
    spinFor(20);
    EXPECT_EQ(overview->cellWidgets().size(), 3);
    EXPECT_FALSE(overview->expander()->isVisibleTo(overview));
    page->holders().choosePeriod(DateFilter::create(2024, 5));
    spinUntil([overview] { return overview->cells().size() == 6; });
    EXPECT_TRUE(overview->collapsed());
    EXPECT_EQ(overview->cellWidgets().size(), 4);
}

TEST_F(StatBillSheetsTest, MemberSheetSwitchesToOtherBills)
{
    const qint64 t = localSeconds(2024, 5, 12);
    add(1, Bill::kTypeSpend, 10, t, 1);
    add(2, Bill::kTypeIncome, 20, t - 1, 21);
    add(3, Bill::kTypeBaoxiao, 30, t - 2, 1);
    add(4, Bill::kTypeTransfer, 40, t - 3, -1);
    add(5, Bill::kTypeSpend, 50, t - 4, 1, "u2");
    showSheet(home,
        new BillListByMemberSheet(QStringLiteral("Me's bill"),
            BookMember(7, QStringLiteral("u1"), QStringLiteral("Me")), 0, may(), UserSession::app(),
            db.get()));
    auto *sheet = waitForSheet<BillListByMemberSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(shownIds(sheet), (QList<qint64> { 1 }));
    ASSERT_TRUE(sheet->kindSwitch());
    NXSlidingSegmentedControl *kinds = sheet->kindSwitch();
    QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->segmentRect(2).center());
    spinUntil([sheet] { return sheet->kind() == -1 && !sheet->isLoading(); });
    EXPECT_EQ(shownIds(sheet), (QList<qint64> { 3, 4 }));
    EXPECT_EQ(sheet->kindSwitch()->currentIndex(), 2);
}

TEST_F(StatBillSheetsTest, AccountSheetCountsANegativeInitialAmountAsOutflow)
{
    Asset account(QStringLiteral("u1"));
    account.assetId = 9;
    account.name = QStringLiteral("Cash");
    AssetExtra extra;
    extra.initmoney = -200;
    account.extra = extra;
    showSheet(home,
        new BillListByAsset(QStringLiteral("Cash"), account, DateFilter::create(2024, 5), true,
            UserSession::app(), db.get()));
    auto *sheet = waitForSheet<BillListByAsset>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->items().isEmpty());
    EXPECT_DOUBLE_EQ(sheet->flows().inflow, 0);
    EXPECT_DOUBLE_EQ(sheet->flows().outflow, 200);
    EXPECT_TRUE(sheet->flowText().startsWith(QStringLiteral("Inflow: ")));
    ASSERT_TRUE(sheet->initialAmountRow());
    spinFor(10); // a row added to a shown title appears with the next events
    EXPECT_TRUE(sheet->initialAmountRow()->isVisibleTo(sheet));
}

TEST_F(StatBillSheetsTest, BudgetFiguresOpenTheirBills)
{
    someBills(); // Food 420.5 on itself, Lunch 36
    UserBudget food = UserBudget::newCategoryBudget(QStringLiteral("u1"), 7, 0,
        UserBudget::buildTypeInfo(DateFilter::create(2024, 5)), 500, category(1, 0, "Food"), 456.5,
        2);
    showBudgetCategoryBills(home, food, DateFilter::create(2024, 5),
        UserSession::app().currentBook(), UserSession::app(), db.get());
    auto *sheet = waitForSheet<BillListByCategorySheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Food"));
    EXPECT_EQ(shownIds(sheet),
        (QList<qint64> { 6, 1 })); // with the first-level category's sub-categories
    nav->pop();
    flushDeletes();

    // The line of the expenses kept out of budgets has its own action.
    const DateFilter may = DateFilter::create(2024, 5);
    UserBudget full(7, UserBudget::kFlagFull, 3000, UserBudget::buildTypeByFilter(may),
        UserBudget::buildTypeInfo(may), QStringLiteral("u1"));
    full.budgetId = 1;
    full.notBudgetTotal = 40;
    BudgetSetV2 set(7, QStringLiteral("u1"));
    set.refresh({ full }, may);
    ASSERT_TRUE(set.getFullBudget());
    int cardTaps = 0;
    int excludedTaps = 0;
    FullBudgetWidget card(
        set, may, [&] { ++cardTaps; }, UserSession::app());
    card.setOnExcludedTap([&] { ++excludedTaps; });
    card.resize(400, 140);
    card.show();
    spinFor(10);
    ASSERT_TRUE(card.excludedLabel()->isVisible());
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.excludedLabel()->geometry().center());
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(card.width() - 20, 10));
    EXPECT_EQ(excludedTaps, 1);
    EXPECT_EQ(cardTaps, 1);
}

TEST_F(StatBillSheetsTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString out = screenshotDir(temp.path());
    sixCarBills();
    someBills();
    add(20, Bill::kTypeTransfer, 300, localSeconds(2024, 5, 12), -1);
    add(21, Bill::kTypeCreditRepay, 30, localSeconds(2024, 5, 12), -1);
    nav->resize(1200, 900);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &v) {
        BillListByCategorySheet *sheet = openCarSheet();
        ASSERT_TRUE(sheet);
        sheet->toggleSort();
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, out + QStringLiteral("/stat_bill_sheet_%1.png").arg(v.suffix())));
        nav->pop();
        flushDeletes();

        BillStatPage *page = open();
        spinFor(250);
        StatTopItemsWidget *overview = page->overview();
        EXPECT_EQ(overview->cellWidgets().size(), 6);
        EXPECT_TRUE(saveWidgetScreenshot(
            overview, out + QStringLiteral("/stat_overview_%1.png").arg(v.suffix())));
        nav->pop();
        flushDeletes();
    });
    languageProvider().set(QLocale(QLocale::English));
    AppTheme::instance().apply(AppTheme::build(false));
}

} // namespace
