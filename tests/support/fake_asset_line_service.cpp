/*
 * Users' month-end balances sit together in one list, and requests to the area's paths read or
 * change it. The constructor registers a handler for each path; it leads to answer(), which takes
 * the caller from "uid" and touches no other user's entries. Tests reach the same list through
 * add(), of() and restore(), so what they put in shows in the next answer. The handlers hold a
 * pointer to this object, which has to live as long as requests can arrive.
 */
#include "support/fake_asset_line_service.h"

#include "base/records/filter/date_filter.h"
#include "base/utils/local_zone.h"

#include <algorithm>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

// The "v" of a request as a JSON array; an empty one for anything else.
Json arrayOf(const FakeService::Request &request)
{
    // The last argument turns off exceptions: malformed text gives a discarded value, which is no
    // array and so ends as the empty one below.
    const Json v = Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
    return v.is_array() ? v : Json::array();
}

std::optional<AssetSnapshot> readSnapshot(const Json &item)
{
    if (AssetSnapshot::missingKey(item))
        return std::nullopt;
    // The key check comes first; a value that fromJson() cannot read shows up as an exception,
    // which counts as "no snapshot" too.
    try {
        return AssetSnapshot::fromJson(item);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

Json listOf(const QList<AssetSnapshot> &snapshots)
{
    Json list = Json::array();
    for (const AssetSnapshot &s : snapshots)
        list.push_back(s.toJson());
    return Json { { "list", list } };
}

} // namespace

FakeAssetLineService::FakeAssetLineService(FakeService &service)
    : service_(service)
{
    for (const char *path : { kList, kInit, kSubmit, kReset })
        answerNormally(QString::fromLatin1(path));
}

void FakeAssetLineService::answerNormally(const QString &path)
{
    // The path is captured by value because the constructor passes a temporary string that is gone
    // when a request comes.
    service_.on(
        path, [this, path](const FakeService::Request &request) { return answer(path, request); });
}

void FakeAssetLineService::failWith(const QString &path, int ec, const QString &em)
{
    service_.on(path, [ec, em](const FakeService::Request &) { return Reply::error(ec, em); });
}

void FakeAssetLineService::add(const AssetSnapshot &snapshot)
{
    for (AssetSnapshot &s : snapshots) {
        // The identity is the pair of id and user, so two users may hold the same "dataid". A
        // replaced entry keeps its place in the list.
        if (s.dataid == snapshot.dataid && s.userid == snapshot.userid) {
            s = snapshot;
            return;
        }
    }
    snapshots.append(snapshot);
}

QList<AssetSnapshot> FakeAssetLineService::of(const QString &userId) const
{
    QList<AssetSnapshot> out;
    for (const AssetSnapshot &s : snapshots) {
        if (s.userid == userId)
            out.append(s);
    }
    std::stable_sort(out.begin(), out.end(),
        [](const AssetSnapshot &a, const AssetSnapshot &b) { return a.time < b.time; });
    return out;
}

Reply FakeAssetLineService::answer(const QString &path, const FakeService::Request &request)
{
    const QString uid = request.field(QStringLiteral("uid"));
    if (path == QLatin1String(kList))
        return Reply::ok(listOf(of(uid)));
    if (path == QLatin1String(kInit)) {
        ++inits;
        return Reply::ok(Json { { "v", 1 } });
    }
    if (path == QLatin1String(kSubmit)) {
        QList<AssetSnapshot> stored;
        for (const Json &item : arrayOf(request)) {
            std::optional<AssetSnapshot> snapshot = readSnapshot(item);
            if (!snapshot)
                continue;
            // The service files a month under the caller, whatever the entry says.
            snapshot->userid = uid;
            // The caller has to be set before this, since add() looks for the entry to replace by
            // user as well.
            add(*snapshot);
            stored.append(*snapshot);
        }
        return Reply::ok(listOf(stored));
    }
    QStringList ids;
    for (const Json &item : arrayOf(request)) {
        if (item.is_string())
            ids.append(QString::fromStdString(item.get<std::string>()));
    }
    // An id that the caller does not hold is passed over, even if another user has it, and the
    // answer is still a success.
    snapshots.erase(
        std::remove_if(snapshots.begin(), snapshots.end(),
            [&](const AssetSnapshot &s) { return s.userid == uid && ids.contains(s.dataid); }),
        snapshots.end());
    return Reply::ok();
}

Json FakeAssetLineService::state() const
{
    Json list = Json::array();
    for (const AssetSnapshot &s : snapshots)
        list.push_back(s.toJson());
    return { { "snapshots", list } };
}

bool FakeAssetLineService::restore(const Json &state)
{
    if (!state.is_object() || !state.value("snapshots", Json()).is_array())
        return false;
    // Read into a list of its own first, so an unreadable entry halfway leaves the stored
    // snapshots as they were.
    QList<AssetSnapshot> read;
    for (const Json &item : state["snapshots"]) {
        std::optional<AssetSnapshot> snapshot = readSnapshot(item);
        if (!snapshot)
            return false;
        read.append(*snapshot);
    }
    snapshots = std::move(read);
    return true;
}

AssetSnapshot FakeAssetLineService::snapshot(
    const QString &userId, qint64 assetId, int year, int month, double value)
{
    const qint64 time = AssetSnapshot::getDataTimeInSec(DateFilter::create(year, month));
    const QDate day = localDate(time);
    // The id is the account number followed by the local day: 7 and 29 February 2024 give
    // "720240229". The same account and month thus give the same id, and add() replaces.
    return AssetSnapshot(assetId,
        QString::number(assetId) + day.toString(QStringLiteral("yyyyMMdd")), false, time, userId,
        value);
}
