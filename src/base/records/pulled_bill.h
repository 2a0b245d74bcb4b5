#pragma once

#include "base/utils/json.h"

#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Bill;

// One value of a plain bill's row (PlainBillRows): an integer, a real, a text (a slice of the
// page's text buffer) or null.
struct PlainBillValue
{
    enum Kind : unsigned char { Null, Integer, Real, Text };
    Kind kind = Null;
    union {
        qint64 integer = 0;
        double real;
    };
    quint32 textBegin = 0;
    quint32 textSize = 0;
};

// The `user_bill` rows of the plain bills of one pulled page, as values in a fixed column order
// (Bill::toDbJson's), the texts slices of one buffer: no JSON object per bill. The pull's page
// reader (PulledBillTap) fills it while the answer is parsed, and the rows are bound from it
// straight into the page's INSERT statements (BillDao::storeBills).
struct PlainBillRows
{
    static constexpr size_t kColumns = 23;
    // The columns, in the order of Bill::toDbJson's keys.
    static const std::array<std::string_view, kColumns> kColumnNames;

    // The text "null" that a bill without extra data stores (Bill::toDbJson), at the start of
    // `texts`.
    static constexpr std::string_view kNullText = "null";
    static constexpr quint32 kNullTextBegin = 0;

    // The texts of the page's elements (values, and the keys around them).
    std::string texts = std::string(kNullText);
    // kColumns values a row, rows in the order they were read.
    std::vector<PlainBillValue> values;

    size_t rows() const { return values.size() / kColumns; }
    const PlainBillValue *row(size_t index) const { return values.data() + index * kColumns; }
    std::string_view text(const PlainBillValue &value) const
    {
        return std::string_view(texts.data() + value.textBegin, value.textSize);
    }
    // The row as the JSON object Bill::toDbJson gives (same keys, order and value kinds).
    Json rowJson(size_t index) const;
};

// A bill of a pulled page in its table form: the `user_bill` row as Bill::toDbJson writes it and,
// when the bill came with its category, that category's row. The pull's page reader fills the row
// straight from the answer's text where it can (PulledBillTap), without a Bill in between: such a
// plain bill's row is the `plainRow`-th of `plain` and `row` stays null.
struct PulledBill
{
    qint64 id = -1;
    Json row;
    // The page's plain rows this bill's row is one of (none: the row is `row`).
    std::shared_ptr<const PlainBillRows> plain;
    size_t plainRow = 0;
    // The category's id and row, when the bill came with a category that has an id.
    std::optional<qint64> categoryId;
    std::optional<Json> categoryRow;

    // The row as a JSON object, whichever form it is kept in.
    Json rowJson() const { return plain ? plain->rowJson(plainRow) : row; }

    // The table form of `bill`: its toDbJson and, with a category that has an id, the
    // category's toDbJson.
    static PulledBill of(const Bill &bill);
};
