#include "base/database/category_dao.h"

#include "base/database/database.h"
#include "base/database/db_log.h"
#include "base/database/transaction.h"

#include <QHash>

namespace {

const std::vector<OrderByCol> kTreeOrder = { { "level", true }, { "sort", true }, { "id", true } };
const std::vector<OrderByCol> kSortOrder = { { "sort", true }, { "id", true } };

bool isFirstLevel(const Category &c)
{
    return c.level == 1 && c.parentId == -1;
}

} // namespace

QList<Category> CategoryDao::getListByType(const QString &userId, qint64 bookId, int type)
{
    const Where where = bookId == -1
        ? Where::equals({ "userid", "bookid", "type" }, { userId, bookId, type })
        : Where::equals({ "bookid", "type" }, { bookId, type });
    const std::vector<Json> rows = listAllRaw(where, kTreeOrder);

    QList<Category> result;
    QHash<qint64, qsizetype> parents; // first-level id -> position in `result`
    for (const Json &row : rows) {
        std::optional<Category> category = parseFromDB(row);
        if (!category || !category->id)
            continue;
        if (isFirstLevel(*category)) {
            parents.insert(*category->id, result.size());
            result.append(std::move(*category));
        } else if (category->level == 2 && category->parentId.value_or(0) > 0) {
            // Level-1 rows come first in this order, so every parent is known by now.
            const auto parent = parents.constFind(*category->parentId);
            if (parent == parents.cend())
                continue;
            Category &owner = result[*parent];
            if (!owner.subList)
                owner.subList = QList<Category>();
            owner.subList->append(std::move(*category));
        } else {
            qCWarning(lcDb).noquote() << "==============WRONG CATEGORY:" << category->toString();
        }
    }
    return result;
}

QList<Category> CategoryDao::getSubList(const QString &userId, qint64 parentId)
{
    const std::vector<Category> rows = listAll(
        Where::equals({ "userid", "parentid", "level" }, { userId, parentId, 2 }), kSortOrder);
    return QList<Category>(rows.begin(), rows.end());
}

QList<qint64> CategoryDao::getSubListIds(qint64 parentId)
{
    QList<qint64> ids;
    const std::vector<Json> rows = listColumns(
        { "id" }, Where::equals({ "parentid", "level" }, { parentId, 2 }), kSortOrder);
    ids.reserve(qsizetype(rows.size()));
    for (const Json &row : rows) {
        if (row["id"].is_number_integer())
            ids.append(row["id"].get<qint64>());
    }
    return ids;
}

void CategoryDao::saveNewList(
    const QString &userId, const QList<Category> &list, int type, bool clearAtFirst)
{
    std::vector<Json> rows;
    for (const Category &category : list) {
        rows.push_back(category.toDbJson());
        if (category.subList) {
            for (const Category &sub : *category.subList)
                rows.push_back(sub.toDbJson());
        }
    }
    Transaction tx(database());
    if (clearAtFirst && !list.isEmpty()) {
        const qint64 bookId = list.first().bookId.value_or(-1);
        const Where where = bookId == -1
            ? Where::equals({ "userid", "bookid", "type" }, { userId, bookId, type })
            : Where::equals({ "bookid", "type" }, { bookId, type });
        const int deleted = deleteAll(where);
        qCDebug(lcDb) << "categories cleared before saving:" << deleted;
    }
    saveAllRows(rows);
    tx.commit();
}

std::optional<Category> CategoryDao::findDefaultCategory(
    const QString &userId, qint64 bookId, int billType)
{
    const Where where = bookId == -1
        ? Where::equals({ "bookid", "userid", "editable", "type" }, { bookId, userId, 0, billType })
        : Where::equals({ "bookid", "editable", "type" }, { bookId, 0, billType });
    const std::vector<Category> found = listAll(where, kTreeOrder, 1);
    if (found.empty())
        return std::nullopt;
    return found.front();
}
