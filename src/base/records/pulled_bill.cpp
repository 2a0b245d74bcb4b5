#include "base/records/pulled_bill.h"

#include "base/records/bill.h"

PulledBill PulledBill::of(const Bill &bill)
{
    PulledBill pulled;
    pulled.id = bill.id;
    pulled.row = bill.toDbJson();
    if (bill.category && bill.category->id) {
        pulled.categoryId = bill.category->id;
        pulled.categoryRow = bill.category->toDbJson();
    }
    return pulled;
}
