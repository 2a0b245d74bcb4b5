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
};
