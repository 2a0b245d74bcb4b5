/*
 * Builds requests whose value is a list of ids. Both overloads first turn their list into JSON
 * text, then share one helper that sets path, user and value; the caller still has to add a parser
 * and post.
 */
#include "base/network/api/id_list_request.h"

#include "base/network/api/api_params.h"

namespace {

CommonRequest<> listRequest(
    const QString &area, const QString &action, const QString &userId, const QString &list)
{
    CommonRequest<> request(area, action);
    request.userId(apiparams::uid(userId)).value(list);
    return request;
}

} // namespace

CommonRequest<> idListRequest(
    const QString &area, const QString &action, const QString &userId, const QList<qint64> &ids)
{
    return listRequest(area, action, userId, apiparams::idList(ids));
}

CommonRequest<> idListRequest(
    const QString &area, const QString &action, const QString &userId, const QStringList &ids)
{
    return listRequest(area, action, userId, apiparams::textList(ids));
}
