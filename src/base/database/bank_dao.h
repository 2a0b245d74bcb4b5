#pragma once

#include "base/database/base_dao.h"
#include "base/records/bank.h"

#include <QList>

// The server's bank list, table `bank`. The table has no key: the list is replaced whole and
// listed or searched; operations by key throw.
class BankDao : public BaseDao<Bank>
{
public:
    explicit BankDao(Database *db = nullptr)
        : BaseDao("bank", db)
    { }

    std::optional<Bank> parseFromDB(const Json &row) const override { return Bank::fromJson(row); }

    // The banks any of whose three names contains `keyword` literally ("%" and "_" in it are
    // plain characters); every bank for an empty keyword. In the table's order.
    QList<Bank> search(const QString &keyword);
};
