#include "base/database/card_dao.h"

void CardDao::reOrder(QList<Card> &cards)
{
    for (qsizetype i = 0; i < cards.size(); ++i)
        cards[i].sort = int(i);
    saveAll(cards);
}
