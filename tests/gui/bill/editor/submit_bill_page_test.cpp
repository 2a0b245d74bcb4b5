// The bill editor's screen over the editor model: tabs by mode, the chips by type and sign-in,
// fee and coupon input on the keypad, the category grid's rows and panel, the key routing
// between the remark and the keypad, the bill mark dialog, a bill typed with the keyboard
// alone, Escape leaving the page, and a bill whose stored images went bad.

#include "base/bill/choose_category_state.h"
#include "base/bill/submit_bill_args.h"
#include "base/bill/transfer_state.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "gui/bill/editor/add_bill_action_chip.h"
#include "gui/bill/editor/add_bill_choice_chip.h"
#include "gui/bill/editor/calculate_panel_widget.h"
#include "gui/bill/editor/choose_category_page.h"
#include "gui/bill/editor/submit_bill_page.h"
#include "gui/bill/editor/submit_bill_tab_widget.h"
#include "gui/bill/editor/transfer_asset_card.h"
#include "gui/bill/editor/transfer_page.h"
#include "gui/category/category_item_cell.h"
#include "gui/category/category_manage_page.h"
#include "gui/category/category_submit_page.h"
#include "gui/currency/currency_choose_widget.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/button_keys.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/navigation/leave_guard.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/shell/bill_pages.h"
#include "gui/shell/page_catalog.h"
#include "gui/theme/app_theme.h"

#include "support/click_runs.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"
#include "support/qt_printers.h"
#include "support/recording_handled_errors.h"
#include "support/recording_toasts.h"
#include "support/tab_walk.h"

#include "bill_gui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A view inside the editor holding unsaved work: it keeps the user on the page while
// `unsaved` and counts the questions.
class EditorLeaveGuard : public QWidget, public LeaveGuard
{
public:
    using QWidget::QWidget;
    bool unsaved = true;
    int asked = 0;
    bool hasUnsavedWork() const override { return unsaved; }
    QCoro::Task<bool> confirmLeave() override
    {
        ++asked;
        co_return false;
    }
};

class SubmitBillPageTest : public EditorWindowTest
{
protected:
    SubmitBillPage *open(BillEditorArgs args = {}, std::optional<BillEditorEnv> with = std::nullopt)
    {
        auto *page = new SubmitBillPage(std::move(args), UserSession::app(), with ? *with : env());
        nav->push(page);
        return page;
    }
    // The editor of an expense paid from account 1, two expense categories stored, once its
    // category is chosen; null, with the failure reported, when it never is.
    SubmitBillPage *openExpenseOnAccount1()
    {
        storeCategories({ cat(1, 0), cat(2, 0) });
        BillEditorArgs args;
        args.initAssetId = 1;
        SubmitBillPage *page = open(args);
        if (!spinUntil([page] {
                return page->model().chooseCategory(0).getCategory(kBook, 0).has_value();
            })) {
            ADD_FAILURE() << "the editor chose no category";
            return nullptr;
        }
        return page;
    }
    static Bill bill(int type, double money)
    {
        Bill b;
        b.id = 900;
        b.userid = QStringLiteral("u1");
        b.bookId = kBook;
        b.type = type;
        b.money = money;
        b.time = 1690000000;
        b.status = Bill::kStatusSynced;
        if (type == Bill::kTypeTransfer) {
            b.fromid = 1;
            b.targetid = 2;
        } else {
            b.assetid = 1;
            b.cateid = 1;
        }
        return b;
    }
    static bool shown(QWidget *w) { return w && !w->isHidden(); }
};

TEST_F(SubmitBillPageTest, TabsFollowTheMode)
{
    const struct
    {
        const char *name;
        bool signedIn;
        std::optional<Bill> bill;
        bool copy;
        QStringList titles;
        const char *barTitle; // null: the tab bar
    } cases[] = {
        { "new, signed out", false, std::nullopt, false, { "Expense", "Income" }, nullptr },
        { "new, signed in", true, std::nullopt, false, { "Expense", "Income", "Transfer" },
            nullptr },
        { "edit an income", true, bill(Bill::kTypeIncome, 5), false, { "Income" }, "Edit" },
        { "copy a transfer", true, bill(Bill::kTypeTransfer, 5), true, { "Transfer/Repayment" },
            "Copy bill" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorArgs args;
        args.editBill = c.bill;
        args.isCopy = c.copy;
        SubmitBillPage *page = open(args, env(c.signedIn));
        EXPECT_EQ(page->tabTitles(), c.titles);
        if (c.barTitle) {
            EXPECT_EQ(page->tabBar(), nullptr);
            EXPECT_EQ(page->appBar()->title(), QString::fromUtf8(c.barTitle));
        } else {
            ASSERT_NE(page->tabBar(), nullptr);
            EXPECT_EQ(page->tabBar()->count(), c.titles.size());
        }
        if (c.bill && c.bill->type == Bill::kTypeTransfer) {
            EXPECT_EQ(page->currentTabPage(), page->transferPage());
        }
        nav->pop();
        flushDeletes();
    }
}

// A tap on a tab shows its page and sets the type; the selected tab takes the type's colour and
// every tab shows in full. A new bill that starts as a reimbursable expense sits on the expense
// tab and stays of type 5: starting on a tab is no tap.
TEST_F(SubmitBillPageTest, TabBarTapsSwitchThePageAndTakeTheTypeColour)
{
    SubmitBillPage *page = open();
    SubmitBillTabWidget *tabs = page->tabBar();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->titles(), (QStringList { "Expense", "Income", "Transfer" }));
    EXPECT_EQ(tabs->selectedColor(), getBillColor(Bill::kTypeSpend));
    EXPECT_EQ(tabs->unselectedColor(), AppTheme::current().disabledColor);
    spinFor(20);
    for (const int index : { 1, 2, 0 }) {
        SCOPED_TRACE(index);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        EXPECT_EQ(tabs->currentIndex(), index);
        const int type
            = QList<int> { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer }.at(index);
        EXPECT_EQ(page->model().billType.value(), type);
        EXPECT_EQ(tabs->selectedColor(), getBillColor(type));
        EXPECT_EQ(page->currentTabPage(),
            index == 2 ? static_cast<QWidget *>(page->transferPage()) : page->categoryPage(index));
    }
    EXPECT_GE(tabs->width(), tabs->tabRect(tabs->count() - 1).right());
    nav->pop();
    flushDeletes();

    BillEditorArgs reimbursable;
    reimbursable.initType = Bill::kTypeBaoxiao;
    SubmitBillPage *five = open(reimbursable);
    EXPECT_EQ(five->tabBar()->currentIndex(), 0);
    EXPECT_EQ(five->model().billType.value(), Bill::kTypeBaoxiao);
    EXPECT_EQ(five->tabBar()->selectedColor(), getBillColor(Bill::kTypeBaoxiao));
}

