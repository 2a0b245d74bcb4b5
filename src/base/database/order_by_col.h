#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/database/sql_value.h"

#include <optional>

// One column of a sort order: a column name from code and its direction.
struct OrderByCol
{
    std::string name;
    bool asc = true;

    // "time DESC", "sort ASC".
    std::string toString() const { return name + (asc ? " ASC" : " DESC"); }
    friend bool operator==(const OrderByCol &, const OrderByCol &) = default;
};

// The conditions of a query and the arguments bound to their placeholders.
//
// Where::equals names columns that must each equal their argument ("userid", "bookid" give
// "userid=? AND bookid=?"); a name may end in "!", ">" or "<" for "!=", ">=" or "<=" ("type!"
// gives "type!=?"). Every name is checked against the table's columns. Where::sql takes whole
// conditions with their own "?" placeholders, written in code (never built from input), joined
// by AND. A default Where has no condition at all.
class Where
{
public:
    Where() = default;

    static Where equals(std::vector<std::string> columns, SqlArgs args)
    {
        return Where(std::move(columns), std::move(args), true);
    }
    static Where sql(std::vector<std::string> conditions, SqlArgs args)
    {
        return Where(std::move(conditions), std::move(args), false);
    }

    bool isNone() const { return !terms_.has_value(); }
    const std::optional<std::vector<std::string>> &terms() const { return terms_; }
    const SqlArgs &args() const { return args_; }
    bool whereEquals() const { return equals_; }

private:
    Where(std::vector<std::string> terms, SqlArgs args, bool equals)
        : terms_(std::move(terms))
        , args_(std::move(args))
        , equals_(equals)
    { }

    std::optional<std::vector<std::string>> terms_;
    SqlArgs args_;
    bool equals_ = true;
};
