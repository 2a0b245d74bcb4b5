#pragma once

#include "base/records/bill.h"

#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

// The statistics' per-bill work as a benchmark of its own: in every iteration of `state`, each of
// `bills` is made a statistic item (`BillStatItem::fromBill2`, in budget mode when `budgetMode`,
// in `currency` over the base currency CNY) and its set added to one total. Counts the bills as
// the items processed.
void runStatSetPasses(benchmark::State &state, const QList<Bill> &bills, bool budgetMode = false,
    const QString &currency = {});
