/*
 * Lists, stores, deletes and reorders a user's cards. The first three share a helper that sets the
 * path and user, and their answers are read through `Card::fromJson`, either per list element or
 * for the whole data object.
 */
#include "base/network/api/card_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/api/id_list_request.h"
#include "base/network/parser/empty_parser.h"
#include "base/records/card.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

// Each element of "list" read as a Card.
class CardListParser : public AbsListParser<Card>
{
public:
    std::optional<Card> parseItem(const Json &element) const override
    {
        return Card::fromJson(element);
    }
};

// The whole data object read as a Card; none when it gives none.
class CardParser : public AbsParser<Card>
{
public:
    std::optional<Card> parseFromJson(const std::optional<Json> &data) const override
    {
        // A successful answer can come without data. The result then reports success but holds no
        // card, so callers check the value as well as the success.
        if (!data)
            return std::nullopt;
        return Card::fromJson(*data);
    }
};

CommonRequest<> cardRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"usercard"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<Card>>> CardAPI::list(const QString &userId)
{
    return cardRequest(u"mycards"_s, userId).parser<CardListParser>().post();
}

QCoro::Task<ApiResult<Card>> CardAPI::submit(const QString &userId, const Json &card)
{
    return cardRequest(u"submit"_s, userId).value(jsonDump(card)).parser<CardParser>().post();
}

QCoro::Task<ApiResult<Card>> CardAPI::deleteCard(const QString &userId, qint64 cardId)
{
    return cardRequest(u"delete"_s, userId).dataId(cardId).parser<CardParser>().post();
}

QCoro::Task<ApiResult<void>> CardAPI::reorder(const QString &userId, const QList<qint64> &cardIds)
{
    // `idListRequest` sets the user id itself, so `cardRequest` is not needed. The sequence of
    // `cardIds` is the new order and must reach the server unchanged.
    return idListRequest(u"usercard"_s, u"reorder"_s, userId, cardIds).parser<EmptyParser>().post();
}
