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
    // leniently (parseStoredImages: unreadable images are none).
    static std::optional<InstallmentData> fromJson(
        const std::optional<Json> &map, const std::optional<StoredRow> &stored = std::nullopt);
    // "category" is always one JSON text (the text "null" without a category).
    Json toJson() const;

    void setIsFeeInCount(bool inCount);
};
