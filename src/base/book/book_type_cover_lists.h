#pragma once

#include "base/records/book_type.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The two server lists the book editor offers: the book types (table "book_type") and the
// ready-made cover addresses (one JSON array text in the "book_covers" row of "key_value").
// Each is shown from the database at once and asked from the server again when the stored list
// is empty or its per-user refresh stamp is due (types 2 hours, covers 24 hours): the sheets run
// `refreshStoredList` with these keys, reads and stores, so a failed call leaves the stored list
// and the stamp as they were, and an answer is stored only for the user who asked. `db` null:
// the application's database.
namespace BookTypeCoverLists {

inline constexpr auto kTypeStampKey = "book_type_refresh";
inline constexpr qint64 kTypeRefreshMs = 2 * 60 * 60 * 1000;
inline constexpr auto kCoverStampKey = "book_cover_refreshv2";
inline constexpr qint64 kCoverRefreshMs = 24 * 60 * 60 * 1000;
inline constexpr auto kCoverListKey = "book_covers";

// Every stored type, in table order.
QList<BookType> loadLocalTypes(Database *db = nullptr);
bool typesNeedRefresh(qsizetype storedCount);
// Stores the types of an answer of "book/typeList" (those without "type" are skipped; insert or
// replace by type, so a type the server no longer lists stays stored) and gives them in the
// server's order. Throws DbError.
QList<BookType> storeTypes(const QList<BookType> &answer, Database *db = nullptr);

// The stored cover addresses; empty when nothing (or something that is not a JSON array of
// texts) is stored.
QStringList loadLocalCovers(Database *db = nullptr);
bool coversNeedRefresh(qsizetype storedCount);
// Stores the addresses of an answer of "settings/headimages" in place of the earlier list (an
// empty list too). Throws DbError.
void storeCovers(const QStringList &covers, Database *db = nullptr);

} // namespace BookTypeCoverLists
