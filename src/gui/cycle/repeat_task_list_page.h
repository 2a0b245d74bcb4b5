#pragma once

#include "base/records/repeat_task.h"
#include "gui/navigation/base_page.h"

#include <QPointer>

#include <functional>

class Database;
class FloatingBottomBar;
class NXRefreshAppBarButton;
class NXAppBar;
class QAbstractButton;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class RepeatTaskListPresenter;
class UserSession;

// The user's repeat tasks as cards, the stored ones and the server's when needed or asked (the
// refresh button), with the tips under them. The first load runs 250 ms after the page opened
// (it slides in first); until then a refresh does nothing. The bottom bar floats over the list's
// lower edge with the sort button (from four tasks on) and "+ Add"; it slides away while the list
// scrolls down and back when it scrolls up. A card opens the task in the editor, its button the
// task's bills. Reloads when a task was saved, switched or deleted.
class RepeatTaskListPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page; `db` null: the application's database. `onLoadEnd` runs
    // whenever a load ends, whatever its outcome.
    RepeatTaskListPage(UserSession &session, Database *db = nullptr,
        std::function<void()> onLoadEnd = {}, QWidget *parent = nullptr);

    RepeatTaskListPresenter *presenter() const { return presenter_; }
    QAbstractButton *sortButton() const { return sort_; }
    QAbstractButton *addButton() const { return add_; }
    const QList<QWidget *> &cards() const { return cards_; }
    QScrollArea *scrollArea() const { return scroll_; }
    QWidget *bottomBar() const;
    // Whether the bottom bar is (or is sliding) in view.
    bool bottomBarShown() const;
    // The page's own app bar; the tab page hides it and shows its own.
    NXAppBar *appBar() const { return bar_; }

    // The refresh button's action: asks the server (the stored tasks first on the first call).
    void startRefresh();
    // Opens the editor: a new task, or `task` to edit.
    void openEditor(const std::optional<RepeatTask> &task);
    // The sort menu over the sort button: a header, then the four orders, the current one in the
    // accent colour with its direction.
    QMenu *showSortMenu();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTasks(const QList<RepeatTask> &tasks);

    UserSession &session_;
    Database *db_;
    std::function<void()> onLoadEnd_;
    RepeatTaskListPresenter *presenter_;
    NXAppBar *bar_;
    QPointer<NXRefreshAppBarButton> refresh_;
    QScrollArea *scroll_;
    QVBoxLayout *cardsLayout_;
    QList<QWidget *> cards_;
    QAbstractButton *sort_;
    QAbstractButton *add_;
    FloatingBottomBar *bottom_;
    bool started_ = false;
};
