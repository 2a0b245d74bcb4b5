#pragma once

#include "base/database/statement.h"

#include <algorithm>
#include <iterator>
#include <string>

// The columns of user_bill that a bill is read from, in one order, for the readers that take a
// statement's columns in place (the bill row reader, the export's row stream).
namespace bill_columns {

enum Column {
    Id,
    Userid,
    Type,
    Remark,
    Money,
    Status,
    Cateid,
    Time,
    Createtime,
    Updatetime,
    Assetid,
    Fromid,
    Targetid,
    Descinfo,
    Extra,
    Fromact,
    Targetact,
    Packid,
    Bookid,
    Images,
    Platform,
    Username,
    Bookname,
    kColumnCount
};

inline constexpr const char *kNames[kColumnCount]
    = { "id", "userid", "type", "remark", "money", "status", "cateid", "time", "createtime",
          "updatetime", "assetid", "fromid", "targetid", "descinfo", "extra", "fromact",
          "targetact", "packid", "bookid", "images", "platform", "username", "bookname" };

// SQLite's kinds of a value (sqlite3_column_type).
inline constexpr int kInteger = 1, kFloat = 2, kText = 3, kNull = 5;

// Finds each column among the statement's (after its first step): `index` holds its place, -1
// where the statement does not select it. True when every column is there.
inline bool locate(const Statement &st, int (&index)[kColumnCount])
{
    std::fill(std::begin(index), std::end(index), -1);
    for (int i = 0; i < st.columnCount(); ++i) {
        const std::string name = st.columnName(i);
        for (int c = 0; c < kColumnCount; ++c) {
            if (name == kNames[c])
                index[c] = i;
        }
    }
    return std::none_of(std::begin(index), std::end(index), [](int i) { return i < 0; });
}

} // namespace bill_columns
