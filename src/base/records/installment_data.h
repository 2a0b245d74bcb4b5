#pragma once

#include "base/records/category.h"
#include "base/records/json_utils.h"
#include "base/records/tag.h"
#include "base/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The details of an installment plan: how its period bills are made and shown.
class InstallmentData
{
public:
    std::optional<qint64> cateid;
    QString remark;
    std::optional<QStringList> images;
    // The stored "images" value no reader could read (none otherwise; never read from the
    // server form): the table form writes it back while `images` holds no image, so that saving
    // the record keeps it (parseStoredImages).
    std::optional<Json> unreadImages;
    QString feetype; // "ave", "first" or "last"
    QString lefttype; // "first", "last", "rndf", "rnd", "intf" or "intl"
    std::optional<Category> category;
    QString asset; // display name of the card
    int billflag = 0;
    std::optional<int> feeincount; // 1: the remaining fee counts into the card's debt
    std::optional<qint64> prepay; // seconds; 1 or more: paid off early
    std::optional<QStringList> tags;
    // The tag records of `tags`, looked up by the page that loads the plans; never serialised.
    std::optional<QList<Tag>> tagList;

    // None for a missing map. `stored`: the details of a stored plan, whose images are read
    // leniently (parseStoredImages: unreadable images are none, their value kept in
    // `unreadImages`).
    static std::optional<InstallmentData> fromJson(
        const std::optional<Json> &map, const std::optional<StoredRow> &stored = std::nullopt);
    // "category" is always one JSON text (the text "null" without a category). The server form:
    // "images" the list, null for none.
    Json toJson() const;
    // The map of the table form (stored as its JSON text): as `toJson`, with `unreadImages`
    // written back while `images` holds no image.
    Json toDbJson() const;

    void setIsFeeInCount(bool inCount);
};
