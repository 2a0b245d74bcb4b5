// The ways out of a view that holds unsaved work: the app bar's back button and closing the
// window ask the view first and go only once it lets go.
#include "gui/kit/app_bar.h"
#include "gui/navigation/leave_guard.h"
#include "gui/shell/main_window.h"

#include "support/kit_fixture.h"

#include <QAbstractButton>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QVBoxLayout>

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
