#pragma once

#include "gui/navigation/base_page.h"

#include <QPointer>

class Database;
class InstallmentListPage;
class NXAppBar;
class NXRefreshAppBarButton;
class NXSlidingSegmentedControl;
class QStackedWidget;
class RepeatTaskListPage;
class UserSession;

// The one page of installment plans and repeat tasks: the installment list (0) and the repeat
// task list (1) in a stack, switched only by the two-segment switch in the app bar (no swipe);
// both lists stay alive while the other shows. The bar's refresh button reloads the list on
// screen and stops when that list's load ends (also when another list is shown by then); the help
// action opens the guide of the segment on screen ("instalment_url" / "repeattask_url" of the
// client configuration).
class RepeatTaskTabPage : public BasePage
{
    Q_OBJECT
    // The list shown: what the main window carries between its layouts.
    Q_PROPERTY(int shownPlace READ currentIndex WRITE setCurrentPage)
public:
    // `index`: the list shown first (0 installments, 1 repeat tasks; others count as 0).
    // `session` outlives the page; `db` null: the application's database.
    RepeatTaskTabPage(
        int index, UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    int currentIndex() const { return index_; }
    // Shows list `index` at once; the list already shown does nothing.
    void setCurrentPage(int index);

    InstallmentListPage *installmentList() const { return installments_; }
    RepeatTaskListPage *repeatTaskList() const { return repeatTasks_; }
    NXSlidingSegmentedControl *segments() const { return segments_; }
    QStackedWidget *stack() const { return stack_; }
    NXRefreshAppBarButton *refreshButton() const;
    QWidget *helpAction() const { return help_; }
    // The guide of the segment on screen.
    QString helpUrl() const;

protected:
    void onStart() override;
    void onDispose() override;
    void retranslate() override;

private:
    void refreshVisible();
    void stopRefresh(int list);
    void openHelp();

    int index_;
    // The list whose refresh the button shows, -1 for none.
    int refreshing_ = -1;
    NXAppBar *bar_;
    NXSlidingSegmentedControl *segments_;
    QPointer<NXRefreshAppBarButton> refresh_;
    QWidget *help_;
    QStackedWidget *stack_;
    InstallmentListPage *installments_;
    RepeatTaskListPage *repeatTasks_;
};
