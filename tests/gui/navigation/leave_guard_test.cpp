// The ways out of a view that holds unsaved work: the app bar's back button and closing the
// window ask the view first and go only once it lets go.
#include "gui/kit/app_bar.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/navigation/leave_guard.h"
#include "gui/navigation/overlay_route_host.h"
#include "gui/shell/main_window.h"

#include "support/kit_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

QCoro::Task<bool> answerOf(QFuture<bool> answer)
{
    co_return co_await answer;
}

// A view whose unsaved work the test sets; its question waits until the test answers it.
class FakeGuard : public QWidget, public LeaveGuard
{
public:
    using QWidget::QWidget;

    bool unsaved = false;
    int asked = 0;

    bool hasUnsavedWork() const override { return unsaved; }
    QCoro::Task<bool> confirmLeave() override
    {
        ++asked;
        pending_ = std::make_shared<QPromise<bool>>();
        pending_->start();
        return answerOf(pending_->future());
    }
    bool waiting() const { return pending_ != nullptr; }
    void answer(bool leave)
    {
        const std::shared_ptr<QPromise<bool>> promise = std::exchange(pending_, nullptr);
        promise->addResult(leave);
        promise->finish();
    }

private:
    std::shared_ptr<QPromise<bool>> pending_;
};

// A page with an app bar and, inside it, a guarded editor.
struct GuardedPage
{
    QWidget *page = new QWidget;
    NXAppBar *bar = NXAppBar::build(QStringLiteral("Editor"));
    FakeGuard *editor = new FakeGuard;

    GuardedPage()
    {
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(bar);
        layout->addWidget(editor);
    }
    QAbstractButton *back() const { return qobject_cast<QAbstractButton *>(bar->leadingButton()); }
};

using LeaveGuardTest = KitWindowTest;

TEST_F(LeaveGuardTest, BackLeavesAtOnceWithoutUnsavedWorkAndOtherwiseOnlyWhenTheViewLetsGo)
{
    GuardedPage clean;
    nav->push(clean.page);
    ASSERT_TRUE(clean.back());
    clean.back()->click();
    EXPECT_EQ(nav->top(), home) << "nothing to lose: no question";
    EXPECT_EQ(clean.editor->asked, 0);

    GuardedPage edited;
    edited.editor->unsaved = true;
    nav->push(edited.page);
    edited.back()->click();
    ASSERT_TRUE(edited.editor->waiting());
    EXPECT_EQ(nav->top(), edited.page) << "the page waits for the answer";
    edited.editor->answer(false);
    spinFor(20);
    EXPECT_EQ(nav->top(), edited.page) << "Cancel stays";

    edited.back()->click();
    ASSERT_TRUE(edited.editor->waiting());
    EXPECT_EQ(edited.editor->asked, 2);
    edited.editor->answer(true); // the page and its editor go
    EXPECT_TRUE(spinUntil([this] { return nav->top() == home; }));
}

// Escape, the Back key and the mouse's back button that no view took leave the top page as its
// back arrow does; the page below gets the keys back where it had them; the first page, a sheet
// (which handles its own Escape) and a window under the lock never go this way.
TEST_F(LeaveGuardTest, KeysAndTheMouseBackButtonLeaveTheTopPageAsItsBackArrowDoes)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *field = new QLineEdit(home);
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    struct Way
    {
        const char *name;
        std::function<void(QWidget *)> press;
    };
    const QList<Way> ways {
        { "Escape", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); } },
        { "Alt+Left", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier); } },
        { "back button", [](QWidget *w) { QTest::mouseClick(w, Qt::BackButton); } },
    };
    for (const Way &way : ways) {
        GuardedPage page;
        auto *pageField = new QLineEdit(page.page);
        page.page->layout()->addWidget(pageField);
        nav->push(page.page);
        EXPECT_TRUE(page.page->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == page.page)
            << way.name << ": the page has the keys";
        pageField->setFocus();
        way.press(way.name == std::string("back button") ? static_cast<QWidget *>(page.editor)
                                                         : pageField);
        EXPECT_TRUE(spinUntil([this] { return nav->top() == home; })) << way.name;
        EXPECT_TRUE(field->hasFocus()) << way.name << ": the keys are back where they were";
    }

    // Unsaved work: the guard is asked, as by the back arrow.
    GuardedPage edited;
    edited.editor->unsaved = true;
    nav->push(edited.page);
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(edited.editor->waiting());
    edited.editor->answer(false);
    spinFor(20);
    EXPECT_EQ(nav->top(), edited.page) << "Cancel stays";
    edited.editor->unsaved = false;
    nav->pop();
    flushDeletes();

    // The first page stays; a sheet is left to its own Escape.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(nav->top(), home);
    GuardedPage below;
    nav->push(below.page);
    auto *sheet = new QWidget;
    auto dialogResult = nav->showOverlay(
        sheet, Navigator::Kind::Dialog, { .barrierDismissible = false, .showAsDialog = true });
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    spinFor(20);
    EXPECT_EQ(nav->top(), sheet) << "a dialog that Escape may not close stays, and its page";
    nav->pop();

    // Under the lock nothing leaves.
    nav->setCovered(true);
    QTest::keyClick(nav, Qt::Key_Escape);
    spinFor(20);
    EXPECT_EQ(nav->top(), below.page);
    nav->setCovered(false);
}

