/*
 * Reads one page of a bill pull, from a JSON tree alone or from a tree and a tap. The tap records
 * the parse events of one list element at a time; when the element ends, a bill of plain values
 * becomes a row in a shared page, and any other element is rebuilt as a tree and goes through
 * `SyncResultPull::readChange`. `SyncResultPull::fromJson` then reads the rest of the answer and
 * takes over the tap's bills. `beginList` starts each list with a fresh page, so it has to come
 * before the list's events.
 */
#include "base/network/parser/sync_result_pull.h"

#include "base/records/json_reader.h"
#include "base/utils/record_time.h"

#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Wraps the item reader so that an element that is not an object fails under the list's key before
// `readItem` sees it.
template<class T, class F>
std::optional<QList<T>> readObjects(const JsonReader &r, const char *key, F readItem)
{
    return r.list<T>(key, JsonReader::NullList::Empty, [&r, key, &readItem](const Json &element) {
        if (!element.is_object())
            r.fail(key, "a list of objects", element);
        return readItem(element);
    });
}

} // namespace

SyncParams SyncParams::fromJson(const Json &map)
{
    const JsonReader r(map, "SyncParams");
    SyncParams params;
    params.bookid = r.requireInt("bookid");
    params.pageoffset = r.requireInt("pageoffset");
    // Only the value 1 gives true; 0 and 2 both give false.
    params.hasmore = r.requireInt("hasmore") == 1;
    params.count = r.requireInt("count");
    params.pagesign = r.text("pagesign");
    params.lasttimes = r.objectOrNull("lasttimes");
    return params;
}

