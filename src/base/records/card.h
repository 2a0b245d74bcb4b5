#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

// One card of the card wallet: a bank card, passbook, securities account or other card.
class Card : public IBean
{
public:
    Card() = default;
    Card(qint64 id, QString userid, int type, QString cardno = QString(), QString bank = QString(),
        QString owner = QString(), QString remark = QString())
        : id(id)
        , userid(std::move(userid))
        , type(type)
        , cardno(std::move(cardno))
        , bank(std::move(bank))
        , owner(std::move(owner))
        , remark(std::move(remark))
    { }

    qint64 id = 0;
    QString userid;
    int type = 0; // 0 debit card, 1 credit card, 2 passbook, 3 securities account, 4 other
    QString cardno;
    QString bank;
    QString owner;
    QString remark;
    std::optional<qint64> createtime;
    std::optional<int> sort = 0;

    // None for a missing map or one without "id"; "id" is read leniently.
    static std::optional<Card> fromJson(const Json &map);
    // Server and table form.
    Json toJson() const override;
};
