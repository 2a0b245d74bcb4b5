#pragma once

#include "base/database/base_dao.h"
#include "base/records/book_type.h"

// The book kinds fetched from the server, table `book_type` (key "type"): saved as fetched and
// listed whole.
class BookTypeDao : public BaseDao<BookType>
{
public:
    explicit BookTypeDao(Database *db = nullptr)
        : BaseDao("book_type", db)
    { }

    std::optional<BookType> parseFromDB(const Json &row) const override
    {
        return BookType::fromJson(row);
    }
};