TEST_F(SubmitBillPageTest, ChipsFollowTheTypeAndTheSignIn)
{
    SubmitBillPage *in = open();
    const auto chips = [](SubmitBillPage *p) {
        QString out;
        const std::pair<const char *, QWidget *> all[]
            = { { "account", p->assetChip() }, { "book", p->bookChip() }, { "fee", p->feeChip() },
                  { "coupon", p->couponChip() }, { "add", p->addCategoryAction() } };
        for (const auto &[name, w] : all) {
            if (shown(w))
                out += QLatin1String(name) + QLatin1Char(' ');
        }
        return out.trimmed();
    };
    EXPECT_EQ(chips(in), "account book coupon add");
    in->selectTab(1);
    EXPECT_EQ(in->model().billType.value(), Bill::kTypeIncome);
    EXPECT_EQ(chips(in), "account book add");
    in->selectTab(2);
    EXPECT_EQ(chips(in), "book fee coupon");
    in->model().onBillTypeChanged(Bill::kTypeCreditRepay);
    EXPECT_EQ(chips(in), "book fee coupon");
    nav->pop();
    flushDeletes();

    SubmitBillPage *out = open({}, env(false));
    EXPECT_EQ(chips(out), "coupon add");
    EXPECT_FALSE(shown(out->baoxiaoChip()));
}

// By the keyboard the kinds' tab bar is the Tab stop after the close button: the keys arrive on
// the chosen tab, outlined; Left, Right, Home and End move the outline only (no wrapping), Return,
// Enter and Space choose the outlined tab and the page follows, while no key of the bar reaches
// the keypad's save.
TEST_F(SubmitBillPageTest, TheKindsTabBarIsReachedByTabItsArrowsMoveAndItsKeysChoose)
{
    SubmitBillPage *page = openExpenseOnAccount1();
    ASSERT_NE(page, nullptr);
    SubmitBillTabWidget *tabs = page->tabBar();
    ASSERT_NE(tabs, nullptr);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    page->body()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
    QTest::keyClicks(page->body(), "7");

    QWidget *close = page->appBar()->leadingButton();
    ASSERT_NE(close, nullptr);
    close->setFocus(Qt::TabFocusReason);
    const QList<TabStop> stops = walkTabStops(2);
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(stops.first().widget, tabs) << stops.first().name.toStdString();
    EXPECT_TRUE(stops.first().seen);
    page->body()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_FALSE(tabs->hasFocus()) << "a click took the keys";
    const QImage unmarked = tabs->grab().toImage();
    tabs->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabs->hasFocus());
    const QImage onExpense = tabs->grab().toImage();
    EXPECT_NE(onExpense, unmarked) << "no outline while the bar has the keys";

    const struct
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int marked;
        int current;
    } steps[] = {
        { "Right", Qt::Key_Right, Qt::NoModifier, 1, 0 },
        { "Return", Qt::Key_Return, Qt::NoModifier, 1, 1 },
        { "Right", Qt::Key_Right, Qt::NoModifier, 2, 1 },
        { "Right at the end", Qt::Key_Right, Qt::NoModifier, 2, 1 },
        { "Space", Qt::Key_Space, Qt::NoModifier, 2, 2 },
        { "Home", Qt::Key_Home, Qt::NoModifier, 0, 2 },
        { "Left at the start", Qt::Key_Left, Qt::NoModifier, 0, 2 },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0, 0 },
        { "End", Qt::Key_End, Qt::NoModifier, 2, 0 },
        { "Left", Qt::Key_Left, Qt::NoModifier, 1, 0 },
    };
    const QList<int> types { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        QTest::keyClick(tabs, step.key, step.modifiers);
        EXPECT_TRUE(tabs->hasFocus());
        EXPECT_EQ(tabs->keyIndex(), step.marked);
        EXPECT_EQ(tabs->currentIndex(), step.current);
        EXPECT_EQ(page->model().billType.value(), types.at(step.current));
        EXPECT_EQ(page->currentTabPage(),
            step.current == 2 ? static_cast<QWidget *>(page->transferPage())
                              : page->categoryPage(step.current));
    }
    EXPECT_NE(tabs->grab().toImage(), onExpense) << "the outline stayed on the first tab";
    EXPECT_EQ(page->model().money.get(), "7");
    EXPECT_TRUE(storedBills().isEmpty()) << "a key of the tab bar saved the bill";
}

// The selected category cell and the selected sub-category take the tab's colour: blue while
// the reimbursement chip makes the expense a reimbursable one, in both themes, and the expense
// colour again once the chip is released.
TEST_F(SubmitBillPageTest, TheChosenCategoryTakesTheTabColourOfAReimbursableExpense)
{
    UserApiConfigs::updateUserSwitch(QStringLiteral("baoxiaoon"), 1);
    storeCategories({ cat(1, 0), cat(11, 0, 1), cat(2, 0) });
    // How many of the cell's pixels are drawn in `color`.
    const auto inked = [](QWidget *cell, const QColor &color) {
        const QImage image = cell->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
        }
        return count;
    };
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::instance().apply(AppTheme::build(dark));
        SubmitBillPage *page = open();
        ChooseCategoryPage *grid = page->categoryPage(0);
        ASSERT_TRUE(spinUntil([grid] { return !grid->rowCells().isEmpty(); }));
        for (const int type : { Bill::kTypeBaoxiao, Bill::kTypeSpend }) {
            SCOPED_TRACE(type);
            page->baoxiaoChip()->click();
            ASSERT_EQ(page->model().billType.value(), type);
            const QColor tab = page->tabBar()->selectedColor();
            ASSERT_EQ(tab, getBillColor(type, dark));
            const QColor other = getBillColor(
                type == Bill::kTypeBaoxiao ? Bill::kTypeSpend : Bill::kTypeBaoxiao, dark);
            if (!grid->subPanel()) // opens the first category's sub-categories
                grid->state()->onClickParent(grid->state()->list()->at(0), 0, 0);
            ASSERT_EQ(grid->subCells().size(), 1);
            grid->state()->onClickSub(grid->state()->list()->at(0).subList->at(0));
            CategoryItemCell *parent = grid->rowCells().at(0).at(0);
            CategoryItemCell *sub = grid->subCells().at(0);
            for (CategoryItemCell *cell : { parent, sub }) {
                ASSERT_TRUE(cell->args().selected);
                EXPECT_EQ(cell->args().selectedColor, tab);
                EXPECT_GT(inked(cell, tab), 20);
                EXPECT_EQ(inked(cell, other), 0);
            }
        }
        nav->pop();
        flushDeletes();
    }
    AppTheme::instance().apply(AppTheme::build(false));
    UserApiConfigs::updateUserSwitch(QStringLiteral("baoxiaoon"), 0);
}

