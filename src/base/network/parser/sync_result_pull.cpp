#include "base/network/parser/sync_result_pull.h"

#include "base/records/json_reader.h"

namespace {

template<class T, class F>
std::optional<QList<T>> readObjects(const JsonReader &r, const char *key, F readItem)
{
    return r.list<T>(key, JsonReader::NullList::Empty, [&r, key, &readItem](const Json &element) {
        if (!element.is_object())
            r.fail(key, "a list of objects", element);
        return readItem(element);
    });
}

} // namespace

SyncParams SyncParams::fromJson(const Json &map)
{
    const JsonReader r(map, "SyncParams");
    SyncParams params;
    params.bookid = r.requireInt("bookid");
    params.pageoffset = r.requireInt("pageoffset");
    params.hasmore = r.requireInt("hasmore") == 1;
    params.count = r.requireInt("count");
    params.pagesign = r.text("pagesign");
    params.lasttimes = r.objectOrNull("lasttimes");
    return params;
}

SyncResultPull SyncResultPull::fromJson(const Json &map)
{
    const JsonReader r(map, "SyncResultPull");
    SyncResultPull page;
    page.changes = readObjects<Bill>(r, "changes", [](const Json &e) { return Bill::fromJson(e); });
    const Json *deletes = r.find("deletes");
    if (!deletes || !deletes->is_array())
        r.fail("deletes", "a list of ids", deletes ? *deletes : Json());
    QList<qint64> ids;
    ids.reserve(qsizetype(deletes->size()));
    for (const Json &id : *deletes)
        ids.append(jsonToInt(id, "\"deletes\" element"));
    if (!ids.isEmpty())
        page.deletes = std::move(ids);
    page.params = SyncParams::fromJson(map);
    page.categories = readObjects<Category>(
        r, "categories", [](const Json &e) { return Category::fromJson(e); });
    return page;
}

std::optional<SyncResultPull> SyncResultPullParser::parseFromJson(
    const std::optional<Json> &data) const
{
    if (!data || data->is_null())
        return std::nullopt;
    return SyncResultPull::fromJson(*data);
}
