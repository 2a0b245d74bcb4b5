#include "database/bill_dao.h"

#include "database/category_dao.h"
#include "database/database.h"
#include "database/db_log.h"
#include "database/schema.h"
#include "database/tag_dao.h"
#include "database/transaction.h"
#include "utils/clock.h"

#include <QHash>

namespace {

bool isSubBillType(int type)
{
    return type == Bill::kTypeRefund || type == Bill::kTypeBaoxiaoRecord;
}

// The caches of one load: every category, tag and sub-bill is read at most once.
class BillLoader
{
public:
    BillLoader(BillDao &bills, const std::vector<Bill> *listed = nullptr)
        : bills_(bills)
        , categories_(&bills.database())
        , tags_(&bills.database())
        , listed_(listed)
    {
        if (listed_) {
            for (size_t i = 0; i < listed_->size(); ++i) {
                if (isSubBillType((*listed_)[i].type))
                    listedSubBills_.insert((*listed_)[i].id, i);
            }
        }
    }

    const std::optional<Category> &category(qint64 id)
    {
        auto it = categoryCache_.find(id);
        if (it == categoryCache_.end()) {
            std::optional<Category> found;
            if (const std::optional<Json> row = categories_.findItemById(id))
                found = categories_.parseFromDB(*row);
            it = categoryCache_.insert(id, std::move(found));
        }
        return *it;
    }

    const std::optional<Tag> &tag(const QString &id)
    {
        auto it = tagCache_.find(id);
        if (it == tagCache_.end())
            it = tagCache_.insert(id, tags_.findById(id));
        return *it;
    }

    // Fills the category (and its parent) and the tags of a bill.
    void decorate(Bill &bill, bool withCategory, bool withParent)
    {
        if (withCategory && bill.cateid && *bill.cateid != 0)
            fillCategory(bill, withParent);
        fillTags(bill);
    }

    void fillCategory(Bill &bill, bool withParent)
    {
        if (const std::optional<Category> &c = category(*bill.cateid)) {
            bill.category = c;
            if (withParent && c->parentId && *c->parentId >= 0)
                bill.parentCategory = category(*c->parentId);
        }
    }

    void fillTags(Bill &bill)
    {
        if (!bill.extra || !bill.extra->tagIDs)
            return;
        for (const QString &id : *bill.extra->tagIDs) {
            if (const std::optional<Tag> &t = tag(id)) {
                if (!bill.tagList)
                    bill.tagList = QList<Tag>();
                bill.tagList->append(*t);
            }
        }
    }

    // The refund or reimbursement bills of these ids that exist, with category and tags; none
    // for no ids.
    std::optional<QList<Bill>> subBills(const QList<qint64> &ids)
    {
        if (ids.isEmpty())
            return std::nullopt;
        QList<Bill> found;
        for (qint64 id : ids) {
            if (const std::optional<Bill> &bill = subBill(id))
                found.append(*bill);
        }
        return found;
    }

    void fillSubBills(Bill &bill, bool withBaoxiao)
    {
        if (!bill.extra)
            return;
        bill.refundBills = subBills(bill.extra->getRefundBillIds());
        if (withBaoxiao)
            bill.baoxiaoBills = subBills(bill.extra->getBaoxiaoEDBillIds());
    }

private:
    const std::optional<Bill> &subBill(qint64 id)
    {
        auto it = subBillCache_.find(id);
        if (it != subBillCache_.end())
            return *it;
        std::optional<Bill> bill;
        if (const auto listed = listedSubBills_.constFind(id); listed != listedSubBills_.cend()) {
            bill = (*listed_)[*listed];
        } else if (const std::optional<Json> row = bills_.findItemById(id)) {
            bill = bills_.parseFromDB(*row);
        }
        if (bill)
            decorate(*bill, true, false);
        return *subBillCache_.insert(id, std::move(bill));
    }

