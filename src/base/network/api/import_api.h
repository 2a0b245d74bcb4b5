#pragma once

#include "base/network/api/abs_request.h"
#include "base/network/api/api_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class ImportPack;
class ImportPlatform;
class ImportResult;

// The server area "import": bills imported from the files of other platforms. The server reads
// the file, the user confirms the preview, and the server makes the bills.
class ImportAPI
{
public:
    // The two calls that wait for the server to read a whole file wait this long.
    static constexpr int kLongTimeOutInSec = 60;

    // "import" / "submitfile": "uid", "bookid", "v" the key of the file already uploaded to the
    // cloud object store, "pt" the platform the file comes from, "filename", then "assetid"
    // only when above 0 (-1: no account chosen). Waits up to 60 s. Data: ImportPack, the object
    // under "pack".
    static QCoro::Task<ApiResult<ImportPack>> submit(const QString &userId, qint64 bookId,
        const QString &fileKey, const QString &fileName, qint64 platformId, qint64 assetId,
        AbsRequest::ErrorCallback onError = {});

    // "import" / "confirmresult": "uid", "v" the decision (true to import, false to drop),
    // "did" the pack id. Waits up to 60 s. Data: ImportResult, the categories the import made.
    static QCoro::Task<ApiResult<ImportResult>> confirmResult(
        const QString &userId, qint64 packId, bool decision);

    // "import" / "packs": "uid". Data: QList<ImportPack>, the past imports.
    static QCoro::Task<ApiResult<QList<ImportPack>>> packs(const QString &userId);

    // "import" / "deletepack": "uid", "did" the pack id. No data.
    static QCoro::Task<ApiResult<void>> deletePack(const QString &userId, qint64 packId);

    // "import" / "platforms": "uid". Data: QList<ImportPlatform>.
    static QCoro::Task<ApiResult<QList<ImportPlatform>>> platforms(const QString &userId);
};