// An editor in a dialog or a sheet holding unsaved work: a tap outside, Escape or dragging the
// sheet down ask it first, as its close button does (they closed it at once, losing the typing);
// a refused drag puts the sheet back up. Without work they close at once.
TEST_F(LeaveGuardTest, DismissingADialogOrSheetAsksItsGuardsFirst)
{
    nav->resize(1100, 700);
    struct Way
    {
        const char *name;
        Navigator::Kind kind;
        std::function<void(QWidget *host)> dismiss;
    };
    const QList<Way> ways {
        { "a tap outside", Navigator::Kind::Dialog,
            [](QWidget *host) { QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(4, 4)); } },
        { "Escape", Navigator::Kind::Dialog,
            [](QWidget *host) { QTest::keyClick(host, Qt::Key_Escape); } },
        { "a drag down", Navigator::Kind::BottomSheet,
            [](QWidget *host) {
                auto *sheet = static_cast<OverlayRouteHost *>(host);
                sheet->setDragOffset(sheet->frame()->height());
                sheet->endDrag();
            } },
        { "the sheet's close button", Navigator::Kind::BottomSheet,
            [](QWidget *host) {
                QTest::mouseClick(host->findChild<QAbstractButton *>(QStringLiteral("sheetClose")),
                    Qt::LeftButton);
            } },
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        auto *editor = new FakeGuard;
        editor->setMinimumSize(300, 200);
        editor->unsaved = true;
        buildSheetCloseButton()->setParent(editor);
        auto closed = nav->showOverlay(
            editor, way.kind, { .showAsDialog = way.kind == Navigator::Kind::Dialog });
        auto *host = qobject_cast<OverlayRouteHost *>(editor->parentWidget()->parentWidget());
        ASSERT_NE(host, nullptr);
        const QRect shown = editor->parentWidget()->geometry();
        way.dismiss(host);
        ASSERT_TRUE(editor->waiting()) << "the editor was not asked";
        EXPECT_EQ(nav->top(), editor);
        editor->answer(false);
        spinFor(20);
        EXPECT_EQ(nav->top(), editor) << "kept editing";
        EXPECT_EQ(editor->parentWidget()->geometry(), shown) << "back where it was";
        way.dismiss(host);
        ASSERT_TRUE(editor->waiting());
        editor->answer(true);
        EXPECT_TRUE(spinUntil([this] { return nav->top() == home; }));
        flushDeletes();

        auto *clean = new FakeGuard;
        clean->setMinimumSize(300, 200);
        buildSheetCloseButton()->setParent(clean);
        auto cleanClosed = nav->showOverlay(
            clean, way.kind, { .showAsDialog = way.kind == Navigator::Kind::Dialog });
        way.dismiss(qobject_cast<QWidget *>(clean->parentWidget()->parentWidget()));
        EXPECT_EQ(nav->top(), home) << "nothing to lose: closed at once";
        flushDeletes();
    }
}

// A form in a dialog under a busy dialog keeps what the user types once the busy one closes.
TEST_F(LeaveGuardTest, ARouteBackOnTopHasTheKeysWhereItHadThem)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    auto formResult = nav->showOverlay(form, Navigator::Kind::Dialog, { .showAsDialog = true });
    EXPECT_TRUE(first->hasFocus());
    second->setFocus();
    auto *busy = new QLabel(QStringLiteral("busy"));
    auto busyResult = nav->showOverlay(
        busy, Navigator::Kind::Dialog, { .barrierDismissible = false, .showAsDialog = true });
    EXPECT_FALSE(second->hasFocus());
    nav->close(busy);
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    EXPECT_EQ(second->text(), QStringLiteral("typed"));
}

TEST_F(LeaveGuardTest, TheWindowClosesOnlyOnceItsViewsLetGoAndAsksOnce)
{
    MainWindow window;
    auto *editor = new FakeGuard;
    window.layout()->addWidget(editor);
    window.show();

    editor->unsaved = true;
    window.close();
    ASSERT_TRUE(editor->waiting());
    EXPECT_TRUE(window.isVisible());
    window.close(); // a second click while the question is up
    EXPECT_EQ(editor->asked, 1);
    editor->answer(false);
    spinFor(20);
    EXPECT_TRUE(window.isVisible());

    window.close();
    ASSERT_TRUE(editor->waiting());
    editor->answer(true);
    EXPECT_TRUE(spinUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(editor->asked, 2);
}

} // namespace
