/*
 * Drives list sheets, their title row and the coloured option cards in a real window, with a
 * scripted sheet standing where a database and a server would be. A load runs from the local step
 * through the refresh question to the server step, and the scripted sheet counts each of them in a
 * Calls object that outlives it. The tests spin the event loop until those counts and the loading
 * flag reach the expected state, then read rows, hint and indicator. Answers are scripted before a
 * sheet is opened, as the load reads them once the loop runs. Error texts land in the fixture's
 * sink and toasts in a recorder.
 */
#include "gui/kit/abs_list_sheet.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/kit/simple_option_list_sheet.h"
#include "gui/navigation/navigator.h"

#include "base/utils/handled_errors.h"
#include "support/kit_fixture.h"
#include "support/pixels_near.h"
#include "support/recording_toasts.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <chrono>
#include <stdexcept>

namespace {

using Names = std::optional<QList<QString>>;

// One scripted answer of a load step: after `delayMs`, `value`, or an exception when `fail`.
struct Answer
{
    // nullopt means that the step had no list to give, which is not the same as an empty list.
    Names value;
    int delayMs = 0;
    // Wins over `value`, which is not looked at when this is set.
    bool fail = false;
};

// The answer comes in by value, so the coroutine owns its copy and the sheet that scripted it may
// be deleted during the sleep.
QCoro::Task<Names> answerLater(Answer answer)
{
    // With a delay of 0 the coroutine never suspends, and the answer is ready as soon as the call
    // returns.
    if (answer.delayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(answer.delayMs));
    // Thrown after the sleep, so a scripted error arrives as late as a value would. The task keeps
    // the exception and throws it again where it is awaited.
    if (answer.fail)
        throw std::runtime_error("server went away");
    co_return answer.value;
}

// Counts of what the sheets did, kept outside them: a closed sheet is deleted.
struct Calls
{
    int db = 0;
    // Counts how often the refresh question was put. A load that ends with its local step leaves
    // this at 0.
    int need = 0;
    int api = 0;
    // Goes up once per list handed over for showing, so a full load adds two: the local list and
    // the server's.
    int shown = 0;
    QList<Names> asked; // what needRefresh was given
};

// A list sheet whose steps answer as scripted. Like every list sheet, its steps take what they
// need by value and never touch the sheet after a co_await: it may be closed meanwhile.
class ScriptedSheet : public AbsListSheet<QString>
{
public:
    // With `initial` given, even as an empty list, the sheet shows it and takes no load step;
    // nullopt leaves the rows to the load. `calls` has to outlive the sheet.
    ScriptedSheet(Calls *calls, ListSheetOptions options = {},
        std::optional<QList<QString>> initial = std::nullopt)
        : AbsListSheet<QString>(std::move(options), std::move(initial))
        , calls_(calls)
    { }

    // The defaults make the two results differ: two rows from the local step, then three from the
    // server 30 ms later, which leaves time to look at the state in between.
    Answer local { QList<QString> { "a", "b" } };
    bool refresh = true;
    // One answer per server call, in order. The last one is never removed and answers all later
    // calls, so the list must hold at least one.
    QList<Answer> remote { Answer { QList<QString> { "a", "b", "c" }, 30 } };
    QList<int> tapped;

protected:
    List loadFromDB() override
    {
        ++calls_->db;
        // Only the value of the local answer counts; this step does not wait.
        return local.value;
    }
    bool needRefresh(const List &l) override
    {
        ++calls_->need;
        // Keeps the list the decision was based on, so a test can tell nullopt from an empty list.
        calls_->asked << l;
        return refresh;
    }
    QCoro::Task<List> loadFromAPI() override
    {
        ++calls_->api;
        // The answer leaves the script during the call itself, before any waiting. With two
        // answers the first call removes one, and the second call reads the other and leaves it in
        // place.
        return answerLater(remote.size() > 1 ? remote.takeFirst() : remote.first());
    }
    ListSheetRow buildItem(const QString &item, int) const override { return { .title = item }; }
    void onItemTapped(const QString &, int index) override { tapped << index; }
    void onGetData(const List &list) override
    {
        // Counts and then passes the list on, so the sheet still behaves as its base class does.
        ++calls_->shown;
        AbsListSheet<QString>::onGetData(list);
    }

private:
    // Not owned: it belongs to the test or to its fixture.
    Calls *calls_;
};

// GoogleTest makes a new fixture for each test, so the counters and the reported texts start empty
// every time.
class ListSheetTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // The sink captures `this`, so TearDown has to remove it before the fixture goes away; a
        // later error would otherwise write into a destroyed list.
        HandledErrors::setSink([this](const QString &text) { reported << text; });
    }
    void TearDown() override
    {
        HandledErrors::setSink({});
        KitWindowTest::TearDown();
    }

    // Hands the pointer back so that a sheet can be made, opened and kept in one line. The tests
    // do not delete it themselves: it goes when its route is popped and the pending deletes run.
    ScriptedSheet *open(ScriptedSheet *sheet)
    {
        showSheet(home, sheet);
        return sheet;
    }

    QStringList reported;
    Calls calls;
};