// Adds the element to `changes` or, when reading it throws JsonTypeError, to `unread`; other
// exceptions pass through. An element that `Bill::fromJson` reads as none goes to neither. The
// tree's list and the tap's fallback both come here, so they treat an odd bill alike.
void SyncResultPull::readChange(
    const Json &element, std::vector<PulledBill> &changes, QList<UnreadPulledBill> &unread)
{
    // One bill of a kind this reader does not know must not hold back the page's others (the
    // pull would ask for the same page for ever): it is kept aside as it came.
    try {
        if (!element.is_object())
            throw JsonTypeError(std::string("Bill: must be an object, got ") + element.type_name());
        if (const std::optional<Bill> bill = Bill::fromJson(element))
            changes.push_back(PulledBill::of(*bill));
    } catch (const JsonTypeError &e) {
        UnreadPulledBill kept;
        if (element.is_object()) {
            // The id is kept only when it fits a qint64. Without the unsigned test,
            // 9223372036854775808 (2^63) would come out as a negative id.
            const auto id = element.find("id");
            if (id != element.end() && id->is_number_integer()
                && !(id->is_number_unsigned()
                    && id->get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
                kept.id = id->get<qint64>();
        }
        kept.text = QString::fromStdString(element.dump());
        kept.error = QString::fromUtf8(e.what());
        unread.append(std::move(kept));
    }
}

// `tap` may be null; the bills then come from the tree alone. With a tap, its bills are added
// after those the tree holds.
SyncResultPull SyncResultPull::fromJson(const Json &map, PulledBillTap *tap)
{
    const JsonReader r(map, "SyncResultPull");
    SyncResultPull page;
    if (const Json *changes = r.find("changes")) {
        if (!changes->is_null() && !changes->is_array())
            r.fail("changes", "a list", *changes);
        // Set as soon as the key exists, so a null "changes" gives an empty list while a missing
        // one stays none.
        page.changes.emplace();
        if (changes->is_array()) {
            page.changes->reserve(changes->size());
            for (const Json &element : *changes)
                readChange(element, *page.changes, page.unreadBills);
            // This is reached only when the tree holds a list: for a null "changes" the tap is not
            // asked, and what it gathered stays out of the page.
            if (tap) {
                std::vector<PulledBill> tapped = tap->takeBills();
                if (page.changes->empty())
                    *page.changes = std::move(tapped);
                else
                    page.changes->insert(page.changes->end(),
                        std::make_move_iterator(tapped.begin()),
                        std::make_move_iterator(tapped.end()));
                page.unreadBills.append(tap->takeUnread());
            }
        }
    }
    const Json *deletes = r.find("deletes");
    // "deletes" is required, if only as []: a missing or null one fails the whole page. The lines
    // below dereference the pointer, so they rely on `fail` not returning.
    if (!deletes || !deletes->is_array())
        r.fail("deletes", "a list of ids", deletes ? *deletes : Json());
    QList<qint64> ids;
    ids.reserve(qsizetype(deletes->size()));
    for (const Json &id : *deletes) {
        // An id of another kind names no bill here: skipped, so that it does not hold back the
        // page (the pull would ask for it for ever).
        try {
            ids.append(jsonToInt(id, "\"deletes\" element"));
        } catch (const JsonTypeError &e) {
            page.unreadDeletes.append(QString::fromUtf8(e.what()));
        }
    }
    // Assigned only when at least one id was read. [] and a list of unreadable ids therefore leave
    // `deletes` alike, and `unreadDeletes` tells them apart.
    if (!ids.isEmpty())
        page.deletes = std::move(ids);
    // The paging values sit beside the lists in the same object, so `map` itself is passed on.
    page.params = SyncParams::fromJson(map);
    page.categories = readObjects<Category>(
        r, "categories", [](const Json &e) { return Category::fromJson(e); });
    return page;
}

std::optional<SyncResultPull> SyncResultPullParser::parseFromJson(
    const std::optional<Json> &data) const
{
    return parseFromJson(data, nullptr);
}

std::optional<SyncResultPull> SyncResultPullParser::parseFromJson(
    const std::optional<Json> &data, JsonListTap *tap) const
{
    if (!data || data->is_null())
        return std::nullopt;
    // The cast is unchecked: a tap given here has to be one from this parser's `newTap`, which
    // makes a PulledBillTap. Null stays null.
    return SyncResultPull::fromJson(*data, static_cast<PulledBillTap *>(tap));
}

std::unique_ptr<JsonListTap> SyncResultPullParser::newTap() const
{
    return std::make_unique<PulledBillTap>();
}

// -- PulledBillTap ------------------------------------------------------------------------------

namespace {

// The keys of a bill that the row is made of.
enum class Field : unsigned char {
    Id,
    UserId,
    BookId,
    Type,
    Remark,
    Money,
    Status,
    CateId,
    Time,
    CreateTime,
    UpdateTime,
    AssetId,
    FromId,
    TargetId,
    DescInfo,
    FromAct,
    TargetAct,
    PackId,
    Platform,
    UserName,
    BookName,
    // Plain only when missing or null.
    Extra,
    Category,
    Images,
    // `Count` sizes the array of values in `addPlainBill`. `Other` comes after it and so lies
    // outside that array: it must not be used as an index.
    Count,
    Other
};

// Switches on the length first, so a key is compared with two names at most: "money" is tried only
// against "money" and "extra". A new field has to be added under the length of its key, or it is
// taken for `Other`.
Field fieldOf(std::string_view key)
{
    switch (key.size()) {
    case 2:
        return key == "id" ? Field::Id : Field::Other;
    case 4:
        return key == "type" ? Field::Type : key == "time" ? Field::Time : Field::Other;
    case 5:
        return key == "money" ? Field::Money : key == "extra" ? Field::Extra : Field::Other;
    case 6:
        // One comparison at most: the keys of six letters differ in their first.
        switch (key[0]) {
        case 'u':
            return key == "userid" ? Field::UserId : Field::Other;
        case 'b':
            return key == "bookid" ? Field::BookId : Field::Other;
        case 'r':
            return key == "remark" ? Field::Remark : Field::Other;
        case 's':
            return key == "status" ? Field::Status : Field::Other;
        case 'c':
            return key == "cateid" ? Field::CateId : Field::Other;
        case 'f':
            return key == "fromid" ? Field::FromId : Field::Other;
        case 'p':
            return key == "packid" ? Field::PackId : Field::Other;
        case 'i':
            return key == "images" ? Field::Images : Field::Other;
        default:
            return Field::Other;
        }
    case 7:
        return key == "assetid" ? Field::AssetId : key == "fromact" ? Field::FromAct : Field::Other;
    case 8:
        // The same for eight letters.
        switch (key[0]) {
        case 't':
            return key == "targetid" ? Field::TargetId : Field::Other;
        case 'd':
            return key == "descinfo" ? Field::DescInfo : Field::Other;
        case 'p':
            return key == "platform" ? Field::Platform : Field::Other;
        case 'u':
            return key == "username" ? Field::UserName : Field::Other;
        case 'b':
            return key == "bookname" ? Field::BookName : Field::Other;
        case 'c':
            return key == "category" ? Field::Category : Field::Other;
        default:
            return Field::Other;
        }
    case 9:
        return key == "targetact" ? Field::TargetAct : Field::Other;
    case 10:
        return key == "createtime" ? Field::CreateTime
            : key == "updatetime"  ? Field::UpdateTime
                                   : Field::Other;
    default:
        return Field::Other;
    }
}

using Event = PulledBillTap::Event;

// An integer that JsonReader reads as one (64 bits, signed).
std::optional<qint64> integerOf(const Event *event)
{
    if (!event)
        return std::nullopt;
    if (event->kind == Event::Integer)
        return event->integer;
    // nlohmann's parser reports integers without a minus sign as unsigned, so an id such as 42
    // arrives here. Above 2^63 - 1 the result is none, which sends the bill to the tree.
    if (event->kind == Event::Unsigned
        && event->unsignedInteger <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(event->unsignedInteger);
    return std::nullopt;
}

// True for a key that never came as well as for an explicit null.
bool isNull(const Event *event)
{
    return !event || event->kind == Event::Null;
}

} // namespace

void PulledBillTap::beginList()
{
    bills_.clear();
    unread_.clear();
    events_.clear();
    // Bills of an earlier list may still hold its rows.
    page_ = std::make_shared<PlainBillRows>();
    // Marks where the next element's texts begin; it is read from the new page rather than assumed
    // to be zero.
    elementTexts_ = page_->texts.size();
    depth_ = 0;
    plainBills_ = 0;
}

// Appends the text to the page's one buffer and keeps only its offset and size in the event.
// Offsets stay right when the buffer grows, where pointers would not. They have 32 bits, so texts
// that would pass 4294967295 bytes in total throw before anything is written.
void PulledBillTap::addText(Event &event, const std::string &text)
{
    std::string &texts = page_->texts;
    if (texts.size() + text.size() > std::numeric_limits<quint32>::max())
        throw JsonTypeError("SyncResultPull: the page's bills are too large");
    event.textBegin = quint32(texts.size());
    event.textSize = quint32(text.size());
    texts += text;
}

// Records the event and uses the nesting depth to tell when a list element is complete. For {"id":
// 1} the depth becomes 1 at the start, stays 1 through the key and the number, and falls to 0 at
// the end, which calls `elementEnded`. A bare 5 arrives at depth 0 and ends its element at once.
bool PulledBillTap::add(Event event)
{
    events_.push_back(event);
    switch (event.kind) {
    case Event::ObjectStart:
    case Event::ArrayStart:
        ++depth_;
        return true;
    case Event::ObjectEnd:
    case Event::ArrayEnd:
        --depth_;
        break;
    case Event::Key:
        return true;
    default:
        break;
    }
    if (depth_ == 0)
        elementEnded();
    return true;
}

bool PulledBillTap::null()
{
    return add(Event {});
}

bool PulledBillTap::boolean(bool val)
{
    Event event;
    event.kind = Event::Boolean;
    event.boolean = val;
    return add(event);
}

bool PulledBillTap::number_integer(number_integer_t val)
{
    Event event;
    event.kind = Event::Integer;
    event.integer = val;
    return add(event);
}

bool PulledBillTap::number_unsigned(number_unsigned_t val)
{
    Event event;
    event.kind = Event::Unsigned;
    event.unsignedInteger = val;
    return add(event);
}

// Only the parsed value is kept; `rebuiltTree` passes an empty string in place of the number's
// text.
bool PulledBillTap::number_float(number_float_t val, const string_t &)
{
    Event event;
    event.kind = Event::Float;
    event.number = val;
    return add(event);
}

bool PulledBillTap::string(string_t &val)
{
    Event event;
    event.kind = Event::Text;
    // The text has to be stored before `add`, which may end the element and read it back.
    addText(event, val);
    return add(event);
}

bool PulledBillTap::binary(binary_t &)
{
    // Never sent by the JSON parser.
    return false;
}

bool PulledBillTap::start_object(std::size_t)
{
    Event event;
    event.kind = Event::ObjectStart;
    return add(event);
}

bool PulledBillTap::key(string_t &val)
{
    Event event;
    event.kind = Event::Key;
    addText(event, val);
    return add(event);
}

bool PulledBillTap::end_object()
{
    Event event;
    event.kind = Event::ObjectEnd;
    return add(event);
}

bool PulledBillTap::start_array(std::size_t)
{
    Event event;
    event.kind = Event::ArrayStart;
    return add(event);
}

bool PulledBillTap::end_array()
{
    Event event;
    event.kind = Event::ArrayEnd;
    return add(event);
}

bool PulledBillTap::parse_error(
    std::size_t, const std::string &, const nlohmann::detail::exception &)
{
    return false;
}

// Tries the row first and the tree second. A plain bill leaves its texts, keys included, in the
// page, since its row points into them. For any other element they are cut off again, but only
// after `rebuiltTree` has read them.
void PulledBillTap::elementEnded()
{
    if (addPlainBill()) {
        ++plainBills_;
    } else {
        SyncResultPull::readChange(rebuiltTree(), bills_, unread_);
        // Its texts are in its tree now.
        page_->texts.resize(elementTexts_);
    }
    elementTexts_ = page_->texts.size();
    events_.clear();
}

// Replays the recorded events into nlohmann's own tree builder, so nesting and repeated keys come
// out as in a normal parse.
Json PulledBillTap::rebuiltTree() const
{
    Json tree;
    nlohmann::detail::json_sax_dom_parser<Json> dom(tree, true);
    for (const Event &event : events_) {
        // The builder takes strings by non-const reference, so each text is copied out of the page
        // first.
        std::string text;
        if (event.kind == Event::Text || event.kind == Event::Key)
            text.assign(textOf(event));
        switch (event.kind) {
        case Event::Null:
            dom.null();
            break;
        case Event::Boolean:
            dom.boolean(event.boolean);
            break;
        case Event::Integer:
            dom.number_integer(event.integer);
            break;
        case Event::Unsigned:
            dom.number_unsigned(event.unsignedInteger);
            break;
        case Event::Float:
            dom.number_float(event.number, text);
            break;
        case Event::Text:
            dom.string(text);
            break;
        case Event::Key:
            dom.key(text);
            break;
        case Event::ObjectStart:
            // -1 is nlohmann's mark for an unknown size; the events do not record one.
            dom.start_object(std::size_t(-1));
            break;
        case Event::ObjectEnd:
            dom.end_object();
            break;
        case Event::ArrayStart:
            dom.start_array(std::size_t(-1));
            break;
        case Event::ArrayEnd:
            dom.end_array();
            break;
        }
    }
    return tree;
}

// Makes a row of the recorded element without building a tree. It finds the value event of each
// known key, checks the required ones, then fills the columns. False means that the element needs
// the tree; no row or bill has been added by then.
bool PulledBillTap::addPlainBill()
{
    const size_t count = events_.size();
    // Elements such as 5, null or [1] leave here, and `readChange` then keeps them as unread.
    if (count < 2 || events_.front().kind != Event::ObjectStart
        || events_.back().kind != Event::ObjectEnd)
        return false;
    // The value event of each key (the last one of a key sent twice, as in the tree).
    const Event *values[size_t(Field::Count)] = {};
    // Steps through the keys and values between the outer braces. {"id": 7, "x": [1]} gives eight
    // events, so `i` goes from 1 to 3, then past the whole list to 7, where the loop ends.
    for (size_t i = 1; i + 1 < count;) {
        const Event &key = events_[i];
        if (key.kind != Event::Key)
            return false;
        const Field field = fieldOf(textOf(key));
        const Event &value = events_[i + 1];
        if (value.kind == Event::ObjectStart || value.kind == Event::ArrayStart) {
            // A known key holding an object or a list needs the tree, even if the key comes again
            // with a plain value.
            if (field != Field::Other)
                return false;
            // A key the bill reader does not read: its value is skipped whole.
            int depth = 0;
            size_t j = i + 1;
            do {
                const Event::Kind kind = events_[j].kind;
                if (kind == Event::ObjectStart || kind == Event::ArrayStart)
                    ++depth;
                else if (kind == Event::ObjectEnd || kind == Event::ArrayEnd)
                    --depth;
                ++j;
            } while (depth > 0 && j < count);
            i = j;
            continue;
        }
        if (value.kind == Event::ObjectEnd || value.kind == Event::ArrayEnd)
            return false;
        if (field != Field::Other)
            values[size_t(field)] = &value;
        i += 2;
    }
    const auto at = [&values](Field field) { return values[size_t(field)]; };
    // Bill::fromJson's rules, plain values only: anything else takes the tree.
    const std::optional<qint64> id = integerOf(at(Field::Id));
    const std::optional<qint64> type = integerOf(at(Field::Type));
    const std::optional<qint64> status = integerOf(at(Field::Status));
    const std::optional<qint64> time = integerOf(at(Field::Time));
    const Event *userId = at(Field::UserId);
    const Event *money = at(Field::Money);
    // A float id or a money text is not an error yet: it only sends the bill to the tree, where
    // `Bill::fromJson` decides.
    if (!id || !type || !status || !time || !userId || userId->kind != Event::Text || !money
        || (money->kind != Event::Integer && money->kind != Event::Unsigned
            && money->kind != Event::Float))
        return false;
    // The row has fixed values for extra and images and nothing for the category, so content in
    // any of them would be lost.
    for (const Field field : { Field::Extra, Field::Category, Field::Images }) {
        if (!isNull(at(field)))
            return false;
    }
    using Value = PlainBillValue;
    const auto integer = [](qint64 v) {
        Value value;
        value.kind = Value::Integer;
        value.integer = v;
        return value;
    };
    // Points at the event's range in the page's buffer, so the text is not copied again.
    const auto textValue = [](const Event *event) {
        Value value;
        value.kind = Value::Text;
        value.textBegin = event->textBegin;
        value.textSize = event->textSize;
        return value;
    };
    // An integer or null (`fallback`).
    bool plain = true;
    const auto optInt = [&](Field field, const Value &fallback) -> Value {
        const Event *event = at(field);
        if (isNull(event))
            return fallback;
        if (const std::optional<qint64> v = integerOf(event))
            return integer(*v);
        // The helpers run inside the row's initialiser and cannot leave the method, so they clear
        // `plain`, which is tested once the row is built.
        plain = false;
        return {};
    };
    const auto optText = [&](Field field) -> Value {
        const Event *event = at(field);
        if (isNull(event))
            return {};
        if (event->kind == Event::Text)
            return textValue(event);
        plain = false;
        return {};
    };
    const auto lenientTime = [&](Field field) -> Value {
        const Value v = optInt(field, integer(0));
        // A missing time is clamped from 0 like a sent one. After a failure `v` may hold no
        // integer, so it is left alone.
        return plain ? integer(RecordTime::clamp(v.integer)) : Value();
    };
    // Each row's extra column points at this same fixed range, so no text is added per bill.
    Value nullText;
    nullText.kind = Value::Text;
    nullText.textBegin = PlainBillRows::kNullTextBegin;
    nullText.textSize = quint32(PlainBillRows::kNullText.size());
    // Money is kept as a real in whichever form it came: 12 and 12.0 give the same amount.
    Value amount;
    amount.kind = Value::Real;
    if (money->kind == Event::Integer)
        amount.real = double(money->integer);
    else if (money->kind == Event::Unsigned)
        amount.real = double(money->unsignedInteger);
    else
        amount.real = money->number;
    // The bill reader keeps the kind and the status as ints.
    const std::array<Value, PlainBillRows::kColumns> row = {
        integer(*id), textValue(userId), optInt(Field::BookId, integer(-1)), integer(int(*type)),
        optText(Field::Remark), amount, integer(int(*status)), optInt(Field::CateId, Value()),
        integer(RecordTime::clamp(*time)), lenientTime(Field::CreateTime),
        lenientTime(Field::UpdateTime), optInt(Field::AssetId, integer(-1)),
        optInt(Field::FromId, integer(-1)), optInt(Field::TargetId, integer(-1)),
        optText(Field::DescInfo),
        nullText, // extra: Bill::toDbJson's text for none
        optText(Field::FromAct), optText(Field::TargetAct), optInt(Field::PackId, integer(-1)),
        optInt(Field::Platform, integer(Bill::kPlatformHand)), optText(Field::UserName),
        optText(Field::BookName),
        Value(), // images
    };
    // Tested before the page is touched, so a bill that fails leaves no partial row behind.
    if (!plain)
        return false;
    PlainBillRows &page = *page_;
    PulledBill bill;
    bill.id = *id;
    bill.plain = page_;
    // Read before the insert, so that it is the index of the row about to be added.
    bill.plainRow = page.rows();
    // The values lie row after row in one flat list, so the order in the initialiser above decides
    // each value's column.
    page.values.insert(page.values.end(), row.begin(), row.end());
    bills_.push_back(std::move(bill));
    return true;
}
