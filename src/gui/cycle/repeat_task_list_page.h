#pragma once

#include "base/records/repeat_task.h"
#include "gui/cycle/cycle_list_page.h"

#include <QPointer>

#include <optional>

class NXRefreshAppBarButton;
class NXAppBar;
class RepeatTaskListPresenter;

// The user's repeat tasks as cards, the stored ones and the server's when needed or asked (the
// refresh button), with the tips under them. Until the first load a refresh does nothing. The
// sort button shows from four tasks on; "+ Add" opens the editor. A card opens the task in the
// editor, its button the task's bills. Reloads when a task was saved, switched or deleted.
class RepeatTaskListPage : public CycleListPage
{
    Q_OBJECT
public:
    // `session` outlives the page; `db` null: the application's database. `onLoadEnd` runs
    // whenever a load ends, whatever its outcome.
    RepeatTaskListPage(UserSession &session, Database *db = nullptr,
        std::function<void()> onLoadEnd = {}, QWidget *parent = nullptr);

    RepeatTaskListPresenter *presenter() const { return presenter_; }
    // The page's own app bar; the tab page hides it and shows its own.
    NXAppBar *appBar() const { return bar_; }

    // The refresh button's action: asks the server (the stored tasks first on the first call).
    void startRefresh();
    // Opens the editor: a new task, or `task` to edit.
    void openEditor(const std::optional<RepeatTask> &task);
    // Four orders.
    QMenu *showSortMenu() override;

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;

private:
    void showTasks(const QList<RepeatTask> &tasks);

    RepeatTaskListPresenter *presenter_;
    NXAppBar *bar_;
    QPointer<NXRefreshAppBarButton> refresh_;
};
