#pragma once

#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

class Asset;
class AssetDeleteCheck;
class AssetTypeWrapper;
class Bank;
class SubmitAssetWrapper;

// The server area "asset": the user's accounts, debts and loans, banks and account types.
// Accounts change on the server first; the pages store what it answers.
class AssetAPI
{
public:
    // "asset" / "list": "uid", "status" (0 accounts in use, 2 hidden ones). Data: QList<Asset>.
    static QCoro::Task<ApiResult<QList<Asset>>> list(const QString &userId, int status);

    // "asset" / "listloan": "uid", "t" the kind of debt list, "status" the page's filter.
    // Data: QList<Asset>.
    static QCoro::Task<ApiResult<QList<Asset>>> listLoan(
        const QString &userId, int kind, int status);

    // "asset" / "submit": "uid", "v" the JSON text of the account's server form; "extra" the
    // JSON text of `extra`, only when it is a map with at least one entry; "diffparams" the JSON
    // text of the balance-change parameters ({"cateid", "billflag", "remark" when not empty}),
    // only when given (not null). Data: SubmitAssetWrapper (the saved account and the bill the
    // balance change made, if any).
    static QCoro::Task<ApiResult<SubmitAssetWrapper>> submit(const QString &userId,
        const Asset &asset, const Json &extra = Json(), const Json &diffParams = Json());

    // "asset" / "delete": "uid", "did" the account id. No data.
    static QCoro::Task<ApiResult<void>> deleteAsset(const QString &userId, qint64 assetId);

    // "asset" / "deletecheck": "uid", "did". Data: AssetDeleteCheck.
    static QCoro::Task<ApiResult<AssetDeleteCheck>> deleteCheck(
        const QString &userId, qint64 assetId);

    // "asset" / "visible": "uid", "did". No data.
    static QCoro::Task<ApiResult<void>> visible(const QString &userId, qint64 assetId);

    // "asset" / "reorder": "uid", "v" the JSON array of the account ids in their new order.
    // No data.
    static QCoro::Task<ApiResult<void>> reorder(
        const QString &userId, const QList<qint64> &assetIds);

    // "asset" / "finish": "uid", "did", "v" the finishing date as "yyyy-MM-dd", left out for a
    // null date. No data.
    static QCoro::Task<ApiResult<void>> finish(
        const QString &userId, qint64 assetId, const QDate &date = QDate());

    // "asset" / "banklist": no own parameters. Data: QList<Bank>.
    static QCoro::Task<ApiResult<QList<Bank>>> bankList();

    // "asset" / "typelist": no own parameters. Data: QList<AssetTypeWrapper>.
    static QCoro::Task<ApiResult<QList<AssetTypeWrapper>>> typeList();
};
