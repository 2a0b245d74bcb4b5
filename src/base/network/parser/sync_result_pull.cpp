#include "base/network/parser/sync_result_pull.h"

#include "base/records/json_reader.h"

#include <limits>
#include <string>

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
    // One bill of a kind this reader does not know must not hold back the page's others (the
    // pull would ask for the same page for ever): it is kept aside as it came.
    page.changes = r.list<Bill>("changes", JsonReader::NullList::Empty,
        [&page](const Json &element) -> std::optional<Bill> {
            try {
                if (!element.is_object())
                    throw JsonTypeError(
                        std::string("Bill: must be an object, got ") + element.type_name());
                return Bill::fromJson(element);
            } catch (const JsonTypeError &e) {
                UnreadPulledBill unread;
                if (element.is_object()) {
                    const auto id = element.find("id");
                    if (id != element.end() && id->is_number_integer()
                        && !(id->is_number_unsigned()
                            && id->get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
                        unread.id = id->get<qint64>();
                }
                unread.text = QString::fromStdString(element.dump());
                unread.error = QString::fromUtf8(e.what());
                page.unreadBills.append(std::move(unread));
                return std::nullopt;
            }
        });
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
