/*
 * Reads a user's installment plans by owner, card or start year, and changes the debt settings of
 * one stored plan. The lists go through the base class's checked conditions, except for the one
 * order that is an expression, which takes its own SQL and rejoins at `parseDB`.
 */
#include "base/database/installment_dao.h"

#include "base/database/database.h"
#include "base/database/transaction.h"
#include "base/utils/date_utils.h"

namespace {

QList<Installment> toList(std::vector<Installment> plans)
{
    return QList<Installment>(
        std::make_move_iterator(plans.begin()), std::make_move_iterator(plans.end()));
}

} // namespace

QList<Installment> InstallmentDao::listByUser(const QString &userId, const OrderByCol &order)
{
    // With 12 periods in total and 4 counted the expression gives 8, so ascending order puts the
    // plans closest to their end first.
    if (order.name != kLeftCountOrder)
        return toList(listAll(Where::equals({ "userid" }, { userId }), { order }));
    // An expression from this class only; the table's columns check covers plain names.
    const std::string sql = "SELECT * FROM user_installment WHERE userid=? ORDER BY "
        + kLeftCountOrder + (order.asc ? " ASC" : " DESC");
    return toList(parseDB(database().query(sql, { userId })));
}

QList<Installment> InstallmentDao::listByAsset(const QString &userId, qint64 assetId)
{
    return toList(listAll(Where::equals({ "userid", "assetid" }, { userId, assetId })));
}

QList<Installment> InstallmentDao::listByYear(const QString &userId, int year)
{
    // Half-open range: for 2024 a plan starting at local midnight on 1 January 2025 belongs to
    // 2025 only.
    const qint64 start = secondsOf(makeLocalDateTime(year, 1, 1));
    const qint64 end = secondsOf(makeLocalDateTime(year + 1, 1, 1));
    return toList(
        listAll(Where::sql({ "userid=?", "starttime>=?", "starttime<?" }, { userId, start, end })));
}

std::optional<Installment> InstallmentDao::updateDebtSettings(
    qint64 id, bool inDebt, bool interestInDebt)
{
    // Opened before the read, because "data" is written back whole from what `findById` gives.
    Transaction tx(database());
    std::optional<Installment> plan = findById(id);
    if (!plan)
        return std::nullopt;
    plan->inCount = inDebt ? 1 : 0;
    Json values { { "incount", *plan->inCount } };
    // A plan without details has nowhere to hold the interest setting, so only "incount" is
    // written.
    if (plan->data) {
        plan->data->setIsFeeInCount(interestInDebt);
        values["data"] = plan->data->toDbJson().dump();
    }
    updateFields(id, values);
    tx.commit();
    return plan;
}