// The reimbursement chip of an edited reimbursed bill is refused with its reason and stays
// selected, as the account chip is; one not yet reimbursed switches to an expense.
TEST_F(SubmitBillPageTest, TheReimbursementChipOfAReimbursedBillIsRefused)
{
    UserApiConfigs::updateUserSwitch(QStringLiteral("baoxiaoon"), 1);
    for (const bool reimbursed : { true, false }) {
        SCOPED_TRACE(reimbursed ? "reimbursed" : "not reimbursed");
        Bill b = bill(Bill::kTypeBaoxiao, 30);
        if (reimbursed) {
            b.extra = BillExtra();
            b.extra->bxs = BillAmountList { { 21, 30 } };
        }
        BillEditorArgs args;
        args.editBill = b;
        SubmitBillPage *page = open(args);
        ASSERT_TRUE(shown(page->baoxiaoChip()));
        ASSERT_TRUE(page->baoxiaoChip()->isSelected());
        RecordingToasts toasts;
        page->baoxiaoChip()->click();
        EXPECT_EQ(
            page->model().billType.value(), reimbursed ? Bill::kTypeBaoxiao : Bill::kTypeSpend);
        EXPECT_EQ(page->baoxiaoChip()->isSelected(), reimbursed);
        EXPECT_EQ(toasts.messages(),
            reimbursed ? QStringList { S::current().bill_edit_bx_type_locked() } : QStringList());
        nav->pop();
        flushDeletes();
    }
    UserApiConfigs::updateUserSwitch(QStringLiteral("baoxiaoon"), 0);
}

// The transfer tab's "Mark as repayment" row is styled alike however the tab was made: with a
// new bill it is built when its tab is chosen, with an edited or copied repayment as the editor
// opens (a tab styled before the editor was placed in the window lost its fonts and colours).
TEST_F(SubmitBillPageTest, TheRepaymentRowIsStyledInEveryMode)
{
    Bill repay = bill(Bill::kTypeTransfer, 5);
    repay.type = Bill::kTypeCreditRepay;
    const struct
    {
        const char *name;
        std::optional<Bill> bill;
        bool copy;
    } cases[] = {
        { "new", std::nullopt, false },
        { "edit", repay, false },
        { "copy", repay, true },
    };
    const ThemeData &theme = AppTheme::current();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorArgs args;
        args.editBill = c.bill;
        args.isCopy = c.copy;
        SubmitBillPage *page = open(args);
        if (!c.bill) {
            page->selectTab(2);
            page->transferPage()->state().onSetInAsset(AssetDao(db.get()).findById(2));
        }
        TransferPage *transfer = page->transferPage();
        ASSERT_NE(transfer, nullptr);
        ASSERT_TRUE(transfer->repaymentRow()->isVisible());
        const QList<QLabel *> labels = transfer->repaymentRow()->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(labels.at(0)->font().pixelSize(), theme.bodyLarge.pixelSize);
        EXPECT_EQ(labels.at(1)->font().pixelSize(), theme.bodySmall.pixelSize);
        EXPECT_EQ(labels.at(1)->palette().color(QPalette::WindowText), theme.bodySmall.color);
        nav->pop();
        flushDeletes();
    }
}

// Adding a category asks the page's session for a sign-in, not the application (signed in here):
// signed out, the category page stays closed.
TEST_F(SubmitBillPageTest, AddingACategoryAsksThePagesSessionToSignIn)
{
    FixedUserSession session;
    auto *page = new SubmitBillPage({}, session, env(false));
    nav->push(page);
    ASSERT_TRUE(shown(page->addCategoryAction()));
    page->onAddCategory();
    EXPECT_EQ(session.loginPrompts(), 1);
    EXPECT_EQ(nav->top(), page);
    // The category tabs fetch their lists for this session: their answers are taken while it
    // lives.
    FakeApi::waitForRequestsToEnd();
}

TEST_F(SubmitBillPageTest, DateChipReadsTheCalendarDay)
{
    clock.setWall(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    BillEditorEnv e = env();
    e.billTimeOn = true;
    SubmitBillPage *page = open({}, e);
    page->model().date.setValue(QDateTime(QDate(2024, 5, 19), QTime(8, 5)));
    EXPECT_EQ(page->dateChip()->label(), QStringLiteral("Yesterday 08:05"));
    page->model().date.setValue(QDateTime(QDate(2023, 2, 1), QTime(8, 5)));
    EXPECT_EQ(page->dateChip()->label(), QStringLiteral("2023-02-01 08:05"));
}

// The fee and coupon chips swap the keypad's text and exclude each other; the panel replaces
// the remark row while one is on; turning it off puts the amount back.
TEST_F(SubmitBillPageTest, FeeAndCouponSwapTheKeypadText)
{
    SubmitBillPage *page = open();
    page->selectTab(2);
    CalculatePanelState &keypad = page->model().keypad();
    QTest::mouseClick(page->keypad()->key(0), Qt::LeftButton); // 1
    QTest::mouseClick(page->keypad()->key(CalculatePanelState::kIndexZero), Qt::LeftButton);
    EXPECT_EQ(page->model().money.get(), "10");

    page->feeChip()->click();
    EXPECT_TRUE(page->model().feeCheck.get());
    EXPECT_EQ(keypad.inputText(), "0.00");
    EXPECT_TRUE(page->feePanel()->isVisible());
    EXPECT_FALSE(page->remarkField()->isVisible());
    QTest::mouseClick(page->keypad()->key(CalculatePanelState::kIndexBackspace), Qt::LeftButton);
    QTest::mouseClick(page->keypad()->key(1), Qt::LeftButton); // 0.0 then 2: 0.02
    EXPECT_TRUE(page->feeChip()->isActive());

    page->couponChip()->click();
    EXPECT_FALSE(page->model().feeCheck.get());
    EXPECT_TRUE(page->model().couponCheck.get());
    EXPECT_EQ(keypad.inputText(), page->model().couponValue.get());
    EXPECT_FALSE(page->feeChip()->isActive());

    page->couponChip()->click();
    EXPECT_FALSE(page->model().couponCheck.get());
    EXPECT_EQ(keypad.inputText(), "10");
    EXPECT_TRUE(page->remarkField()->isVisible());
}

// The panel slides in over 300 ms from two row heights below to lie over the remark row, which
// hides at once; closing slides it out and hides it at the end, the remark row back at once.
// An input opened while the panel leaves turns the slide round from where the panel is.
TEST_F(SubmitBillPageTest, FeePanelSlidesInAndOut)
{
    SubmitBillPage *page = open();
    page->selectTab(2);
    spinFor(20);
    QWidget *panel = page->feePanel();
    QWidget *row = panel->parentWidget();
    QPropertyAnimation *slide = page->feePanelSlide();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), 300);
    EXPECT_TRUE(panel->isHidden());
    const QPoint below(0, 2 * row->height());
    ASSERT_GT(row->height(), 0);

    page->feeChip()->click();
    EXPECT_EQ(slide->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(page->remarkField()->isVisible());
    slide->setCurrentTime(0);
    EXPECT_EQ(panel->pos(), below);
    slide->setCurrentTime(150);
    EXPECT_GT(panel->y(), 0);
    EXPECT_LT(panel->y(), below.y());
    slide->setCurrentTime(slide->duration());
    EXPECT_EQ(slide->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(panel->geometry(), row->rect());

    page->feeChip()->click();
    EXPECT_TRUE(page->remarkField()->isVisible());
    EXPECT_TRUE(panel->isVisible()); // still leaving
    slide->setCurrentTime(150);
    const int halfway = panel->y();
    page->couponChip()->click(); // back in from half way
    EXPECT_EQ(slide->startValue().toPoint(), QPoint(0, halfway));
    slide->setCurrentTime(slide->duration());
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_TRUE(panel->isVisible());

    page->couponChip()->click();
    slide->setCurrentTime(slide->duration());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->pos(), below);
    EXPECT_TRUE(page->remarkField()->isVisible());
}

