#pragma once

#include "base/network/api/common_request.h"

#include <QList>
#include <QString>
#include <QStringList>

// The form that the calls sending a list of ids share (the new order of accounts, cards,
// categories, tag groups and tags; the asset-line months to reset; the bills whose
// reimbursement is cancelled): "uid" the caller's user id (`apiparams::uid`: sent empty when
// nobody is signed in), then "v" the compact JSON array of the ids in their order, "[12,7,9]" or
// "[\"g2\",\"g1\"]". The caller adds the parser and posts.
CommonRequest<> idListRequest(
    const QString &area, const QString &action, const QString &userId, const QList<qint64> &ids);
CommonRequest<> idListRequest(
    const QString &area, const QString &action, const QString &userId, const QStringList &ids);
