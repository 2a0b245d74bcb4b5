#pragma once

#include "base/database/bill_search_dao.h"
#include "base/presenter/page_loader.h"
#include "base/records/bill.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/reimburse/select_bill_notifier.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AbsBillGroup;
class Database;
class StatSet;
class UserSession;

// What one load of the reimbursement list asks for.
struct BxQuery
{
    BXFilterType type = BXFilterType::Not;
    qint64 bookId = -404;
    QString keyword; // null: no keyword filter yet
};

// The reimbursement page without its view: the filter, the book, the keyword, the month list
// and the selection rules.
//
// Selection rules: one currency per reimbursement, so a tick on a single bill is refused when
// the selection would hold two currencies (also to untick it); a month tick adds or removes
// every loaded bill of that month without that test; ticking the last unticked bill of a month
// ticks the month, unticking a bill clears its month's tick;
// an empty selection clears every month tick. Changing the filter or searching empties the
// selection; choosing another book keeps it.
//
// What the head row of a month shows under the filter: the count of reimbursable bills, for the
// reimbursed filters their total too, and the amount still to reimburse (reimbursed already for
// "only reimbursed").
struct BxMonthFigures
{
    qint64 count = 0;
    std::optional<double> total; // none: not shown (the filter "not reimbursed")
    double amount = 0;
    bool reimbursed = false; // `amount` is what was reimbursed, else what is not yet
};

// Loads are answered in any order, through a `PageLoader`: only the answer of the newest load
// replaces the list (an older answer arriving late is dropped).
class BxManagePresenter : public QObject
{
public:
    // Answers one load: given the query, calls `done` with the bills, now or later.
    using Source = std::function<void(const BxQuery &, std::function<void(QList<Bill>)> done)>;

    // `userId` empty: nobody signed in. `bookId`: the current book. `db` null: the
    // application's database.
    BxManagePresenter(QString userId, qint64 bookId, UserSession &session, Database *db = nullptr,
        QObject *parent = nullptr);
    ~BxManagePresenter() override;

    StateHolder<bool> upgraded; // "bx_upgrade_v5" of the user
    StateHolder<BXFilterType> filterType { BXFilterType::Not };
    StateHolder<qint64> bookId;
    StateHolder<int> listVersion { 0 }; // bumped whenever the month list changes
    StateHolder<QSet<QString>> tickedMonths; // collapse keys of the ticked month groups
    SelectBillNotifier selection;

    const QString &keyword() const { return keyword_; }
    // Null until the first load has been answered.
    const RangeBillListMonth *monthList() const { return list_.get(); }
    bool isLoaded() const { return list_ != nullptr; }

    // Replaces the reading of the database (tests answer out of order).
    void setSource(Source source) { source_ = std::move(source); }
    // Starts a load, superseding the one under way.
    void load();
    // Busy from a load until its answer; what the page shows of it.
    StateHolder<LoadState> &loadState() { return loader_.state; }

    void setFilterType(BXFilterType type);
    void search(const QString &keyword);
    // Another book keeps the selection; the same book does nothing. False when unchanged.
    bool chooseBook(qint64 id);
    // The upgrade has run: the flag is stored and the list loaded.
    void onUpgraded(bool value);

    // Whether a tap on the bill's check box may change it (false: the page shows the
    // mixed-currency dialog).
    bool checkCanSelect(const Bill &bill) const;
    // The bill's check box changed (after checkCanSelect).
    void toggleBill(const Bill &bill);
    void toggleGroup(const AbsBillGroup &group, bool ticked);
    void toggleCollapse(const AbsBillGroup &group);

    // The figures of a month's head row, under the current filter.
    BxMonthFigures monthFigures(const StatSet &stat) const;

private:
    void showBills(QList<Bill> bills);
    void clearSelection();
    qint64 monthTime(const AbsBillGroup &group) const;

    QString userId_;
    Database *db_;
    QString keyword_;
    Source source_;
    std::unique_ptr<RangeBillListMonth> list_;
    PageLoader loader_ { QStringLiteral("BxManagePresenter") };
};