// Pressing on the chip row and dragging scrolls it and taps nothing, from a chip as from the
// row between the chips; a click, or a press that moves less than the drag distance, still
// taps the chip.
TEST_F(SubmitBillPageTest, DraggingTheChipRowScrollsItAndTapsNothing)
{
    nav->resize(360, 720);
    SubmitBillPage *page = open();
    spinFor(20);
    QScrollBar *bar = page->chipRow()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 60);
    // The pointer moves on the screen while the widget under it scrolls away.
    const auto drag = [](QWidget *w, QPoint at, int dx) {
        const QPoint origin = w->mapToGlobal(at);
        const auto send = [w, at, origin](
                              QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(local), QPointF(origin + (local - at)),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(w, &event);
        };
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(QEvent::MouseMove, at + QPoint(dx / 2, 0), Qt::LeftButton);
        send(QEvent::MouseMove, at + QPoint(dx, 0), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at + QPoint(dx, 0), Qt::NoButton);
    };
    const auto datePickerOpen = [this] { return top<DatePickerWidget>() != nullptr; };

    AddBillActionChip *date = page->dateChip();
    drag(date, date->rect().center(), -50);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_FALSE(date->isDown());
    spinFor(20);
    EXPECT_FALSE(datePickerOpen());

    QWidget *row = page->chipRow()->widget();
    const QPoint gap = row->mapFromGlobal(date->mapToGlobal(QPoint(date->width() + 2, 2)));
    ASSERT_EQ(row->childAt(gap), nullptr);
    drag(row, gap, 30); // back to 20
    EXPECT_EQ(bar->value(), 20);

    drag(date, date->rect().center(), QApplication::startDragDistance() - 1);
    EXPECT_EQ(bar->value(), 20);
    ASSERT_TRUE(spinUntil(datePickerOpen));
    nav->pop();
    spinFor(20);
    ASSERT_FALSE(datePickerOpen());
    QTest::mouseClick(date, Qt::LeftButton);
    EXPECT_TRUE(spinUntil(datePickerOpen));
}

TEST_F(SubmitBillPageTest, CategoryGridRowsAndPanel)
{
    QList<Category> rows;
    for (qint64 id = 1; id <= 13; ++id)
        rows << cat(id, 0);
    rows << cat(71, 0, 7) << cat(72, 0, 7);
    storeCategories(rows);
    const struct
    {
        QSize window;
        QList<int> rowSizes;
        int panelRow; // the row of category 7
    } cases[] = {
        { QSize(360, 720), { 5, 5, 3 }, 1 },
        { QSize(1200, 760), { 8, 5 }, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.width());
        nav->resize(c.window);
        SubmitBillPage *page = open();
        ChooseCategoryPage *grid = page->categoryPage(0);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(spinUntil([grid] { return !grid->rowCells().isEmpty(); }));
        QList<int> sizes;
        for (const auto &row : grid->rowCells())
            sizes << int(row.size());
        EXPECT_EQ(sizes, c.rowSizes);
        EXPECT_EQ(grid->subPanel(), nullptr);

        // Category 7 is the seventh cell.
        const int columns = c.rowSizes.first();
        grid->state()->onClickParent(grid->state()->list()->at(6), 6 / columns, 6 % columns);
        Category seven = *grid->state()->selected();
        EXPECT_EQ(*seven.id, 7);
        EXPECT_EQ(grid->subPanelRow(), c.panelRow);
        EXPECT_EQ(grid->subCells().size(), 2);
        nav->pop();
        flushDeletes();
    }
}

// By the keys the grid's cells keep them as the grid is made anew: Return on a parent opens its
// sub-categories and a second press closes them, a sub-category chosen by Space keeps them too,
// and each time the cell of that category holds them (the rebuilt grid had left them with the
// page, and the next Tab went to the close button).
TEST_F(SubmitBillPageTest, ACategoryCellChosenByTheKeysKeepsThemAsTheGridIsMadeAnew)
{
    QList<Category> rows;
    for (qint64 id = 1; id <= 6; ++id)
        rows << cat(id, 0);
    rows << cat(71, 0, 4) << cat(72, 0, 4);
    storeCategories(rows);
    nav->resize(1200, 760);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    SubmitBillPage *page = open();
    ChooseCategoryPage *grid = page->categoryPage(0);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(spinUntil([grid] { return !grid->rowCells().isEmpty(); }));
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    spinFor(20);
    const auto cellOf = [grid](qint64 id) -> QWidget * {
        for (const auto &row : grid->rowCells()) {
            for (CategoryItemCell *cell : row) {
                if (cell->args().text.startsWith(QStringLiteral("c%1").arg(id)))
                    return cell;
            }
        }
        for (CategoryItemCell *cell : grid->subCells()) {
            if (cell->args().text == QStringLiteral("c%1").arg(id))
                return cell;
        }
        return nullptr;
    };
    ASSERT_NE(cellOf(4), nullptr);
    cellOf(4)->setFocus(Qt::TabFocusReason);
    const struct
    {
        Qt::Key key;
        bool panelOpen;
        qint64 holder; // the category whose cell holds the keys after the press
    } presses[] = {
        { Qt::Key_Return, true, 4 },
        { Qt::Key_Return, false, 4 },
        { Qt::Key_Space, true, 4 },
    };
    for (const auto &press : presses) {
        SCOPED_TRACE(press.key);
        QTest::keyClick(QApplication::focusWidget(), press.key);
        flushDeletes();
        EXPECT_EQ(grid->subPanel() != nullptr, press.panelOpen);
        EXPECT_EQ(QApplication::focusWidget(), cellOf(press.holder))
            << tabStopName(QApplication::focusWidget()).toStdString();
    }
    // A sub-category chosen by the keys: its cell (made anew, the grid shows the choice) keeps
    // them.
    ASSERT_NE(cellOf(72), nullptr);
    cellOf(72)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cellOf(72), Qt::Key_Space);
    flushDeletes();
    EXPECT_EQ(grid->state()->selected()->id, std::optional<qint64>(72));
    QWidget *holder = QApplication::focusWidget();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder == cellOf(72) || holder == cellOf(4)) << tabStopName(holder).toStdString();
}

