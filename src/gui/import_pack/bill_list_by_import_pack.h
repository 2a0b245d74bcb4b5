#pragma once

#include "gui/navigation/base_page.h"

class BillListStatSummaryWidget;
class BillListView;
class Database;
class ImportPackBillsPresenter;
class NXAppBar;

// The bills of one import pack: the summary card of their totals (with the count and the
// time-order button, which flips the order) over the bills grouped by day, the year in the day
// titles, on the shared bill rows. Titled "Import Bill List", with "(n)" after it for more than
// 5 bills. Reloads when a bill is edited or deleted.
class BillListByImportPack : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database.
    explicit BillListByImportPack(qint64 packId, Database *db = nullptr, QWidget *parent = nullptr);
    ~BillListByImportPack() override;

    ImportPackBillsPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    BillListStatSummaryWidget *summary() const { return summary_; }
    BillListView *listView() const { return list_; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;

private:
    void showList();

    ImportPackBillsPresenter *presenter_;
    NXAppBar *bar_;
    BillListStatSummaryWidget *summary_;
    BillListView *list_;
};
