#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/bill.h"
#include "base/records/category.h"
#include "base/records/pulled_bill.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class PulledBillTap;

// One page of the bill pull's answer.
class SyncResultPull
{
public:
    // Bills to insert or replace, in their table form; none when absent.
    std::optional<std::vector<PulledBill>> changes;
    std::optional<QList<qint64>> deletes; // ids of bills to remove; none when the list is empty
    SyncParams params;
    std::optional<QList<Category>> categories; // categories to insert or replace
    QList<UnreadPulledBill> unreadBills; // elements of "changes" the bill reader refused
    // Why each element of "deletes" that is no 64-bit integer was skipped (names its kind, never
    // its value).
    QStringList unreadDeletes;

    // The page, read from one flat object. "deletes" is required (an empty list when none) and
    // every element of "categories" must be an object; elements that read as none are skipped.
    // An element of "changes" that the bill reader refuses (JsonTypeError) does not fail the
    // page: it goes to `unreadBills`, and the page's other bills are read; so does an element
    // of "deletes" that is no integer (skipped, its reason in `unreadDeletes`). Anything else
    // that does not fit throws JsonTypeError. With `tap`, the elements of "changes" are those the
    // tap took while the answer was parsed (the map holds an empty list there).
    static SyncResultPull fromJson(const Json &map, PulledBillTap *tap = nullptr);

    // Reads one element of "changes" (a tree) as `fromJson` does, into `changes` or
    // `unreadBills`.
    static void readChange(
        const Json &element, std::vector<PulledBill> &changes, QList<UnreadPulledBill> &unread);
};

// Takes the elements of a page's "changes" while the answer is parsed. A bill whose values are
// all of the plain kinds (integers where the bill reader wants integers, texts or null where it
// wants texts, no extra data, category or images, any other key ignored) becomes its row
// straight from the parse events, with the values Bill::fromJson and Bill::toDbJson would give,
// kept as values of the list's PlainBillRows (no JSON object); any other element is rebuilt as
// its tree from the events it sent and read as `readChange` does. The events of one element are
// kept in a buffer reused from element to element.
class PulledBillTap : public JsonListTap
{
public:
    const char *listKey() const override { return "changes"; }
    void beginList() override;

    bool null() override;
    bool boolean(bool val) override;
    bool number_integer(number_integer_t val) override;
    bool number_unsigned(number_unsigned_t val) override;
    bool number_float(number_float_t val, const string_t &s) override;
    bool string(string_t &val) override;
    bool binary(binary_t &val) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t &val) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string &last_token,
        const nlohmann::detail::exception &ex) override;

    // What the list gave, in its order; moved out.
    std::vector<PulledBill> takeBills() { return std::move(bills_); }
    QList<UnreadPulledBill> takeUnread() { return std::move(unread_); }
    // How many elements of the list became rows without their tree.
    int plainBills() const { return plainBills_; }

    // One parse event, its text in the page's text buffer.
    struct Event
    {
        enum Kind : unsigned char {
            Null,
            Boolean,
            Integer,
            Unsigned,
            Float,
            Text,
            Key,
            ObjectStart,
            ObjectEnd,
            ArrayStart,
            ArrayEnd
        };
        Kind kind = Null;
        union {
            bool boolean;
            qint64 integer;
            quint64 unsignedInteger;
            double number;
        };
        quint32 textBegin = 0;
        quint32 textSize = 0;
    };

private:
    bool add(Event event);
    void addText(Event &event, const std::string &text);
    void elementEnded();
    // Adds the bill's row straight from the events of one element to the page's plain rows and
    // gives true, or gives false (nothing added) when it takes the tree.
    bool addPlainBill();
    Json rebuiltTree() const;
    std::string_view textOf(const Event &event) const
    {
        return std::string_view(page_->texts.data() + event.textBegin, event.textSize);
    }

    std::vector<Event> events_;
    // The plain rows of the list, with the texts of its elements: those of an element that takes
    // the tree are dropped once it is read.
    std::shared_ptr<PlainBillRows> page_ = std::make_shared<PlainBillRows>();
    size_t elementTexts_ = page_->texts.size(); // where the texts of the element being read begin
    int depth_ = 0;
    std::vector<PulledBill> bills_;
    QList<UnreadPulledBill> unread_;
    int plainBills_ = 0;
};

// The answer of "syncv2" / "pull": a SyncResultPull, none without data.
class SyncResultPullParser : public AbsParser<SyncResultPull>
{
public:
    std::optional<SyncResultPull> parseFromJson(const std::optional<Json> &data) const override;
    std::optional<SyncResultPull> parseFromJson(
        const std::optional<Json> &data, JsonListTap *tap) const override;
    std::unique_ptr<JsonListTap> newTap() const override;
};