// Tab goes through the category grid in the order its cells are shown, all of them before the
// chips under the grid, also when the grid is longer than its room (cells scrolled out of sight
// lie below the chips on the screen, and came after them); each cell is shown as it is reached.
TEST_F(SubmitBillPageTest, TabGoesThroughTheCategoryGridAsShownBeforeTheChipsUnderIt)
{
    QList<Category> rows;
    for (qint64 id = 1; id <= 40; ++id)
        rows << cat(id, 0);
    storeCategories(rows);
    for (const QSize window : { QSize(1200, 760), QSize(400, 760) }) {
        SCOPED_TRACE(window.width());
        nav->resize(window);
        nav->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
        SubmitBillPage *page = open();
        ChooseCategoryPage *grid = page->categoryPage(0);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(spinUntil([grid] { return !grid->rowCells().isEmpty(); }));
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        spinFor(20);
        QList<QWidget *> cells;
        for (const auto &row : grid->rowCells()) {
            for (CategoryItemCell *cell : row)
                cells << cell;
        }
        ASSERT_EQ(cells.size(), 40);
        page->tabBar()->setFocus(Qt::TabFocusReason);
        const QList<TabStop> stops = walkTabStops(120);
        QList<QWidget *> reached;
        QStringList names;
        for (const TabStop &stop : stops) {
            reached << stop.widget;
            names << stop.name;
        }
        const qsizetype first = reached.indexOf(cells.first());
        ASSERT_GE(first, 0) << names.join(", ").toStdString();
        for (qsizetype i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(reached.indexOf(cells.at(i)), first + i) << names.join(", ").toStdString();
            EXPECT_TRUE(stops.value(first + i).seen);
        }
        const qsizetype date = reached.indexOf(page->dateChip());
        ASSERT_GE(date, 0) << names.join(", ").toStdString();
        const bool chipsBelow
            = page->dateChip()->mapTo(page, QPoint(0, 0)).y() > grid->mapTo(page, QPoint(0, 0)).y();
        if (chipsBelow)
            EXPECT_GT(date, first + cells.size() - 1) << names.join(", ").toStdString();
        else
            EXPECT_LT(date, first) << names.join(", ").toStdString();
        nav->pop();
        flushDeletes();
    }
}

// "Expand Subcategories" as stored decides from the grid's first state whether the first
// category's sub-categories show, and the server's answer changes nothing of it.
TEST_F(SubmitBillPageTest, TheGridOpensTheFirstCategoryAsTheStoredChoiceSaysFromItsFirstState)
{
    storeCategories({ cat(1, 0), cat(11, 0, 1), cat(2, 0) });
    for (const bool expand : { false, true }) {
        SCOPED_TRACE(expand);
        UserApiConfigs::updateExpandSubList(expand);
        SubmitBillPage *page = open();
        ChooseCategoryPage *grid = page->categoryPage(0);
        ASSERT_NE(grid, nullptr);
        // The cells and the panel are built in one step: the first cells come with the panel.
        ASSERT_TRUE(spinUntil([grid] { return !grid->rowCells().isEmpty(); }));
        EXPECT_EQ(grid->subPanel() != nullptr, expand);
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        spinFor(20);
        EXPECT_EQ(grid->subPanel() != nullptr, expand);
        nav->pop();
        flushDeletes();
    }
}

// A book without categories of the kind shows the kit's empty view in place of the grid, and
// its "Add Category" opens the category editor for that book and kind.
TEST_F(SubmitBillPageTest, EmptyCategoryTabOffersToAddOne)
{
    storeCategories({ cat(9, 1) }); // an income category only
    SubmitBillPage *page = open();
    ChooseCategoryPage *grid = page->categoryPage(0);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(spinUntil([grid] { return !grid->emptyView()->isHidden(); }));
    EXPECT_TRUE(grid->rowCells().isEmpty());
    ASSERT_NE(grid->emptyView()->titleLabel(), nullptr);
    EXPECT_EQ(grid->emptyView()->titleLabel()->text(), "No categories yet");
    NXSecondaryButton *add = grid->emptyView()->actionButton();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), "Add Category");
    QTest::mouseClick(add, Qt::LeftButton);
    auto *editor = qobject_cast<CategorySubmitPage *>(nav->top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->presenter()->args().bookId, kBook);
    EXPECT_EQ(editor->presenter()->args().type, 0);
    EXPECT_FALSE(editor->presenter()->args().parent.has_value());
}

// A long press's "Manage" opens the category management on the tab of the pressed category's
// type: an income category's on Income.
TEST_F(SubmitBillPageTest, ALongPressManageOpensTheTabOfTheCategorysType)
{
    storeCategories({ cat(1, 0), cat(9, 1) });
    SubmitBillPage *page = open();
    SubmitBillTabWidget *tabs = page->tabBar();
    for (const int type : { 1, 0 }) {
        SCOPED_TRACE(type);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(type).center());
        ChooseCategoryPage *grid = page->categoryPage(type);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(spinUntil([grid] { return !grid->rowCells().isEmpty(); }));
        const Category pressed = grid->state()->list()->at(0);
        ASSERT_EQ(pressed.type, type);
        grid->showCategoryOption(pressed);
        spinFor(10);
        NXSimpleDialogOption *manage = nullptr;
        for (auto *option : nav->top()->findChildren<NXSimpleDialogOption *>()) {
            if (option->text() == S::current().category_option_manage())
                manage = option;
        }
        ASSERT_NE(manage, nullptr);
        manage->click();
        spinFor(10);
        auto *manager = qobject_cast<CategoryManagePage *>(nav->top());
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->shownType(), type);
        nav->pop();
        flushDeletes();
    }
}

// Typing into the remark goes to the remark; elsewhere the keys reach the keypad and Enter
// saves exactly once: the bill and the account's balance are stored. Enter in the remark saves
// too.
TEST_F(SubmitBillPageTest, KeyboardAloneRecordsAnExpense)
{
    SubmitBillPage *page = openExpenseOnAccount1();
    ASSERT_NE(page, nullptr);

    page->remarkField()->setFocus();
    QTest::keyClicks(page->remarkField(), "lunch 12");
    EXPECT_EQ(page->remarkField()->text(), "lunch 12");
    EXPECT_EQ(page->model().money.get(), "0.00");

    page->body()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
    QTest::keyClicks(page->body(), "12.5");
    EXPECT_EQ(page->model().money.get(), "12.5");
    QTest::keyClick(page->body(), Qt::Key_Return);
    QTest::keyClick(page->body(), Qt::Key_Enter);

    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_DOUBLE_EQ(bills.first().money, 12.5);
    EXPECT_EQ(bills.first().remark, "lunch 12");
    EXPECT_EQ(bills.first().assetid, 1);
    EXPECT_DOUBLE_EQ(balanceOf(1), 87.5);
    EXPECT_EQ(pushes, 1);
}

