#pragma once

#include "base/records/book_type.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The two server lists the book editor offers: the book types (table "book_type") and the
// ready-made cover addresses (one JSON array text in the "book_covers" row of "key_value").
// Each is shown from the database at once and asked from the server again when the stored list
// is empty or its per-user refresh stamp is due (types 2 hours, covers 24 hours). A failed call
// leaves the stored list and the stamp as they were. `db` null: the application's database.
namespace BookTypeCoverLists {

inline constexpr auto kTypeStampKey = "book_type_refresh";
inline constexpr qint64 kTypeRefreshMs = 2 * 60 * 60 * 1000;
inline constexpr auto kCoverStampKey = "book_cover_refreshv2";
inline constexpr qint64 kCoverRefreshMs = 24 * 60 * 60 * 1000;
inline constexpr auto kCoverListKey = "book_covers";

// Every stored type, in table order.
QList<BookType> loadLocalTypes(Database *db = nullptr);
bool typesNeedRefresh(qsizetype storedCount);
// "book/typeList": the types (those without "type" are skipped), stored (insert or replace by
// type; a type the server no longer lists stays stored) and stamped; none on a failed call.
QCoro::Task<std::optional<QList<BookType>>> loadRemoteTypes(Database *db = nullptr);

// The stored cover addresses; empty when nothing (or something that is not a JSON array of
// texts) is stored.
QStringList loadLocalCovers(Database *db = nullptr);
bool coversNeedRefresh(qsizetype storedCount);
// "settings/headimages": the addresses, stored in place of the earlier list (an empty list
// too) and stamped; none on a failed call.
QCoro::Task<std::optional<QStringList>> loadRemoteCovers(Database *db = nullptr);

} // namespace BookTypeCoverLists
