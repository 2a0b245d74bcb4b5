/*
 * Turns lists of ids or texts into compact JSON array texts; an empty id list becomes "[]".
 */
#include "base/network/api/api_params.h"

#include "base/records/json_utils.h"

namespace apiparams {

QString idList(const QList<qint64> &ids)
{
    Json list = Json::array();
    for (const qint64 id : ids)
        list.push_back(id);
    return jsonDump(list);
}

QString textList(const QStringList &texts)
{
    return jsonDump(jsonTextList(texts));
}

} // namespace apiparams
