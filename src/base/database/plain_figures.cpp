/*
 * Decides whether a bill's extra data allows the short way of summing, and computes what one such
 * bill adds to a list's figures. `flagOf` sorts out the bills that must be read whole; `unit` runs
 * the list's own figure code on a made-up bill.
 */
#include "base/database/plain_figures.h"

#include "base/records/bill.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/json_reader.h"

namespace plain_figures {

std::optional<qint64> flagOf(const std::string &extra)
{
    try {
        // Wrapped as a row so that the text passes through `JsonReader` as a nested field; no
        // nested value means no flags, hence 0.
        Json row = Json::object();
        row["extra"] = extra;
        const std::optional<Json> map = JsonReader(row, "Bill").nested("extra");
        if (!map)
            return 0;
        const BillExtra e = BillExtra::fromJson(*map);
        if (e.baoxiaoed != 0 || e.transfee != 0 || e.curr || (e.rfds && !e.rfds->isEmpty())
            || (e.bxs && !e.bxs->isEmpty()))
            return std::nullopt;
        return e.flag;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

StatSet unit(int type, qint64 flag, bool assetIsAccount, bool fromIsAccount, bool targetIsAccount,
    qint64 accountId, const QString &listCurrency, const QString &baseCurrency)
{
    // Any id other than the account's stands for "another account".
    const qint64 other = accountId == -2 ? -3 : -2;
    Bill unit;
    unit.type = type;
    // Amount 1 makes the result a factor: a group's figures come from scaling it by the group's
    // sum and count.
    unit.money = 1;
    unit.assetid = assetIsAccount ? accountId : other;
    unit.fromid = fromIsAccount ? accountId : other;
    unit.targetid = targetIsAccount ? accountId : other;
    unit.extra = BillExtra();
    unit.extra->flag = flag;
    StatSet one;
    AbsRangeBillList::addBillFigures(one, unit, accountId, listCurrency, baseCurrency);
    return one;
}

} // namespace plain_figures
