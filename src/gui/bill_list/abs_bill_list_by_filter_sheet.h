#pragma once

#include "base/book/user_session.h"
#include "base/records/bill.h"
#include "base/statistics/bill_sheet_loaders.h"
#include "gui/kit/abs_list_sheet.h"

class BillListView;
class Database;
class QVBoxLayout;

// The base of the bill sheets that list the bills behind one figure: the bills of one period
// (and books, members, currency) that meet one more condition. It loads once after the first
// frame through `loadBills`, keeps the loaded bills of the chosen members, shows them as bill
// rows (full dates when the period crosses a year) in one painted list, reloads once per burst
// of changes of the stored bills (`kBillChangeEvents`; a deleted bill's row goes at once), and
// shows "No data found" when there is nothing. A newer load always wins over an older one that
// answers later.
//
// The title row is rebuilt from `makeTitle` whenever the shown bills change (counts, sort
// action), the sort order changes or the language changes. Subclasses that offer the sort
// action call `sortAction()` in their actions.
class AbsBillListByFilterSheet : public AbsListSheet<Bill>
{
public:
    // `session`: the signed-in user whose bills are loaded and shown.
    AbsBillListByFilterSheet(QString title, bill_sheets::SheetFilters filters, Database *db,
        QWidget *parent = nullptr, UserSession &session = UserSession::app());

    const bill_sheets::SheetFilters &filters() const { return filters_; }
    bool fullDate() const { return fullDate_; }
    bool sortedByMoney() const { return byMoney_; }
    // The shown bills' list view.
    BillListView *billList() const { return list_; }
    // The title text the title row shows now (counted where the sheet counts).
    virtual QString titleText() const { return options().title; }
    // Whether the sort action is offered (sorting sheets with more than 4 bills).
    bool offersSort() const;
    // Switches between time and amount order, sorting the shown bills in place.
    void toggleSort();
    // Reloads the bills from the database.
    void reload() { loadDataFromLocal(); }
    // Reloads on the next turn of the event loop; more calls before it give that one reload.
    void scheduleReload();

protected:
    // The sheet's bills, newest first.
    virtual QList<Bill> loadBills() = 0;
    // The shown bills were replaced or one was removed (before the title row is rebuilt).
    virtual void itemsUpdated() { }
    // Whether this sheet sorts (day, category and member sheets do).
    virtual bool canSort() const { return false; }
    // The title row; by default the sheet title row with `titleText` and `buildActions`.
    virtual QWidget *makeTitle();
    // The sort action: its label names the current order; with `semantics` it carries the
    // matching accessibility label.
    ActionItem sortAction(bool semantics = false);
    // Builds the title row again.
    void rebuildTitle();
    // The signed-in user's id, "" while nobody is signed in.
    QString userId() const { return session_->userId(); }
    Database *db() const { return db_; }

    QCoro::Task<List> loadFromDB() override;
    QCoro::Task<bool> needRefresh(List local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const Bill &item, int index) const override;
    void onGetData(const List &list) override;
    QWidget *buildTitle(const QString &title, const QString &subTitle) override;
    QWidget *buildListWidget() override;
    QWidget *buildEmptyPlaceHolder() override;
    EventMap initEventBus() override;
    void retranslate() override;

private:
    void showBills();
    void onDelete(const QVariant &payload);

    bill_sheets::SheetFilters filters_;
    Database *db_;
    UserSession *session_;
    bool fullDate_;
    bool byMoney_ = false;
    BillListView *list_ = nullptr;
    QWidget *titleBox_ = nullptr;
    QVBoxLayout *titleLayout_ = nullptr;
    bool reloadScheduled_ = false;
};