// At 400 px by the keyboard: Tab stops only where something shows (never the body, which holds
// the keys for the keypad), the chips among them; a chip reached by Tab is outlined and opened by
// Return as a tap opens it, while digits still reach the keypad.
TEST_F(SubmitBillPageTest, TabReachesTheChipsWhereTheyShowAndReturnPressesThem)
{
    nav->resize(400, 800);
    SubmitBillPage *page = openExpenseOnAccount1();
    ASSERT_NE(page, nullptr);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    page->remarkField()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([page] { return page->remarkField()->hasFocus(); }, 2000));

    const QList<TabStop> stops = walkTabStops();
    QStringList names;
    for (const TabStop &stop : stops) {
        names << stop.name;
        EXPECT_TRUE(stop.seen) << "reached but not seen: " << stop.name.toStdString();
        EXPECT_NE(stop.widget, page->body()) << "the body is a stop that shows nothing";
    }
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(),
        [page](const TabStop &stop) { return stop.widget == page->dateChip(); }))
        << "stops: " << names.join(", ").toStdString();

    ButtonKeys::install(); // as the application does: Enter presses the focused button
    QWidget *chip = page->dateChip();
    page->body()->setFocus();
    QTest::keyClicks(page->body(), "7");
    const QImage unmarked = chip->grab().toImage();
    chip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chip->hasFocus());
    EXPECT_NE(chip->grab().toImage(), unmarked) << "no outline while it has the keys";
    QTest::keyClicks(chip, "5");
    EXPECT_EQ(page->model().money.get(), "75") << "digits reach the keypad from a chip";
    QTest::keyClick(chip, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([this] { return top<DatePickerWidget>() != nullptr; }));
    EXPECT_TRUE(storedBills().isEmpty()) << "Return on a chip saved the bill";
}

// Qt gives the second press of a double click to the widget under the pointer also when the
// first click closed a sheet above it (a day chosen with a double click in the date picker over
// the keypad). The keys take it only after a click of their own: such a second half over Save
// saved the bill. A single click presses a key once, a double click of its own twice (a digit
// typed twice; Save saves once, as the editor closes).
TEST_F(SubmitBillPageTest, TheKeypadTakesTheSecondHalfOfADoubleClickOnlyAfterItsOwnClick)
{
    int sevenKey = -1;
    for (int index = 0; index < 16; ++index) {
        if (CalculatePanelState::digitOf(index) == 7)
            sevenKey = index;
    }
    ASSERT_GE(sevenKey, 0);
    ulong now = 10000;
    for (const auto &c : kClickRunCases) {
        SCOPED_TRACE(c.name);
        SubmitBillPage *page = openExpenseOnAccount1();
        ASSERT_NE(page, nullptr);
        const QString before = page->model().money.get();
        QWidget *seven = page->keypad()->key(sevenKey);
        playClickRun(seven, seven->rect().center(), c.run, now);
        now += 5000;
        EXPECT_EQ(page->model().money.get(), c.taps ? QString("7").repeated(c.taps) : before);
        if (c.taps == 0)
            QTest::mouseClick(seven, Qt::LeftButton); // an amount that could be saved

        const qsizetype stored = storedBills().size();
        QWidget *save = page->keypad()->key(CalculatePanelState::kIndexSave);
        playClickRun(save, save->rect().center(), c.run, now);
        now += 5000;
        spinFor(20);
        EXPECT_EQ(storedBills().size() - stored, c.taps ? 1 : 0);
    }
}

// The editor's chips, transfer cards and currency button follow the same rule as its keys.
TEST_F(SubmitBillPageTest, TheEditorsButtonsTakeTheSecondHalfOfADoubleClickOnlyAfterTheirOwnClick)
{
    ulong now = 10000;
    for (const auto &c : kClickRunCases) {
        SCOPED_TRACE(c.name);
        QMap<QString, int> taps;
        const auto tap = [&taps](const char *name) { return [&taps, name] { ++taps[name]; }; };
        QWidget row;
        auto *layout = new QVBoxLayout(&row);
        auto *chip = new AddBillActionChip(tap("chip"));
        chip->setLabel(QStringLiteral("Today"));
        auto *card = new TransferAssetCard;
        card->setAsset(std::nullopt, QStringLiteral("Transfer From Account"));
        QObject::connect(card, &QAbstractButton::clicked, tap("transfer card"));
        const QList<QPair<const char *, QWidget *>> targets {
            { "chip", chip },
            { "transfer card", card },
            { "currency", new CurrencyChooseWidget(QStringLiteral("EUR"), tap("currency")) },
        };
        for (const auto &[name, widget] : targets)
            layout->addWidget(widget);
        row.show();
        for (const auto &[name, widget] : targets) {
            playClickRun(widget, widget->rect().center(), c.run, now);
            now += 5000;
            EXPECT_EQ(taps.value(name), c.taps) << name;
        }
    }
}

// On the transfer tab Tab reaches both account cards, top one first and both before the remark
// under them, and the currency chip when it shows; each is outlined while it has the keys, and
// Space on a card opens its picker.
TEST_F(SubmitBillPageTest, TabReachesTheTransferCardsAndTheCurrencyChipWithOutlines)
{
    nav->resize(400, 800);
    SubmitBillPage *page = open();
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    page->selectTab(2);
    ASSERT_NE(page->transferPage(), nullptr);
    page->tabBar()->setFocus(Qt::TabFocusReason);
    const QList<TabStop> stops = walkTabStops();
    QList<QWidget *> reached;
    QStringList names;
    for (const TabStop &stop : stops) {
        reached << stop.widget;
        names << stop.name;
        EXPECT_TRUE(stop.seen) << "reached but not seen: " << stop.name.toStdString();
    }
    QList<QWidget *> marked { page->transferPage()->outCard(), page->transferPage()->inCard() };
    if (page->currencyChip() && page->currencyChip()->isVisible())
        marked << page->currencyChip();
    // The accounts, shown above the remark, are reached before it (the tab was made after it).
    const qsizetype remark = reached.indexOf(page->remarkField());
    ASSERT_GE(remark, 0) << names.join(", ").toStdString();
    for (qsizetype i = 0; i < marked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(reached.contains(marked[i])) << names.join(", ").toStdString();
        if (i < 2) {
            EXPECT_LT(reached.indexOf(marked[i]), remark) << names.join(", ").toStdString();
        }
        if (i > 0) {
            EXPECT_LT(reached.indexOf(marked[i - 1]), reached.indexOf(marked[i]));
        }
        page->body()->setFocus();
        ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
        const QImage unmarked = marked[i]->grab().toImage();
        marked[i]->setFocus(Qt::TabFocusReason);
        EXPECT_NE(marked[i]->grab().toImage(), unmarked) << "no outline while it has the keys";
    }

    page->transferPage()->outCard()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->transferPage()->outCard(), Qt::Key_Space);
    EXPECT_TRUE(spinUntil([this, page] { return nav->top() != page; })) << "no picker opened";
    EXPECT_TRUE(storedBills().isEmpty());
}

