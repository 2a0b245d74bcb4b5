#pragma once

#include "base/utils/json.h"

#include <QtGlobal>

#include <optional>

class Bill;

// A bill of a pulled page in its table form: the `user_bill` row as Bill::toDbJson writes it and,
// when the bill came with its category, that category's row. The pull's page reader fills the row
// straight from the answer's text where it can (PulledBillTap), without a Bill in between.
struct PulledBill
{
    qint64 id = -1;
    Json row;
    // The category's id and row, when the bill came with a category that has an id.
    std::optional<qint64> categoryId;
    std::optional<Json> categoryRow;

    // The table form of `bill`: its toDbJson and, with a category that has an id, the
    // category's toDbJson.
    static PulledBill of(const Bill &bill);
};
