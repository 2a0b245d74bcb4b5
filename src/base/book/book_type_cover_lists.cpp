/*
 * Reads and stores the book types and cover addresses of the editor and tells when each list is
 * due to be asked for again. Types are table rows, covers one JSON text under a single key.
 */
#include "base/book/book_type_cover_lists.h"

#include "base/database/book_type_dao.h"
#include "base/database/kv_dao.h"
#include "base/kv/refresh_stamp.h"

#include <QDebug>

namespace BookTypeCoverLists {

QList<BookType> loadLocalTypes(Database *db)
{
    const std::vector<BookType> rows = BookTypeDao(db).listAll();
    return QList<BookType>(rows.begin(), rows.end());
}

bool typesNeedRefresh(qsizetype storedCount)
{
    // An empty list is due whatever its stamp says.
    return storedCount == 0 || isExpired(QString::fromLatin1(kTypeStampKey), kTypeRefreshMs);
}

QList<BookType> storeTypes(const QList<BookType> &answer, Database *db)
{
    QList<BookType> types;
    for (const BookType &type : answer) {
        // Rows are replaced by type, so an entry without one has no key to be stored under.
        if (type.type)
            types.append(type);
    }
    BookTypeDao(db).saveAll(types);
    return types;
}

QStringList loadLocalCovers(Database *db)
{
    const std::optional<KeyValue> row = KVDao(db).findById(QString::fromLatin1(kCoverListKey));
    if (!row)
        return {};
    // With exceptions turned off, broken text gives a discarded value, which fails the array check
    // below instead of throwing.
    const Json value = Json::parse(row->value.toStdString(), nullptr, false);
    if (!value.is_array()) {
        qWarning().noquote() << "book covers: the stored list is not a JSON array";
        return {};
    }
    QStringList covers;
    for (const Json &item : value) {
        if (item.is_string())
            covers.append(QString::fromStdString(item.get<std::string>()));
    }
    return covers;
}

bool coversNeedRefresh(qsizetype storedCount)
{
    return storedCount == 0 || isExpired(QString::fromLatin1(kCoverStampKey), kCoverRefreshMs);
}

void storeCovers(const QStringList &covers, Database *db)
{
    // Starts as an array, so an empty list is stored as "[]" and not as "null", which loading
    // would reject.
    Json array = Json::array();
    for (const QString &cover : covers)
        array.push_back(cover.toStdString());
    KeyValue row;
    row.key = QString::fromLatin1(kCoverListKey);
    row.value = QString::fromStdString(array.dump());
    KVDao(db).insertOrReplace(row);
}

} // namespace BookTypeCoverLists