    BillDao &bills_;
    CategoryDao categories_;
    TagDao tags_;
    const std::vector<Bill> *listed_;
    QHash<qint64, size_t> listedSubBills_;
    QHash<qint64, std::optional<Category>> categoryCache_;
    QHash<QString, std::optional<Tag>> tagCache_;
    QHash<qint64, std::optional<Bill>> subBillCache_;
};

bool hasAnyTag(const Bill &bill, const QSet<QString> &tagIds)
{
    if (!bill.extra || !bill.extra->tagIDs)
        return false;
    for (const QString &id : *bill.extra->tagIDs) {
        if (tagIds.contains(id))
            return true;
    }
    return false;
}

SqlArgs idArgs(const QList<qint64> &ids)
{
    return SqlArgs(ids.cbegin(), ids.cend());
}

} // namespace

std::vector<OrderByCol> BillDao::billOrderCols(bool asc)
{
    return { { "time", asc }, { "packid", asc }, { "id", asc } };
}

std::string BillDao::buildOrderCols()
{
    return *buildOrderSQL(billOrderCols());
}

QList<Bill> BillDao::listFromDB(
    const std::vector<Json> &rows, bool loadCategory, const BillLoadOptions &options)
{
    QList<Bill> result;
    if (rows.empty())
        return result;
    // All rows are read first, so a refund or reimbursement record that the list holds serves
    // its source bill wherever it stands in the list.
    std::vector<Bill> bills;
    bills.reserve(rows.size());
    for (const Json &row : rows) {
        if (std::optional<Bill> bill = parseFromDB(row))
            bills.push_back(std::move(*bill));
    }
    BillLoader loader(*this, &bills);
    result.reserve(qsizetype(bills.size()));
    for (Bill &listed : bills) {
        // Sub-bills stay in `bills` for the loader; the others can be moved out.
        Bill bill = isSubBillType(listed.type) ? listed : std::move(listed);
        loader.fillSubBills(bill, options.loadSubBaoxiaoBills);
        if (options.filter && !options.filter(bill))
            continue;
        loader.decorate(bill, loadCategory, options.loadParentCategory);
        result.append(std::move(bill));
    }
    return result;
}

std::optional<Bill> BillDao::findById(qint64 id, bool withCategory, bool withTags)
{
    std::optional<Bill> bill = BaseDao::findById(id);
    if (!bill || (!withCategory && !withTags))
        return bill;
    BillLoader loader(*this);
    if (withCategory && bill->cateid.value_or(-1) > 0)
        loader.fillCategory(*bill, false);
    if (withTags)
        loader.fillTags(*bill);
    return bill;
}

QList<Bill> BillDao::loadList(const Where &where, const std::vector<OrderByCol> &order,
    std::optional<qint64> limit, bool loadCategory, const BillLoadOptions &options)
{
    return listFromDB(listAllRaw(where, order, limit), loadCategory, options);
}

QList<Bill> BillDao::listByTag(
    const QString &userId, const QSet<QString> &tagIds, qint64 endSec, qint64 startSec)
{
    std::vector<std::string> conditions = { "userid=?", "status!=?" };
    SqlArgs args = { userId, Bill::kStatusDeleted };
    if (startSec >= 0) {
        conditions.emplace_back("time>=?");
        args.emplace_back(startSec);
    }
    if (endSec > 0) {
        conditions.emplace_back("time<=?");
        args.emplace_back(endSec);
    }
    BillLoadOptions options;
    if (!tagIds.isEmpty())
        options.filter = [&tagIds](const Bill &bill) { return hasAnyTag(bill, tagIds); };
    return loadList(Where::sql(conditions, args), billOrderCols(), std::nullopt, true, options);
}

