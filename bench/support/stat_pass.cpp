/*
 * Times turning bills into statistic sets and summing them, starting a new total in each
 * iteration.
 */
#include "stat_pass.h"

#include "base/records/bill_list/bill_stat_item.h"

void runStatSetPasses(
    benchmark::State &state, const QList<Bill> &bills, bool budgetMode, const QString &currency)
{
    const QString base = QStringLiteral("CNY");
    for (auto _ : state) {
        StatSet total;
        for (const Bill &bill : bills)
            total.copy(BillStatItem::fromBill2(bill, budgetMode, currency, base).statSet);
        // Uses the total, so the compiler cannot drop the loop.
        benchmark::DoNotOptimize(total.totalSpend());
    }
    state.SetItemsProcessed(state.iterations() * bills.size());
}