TEST_F(SubmitBillPageTest, EnterInTheRemarkSavesAsElsewhere)
{
    SubmitBillPage *page = openExpenseOnAccount1();
    ASSERT_NE(page, nullptr);
    page->body()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
    QTest::keyClicks(page->body(), "8");
    page->remarkField()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->remarkField()->hasFocus(); }, 2000));
    QTest::keyClicks(page->remarkField(), "tea");
    QTest::keyClick(page->remarkField(), Qt::Key_Return);
    QTest::keyClick(page->remarkField(), Qt::Key_Return);

    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_DOUBLE_EQ(bills.first().money, 8);
    EXPECT_EQ(bills.first().remark, "tea");
    EXPECT_EQ(pushes, 1);
}

// Escape leaves the editor wherever the focus is in it, as the app bar's close button does and
// through the same guards; a sheet over the editor takes Escape for itself.
TEST_F(SubmitBillPageTest, EscapeLeavesTheEditorAsItsCloseButtonDoes)
{
    storeCategories({ cat(1, 0) });
    const struct
    {
        const char *where;
        QWidget *(*focus)(SubmitBillPage *);
    } places[] = {
        { "the body", [](SubmitBillPage *p) { return p->body(); } },
        { "the remark", [](SubmitBillPage *p) -> QWidget * { return p->remarkField(); } },
        { "a chip", [](SubmitBillPage *p) -> QWidget * { return p->dateChip(); } },
        { "the kinds' tab bar", [](SubmitBillPage *p) -> QWidget * { return p->tabBar(); } },
        { "the category grid", [](SubmitBillPage *p) { return p->currentTabPage(); } },
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.where);
        QPointer<SubmitBillPage> page = open();
        QWidget *target = place.focus(page);
        target->setFocus();
        ASSERT_TRUE(spinUntil([target] { return target->hasFocus(); }, 2000));
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(nav->top(), home);
        flushDeletes();
        EXPECT_TRUE(page.isNull());
    }

    SubmitBillPage *page = open();
    auto *guard = new EditorLeaveGuard(page->body());
    page->body()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
    QTest::keyClick(page->body(), Qt::Key_Escape);
    EXPECT_EQ(guard->asked, 1);
    EXPECT_EQ(nav->top(), page) << "the guard kept the page";
    auto *close = qobject_cast<QAbstractButton *>(page->appBar()->leadingButton());
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(guard->asked, 2) << "the close button asks the same";
    EXPECT_EQ(nav->top(), page);

    page->showDatePicker();
    ASSERT_TRUE(spinUntil([this] { return top<DatePickerWidget>() != nullptr; }));
    QTest::keyClick(nav->top()->parentWidget()->parentWidget(), Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    EXPECT_EQ(guard->asked, 2) << "the sheet closed, the editor was not asked to go";

    guard->unsaved = false;
    page->body()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
    QTest::keyClick(page->body(), Qt::Key_Escape);
    EXPECT_EQ(nav->top(), home);
    EXPECT_TRUE(storedBills().isEmpty());
}

// Typed work is not thrown away unasked: Escape and the close button ask whether to keep editing
// (the keys on Keep editing, so Enter keeps it, with what was typed) or discard it; Discard
// leaves without storing anything.
TEST_F(SubmitBillPageTest, LeavingWithTypedWorkAsksToKeepEditingOrDiscard)
{
    storeCategories({ cat(1, 0) });
    QPointer<SubmitBillPage> page = open();
    page->body()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
    QTest::keyClicks(page->body(), "12");
    ASSERT_EQ(page->model().money.get(), "12");

    QTest::keyClick(page->body(), Qt::Key_Escape);
    auto *question = top<NXDialogReact>();
    ASSERT_NE(question, nullptr) << "left without asking";
    EXPECT_EQ(question->cancelButton()->text(), "Keep editing");
    QTest::keyClick(question->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
    EXPECT_EQ(page->model().money.get(), "12") << "the typing stays";
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
    QTest::keyClick(page->body(), Qt::Key_3);
    EXPECT_EQ(page->model().money.get(), "123") << "the keypad has the keys again";

    auto *close = qobject_cast<QAbstractButton *>(page->appBar()->leadingButton());
    ASSERT_NE(close, nullptr);
    close->click();
    question = top<NXDialogReact>();
    ASSERT_NE(question, nullptr);
    question->confirmButton()->click();
    EXPECT_TRUE(spinUntil([this] { return nav->top() == home; }));
    flushDeletes();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(storedBills().isEmpty());
}

// Opened to repay a credit card, the editor shows the repayment tip as it starts: the tip keeps
// the keys, so Escape and Return close the tip alone (no bill saved), and the keypad has them
// again afterwards.
TEST_F(SubmitBillPageTest, TheRepaymentTipShownAsTheEditorStartsHasTheKeys)
{
    for (const Qt::Key key : { Qt::Key_Escape, Qt::Key_Return }) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Return");
        KV::saveSysBool(QLatin1String(TransferState::kKeyCreditHuanKuan), false);
        BillEditorArgs args;
        args.initType = Bill::kTypeTransfer;
        args.transferInAssetId = 2;
        QPointer<SubmitBillPage> page = open(args);
        ASSERT_NE(top<NXDialogReact>(), nullptr) << "the tip is shown";
        ASSERT_TRUE(spinUntil([] { return QApplication::focusWidget() != nullptr; }, 2000));
        QWidget *focus = QApplication::focusWidget();
        EXPECT_FALSE(page->isAncestorOf(focus)) << "the editor under the tip took the keys";
        QTest::keyClick(focus, key);
        ASSERT_TRUE(spinUntil([this, page] { return nav->top() == page; }));
        ASSERT_FALSE(page.isNull()) << "the editor stays";
        EXPECT_TRUE(storedBills().isEmpty());

        ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));
        QTest::keyClicks(QApplication::focusWidget(), "7");
        EXPECT_EQ(page->model().money.get(), "7");
        nav->pop();
        flushDeletes();
    }
}

// An edited bill whose stored images text went bad (no list of names) opens without images: the
// chip counts none and the image panel opens empty; a readable text gives its image.
TEST_F(SubmitBillPageTest, ABillWhoseStoredImagesWentBadOpensWithoutThem)
{
    storeCategories({ cat(1, 0) });
    for (const auto &[text, count] : { std::pair { "[\"k.jpg\"]", 1 }, std::pair { "[a", 0 },
             std::pair { "{}", 0 }, std::pair { "[1]", 0 }, std::pair { "null", 0 } }) {
        SCOPED_TRACE(text);
        BillDao(db.get()).insertOrReplace(bill(Bill::kTypeSpend, 12));
        db->execute("UPDATE user_bill SET images=? WHERE id=?", { std::string(text), qint64(900) });
        BillEditorArgs args;
        args.editBill = BillDao(db.get()).findById(900);
        ASSERT_TRUE(args.editBill);
        SubmitBillPage *page = open(args);
        EXPECT_EQ(page->model().images.get().size(), count);
        EXPECT_EQ(page->imageChip()->label(), count ? "Images (1)" : "Images");
        page->imageChip()->click();
        ASSERT_NE(page->imagePanel(), nullptr);
        EXPECT_EQ(page->imagePanel()->state().count(), count);
        nav->pop();
        flushDeletes();
    }
}

