#pragma once

#include "base/records/bill.h"

#include <QList>

// Generated books of bills for benchmarks: a realistic mix of expenses, incomes, transfers with
// fees, repayments, reimbursable expenses with their records, refunds, debt and interest bills,
// with categories, tags, flags, images and a few bills in another currency. The same options
// always give the same bills.
struct BillGeneratorOptions
{
    qint64 count = 100000;
    qint64 startTime = 1704038400; // 2024-01-01 00:00 in Shanghai
    qint64 endTime = 1735660799; // 2024-12-31 23:59:59 in Shanghai
    unsigned seed = 42;
    bool newestFirst = true; // sorted as the database gives them; false: shuffled
};

QList<Bill> generateBills(const BillGeneratorOptions &options);

// The number of bills for the large benchmarks: NELVOX_BENCH_BILLS, else 1,000,000.
qint64 benchBillCount();
