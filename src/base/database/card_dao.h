#pragma once

#include "base/database/base_dao.h"
#include "base/records/card.h"

#include <QList>

// The cards of the card wallet, table `user_card`.
class CardDao : public BaseDao<Card>
{
public:
    explicit CardDao(Database *db = nullptr)
        : BaseDao("user_card", db)
    { }

    std::optional<Card> parseFromDB(const Json &row) const override { return Card::fromJson(row); }

    // Sets each card's sort to its position in the list (0, 1, 2 ...) and stores the list in
    // one transaction.
    void reOrder(QList<Card> &cards);

    // The cards of `userId` ordered as the wallet shows them: `sort` ascending, then the newest
    // first.
    QList<Card> listOfUser(const QString &userId);
    // Replaces the stored cards of `userId` with `cards` in one transaction: a failure leaves the
    // old cards, and the cards of other users on this device stay.
    void replaceUserCards(const QString &userId, const QList<Card> &cards);
    // Deletes the card `id` of `userId`; true when a row went.
    bool deleteUserCard(const QString &userId, qint64 id);
};