TEST_F(SubmitBillPageTest, ImagePanelRefusesToCloseWhileAnImageUploads)
{
    RecordingToasts toasts;
    SubmitBillPage *page = open();
    page->imageChip()->click();
    ASSERT_TRUE(page->model().imageCheck.value());
    EXPECT_TRUE(page->imagePanel()->isVisible());
    EXPECT_FALSE(page->model().switchImage(false, std::nullopt));
    EXPECT_TRUE(page->model().imageCheck.value());
    EXPECT_EQ(toasts.messages(), QStringList { "Image is still uploading" });
    page->imageChip()->click();
    EXPECT_FALSE(page->model().imageCheck.value());
    EXPECT_TRUE(page->keypad()->isVisible());
}

// Every save while the image panel is open closes the panel first, as its chip does: Enter
// while the picked images wait for their uploads is refused with the panel's message; once they
// have their keys, save and record another stores both and the next entry starts without them,
// and Enter stores the two images picked for that one.
TEST_F(SubmitBillPageTest, SavesCloseTheImagePanelFirst)
{
    FakeImageCloud cloud(api.service);
    cloud.delayUploads(100);
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    RecordingToasts toasts;
    storeCategories({ cat(1, 0) });
    BillEditorArgs args;
    args.initAssetId = 1;
    SubmitBillPage *page = open(args);
    ASSERT_TRUE(spinUntil(
        [page] { return page->model().chooseCategory(0).getCategory(kBook, 0).has_value(); }));
    page->body()->setFocus();
    ASSERT_TRUE(spinUntil([page] { return page->body()->hasFocus(); }, 2000));

    QList<FileItemPtr> picked;
    // Opens the panel and picks two pictures; gives their items.
    const auto pickTwo = [&](const char *first, const char *second) {
        page->imageChip()->click();
        EXPECT_TRUE(page->imagePanel()->isVisible());
        EXPECT_EQ(page->imagePanel()->state().count(), 0);
        page->imagePanel()->processImage(
            { image_files::writePng(pictures.path(), QString::fromLatin1(first)),
                image_files::writePng(pictures.path(), QString::fromLatin1(second)) });
        const QList<FileItemPtr> items = page->imagePanel()->state().items();
        picked << items;
        return items;
    };
    const auto keysOf = [](const QList<FileItemPtr> &items) {
        QStringList keys;
        for (const FileItemPtr &item : items)
            keys << item->fileKey;
        return keys;
    };

    QTest::keyClicks(page->body(), "12");
    const QList<FileItemPtr> firstTwo = pickTwo("a.png", "b.png");
    ASSERT_FALSE(page->imagePanel()->isImagePrepared());
    QTest::keyClick(page->body(), Qt::Key_Return);
    ASSERT_TRUE(storedBills().isEmpty());
    EXPECT_EQ(toasts.messages(), QStringList { "Image is still uploading" });
    EXPECT_TRUE(page->model().imageCheck.value());
    EXPECT_EQ(page->model().keypad().inputText(), "12");

    ASSERT_TRUE(spinUntil([page] { return page->imagePanel()->isImagePrepared(); }));
    page->keypad()->key(CalculatePanelState::kIndexSaveAgain)->click();
    QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].images, keysOf(firstTwo));
    EXPECT_FALSE(page->model().imageCheck.value());
    EXPECT_TRUE(page->keypad()->isVisible());
    EXPECT_EQ(page->imageChip()->label(), "Images");

    QTest::keyClicks(page->body(), "5");
    const QList<FileItemPtr> nextTwo = pickTwo("c.png", "d.png");
    ASSERT_TRUE(spinUntil([page] { return page->imagePanel()->isImagePrepared(); }));
    QTest::keyClick(page->body(), Qt::Key_Return);
    bills = storedBills();
    ASSERT_EQ(bills.size(), 2);
    const Bill &second = bills[0].money == 5 ? bills[0] : bills[1];
    EXPECT_EQ(second.money, 5);
    EXPECT_EQ(second.images, keysOf(nextTwo));

    // The uploads end before the test does.
    ASSERT_TRUE(spinUntil(
        [&] {
            for (const FileItemPtr &item : picked)
                if (item->status != FileItem::Status::Done)
                    return false;
            return true;
        },
        5000));
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

namespace {

// Quick open and the window shortcuts open the editor by name with "initType".
TEST_F(SubmitBillPageTest, RegisteredByNameReadingInitType)
{
    registerBillPages();
    for (const auto &[args, type] : { std::pair { PageArgs {}, 0 },
             std::pair { PageArgs { { QStringLiteral("initType"), 1 } }, 1 } }) {
        std::unique_ptr<QWidget> page(PageCatalog::create(pageName<SubmitBillArgs>(), args));
        auto *editor = qobject_cast<SubmitBillPage *>(page.get());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->model().billType.value(), type);
    }
    // The bill actions' Edit and Copy hand over the bill.
    for (const bool copy : { false, true }) {
        const PageArgs args { { QStringLiteral("editBill"),
                                  QVariant::fromValue(bill(Bill::kTypeIncome, 5)) },
            { QStringLiteral("isCopy"), copy } };
        std::unique_ptr<QWidget> page(PageCatalog::create(pageName<SubmitBillArgs>(), args));
        auto *editor = qobject_cast<SubmitBillPage *>(page.get());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->model().isEdit(), !copy);
        EXPECT_EQ(editor->model().isCopy(), copy);
        EXPECT_EQ(editor->model().billType.value(), Bill::kTypeIncome);
    }
}

// An argument the editor does not understand opens nothing, rather than an empty editor, and is
// reported; so does a refund page without its bill.
TEST_F(SubmitBillPageTest, RegistrationRefusesArgumentsItDoesNotUnderstand)
{
    registerBillPages();
    RecordingHandledErrors errors;
    for (const auto &[name, args] :
        { std::pair { "SubmitBillPage",
              PageArgs { { QStringLiteral("initType"), QStringLiteral("income") } } },
            std::pair { "SubmitBillPage", PageArgs { { QStringLiteral("editBill"), 5 } } },
            std::pair { "SubmitBillPage", PageArgs { { QStringLiteral("type"), 1 } } },
            std::pair { "RefundPage", PageArgs { { QStringLiteral("isEdit"), true } } } }) {
        std::unique_ptr<QWidget> page(PageCatalog::create(QString::fromLatin1(name), args));
        EXPECT_EQ(page, nullptr) << name << " " << args.firstKey().toStdString();
    }
    EXPECT_EQ(errors.reports().size(), 4);
    const int depth = nav->depth();
    EXPECT_TRUE(PageRegistry::instance().open(
        pageName<SubmitBillArgs>(), { { QStringLiteral("initType"), QStringLiteral("x") } }));
    spinFor(20);
    EXPECT_EQ(nav->depth(), depth) << "nothing pushed";
}

} // namespace
