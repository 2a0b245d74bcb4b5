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

// An element of a pulled page's "changes" that the bill reader could not read (a value of the
// wrong kind, an element that is no object): kept as the service sent it, so that a later
// version that reads it can still store it.
struct UnreadPulledBill
{
    std::optional<qint64> id; // its "id" when that is an integer
    QString text; // the element as JSON text
    QString error; // why it could not be read (names the key and the kind, never the value)

    bool operator==(const UnreadPulledBill &) const = default;
};

// One page of the bill pull's answer.
class SyncResultPull
{
public:
    std::optional<QList<Bill>> changes; // bills to insert or replace; none when absent or null
    std::optional<QList<qint64>> deletes; // ids of bills to remove; none when the list is empty
    SyncParams params;
    std::optional<QList<Category>> categories; // categories to insert or replace
    QList<UnreadPulledBill> unreadBills; // elements of "changes" the bill reader refused

    // The page, read from one flat object. "deletes" is required (an empty list when none) and
    // every element of "categories" must be an object; elements that read as none are skipped.
    // An element of "changes" that the bill reader refuses (JsonTypeError) does not fail the
    // page: it goes to `unreadBills`, and the page's other bills are read. Anything else that
    // does not fit throws JsonTypeError.
    static SyncResultPull fromJson(const Json &map);
};

// The answer of "syncv2" / "pull": a SyncResultPull, none without data.
class SyncResultPullParser : public AbsParser<SyncResultPull>
{
public:
    std::optional<SyncResultPull> parseFromJson(const std::optional<Json> &data) const override;
};
