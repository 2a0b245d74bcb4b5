#pragma once

#include "base/utils/json.h"

// The base of every record that is stored in a table or exchanged with the server.
// `toJson` is the server form; `toDbJson` is the row that the data-access base stores with
// insert-or-replace, the server form unless the record's table form differs.
class IBean
{
public:
    virtual ~IBean() = default;

    virtual Json toJson() const = 0;
    virtual Json toDbJson() const { return toJson(); }

protected:
    IBean() = default;
    IBean(const IBean &) = default;
    IBean(IBean &&) = default;
    IBean &operator=(const IBean &) = default;
    IBean &operator=(IBean &&) = default;
};
