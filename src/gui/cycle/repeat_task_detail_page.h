#pragma once

#include "base/records/repeat_task.h"
#include "gui/navigation/base_page.h"

class BillListView;
class Database;
class EmptyListHintWidget;
class NXAppBar;
class RepeatTaskDetailPresenter;
class UserSession;

// The bills a repeat task has made: one group "Bill Records(n txns)" with its totals over the
// bills, newest first, dates in full; "No data found" without any. Reloads whenever a bill is
// added, edited or deleted anywhere and after a synchronisation.
class RepeatTaskDetailPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page; `db` null: the application's database.
    RepeatTaskDetailPage(const RepeatTask &task, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);

    RepeatTaskDetailPresenter *presenter() const { return presenter_; }
    BillListView *listView() const { return list_; }
    EmptyListHintWidget *emptyHint() const { return empty_; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;

private:
    RepeatTaskDetailPresenter *presenter_;
    NXAppBar *bar_;
    BillListView *list_;
    EmptyListHintWidget *empty_;
};
