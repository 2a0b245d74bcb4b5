#pragma once

#include "base/records/asset_snapshot.h"

#include "support/fake_service.h"

#include <QList>
#include <QString>

// The server's "assetline" area on top of a FakeService: it keeps the users' stored month-end
// balances and answers
//
// - "assetline/list": the caller's ("uid") snapshots under "list", oldest first;
// - "assetline/init": {"v": 1} (the service prepares nothing more here); `inits` counts them;
// - "assetline/submit": stores each snapshot of "v" (a JSON array) for the caller, replacing one
//   with the same "dataid", and answers the stored ones under "list";
// - "assetline/reset": deletes the caller's snapshots whose "dataid" is in "v".
//
// Leniently, as the service is: entries that are no snapshot (a key missing or of the wrong kind)
// and ids that are no text are skipped; a "v" that is no JSON array counts as an empty one.
//
//   FakeAssetLineService area(api.service);
//   area.add(FakeAssetLineService::snapshot("u1", 7, 2024, 2, 5000));
//   area.failWith("assetline/submit", 500, "Busy");
class FakeAssetLineService
{
public:
    using Json = FakeService::Json;

    static constexpr auto kList = "assetline/list";
    static constexpr auto kInit = "assetline/init";
    static constexpr auto kSubmit = "assetline/submit";
    static constexpr auto kReset = "assetline/reset";

    explicit FakeAssetLineService(FakeService &service);

    // Every user's stored snapshots, in the order stored.
    QList<AssetSnapshot> snapshots;
    int inits = 0;

    void add(const AssetSnapshot &snapshot);
    QList<AssetSnapshot> of(const QString &userId) const;

    // The snapshots as one JSON object, and back; false (nothing replaced) for anything else
    // than such an object.
    Json state() const;
    bool restore(const Json &state);

    // The path answers with the error code `ec` and message `em` from now on.
    void failWith(const QString &path, int ec, const QString &em);
    // The path answers as the area does again.
    void answerNormally(const QString &path);

    // A stored snapshot of account `assetId` at the end of `year`/`month` (local time).
    static AssetSnapshot snapshot(
        const QString &userId, qint64 assetId, int year, int month, double value);

private:
    FakeService::Reply answer(const QString &path, const FakeService::Request &request);

    FakeService &service_;
};
