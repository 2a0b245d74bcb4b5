#pragma once

#include "base/database/bill_dao.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/stat_set.h"
#include "base/utils/state_holder.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Database;

// The figures of a whole pack (its summary card and title): the totals, the bills by type and
// their number, as the grouped list of every bill of the pack holds them.
struct ImportPackFigures
{
    StatSet total;
    QHash<int, qint64> typeCounts;
    qint64 count = 0;
};

// The bills of one import pack for its page (`BillListByImportPack`): the signed-in user's
// bills carrying the pack's id, not deleted, grouped by day with the year in the day titles and
// their totals, in the chosen time order (newest first at the start).
//
// `load` reads the whole pack; a page that shows a large pack reads it page by page instead
// (`readPage`, `readFigures`, both safe on a reader thread's connection).
class ImportPackBillsPresenter : public QObject
{
public:
    // `userId` gives the signed-in user's id at each load ("" when nobody is signed in); `db`
    // null: the application's database.
    ImportPackBillsPresenter(
        qint64 packId, Database *db, std::function<QString()> userId, QObject *parent = nullptr);

    // The grouped list; null while nothing is loaded or when the load failed.
    StateHolder<std::shared_ptr<const RangeBillListDay>> list;

    qint64 packId() const { return packId_; }
    bool sortByTimeDesc() const { return sortByTimeDesc_; }
    // The signed-in user's id now.
    QString userId() const { return userId_(); }

    // Reads the pack again in the current order; a failure leaves the list absent and is
    // reported as a handled error.
    void load();
    // Flips the time order and loads again.
    void flipOrder();
    // Flips the time order without reading (a paged page reads its pages anew itself).
    void toggleOrder() { sortByTimeDesc_ = !sortByTimeDesc_; }

    // The database the pack is read from (the application's for none given).
    Database &database() const;
    // Reads the pages of the pack's list in the current order for the signed-in user of now
    // (`readPage` bound to them): a copy, so it may run on a reader thread.
    std::function<BillListPage(Database &, const std::optional<Bill> &, int)> pageReader() const;
    // Reads the figures of the pack for the signed-in user of now in the base currency of now
    // (`readFigures` bound to them), on any thread.
    std::function<ImportPackFigures(Database &)> figuresReader() const;

    // The page title: `base` followed by "(n)" when the pack has more than 5 bills.
    static QString title(const QString &base, const RangeBillListDay *list);
    static QString title(const QString &base, qint64 count);

    // The page of the pack's list (the user's live bills of `packId`, in the time order asked
    // for) that follows `after` (none: from the start): at least `size` bills, with categories,
    // tags and sub-bills as `load` reads them, and the bill after them. A page never ends
    // inside a local day or a run of reimbursement records shown as one row, so each page
    // grouped on its own gives the rows and day figures of the whole list. Keyset reads: a page
    // costs about its own size whatever the size of the pack.
    static BillListPage readPage(Database &db, const QString &userId, qint64 packId,
        bool newestFirst, const std::optional<Bill> &after, int size);
    // The figures of every bill of the pack, amounts in `baseCurrency`, read in steps without
    // categories.
    static ImportPackFigures readFigures(
        Database &db, const QString &userId, qint64 packId, const QString &baseCurrency);

private:
    qint64 packId_;
    Database *db_;
    std::function<QString()> userId_;
    bool sortByTimeDesc_ = true;
};
