#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/bill.h"
#include "base/records/category.h"

#include <QList>
#include <QString>

#include <optional>

// The paging data of one pulled page; its fields are named after the answer's keys.
class SyncParams
{
public:
    qint64 bookid = -1; // the book to ask for next
    qint64 pageoffset = 0; // the page offset to ask for next
    bool hasmore = false; // more pages follow ("hasmore" 1)
    qint64 count = 0; // records in this page, as the server counts them
    QString pagesign; // a token to send back with the next request; null for none
    std::optional<Json> lasttimes; // pull times to remember (book id text -> time); none for null

    // Strict: "bookid", "pageoffset", "hasmore" and "count" must be integers; "pagesign" a text
    // or null, "lasttimes" an object or null. Throws JsonTypeError otherwise.
    static SyncParams fromJson(const Json &map);
};

// One page of the bill pull's answer.
class SyncResultPull
{
public:
    std::optional<QList<Bill>> changes; // bills to insert or replace; none when absent or null
    std::optional<QList<qint64>> deletes; // ids of bills to remove; none when the list is empty
    SyncParams params;
    std::optional<QList<Category>> categories; // categories to insert or replace

    // The page, read from one flat object. "deletes" is required (an empty list when none);
    // every element of "changes" and "categories" must be an object, and elements that read as
    // none are skipped. A page that does not fit throws JsonTypeError.
    static SyncResultPull fromJson(const Json &map);
};

// The answer of "syncv2" / "pull": a SyncResultPull, none without data.
class SyncResultPullParser : public AbsParser<SyncResultPull>
{
public:
    std::optional<SyncResultPull> parseFromJson(const std::optional<Json> &data) const override;
};
