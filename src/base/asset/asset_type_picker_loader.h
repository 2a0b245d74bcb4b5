#pragma once

#include "base/presenter/stored_list_refresh.h"
#include "base/records/asset_type.h"
#include "base/records/asset_type_group.h"
#include "base/records/bank.h"
#include "base/utils/asked_by.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Database;

// The lists behind the account type picker and its bank picker. Both are cached in the local
// database (tables `asset_type` and `bank`) and asked of the server when the cache is empty, else
// at most every 12 hours (per-user stamps "time_refresh_assettypev3", "time_last_refresh_banks6").
// A refused answer keeps the cache. The types are stored through `storeThenStamp` and the banks
// load through `refreshStoredList`, so each answer is stored and stamped only for the user who
// asked.
namespace AssetTypePicker {

inline constexpr qint64 kRefreshSpanMs = 43200000;
inline constexpr auto kBankStampKey = "time_last_refresh_banks6";

// The groups of the cached type list (types before the first group header are dropped).
QList<AssetTypeGroup> loadLocalGroups(Database *db);
bool typesNeedRefresh(qsizetype groups);
// The server's list: stored whole (replacing the cache), stamped, grouped. None when refused, or
// when the user who asked (`asker`) is no longer the one signed in: then nothing is stored,
// stamped or shown.
QCoro::Task<std::optional<QList<AssetTypeGroup>>> loadRemoteGroups(Database *db, AskedBy asker);

// The bank list a type asks for: "" (banks) for sub-types 12 and 21, "coin" for 46; none for
// every other type, which is chosen without a bank.
std::optional<QString> bankKindFor(const AssetType &type);

// The cached banks of one kind, in the server's order.
QList<Bank> loadLocalBanks(Database *db, const QString &kind);
bool banksNeedRefresh(qsizetype banks);
// Stores the server's banks of every kind in place of the cache. Throws DbError.
void storeBanks(const QList<Bank> &banks, Database *db);
// The steps of the bank picker's load of `kind` for `refreshStoredList`: the cached banks of the
// kind, "asset/banklist", every kind stored and the kind read back, the stamp
// "time_last_refresh_banks6" of 12 hours; the answer is stored only while `asker` is signed in.
StoredListSteps<Bank> bankListSteps(Database *db, const QString &kind, AskedBy asker);
// The banks of every kind any of whose names contains `text`.
QList<Bank> searchBanks(Database *db, const QString &text);

} // namespace AssetTypePicker
