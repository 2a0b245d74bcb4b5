/*
 * Reads one import pack's bills for the signed-in user, either whole and grouped by day or in
 * bounded steps. Pages and figures share one keyset query that resumes after the last bill seen,
 * so no offset has to be counted. The bound readers copy the user, the pack and the order or
 * currency when they are made and receive their database when called, so they touch nothing of the
 * presenter later. A reader made before the order is flipped therefore keeps the old order.
 */
#include "base/import_pack/import_pack_bills_presenter.h"

#include "base/database/bill_dao.h"
#include "base/database/db_provider.h"
#include "base/intl/text_join.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/handled_errors.h"
#include "base/utils/local_day_cache.h"
#include "base/utils/money/money_settings.h"

#include <exception>

namespace {

// Bills read per step of the figures.
constexpr qint64 kFigureStep = 2000;

// At most `limit` of the user's live bills of the pack that follow `after` in the list's
// order, with categories when asked.
QList<Bill> packBillsAfter(BillDao &dao, const QString &userId, qint64 packId, bool newestFirst,
    const std::optional<Bill> &after, qint64 limit, bool loadCategory)
{
    std::vector<std::string> terms = { "userid=?", "packid=?", "status!=?" };
    SqlArgs args = { userId, packId, Bill::kStatusDeleted };
    // The tuple comparison decides; the plain time bound is implied by it and drops no further
    // bill. Newest first after (100, 7, 3), the bill (100, 7, 2) follows and (100, 7, 4) does not.
    // The sort below must use the same columns and direction, or steps would skip or repeat bills.
    if (after) {
        terms.emplace_back(newestFirst ? "time<=?" : "time>=?");
        args.emplace_back(after->time);
        terms.emplace_back(
            newestFirst ? "(time, packid, id) < (?, ?, ?)" : "(time, packid, id) > (?, ?, ?)");
        args.emplace_back(after->time);
        args.emplace_back(after->packId);
        args.emplace_back(after->id);
    }
    return dao.loadList(Where::sql(std::move(terms), std::move(args)),
        BillDao::billOrderCols(!newestFirst), limit, loadCategory);
}

// Whether `next` shares a row group with `last`, the bill before it: the same local day, or
// the run of reimbursement records of one pack and account that the list shows as one row.
bool joins(LocalDayCache &days, const Bill &last, const Bill &next)
{
    if (days.of(last.time) == days.of(next.time))
        return true;
    // This can hold across midnight, so such a run stays on one page even when its bills fall on
    // different days.
    return last.type == Bill::kTypeBaoxiaoRecord && next.type == Bill::kTypeBaoxiaoRecord
        && last.packId == next.packId && last.assetid == next.assetid;
}

} // namespace

ImportPackBillsPresenter::ImportPackBillsPresenter(
    qint64 packId, Database *db, std::function<QString()> userId, QObject *parent)
    : QObject(parent)
    , packId_(packId)
    , db_(db)
    , userId_(std::move(userId))
{ }

void ImportPackBillsPresenter::load()
{
    try {
        QList<Bill> bills
            = BillDao(db_).listByPackId(userId_(), packId_, std::nullopt, sortByTimeDesc_);
        auto grouped = std::make_shared<RangeBillListDay>(true);
        // The list is filled before it is published, because `list` hands it out as const.
        grouped->refresh(std::move(bills), sortByTimeDesc_);
        list.set(std::move(grouped));
    } catch (const std::exception &e) {
        list.set(nullptr);
        HandledErrors::report(
            QStringLiteral("ImportPackBillsPresenter: ") + QString::fromUtf8(e.what()));
    }
}

void ImportPackBillsPresenter::flipOrder()
{
    sortByTimeDesc_ = !sortByTimeDesc_;
    load();
}

Database &ImportPackBillsPresenter::database() const
{
    return db_ ? *db_ : DBProvider::instance().database();
}

std::function<BillListPage(Database &, const std::optional<Bill> &, int)>
ImportPackBillsPresenter::pageReader() const
{
    return [userId = userId_(), packId = packId_, newestFirst = sortByTimeDesc_](Database &db,
               const std::optional<Bill> &after,
               int size) { return readPage(db, userId, packId, newestFirst, after, size); };
}

std::function<ImportPackFigures(Database &)> ImportPackBillsPresenter::figuresReader() const
{
    return
        [userId = userId_(), packId = packId_, base = MoneySettings::current().getBaseCurrency()](
            Database &db) { return readFigures(db, userId, packId, base); };
}

QString ImportPackBillsPresenter::title(const QString &base, const RangeBillListDay *list)
{
    return title(base, list ? qint64(list->bills().size()) : 0);
}

QString ImportPackBillsPresenter::title(const QString &base, qint64 count)
{
    // Five bills give `base` alone, six give it with "(6)".
    return count > 5 ? withParentheses(base, QString::number(count)) : base;
}

BillListPage ImportPackBillsPresenter::readPage(Database &db, const QString &userId, qint64 packId,
    bool newestFirst, const std::optional<Bill> &after, int size)
{
    BillListPage page;
    // The loop below reads `bills[cut - 1]`, so `size` must be at least 1.
    if (size <= 0)
        return page;
    BillDao dao(&db);
    // One bill more than asked for shows whether anything follows the page.
    QList<Bill> bills = packBillsAfter(dao, userId, packId, newestFirst, after, size + 1, true);
    // The page ends before the first bill from `size` on that opens a new row group.
    LocalDayCache days;
    qsizetype cut = size;
    while (bills.size() > cut) {
        // With size 2 and days A, A, B the page keeps two bills and `next` is B. `after` is
        // exclusive, so the following page continues from this page's last bill; passing `next`
        // would leave that bill out.
        if (!joins(days, bills[cut - 1], bills[cut])) {
            page.next = bills[cut];
            bills.resize(cut);
            break;
        }
        ++cut;
        // The group reaches the end of what was read, so more is fetched before deciding. When
        // nothing comes back the loop ends with `next` unset, which marks the end of the pack.
        if (bills.size() == cut) {
            const Bill last = bills.last();
            bills.append(packBillsAfter(dao, userId, packId, newestFirst, last, size, true));
        }
    }
    page.bills = std::move(bills);
    return page;
}

ImportPackFigures ImportPackBillsPresenter::readFigures(
    Database &db, const QString &userId, qint64 packId, const QString &baseCurrency)
{
    ImportPackFigures figures;
    BillDao dao(&db);
    std::optional<Bill> after;
    for (;;) {
        const QList<Bill> step
            = packBillsAfter(dao, userId, packId, true, after, kFigureStep, false);
        for (const Bill &bill : step) {
            AbsRangeBillList::addBillFigures(figures.total, bill, -1, baseCurrency, baseCurrency);
            ++figures.typeCounts[bill.type];
            ++figures.count;
        }
        // A short step is the last one: 4500 bills take steps of 2000, 2000 and 500. Exactly 4000
        // take a third, empty step. Past this test the step is full, so `last()` has a bill to
        // give.
        if (step.size() < kFigureStep)
            break;
        after = step.last();
    }
    return figures;
}
