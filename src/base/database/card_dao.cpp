/*
 * Stores wallet cards through the base class's list, delete and save calls, filtering by "userid".
 */
#include "base/database/card_dao.h"

#include "base/database/transaction.h"

void CardDao::reOrder(QList<Card> &cards)
{
    // Changes the caller's list too: cards arriving with sort 2, 0, 1 leave with 0, 1, 2.
    for (qsizetype i = 0; i < cards.size(); ++i)
        cards[i].sort = int(i);
    saveAll(cards);
}

QList<Card> CardDao::listOfUser(const QString &userId)
{
    const std::vector<Card> cards = listAll(Where::equals({ "userid" }, { userId }),
        { OrderByCol { "sort" }, OrderByCol { "createtime", false } });
    return QList<Card>(cards.begin(), cards.end());
}

void CardDao::replaceUserCards(const QString &userId, const QList<Card> &cards)
{
    Transaction tx(database());
    deleteAll(Where::equals({ "userid" }, { userId }));
    // `userId` is not written into the cards, so each must already carry it.
    saveAll(cards);
    tx.commit();
}

bool CardDao::deleteUserCard(const QString &userId, qint64 id)
{
    return deleteAll(Where::equals({ "id", "userid" }, { id, userId })) > 0;
}
