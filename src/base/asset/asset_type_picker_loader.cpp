#include "base/asset/asset_type_picker_loader.h"

#include "base/database/asset_type_dao.h"
#include "base/database/bank_dao.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/asset_api.h"
#include "base/records/asset.h"

namespace {

const QString kTypeStampKey = QStringLiteral("time_refresh_assettypev3");
const QString kBankStampKey = QStringLiteral("time_last_refresh_banks6");
constexpr int kSubTypeCoin = 46;

QList<Bank> banksOfKind(const QList<Bank> &banks, const QString &kind)
{
    QList<Bank> result;
    for (const Bank &bank : banks) {
        if (bank.type == kind)
            result.append(bank);
    }
    return result;
}

} // namespace

QList<AssetTypeGroup> AssetTypePicker::loadLocalGroups(Database *db)
{
    const std::vector<AssetTypeWrapper> rows = AssetTypeDao(db).listAll();
    return AssetTypeGroup::group(QList<AssetTypeWrapper>(rows.begin(), rows.end()));
}

bool AssetTypePicker::typesNeedRefresh(qsizetype groups)
{
    return groups == 0 || isExpired(kTypeStampKey, kRefreshSpanMs);
}

QCoro::Task<std::optional<QList<AssetTypeGroup>>> AssetTypePicker::loadRemoteGroups(Database *db)
{
    const ApiResult<QList<AssetTypeWrapper>> answer = co_await AssetAPI::typeList();
    if (!answer.isSuccess())
        co_return std::nullopt;
    const QList<AssetTypeWrapper> entries = answer.data.value_or(QList<AssetTypeWrapper> {});
    recordExpire(kTypeStampKey);
    AssetTypeDao(db).saveAll(entries, true);
    co_return AssetTypeGroup::group(entries);
}

std::optional<QString> AssetTypePicker::bankKindFor(const AssetType &type)
{
    if (type.stype == kSubTypeCoin)
        return QStringLiteral("coin");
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
    return banks == 0 || isExpired(kBankStampKey, kRefreshSpanMs);
}

QCoro::Task<std::optional<QList<Bank>>> AssetTypePicker::loadRemoteBanks(Database *db, QString kind)
{
    const ApiResult<QList<Bank>> answer = co_await AssetAPI::bankList();
    if (!answer.isSuccess())
        co_return std::nullopt;
    const QList<Bank> banks = answer.data.value_or(QList<Bank> {});
    recordExpire(kBankStampKey);
    BankDao(db).saveAll(banks, true);
    co_return banksOfKind(banks, kind);
}

QList<Bank> AssetTypePicker::searchBanks(Database *db, const QString &text)
{
    return BankDao(db).search(text);
}
