#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Form values that the API areas share.
namespace apiparams {

// "uid": the user id the caller passes. Nobody signed in (an empty or null id) still sends the
// parameter, with an empty value, as the service expects.
inline QString uid(const QString &userId)
{
    return userId.isNull() ? QString(QLatin1String("")) : userId;
}

// An id that is sent only when it names something (above 0); -1, 0 and the like leave the
// parameter out.
inline std::optional<qint64> positive(qint64 id)
{
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// The compact JSON text of a list of ids, in their order: "[12,7,9]".
QString idList(const QList<qint64> &ids);
// The compact JSON text of a list of texts: "[\"a\",\"b\"]".
QString textList(const QStringList &texts);

} // namespace apiparams
