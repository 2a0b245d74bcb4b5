#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

// A kind of book offered when a book is created.
class BookType : public IBean
{
public:
    std::optional<int> type;
    QString name;
    QString desc;
    QString icon;
    QString range; // its default period range

    // None for a null map or one without "type"; the other members as found (null when
    // absent).
    static std::optional<BookType> fromJson(const Json &map);
    // "type", "name", "desc", "icon", "range" in this order, nulls included.
    Json toJson() const override;
};
