/*
 * Loads the account types and banks for the pickers from the local tables and renews them from the
 * server. The number of rows read locally goes into the matching need-refresh check, which decides
 * whether the server is asked. Types run through their own coroutine here, while banks are
 * described as a set of steps that the shared list refresh carries out.
 */
#include "base/asset/asset_type_picker_loader.h"

#include "base/database/asset_type_dao.h"
#include "base/database/bank_dao.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/asset_api.h"
#include "base/records/asset.h"

namespace {

const QString kTypeStampKey = QStringLiteral("time_refresh_assettypev3");
constexpr int kSubTypeCoin = 46;

} // namespace

QList<AssetTypeGroup> AssetTypePicker::loadLocalGroups(Database *db)
{
    const std::vector<AssetTypeWrapper> rows = AssetTypeDao(db).listAll();
    return AssetTypeGroup::group(QList<AssetTypeWrapper>(rows.begin(), rows.end()));
}

bool AssetTypePicker::typesNeedRefresh(qsizetype groups)
{
    // With 0 groups the stamp is not consulted, so a fresh stamp over an emptied table cannot keep
    // the picker empty.
    return groups == 0 || isExpired(kTypeStampKey, kRefreshSpanMs);
}

QCoro::Task<std::optional<QList<AssetTypeGroup>>> AssetTypePicker::loadRemoteGroups(
    Database *db, AskedBy asker)
{
    const ApiResult<QList<AssetTypeWrapper>> answer = co_await AssetAPI::typeList();
    if (!answer.isSuccess())
        co_return std::nullopt;
    // A success without data counts as an empty list and is stored and stamped like any other; the
    // next check then sees 0 groups and asks again.
    const QList<AssetTypeWrapper> entries = answer.data.value_or(QList<AssetTypeWrapper> {});
    // Stored only for the user who asked, and stamped once stored: a store that fails leaves
    // the list due.
    const bool stored = storeThenStamp(asker, "account type list", kTypeStampKey, [&] {
        AssetTypeDao(db).saveAll(entries, true);
        // The value itself is unused: only whether a result came back tells that the store ran.
        return true;
    }).has_value();
    if (!stored)
        co_return std::nullopt;
    co_return AssetTypeGroup::group(entries);
}

std::optional<QString> AssetTypePicker::bankKindFor(const AssetType &type)
{
    if (type.stype == kSubTypeCoin)
        return QStringLiteral("coin");
    // Callers must test the optional itself, not its text: a set result means a bank is to be
    // chosen.
    if (type.stype == Asset::kSubTypeBank || type.stype == Asset::kSubTypeBank2)
        return QStringLiteral("");
    return std::nullopt;
}

QList<Bank> AssetTypePicker::loadLocalBanks(Database *db, const QString &kind)
{
    const std::vector<Bank> rows = BankDao(db).listAll(Where::equals({ "type2" }, { kind }));
    return QList<Bank>(rows.begin(), rows.end());
}

bool AssetTypePicker::banksNeedRefresh(qsizetype banks)
{
    // `banks` counts one kind but the stamp covers all kinds, so a kind without rows is due even
    // right after a refresh.
    return banks == 0 || isExpired(QString::fromLatin1(kBankStampKey), kRefreshSpanMs);
}

void AssetTypePicker::storeBanks(const QList<Bank> &banks, Database *db)
{
    BankDao(db).saveAll(banks, true);
}

StoredListSteps<Bank> AssetTypePicker::bankListSteps(
    Database *db, const QString &kind, AskedBy asker)
{
    // The lambdas copy `db` and `kind` because they run after this function has returned; the
    // database must outlive them. The remote step takes no kind, so `read` does the filtering once
    // everything is stored.
    return {
        .read = [db, kind] { return loadLocalBanks(db, kind); },
        .remote = [] { return AssetAPI::bankList(); },
        .store = [db](const QList<Bank> &banks) { storeBanks(banks, db); },
        .stampKey = QString::fromLatin1(kBankStampKey),
        .spanMs = kRefreshSpanMs,
        .askedBy = std::move(asker),
        .what = "banks",
    };
}

QList<Bank> AssetTypePicker::searchBanks(Database *db, const QString &text)
{
    return BankDao(db).search(text);
}