QList<Bill> BillDao::listByAsset(
    const QString &userId, qint64 assetId, qint64 startTimeInSec, qint64 endTimeInSec)
{
    std::vector<std::string> conditions
        = { "userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?" };
    SqlArgs args = { userId, assetId, assetId, assetId, Bill::kStatusDeleted };
    if (startTimeInSec >= 0) {
        conditions.emplace_back("time>=?");
        args.emplace_back(startTimeInSec);
    }
    if (endTimeInSec > 0) {
        conditions.emplace_back("time<=?");
        args.emplace_back(endTimeInSec);
    }
    return loadList(Where::sql(conditions, args), billOrderCols(), std::nullopt, true);
}

QList<Bill> BillDao::listByPackId(
    const QString &userId, qint64 packId, std::optional<qint64> assetId, bool sortByTimeDesc)
{
    std::vector<std::string> conditions = { "userid=?", "packid=?", "status!=?" };
    SqlArgs args = { userId, packId, Bill::kStatusDeleted };
    if (assetId) {
        conditions.emplace_back("assetid=?");
        args.emplace_back(*assetId);
    }
    return loadList(
        Where::sql(conditions, args), billOrderCols(!sortByTimeDesc), std::nullopt, true);
}

qint64 BillDao::findLastBillOfTransfer(const QString &userId, qint64 bookId)
{
    const Where where
        = Where::sql({ "userid=? OR userid=''", "bookid=?", "type=? OR type=?", "status!=?" },
            { userId, bookId, Bill::kTypeTransfer, Bill::kTypeCreditRepay, Bill::kStatusDeleted });
    const std::vector<Bill> found = listAll(where, billOrderCols(), 1);
    return found.empty() ? -1 : found.front().fromid;
}

qint64 BillDao::findLastBillByCategory(const QString &userId, const Category &category)
{
    const Where where = Where::sql({ "userid=? OR userid=''", "bookid=?", "cateid=?", "status!=?",
                                       "time<=?", "type!=?", "type!=?" },
        { userId, category.bookId, category.id, Bill::kStatusDeleted, Clock::nowSeconds(),
            Bill::kTypeBaoxiaoRecord, Bill::kTypeRefund });
    const std::vector<Bill> found = listAll(where, billOrderCols(), 1);
    return found.empty() ? -1 : found.front().assetid;
}

bool BillDao::changeAssetName(
    const QString &userId, qint64 assetId, const QString &oldName, const QString &newName)
{
    const QString arrow = QStringLiteral("->");
    const std::vector<Json> rows = listColumns({ "id", "type", "descinfo", "fromid", "targetid" },
        Where::sql({ "userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?", "time>=?" },
            { userId, assetId, assetId, assetId, Bill::kStatusDeleted, 0 }));
    Transaction tx(database());
    Statement update = database().prepare("UPDATE user_bill SET descinfo=? WHERE id=?");
    for (const Json &row : rows) {
        const qint64 type = row["type"].is_number_integer() ? row["type"].get<qint64>() : -1;
        const QString old = row["descinfo"].is_string()
            ? QString::fromStdString(row["descinfo"].get<std::string>())
            : QString();
        QString renamed;
        if (type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay) {
            if (old.isEmpty())
                continue;
            // "source->target": only the side that names this account changes.
            renamed = old;
            const auto id = [&row](const char *key) {
                return row[key].is_number_integer() ? row[key].get<qint64>() : -1;
            };
            if (id("fromid") == assetId && renamed.startsWith(oldName + arrow))
                renamed = newName + renamed.mid(oldName.size());
            if (id("targetid") == assetId && renamed.endsWith(arrow + oldName))
                renamed = renamed.left(renamed.size() - oldName.size()) + newName;
        } else {
            renamed = newName;
        }
        if (renamed == old && renamed.isNull() == old.isNull())
            continue;
        update.reset();
        update.bindAll({ renamed, row["id"] });
        update.execute();
    }
    tx.commit();
    return true;
}

int BillDao::clearBook(const QString &userId, qint64 bookId, qint64 start, qint64 end)
{
    if (bookId == -1) {
        return deleteAll(Where::sql(
            { "userid=?", "bookid=?", "time>=?", "time<?" }, { userId, bookId, start, end }));
    }
    return deleteAll(Where::sql({ "bookid=?", "time>=?", "time<?" }, { bookId, start, end }));
}

