#include "base/book/book_type_cover_lists.h"

#include "base/database/book_type_dao.h"
#include "base/database/kv_dao.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/book_api.h"

#include <QDebug>

namespace BookTypeCoverLists {

QList<BookType> loadLocalTypes(Database *db)
{
    const std::vector<BookType> rows = BookTypeDao(db).listAll();
    return QList<BookType>(rows.begin(), rows.end());
}

bool typesNeedRefresh(qsizetype storedCount)
{
    return storedCount == 0 || isExpired(QString::fromLatin1(kTypeStampKey), kTypeRefreshMs);
}

QCoro::Task<std::optional<QList<BookType>>> loadRemoteTypes(Database *db)
{
    const ApiResult<QList<BookType>> answer = co_await BookAPI::typeList();
    if (!answer.isSuccess())
        co_return std::nullopt;
    QList<BookType> types;
    for (const BookType &type : answer.data.value_or(QList<BookType> {})) {
        if (type.type)
            types.append(type);
    }
    BookTypeDao(db).saveAll(types);
    recordExpire(QString::fromLatin1(kTypeStampKey));
    co_return types;
}

QStringList loadLocalCovers(Database *db)
{
    const std::optional<KeyValue> row = KVDao(db).findById(QString::fromLatin1(kCoverListKey));
    if (!row)
        return {};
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

QCoro::Task<std::optional<QStringList>> loadRemoteCovers(Database *db)
{
    const ApiResult<QStringList> answer = co_await BookAPI::coverList();
    if (!answer.isSuccess())
        co_return std::nullopt;
    const QStringList covers = answer.data.value_or(QStringList {});
    Json array = Json::array();
    for (const QString &cover : covers)
        array.push_back(cover.toStdString());
    KeyValue row;
    row.key = QString::fromLatin1(kCoverListKey);
    row.value = QString::fromStdString(array.dump());
    KVDao(db).insertOrReplace(row);
    recordExpire(QString::fromLatin1(kCoverStampKey));
    co_return covers;
}

} // namespace BookTypeCoverLists
