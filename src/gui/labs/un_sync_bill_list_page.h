#pragma once

#include "gui/navigation/base_page.h"

class BillListView;
class Database;
class EmptyListHintWidget;
class NXAppBar;
class UnSyncBillListPresenter;
class UserSession;

// The bills not yet pushed, grouped by day, as the standard bill rows; the count in the title.
// Shows only; reads again after each successful synchronisation ("bill.on_sync_success") and
// after a bill was added, changed or deleted (keeping the shown bills until then). A bill
// waiting to be deleted opens its preview without actions.
class UnSyncBillListPage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    explicit UnSyncBillListPage(
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    UnSyncBillListPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    BillListView *listView() const { return list_; }
    EmptyListHintWidget *emptyHint() const { return empty_; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;

private:
    void show();

    UnSyncBillListPresenter *presenter_;
    NXAppBar *bar_;
    BillListView *list_;
    EmptyListHintWidget *empty_;
};
