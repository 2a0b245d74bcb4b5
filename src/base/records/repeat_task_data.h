#pragma once

#include "base/records/category.h"
#include "base/records/json_utils.h"
#include "base/records/tag.h"
#include "base/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The recurrence rule of a repeat task.
//
// `type` is "day" (every day), "week" (the days of the week in `value`, "1" Monday to "7"
// Sunday), "month" (the days of the month in `value`, "32" for the last day), "year" (the days
// of the year in `value`) or "bystep" (every N days, N the first element of `value`).
class RepeatConfig
{
public:
    QString type;
    QStringList value;

    static RepeatConfig fromJson(const Json &map);
    Json toJson() const;
};

// When a repeat task ends: after `count` runs when that is above 0, else on `date` when set.
class RepeatEnd
{
public:
    QString date; // "yyyy-MM-dd"
    int count = 0; // an end by date carries -1

    bool byDate() const { return !date.isEmpty(); }

    // None for a missing map.
    static std::optional<RepeatEnd> fromJson(const std::optional<Json> &map);
    Json toJson() const;
};

// The details of a repeat task: the bill it makes and when.
class RepeatTaskData
{
public:
    QString start; // "yyyy-MM-dd"
    std::optional<RepeatEnd> end; // none: never ends
    RepeatConfig repeat;
    std::optional<qint64> cateid;
    std::optional<qint64> fromid;
    std::optional<qint64> targetid;
    QString remark;
    std::optional<QStringList> images;
    // The stored "images" value no reader could read (none otherwise; never read from the
    // server form): the table form writes it back while `images` holds no image, so that saving
    // the record keeps it (parseStoredImages).
    std::optional<Json> unreadImages;
    std::optional<qint64> bookId;
    double money = 0;
    double fee = 0; // signed as a bill's fee or coupon
    QString time; // time of day "H:m" without leading zeros
    std::optional<Category> category;
    int billflag = 0;
    std::optional<QStringList> tags;
    // The tag records of `tags`, looked up by the task list; never serialised.
    std::optional<QList<Tag>> tagList;

    // None for a missing map. "end" must be an object or null and "repeat" an object.
    // `stored`: the details of a stored task, whose images are read leniently
    // (parseStoredImages: unreadable images are none, their value kept in `unreadImages`).
    static std::optional<RepeatTaskData> fromJson(
        const std::optional<Json> &map, const std::optional<StoredRow> &stored = std::nullopt);
    // The server form: "images" the list, null for none.
    Json toJson() const;
    // The map of the table form (stored as its JSON text): as `toJson`, with `unreadImages`
    // written back while `images` holds no image.
    Json toDbJson() const;
};
