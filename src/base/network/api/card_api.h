#pragma once

#include "base/network/api/api_result.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class Card;

// The server area "usercard": the cards of the card wallet.
class CardAPI
{
public:
    // "usercard" / "mycards": "uid". Data: QList<Card>.
    static QCoro::Task<ApiResult<QList<Card>>> list(const QString &userId);

    // "usercard" / "submit": "uid", "v" the JSON text of the card's JSON form. Data: Card, the
    // stored card (no value when the answer holds none).
    static QCoro::Task<ApiResult<Card>> submit(const QString &userId, const Json &card);

    // "usercard" / "delete": "uid", "did" the card id. Data: Card, as for `submit`.
    static QCoro::Task<ApiResult<Card>> deleteCard(const QString &userId, qint64 cardId);

    // "usercard" / "reorder": "uid", "v" the JSON array of the card ids in their new order.
    // No data.
    static QCoro::Task<ApiResult<void>> reorder(
        const QString &userId, const QList<qint64> &cardIds);
};
