/*
 * Gives pulled bills their table form in two ways: a row of typed values becomes a JSON object on
 * demand, while a full bill is written out at once, with its category. Both must yield the same
 * keys in the same order, so kColumnNames, the values of a row and Bill::toDbJson have to change
 * together.
 */
#include "base/records/pulled_bill.h"

#include "base/records/bill.h"

const std::array<std::string_view, PlainBillRows::kColumns> PlainBillRows::kColumnNames
    = { "id", "userid", "bookid", "type", "remark", "money", "status", "cateid", "time",
          "createtime", "updatetime", "assetid", "fromid", "targetid", "descinfo", "extra",
          "fromact", "targetact", "packid", "platform", "username", "bookname", "images" };

Json PlainBillRows::rowJson(size_t index) const
{
    Json json = Json::object();
    // Appending to the container directly avoids the key search an ordered insert makes; it relies
    // on the column names being distinct.
    auto &object = static_cast<Json::object_t::Container &>(json.get_ref<Json::object_t &>());
    object.reserve(kColumns);
    const PlainBillValue *values = row(index);
    for (size_t column = 0; column < kColumns; ++column) {
        const PlainBillValue &value = values[column];
        Json cell;
        switch (value.kind) {
        case PlainBillValue::Null:
            break;
        case PlainBillValue::Integer:
            cell = value.integer;
            break;
        case PlainBillValue::Real:
            cell = value.real;
            break;
        case PlainBillValue::Text:
            cell = std::string(text(value));
            break;
        }
        object.emplace_back(std::string(kColumnNames[column]), std::move(cell));
    }
    return json;
}

PulledBill PulledBill::of(const Bill &bill)
{
    PulledBill pulled;
    pulled.id = bill.id;
    pulled.row = bill.toDbJson();
    // A category without an id leaves both fields unset, so categoryRow is not set without
    // categoryId.
    if (bill.category && bill.category->id) {
        pulled.categoryId = bill.category->id;
        pulled.categoryRow = bill.category->toDbJson();
    }
    return pulled;
}