// Walks the items, not the rows, so the spacer at the end is left out: two items give two titles
// although the model has three rows.
QStringList titles(const AbsListSheetBase *sheet)
{
    QStringList out;
    for (int i = 0; i < sheet->model()->itemCount(); ++i)
        out << sheet->model()->rowAt(i).title;
    return out;
}

} // namespace

// Follows one default load through its three visible states: no rows with the indicator, local
// rows with the indicator, server rows without it.
TEST_F(ListSheetTest, ShowsTheLocalListWhileTheServerIsAskedThenTheServerList)
{
    auto *sheet = open(new ScriptedSheet(&calls));
    // Checks the model's signals and indexes at each change for the rest of the test; in Fatal
    // mode the first broken rule aborts the run.
    QAbstractItemModelTester tester(
        sheet->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Before the first load: the empty hint under the loading indicator.
    EXPECT_TRUE(sheet->isLoading());
    EXPECT_TRUE(sheet->loadingView()->isVisible());
    EXPECT_TRUE(sheet->emptyPlaceHolder()->isVisible());
    // Waits for both counts: the first says that the local step ran, the second that its result
    // was handed over for showing.
    ASSERT_TRUE(spinUntil([&] { return calls.db == 1 && calls.shown == 1; }));
    EXPECT_EQ(titles(sheet), (QStringList { "a", "b" }));
    EXPECT_EQ(sheet->model()->rowCount(), 3); // the spacer row ends the list
    EXPECT_TRUE(sheet->model()->isSpacer(2));
    EXPECT_TRUE(sheet->isLoading()); // the server is asked
    EXPECT_FALSE(sheet->emptyPlaceHolder()->isVisible());
    EXPECT_EQ(calls.asked, (QList<Names> { QList<QString> { "a", "b" } }));
    ASSERT_TRUE(spinUntil([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(titles(sheet), (QStringList { "a", "b", "c" }));
    EXPECT_FALSE(sheet->loadingView()->isVisible());
    EXPECT_EQ(calls.api, 1);
}

// No list comes from the server in these cases, so whatever the local step gave, or nothing, has
// to stay on screen while the indicator still goes away.
TEST_F(ListSheetTest, WithoutRefreshOrWithAFailedServerCallTheLocalListStays)
{
    struct Case
    {
        const char *name;
        Names local;
        bool refresh;
        Answer remote;
        QStringList shown;
        int apiCalls;
        QStringList toasts;
    };
    // The number is the count of server calls, 0 only where refresh is off. A server that answers
    // nullopt is no failure and brings no toast; only the thrown error does.
    const Case cases[] = {
        { "no refresh", QList<QString> { "x" }, false, {}, { "x" }, 0, {} },
        { "server gave none", QList<QString> { "x" }, true, Answer { std::nullopt, 10 }, { "x" }, 1,
            {} },
        { "local none, server none", std::nullopt, true, Answer { std::nullopt }, {}, 1, {} },
        { "server threw", QList<QString> { "x" }, true, Answer { {}, 10, true }, { "x" }, 1,
            { "Load Error!" } },
    };
    for (const Case &c : cases) {
        RecordingToasts toasts;
        // Fresh for each case and declared before the sheet, which keeps a pointer to it until the
        // sheet is deleted at the end of the round.
        Calls counts;
        auto *sheet = new ScriptedSheet(&counts, { .emptyHint = QStringLiteral("Nothing here") });
        sheet->local = Answer { c.local };
        sheet->refresh = c.refresh;
        sheet->remote = { c.remote };
        open(sheet);
        // Both conditions are needed: the refresh question was put, and the load has ended, which
        // with a server call happens only after its answer.
        ASSERT_TRUE(spinUntil([&] { return counts.need == 1 && !sheet->isLoading(); })) << c.name;
        // Leaves time for anything that should not come any more, such as a second call or another
        // toast.
        spinFor(30);
        EXPECT_EQ(titles(sheet), c.shown) << c.name;
        EXPECT_FALSE(sheet->isLoading()) << c.name;
        EXPECT_FALSE(sheet->loadingView()->isVisible()) << c.name;
        // The hint shows exactly when there are no rows, here only in the case where neither step
        // gave a list.
        EXPECT_EQ(sheet->emptyPlaceHolder()->isVisible(), c.shown.isEmpty()) << c.name;
        EXPECT_EQ(counts.api, c.apiCalls) << c.name;
        EXPECT_EQ(toasts.messages(), c.toasts) << c.name;
        if (!c.local) {
            EXPECT_EQ(counts.asked, (QList<Names> { std::nullopt })) << c.name;
        }
        // The sheet has to be gone before `counts` and `toasts` go out of scope.
        nav->pop();
        flushDeletes();
    }
    // The sink collects over all cases, so one entry in total means that only the throwing server
    // call was reported.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("server went away")));
}

// Makes the older of two loads answer last: 250 ms for the first, 20 ms for the reload. The newer
// list is shown and must survive the arrival of the older one.
TEST_F(ListSheetTest, AnOlderSlowerLoadNeverReplacesANewerList)
{
    auto *sheet = new ScriptedSheet(&calls);
    sheet->local = Answer { QList<QString> { "local" } };
    sheet->remote
        = { Answer { QList<QString> { "old" }, 250 }, Answer { QList<QString> { "new" }, 20 } };
    open(sheet);
    // The first call has to take its answer from the script before the reload starts, or the
    // reload would be given the slow "old" answer.
    ASSERT_TRUE(spinUntil([&] { return calls.api == 1; }));
    sheet->loadData(); // a reload while the first still waits for the server
    // Loading ends with the newer load although the older call is still waiting, so the indicator
    // follows the newest load alone.
    ASSERT_TRUE(spinUntil([&] { return calls.api == 2 && !sheet->isLoading(); }));
    EXPECT_EQ(titles(sheet), QStringList { "new" });
    spinFor(350); // the first answer arrives now, and is dropped
    EXPECT_EQ(titles(sheet), QStringList { "new" });
    EXPECT_FALSE(sheet->isLoading());

    // A failure of a superseded load is dropped too: no toast, no spinner change.
    RecordingToasts toasts;
    // Replaces the "new" answer, which stayed in the script as its last one. The failing call
    // sleeps 200 ms and its successor 10 ms, so the error comes when its load is already
    // superseded; the 300 ms spin below covers it.
    sheet->remote = { Answer { {}, 200, true }, Answer { QList<QString> { "newest" }, 10 } };
    sheet->loadData();
    ASSERT_TRUE(spinUntil([&] { return calls.api == 3; }));
    sheet->loadData();
    ASSERT_TRUE(spinUntil([&] { return calls.api == 4 && !sheet->isLoading(); }));
    spinFor(300);
    EXPECT_EQ(titles(sheet), QStringList { "newest" });
    EXPECT_TRUE(toasts.messages().isEmpty());
}

// Showing a step's result can fail too (a subclass that filters with the database): that ends
// the load like a failed step instead of leaving the indicator spinning.
TEST_F(ListSheetTest, AnErrorWhileShowingAResultEndsTheLoad)
{
    // The throw takes the place of the counting override, so `shown` never rises here and the wait
    // below has to go by `db`.
    class FailsToShow : public ScriptedSheet
    {
    public:
        using ScriptedSheet::ScriptedSheet;

    protected:
        void onGetData(const List &) override { throw std::runtime_error("filter failed"); }
    };
    RecordingToasts toasts;
    auto *sheet = new FailsToShow(&calls);
    open(sheet);
    ASSERT_TRUE(spinUntil([&] { return calls.db == 1 && !sheet->isLoading(); }));
    spinFor(50);
    EXPECT_FALSE(sheet->isLoading());
    EXPECT_FALSE(sheet->loadingView()->isVisible());
    EXPECT_EQ(calls.need, 0); // the load ended with the local step
    // The user gets the general text; the cause itself goes to the error sink, checked next.
    EXPECT_EQ(toasts.messages(), QStringList { QStringLiteral("Load Error!") });
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("filter failed")));
}

// Closes the sheet while its server call is still out: the answer needs 150 ms, and the 250 ms
// spin after the close runs past it.
TEST_F(ListSheetTest, ResultsArrivingAfterTheSheetClosedAreDropped)
{
    auto *sheet = new ScriptedSheet(&calls);
    sheet->remote = { Answer { QList<QString> { "late" }, 150 } };
    // Turns null when the sheet is deleted, which proves that it is really gone and not just
    // hidden. From then on the raw pointer must not be used.
    QPointer<ScriptedSheet> guard(open(sheet));
    ASSERT_TRUE(spinUntil([&] { return calls.api == 1; }));
    // The local list may already be counted, so the check is for no further rise and not for 0.
    const int shownBefore = calls.shown;
    nav->pop();
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    spinFor(250);
    EXPECT_EQ(calls.shown, shownBefore);
}

TEST_F(ListSheetTest, AnInitialListIsShownAtOnceAndNothingLoads)
{
    auto *sheet = open(new ScriptedSheet(&calls, {}, QList<QString> { "one", "two" }));
    // Time in which a load would start if the initial list did not prevent it.
    spinFor(30);
    EXPECT_EQ(titles(sheet), (QStringList { "one", "two" }));
    EXPECT_FALSE(sheet->isLoading());
    EXPECT_FALSE(sheet->loadingView()->isVisible());
    // None of the counts can be negative, so a sum of 0 means that each of the three steps was
    // left out.
    EXPECT_EQ(calls.db + calls.need + calls.api, 0);
    EXPECT_EQ(sheet->titleView(), nullptr); // no title: no title row

    // An empty initial list: the default hint, still no load.
    auto *empty = open(new ScriptedSheet(&calls, {}, QList<QString> {}));
    // An empty list still counts as given: it is the nullopt default that would have started a
    // load.
    spinFor(20);
    EXPECT_TRUE(empty->emptyPlaceHolder()->isVisible());
    // The cast is unchecked and relies on the sheet using its default placeholder, as no other was
    // set.
    auto *hint = static_cast<EmptyListHintWidget *>(empty->emptyPlaceHolder());
    EXPECT_EQ(hint->hintLabel()->text(), QStringLiteral("No data"));
    EXPECT_EQ(calls.db, 0);
}

// The keys pick a row as a tap does once one was moved to (the moved-to row is then drawn as
// hovered): before, a keyboard could reach no row of a list sheet.
TEST_F(ListSheetTest, ArrowsMoveToARowAndReturnOrSpacePicksIt)
{
    auto *sheet = open(new ScriptedSheet(&calls, {}, QList<QString> { "one", "two" }));
    spinFor(30);
    QListView *list = sheet->listView();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(sheet->tapped.isEmpty()) << "nothing was moved to: nothing is picked";

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // With no current row the first Down goes to row 0 and the second to row 1.
    ASSERT_EQ(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(sheet->tapped, (QList<int> { 1 }));
    // Up returns to row 0, which Space and the keypad's Enter then pick in turn, adding two zeros.
    // That Enter carries the keypad modifier, which must not count as a modified key.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sheet->tapped, (QList<int> { 1, 0, 0 }));
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sheet->tapped.size(), 3) << "a modified Return picks nothing";
}

// Covers the three shapes of an action: a ready-made view, an icon with text and handler, and an
// icon without a handler.
TEST_F(ListSheetTest, TheTitleRowShowsTitleSubtitleAndActions)
{
    int pressed = 0;
    auto *custom = new QLabel(QStringLiteral("custom"));
    class WithActions : public ScriptedSheet
    {
    public:
        using ScriptedSheet::ScriptedSheet;
        // Returned as it stands by buildActions(), which lets the test fill it between
        // construction and opening.
        QList<ActionItem> actions;

    protected:
        QList<ActionItem> buildActions() override { return actions; }
    };
    auto *sheet = new WithActions(&calls,
        { .subTitle = QStringLiteral("Pick one"), .title = QStringLiteral("Banks") },
        QList<QString> { "a" });
    sheet->actions = { ActionItem { .customView = custom, .text = QStringLiteral("ignored") },
        ActionItem { .icon = QStringLiteral("add"),
            .onPressed = [&] { ++pressed; },
            .text = QStringLiteral("Add") },
        ActionItem { .icon = QStringLiteral("edit") } };
    open(sheet);
    auto *title = qobject_cast<SheetTitleWidget *>(sheet->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->titleLabel()->text(), QStringLiteral("Banks"));
    EXPECT_EQ(title->subTitleLabel()->text(), QStringLiteral("Pick one"));
    ASSERT_EQ(title->actionViews().size(), 3);
    EXPECT_EQ(title->actionViews().at(0), custom); // the custom view alone
    auto *add = qobject_cast<ListSheetActionButton *>(title->actionViews().at(1));
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(pressed, 1);
    // A button with text is at least 64 wide, however short the text; the icon-only one below asks
    // for a fixed 48 by 36.
    EXPECT_GE(add->sizeHint().width(), 64);
    auto *iconOnly = qobject_cast<ListSheetActionButton *>(title->actionViews().at(2));
    EXPECT_FALSE(iconOnly->isEnabled()); // no handler
    EXPECT_EQ(iconOnly->sizeHint(), QSize(48, 36));
}

// A title longer than a narrow row has room for gives way to the actions: it ends before them,
// they keep their size, and it takes its whole width again in a wide row.
TEST_F(ListSheetTest, ALongTitleGivesWayToTheActionsOfANarrowRow)
{
    const QString text = QStringLiteral("Select Credit Card Account From The List");
    // The title row stands alone here, without a sheet, so its width can be set directly.
    SheetTitleWidget title(text, QString(),
        { ActionItem { .borderless = true, .icon = QStringLiteral("list"), .onPressed = [] {} },
            ActionItem { .onPressed = [] {}, .text = QStringLiteral("Add") } });
    // The width that the whole text asks for, taken before any resize as the measure for both the
    // narrow and the wide checks.
    const int fullWidth = title.titleLabel()->sizeHint().width();
    for (const int width : { 300, 400 }) {
        SCOPED_TRACE(width);
        title.resize(width, title.sizeHint().height());
        title.show();
        // Applies the pending layout at once; otherwise the geometry read below could still belong
        // to the earlier width.
        title.layout()->activate();
        const QRect label = title.titleLabel()->geometry();
        QWidget *first = title.actionViews().at(0);
        // QRect::right() is left + width - 1, the last pixel inside, so strictly smaller means
        // that the label and the action share no pixel.
        EXPECT_LT(label.right(), first->geometry().left());
        EXPECT_LT(label.width(), fullWidth);
        for (QWidget *action : title.actionViews())
            EXPECT_EQ(action->width(), action->sizeHint().width());
        // Keeps 16 pixels free on the right: at width 300 the last action has to end at 284 or
        // before.
        EXPECT_LE(title.actionViews().at(1)->geometry().right(), width - 16);
    }
    // Widens the same widget, so a title that was cut for the narrow row must get its text and
    // width back.
    title.resize(1200, title.sizeHint().height());
    title.layout()->activate();
    EXPECT_GE(title.titleLabel()->width(), fullWidth);
    EXPECT_EQ(title.titleLabel()->text(), text);
}

TEST_F(ListSheetTest, ASimpleOptionSheetMarksTheSelectionAndReportsTapsWithoutClosing)
{
    QList<QPair<int, QString>> selected;
    // There are fewer hints than options: row 0 gets the only one, and a row past the end of the
    // hints has an empty subtitle.
    auto *sheet = new SimpleOptionListSheet({ "Daily", "Weekly", "Monthly" },
        { .hints = { "every day" }, .onSelected = [&](int i, const QString &t) {
             selected.append({ i, t });
         } });
    showSheet(home, sheet);
    spinFor(20);
    ASSERT_EQ(sheet->model()->itemCount(), 3);
    // No selectedIndex was given, so no row may carry the mark.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(sheet->model()->rowAt(i).checked);
    EXPECT_EQ(sheet->model()->rowAt(0).subtitle, QStringLiteral("every day"));
    EXPECT_TRUE(sheet->model()->rowAt(1).subtitle.isEmpty());
    EXPECT_TRUE(sheet->model()->rowAt(1).dividerTop);
    QListView *list = sheet->listView();
    // visualRect() is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the view.
    const QRect second = list->visualRect(sheet->model()->index(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), (QPair<int, QString> { 1, "Weekly" }));
    // The pick leaves the sheet on top; a caller that wants it gone has to close it in onSelected.
    EXPECT_EQ(nav->top(), sheet);
    // The spacer row does nothing.
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualRect(sheet->model()->index(3)).center());
    // The options have the indexes 0 to 2, so index 3 was the spacer, and the click on it has to
    // leave the count at 1.
    EXPECT_EQ(selected.size(), 1);

    auto *marked = new SimpleOptionListSheet({ "A", "B" }, { .selectedIndex = 1 });
    showSheet(home, marked);
    EXPECT_FALSE(marked->model()->rowAt(0).checked);
    EXPECT_TRUE(marked->model()->rowAt(1).checked);
    // Short lists take only their height.
    EXPECT_LT(marked->sizeHint().height(), 200);
}

// The second half of a double click whose first click was elsewhere (a sheet above that the
// first click closed) picks no row; a double click wholly on a row picks it once, as before.
TEST_F(ListSheetTest, TheSecondHalfOfADoubleClickPicksARowOnlyAfterAClickOfTheList)
{
    const struct
    {
        const char *name;
        bool ownFirstClick;
        int picks;
    } cases[] = { { "first click elsewhere", false, 0 }, { "both clicks on the row", true, 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int picks = 0;
        auto *sheet = new SimpleOptionListSheet(
            { "Daily", "Weekly" }, { .onSelected = [&](int, const QString &) { ++picks; } });
        showSheet(home, sheet);
        spinFor(20);
        ASSERT_EQ(sheet->model()->itemCount(), 2);
        QWidget *viewport = sheet->listView()->viewport();
        const QPoint at = sheet->listView()->visualRect(sheet->model()->index(1)).center();
        // Builds the events by hand, so that a double click can come without the press that
        // normally precedes it. On a release the set of held buttons is already empty, hence
        // NoButton.
        const auto send = [&](QEvent::Type type, ulong ms) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            // Set by hand so that the run does not depend on the machine's speed: press and double
            // click lie 150 ms apart.
            event.setTimestamp(ms);
            QApplication::sendEvent(viewport, &event);
        };
        if (c.ownFirstClick) {
            send(QEvent::MouseButtonPress, 10000);
            send(QEvent::MouseButtonRelease, 10040);
        }
        send(QEvent::MouseButtonDblClick, 10150);
        send(QEvent::MouseButtonRelease, 10190);
        // With its own first click the row sees two releases and still gives one pick, not two.
        EXPECT_EQ(picks, c.picks);
        // onSelected captures `picks` by reference, so the sheet has to go before the round ends.
        nav->pop();
        flushDeletes();
    }
}

TEST_F(ListSheetTest, AColouredOptionCardShowsItsHintOnlyWhenGiven)
{
    int taps = 0;
    SheetOptionColoredItemWidget plain(
        { .color = Qt::darkGreen, .onTap = [&] { ++taps; }, .title = QStringLiteral("New book") });
    EXPECT_EQ(plain.hintLabel(), nullptr);
    EXPECT_EQ(plain.titleLabel()->text(), QStringLiteral("New book"));
    // The cast gives access to click(), which presses the card from code although the widget is
    // never shown.
    static_cast<QAbstractButton *>(plain.card())->click();
    EXPECT_EQ(taps, 1);
    SheetOptionColoredItemWidget hinted({ .hint = QStringLiteral("Shared with members"),
        .isLast = true,
        .marked = true,
        .title = QStringLiteral("Join") });
    ASSERT_NE(hinted.hintLabel(), nullptr);
    // Only a card marked as the last one adds room below itself; `plain` leaves isLast unset and
    // gets 0.
    EXPECT_EQ(hinted.layout()->contentsMargins().bottom(), 16);
    EXPECT_EQ(plain.layout()->contentsMargins().bottom(), 0);
}

// A coloured card's title, hint and glyphs are drawn in its colour, in either theme (its labels
// sit on a button, whose text colour they would otherwise take).
TEST_F(ListSheetTest, AColouredOptionCardWritesItsTextsInItsColour)
{
    const QColor green(0x25, 0xB8, 0x7A);
    // Counts the pixels near a colour in a picture of the label. Smoothed glyph edges are blends,
    // so the check asks for more than 10 hits and not for an exact number.
    const auto inkOf = [](QLabel *label, const QColor &color) {
        return pixelsNear(label->grab().toImage(), color);
    };
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Applied before the card is made, so each card is built in the theme under test.
        AppTheme::instance().apply(AppTheme::build(dark));
        auto *card = new SheetOptionColoredItemWidget({ .color = green,
            .hint = QStringLiteral("Shared with members"),
            .title = QStringLiteral("Join") });
        nav->push(card);
        ASSERT_TRUE(spinUntil([card] { return card->isVisible(); }));
        for (QLabel *label : { card->titleLabel(), card->hintLabel() }) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_GT(inkOf(label, green), 10);
            // Not one pixel near the main text colour, which rules out a label drawn partly in it.
            EXPECT_EQ(inkOf(label, AppTheme::current().textMain), 0);
        }
        nav->pop();
        flushDeletes();
    }
    // The theme is one shared object, so light has to be put back for the tests that follow.
    AppTheme::instance().apply(AppTheme::build(false));
}