void BillDao::deleteImportList(const QString &userId, qint64 packId)
{
    if (packId > 0)
        deleteAll(Where::equals({ "userid", "packid" }, { userId, packId }));
}

bool BillDao::deleteBaoxiaoEdBills(const QString &userId, const QList<Bill> &bills)
{
    QSet<qint64> sources;
    for (const Bill &bill : bills)
        sources.insert(bill.id);
    const std::vector<Bill> records
        = listAll(Where::equals({ "userid", "type" }, { userId, Bill::kTypeBaoxiaoRecord }));
    std::vector<SqlValue> doomed;
    for (const Bill &record : records) {
        const qint64 source = record.extra ? record.extra->bxsid : -1;
        if (source > 0 && sources.contains(source))
            doomed.emplace_back(record.id);
    }
    if (!doomed.empty())
        deleteByIds(doomed);
    return true;
}

QList<Bill> BillDao::listUnSync(const QString &userId, qint64 limit)
{
    const Where where = Where::sql(
        { "userid=? OR userid=''", std::string(Schema::kUnsyncedBillCondition), "type!=?" },
        { userId, Bill::kTypeBaoxiaoPack });
    return loadList(where, billOrderCols(), limit, false);
}

qint64 BillDao::getUnSyncCount(const QString &userId)
{
    const Json value = database().queryValue("SELECT count(id) FROM user_bill WHERE (userid=? OR "
                                             "userid='') AND "
            + std::string(Schema::kUnsyncedBillCondition) + " AND type!=?",
        { userId, Bill::kTypeBaoxiaoPack });
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

void BillDao::saveAll(const QList<Bill> &bills)
{
    std::vector<Json> rows;
    rows.reserve(size_t(bills.size()));
    QSet<qint64> seen;
    std::vector<Json> categories;
    for (const Bill &bill : bills) {
        rows.push_back(bill.toDbJson());
        if (bill.category && bill.category->id && !seen.contains(*bill.category->id)) {
            seen.insert(*bill.category->id);
            categories.push_back(bill.category->toDbJson());
        }
    }
    Transaction tx(database());
    saveAllRows(rows);
    CategoryDao(&database()).saveAllRows(categories);
    tx.commit();
}

int BillDao::savePullResult(const std::optional<QList<Bill>> &changes,
    const std::optional<QList<qint64>> &deletes, const std::optional<QList<Category>> &categories)
{
    Transaction tx(database());
    // The push queue is small and has its own index: read it once for the whole page.
    QSet<qint64> waiting;
    for (const Json &row :
        listColumns({ "id" }, Where::sql({ std::string(Schema::kUnsyncedBillCondition) }, {}))) {
        waiting.insert(row["id"].get<qint64>());
    }
    int done = 0;
    if (changes && !changes->isEmpty()) {
        QList<Bill> stored;
        stored.reserve(changes->size());
        for (const Bill &bill : *changes) {
            if (waiting.contains(bill.id)) {
                qCInfo(lcDb) << "pulled bill" << bill.id << "kept back: changed here, not pushed";
                continue;
            }
            stored.append(bill);
        }
        saveAll(stored);
        done += int(stored.size());
    }
    if (deletes && !deletes->isEmpty()) {
        Statement del = database().prepare("DELETE FROM user_bill WHERE id=?");
        for (qint64 id : *deletes) {
            if (waiting.contains(id))
                continue;
            del.reset();
            del.bind(1, id);
            done += del.execute();
        }
    }
    if (categories && !categories->isEmpty())
        CategoryDao(&database()).saveAll(*categories);
    tx.commit();
    return done;
}

QList<std::pair<qint64, qint64>> BillDao::saveSyncResultV1(
    const PushVerdicts &verdicts, const IdGenerator &newId)
{
    QList<std::pair<qint64, qint64>> moved;
    Transaction tx(database());
    Statement synced = database().prepare("UPDATE user_bill SET status=? WHERE id=?");
    for (const auto *ids : { &verdicts.newIds, &verdicts.updateIds }) {
        if (!*ids)
            continue;
        for (qint64 id : **ids) {
            synced.reset();
            synced.bindAll({ Bill::kStatusSynced, id });
            synced.execute();
        }
    }
    if (verdicts.confIds) {
        for (qint64 id : *verdicts.confIds) {
            if (const std::optional<qint64> fresh = moveToNewId(id, newId)) {
                rewriteLinks(id, *fresh);
                moved.append({ id, *fresh });
            }
        }
    }
    if (verdicts.delIds && !verdicts.delIds->isEmpty()) {
        const SqlArgs ids = idArgs(*verdicts.delIds);
        deleteByIds(std::vector<SqlValue>(ids.begin(), ids.end()));
    }
    tx.commit();
    return moved;
}

void BillDao::rewriteLinks(qint64 oldId, qint64 newId)
{
    // Links are kept on both sides (a bill's "rfds"/"bxs"/"refundid" name its refunds and
    // reimbursement records, which name it back in "refundsid"/"bxsid"), so the bills that link
    // to the moved bill are the ones its own extra data names.
    const std::optional<Json> moved
        = database().queryFirst("SELECT userid, extra FROM user_bill WHERE id=?", { newId });
    if (!moved || !(*moved)["extra"].is_string())
        return;
    const Json extra = Json::parse((*moved)["extra"].get<std::string>(), nullptr, false);
    if (!extra.is_object())
        return;
    QSet<qint64> linked;
    for (const char *key : { "refundid", "refundsid", "bxsid" }) {
        if (const auto it = extra.find(key); it != extra.end())
            linked.insert(parseAsInt(*it, -1));
    }
    for (const char *key : { "rfds", "bxs" }) {
        if (const auto it = extra.find(key); it != extra.end() && it->is_object()) {
            for (const auto &entry : it->items())
                linked.insert(parseAsInt(Json(entry.key()), -1));
        }
    }
    const Json owner = (*moved)["userid"];
    const std::string oldText = std::to_string(oldId);
    Statement update = database().prepare("UPDATE user_bill SET extra=?, status=CASE WHEN "
                                          "status=? AND (userid=? OR userid='') THEN ? ELSE "
                                          "status END WHERE id=?");
    for (qint64 id : linked) {
        if (id <= 0 || id == newId)
            continue;
        const std::optional<Json> row
            = database().queryFirst("SELECT extra FROM user_bill WHERE id=?", { id });
        if (!row || !(*row)["extra"].is_string())
            continue;
        Json other = Json::parse((*row)["extra"].get<std::string>(), nullptr, false);
        if (!other.is_object())
            continue;
        bool changed = false;
        for (const char *key : { "refundid", "refundsid", "bxsid" }) {
            if (const auto it = other.find(key);
                it != other.end() && parseAsInt(*it, -1) == oldId) {
                *it = it->is_string() ? Json(std::to_string(newId)) : Json(newId);
                changed = true;
            }
        }
        for (const char *key : { "rfds", "bxs" }) {
            const auto it = other.find(key);
            if (it == other.end() || !it->is_object() || !it->contains(oldText))
                continue;
            // Rebuilt in order, so the link keeps its place among the others.
            Json rebuilt = Json::object();
            for (const auto &entry : it->items())
                rebuilt[entry.key() == oldText ? std::to_string(newId) : entry.key()]
                    = entry.value();
            *it = std::move(rebuilt);
            changed = true;
        }
        if (!changed)
            continue;
        update.reset();
        update.bindAll({ other.dump(), Bill::kStatusSynced, owner, Bill::kStatusChanged, id });
        update.execute();
    }
}

int BillDao::deleteSyncedData()
{
    return deleteAll(Where::equals({ "status" }, { Bill::kStatusSynced }));
}
