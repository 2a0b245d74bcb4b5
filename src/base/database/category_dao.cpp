#include "base/database/category_dao.h"

#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_log.h"
#include "base/database/statement.h"
#include "base/database/transaction.h"
#include "base/records/built_in_categories.h"
#include "base/utils/clock.h"

#include <QHash>

namespace {

const std::vector<OrderByCol> kTreeOrder = { { "level", true }, { "sort", true }, { "id", true } };
const std::vector<OrderByCol> kSortOrder = { { "sort", true }, { "id", true } };

bool isFirstLevel(const Category &c)
{
    return c.level == 1 && c.parentId == -1;
}

Where defaultBookScope(const QString &userId, int type)
{
    return Where::equals({ "userid", "bookid", "type" }, { userId, qint64(-1), type });
}

// The categories of a list other than the built-in ones and those without an id: the first-level
// ones in list order, then the sub-categories parent by parent.
QList<Category> ownCategories(const QList<Category> &list)
{
    QList<Category> own;
    QList<Category> subs;
    for (const Category &parent : list) {
        if (!parent.id || BuiltInCategories::isBuiltIn(parent.id))
            continue;
        for (const Category &sub : parent.subList.value_or(QList<Category> {})) {
            if (sub.id && !BuiltInCategories::isBuiltIn(sub.id))
                subs.append(sub);
        }
        own.append(parent);
    }
    own.append(subs);
    return own;
}

// The first category named like the built-in `id` in either language (blanks at the edges
// ignored, English letters in any case).
const Category *namedLike(const QList<Category> &own, qint64 id)
{
    const QStringList names = BuiltInCategories::names(id);
    for (const Category &category : own) {
        const QString name = category.name.trimmed();
        for (const QString &wanted : names) {
            if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
                return &category;
        }
    }
    return nullptr;
}

// What takes over the built-in category `id` among `own` (not empty): the same name, the
// parent's name, the default category, the first category.
const Category &replacementIn(const QList<Category> &own, qint64 id)
{
    if (const Category *named = namedLike(own, id))
        return *named;
    if (const std::optional<qint64> parent = BuiltInCategories::parentOf(id)) {
        if (const Category *named = namedLike(own, *parent))
            return *named;
    }
    for (const Category &category : own) {
        if (category.editable == 0)
            return category;
    }
    return own.first();
}

} // namespace

QString CategoryDao::defaultBookUserId(const QString &userId)
{
    return userId.isEmpty() ? QString::fromLatin1(kGuestUserId) : userId;
}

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

int CategoryDao::saveNewList(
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
    const bool clear = clearAtFirst && !list.isEmpty();
    const qint64 bookId = list.isEmpty() ? -1 : list.first().bookId.value_or(-1);
    if (clear) {
        const Where where = bookId == -1 ? defaultBookScope(userId, type)
                                         : Where::equals({ "bookid", "type" }, { bookId, type });
        const int deleted = deleteAll(where);
        qCDebug(lcDb) << "categories cleared before saving:" << deleted;
    }
    saveAllRows(rows);
    // The user's bills recorded under built-in categories go to the new list before anyone can
    // see them point at a category that is gone (the list as given: its rows need not carry
    // the user's id).
    const int moved = clear && bookId == -1 ? moveBillsOffBuiltIns(userId, list, type) : 0;
    tx.commit();
    return moved;
}

bool CategoryDao::addBuiltInsIfEmpty(const QString &userId, int type)
{
    std::vector<Json> rows;
    for (const Category &category : BuiltInCategories::list(type, userId)) {
        rows.push_back(category.toDbJson());
        for (const Category &sub : category.subList.value_or(QList<Category> {}))
            rows.push_back(sub.toDbJson());
    }
    Transaction tx(database());
    if (rows.empty() || count(defaultBookScope(userId, type)) > 0)
        return false;
    saveAllRows(rows);
    tx.commit();
    qCInfo(lcDb) << "built-in categories stored for type" << type << ":" << rows.size();
    return true;
}

int CategoryDao::renameBuiltIns()
{
    Transaction tx(database());
    Statement rename
        = database().prepare("UPDATE category SET name=? WHERE id=? AND name IS NOT ?");
    int renamed = 0;
    for (const qint64 id : BuiltInCategories::allIds()) {
        const QString name = BuiltInCategories::name(id);
        rename.reset();
        rename.bindAll({ name, id, name });
        renamed += rename.execute();
    }
    tx.commit();
    return renamed;
}

int CategoryDao::moveBillsOffBuiltIns(const QString &userId, int type)
{
    return moveBillsOffBuiltIns(userId, getListByType(userId, -1, type), type);
}

int CategoryDao::moveBillsOffBuiltIns(const QString &userId, const QList<Category> &list, int type)
{
    const QList<Category> own = ownCategories(list);
    if (own.isEmpty())
        return 0;
    Transaction tx(database());
    BillDao bills(&database());
    const qint64 now = Clock::nowSeconds();
    // A bill recorded signed out that takes a category of a signed-in user's becomes his in the
    // same write: left unowned, it would go out with the push of whoever signs in next, under
    // a category that user does not have. The guest's categories own nobody's bills.
    const bool adopt = !userId.isEmpty() && userId != QLatin1String(kGuestUserId);
    int moved = 0;
    for (const qint64 id : BuiltInCategories::idsOfType(type)) {
        const qint64 to = replacementIn(own, id).id.value_or(-1);
        // The user's bills and those recorded signed out.
        const auto billsOf = [&](const char *status) {
            return Where::sql({ "cateid=?", "userid=? OR userid=''", status },
                { id, userId, Bill::kStatusDeleted });
        };
        Json deleted { { "cateid", to } };
        Json changed { { "cateid", to }, { "status", Bill::kStatusChanged },
            { "updatetime", now } };
        if (adopt) {
            deleted["userid"] = userId.toStdString();
            changed["userid"] = userId.toStdString();
        }
        // A bill deleted here stays deleted; any other one goes with the next push.
        moved += bills.updateFieldsBy(billsOf("status=?"), deleted);
        moved += bills.updateFieldsBy(billsOf("status IS NOT ?"), changed);
    }
    tx.commit();
    if (moved > 0)
        qCInfo(lcDb) << "bills moved off the built-in categories of type" << type << ":" << moved;
    return moved;
}

std::optional<Category> CategoryDao::builtInReplacement(const QString &userId, qint64 id)
{
    const std::optional<int> type = BuiltInCategories::typeOf(id);
    if (!type)
        return std::nullopt;
    const QList<Category> own = ownCategories(getListByType(userId, -1, *type));
    if (own.isEmpty())
        return std::nullopt;
    return replacementIn(own, id);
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