// The keys reach a list sheet's rows as it opens, without a Tab first: whether its rows are
// there at once or arrive from a load after it opened.
TEST_F(ListSheetTest, TheKeysReachTheRowsAsTheSheetOpens)
{
    for (const bool later : { false, true }) {
        SCOPED_TRACE(later ? "rows loaded after the sheet opened" : "rows there at once");
        auto *sheet = new ScriptedSheet(&calls);
        // An empty local list leaves the sheet without items until the server's answer comes 30 ms
        // later.
        if (later)
            sheet->local = Answer { QList<QString> {} };
        QPointer<ScriptedSheet> alive(sheet);
        open(sheet);
        // Long enough for the 30 ms server answer, so both cases have their rows from here on.
        spinFor(80);
        ASSERT_TRUE(alive);
        ASSERT_EQ(sheet->listView()->model()->rowCount() > 0, true);
        // The keys go to whatever holds the focus and not to the list by name: where opening the
        // sheet put the focus is the point of the test.
        QWidget *keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        QTest::keyClick(keys, Qt::Key_Down);
        // Asked again, because the Down key may have moved the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(sheet->tapped, (QList<int> { 0 }));
        closeRoute(sheet);
        // Gives the closing time to finish before the next round opens its sheet.
        spinFor(300);
    }
}
