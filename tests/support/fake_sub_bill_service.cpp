/*
 * Answers the requests that link bills to each other: refunding an expense, reimbursing expenses,
 * cancelling reimbursements and converting bills of the older reimbursement form. The bills live
 * in the sync service; a handler reads them as JSON, changes Bill copies and puts those back. Each
 * link is kept on both sides: the derived bill names its source in `refundsid` or `bxsid`, and the
 * source lists the derived id and amount in `rfds` or `bxs`. Code that changes one side has to
 * change the other, which is also why pushed deletions are followed here.
 */
#include "support/fake_sub_bill_service.h"

#include "base/records/bill.h"
#include "base/utils/clock.h"
#include "base/utils/functions.h"

#include "support/fake_sync_service.h"

#include <exception>
#include <string>

using Json = FakeSubBillService::Json;
using Reply = FakeService::Reply;
using Request = FakeService::Request;

namespace {

// Parsing runs with exceptions off, so malformed text gives a discarded value. That value is
// neither an object nor an array, so the callers' type checks refuse it along with well-formed
// JSON of the wrong kind.
Json parsedField(const Request &request, const char *name)
{
    return Json::parse(request.field(QString::fromLatin1(name)).toStdString(), nullptr, false);
}

Reply badRequest(const QString &what)
{
    return Reply::error(400, what);
}

// A bill of the service's form; none when there is none or it cannot be read.
std::optional<Bill> readBill(const std::optional<Json> &json)
{
    if (!json)
        return std::nullopt;
    try {
        return Bill::fromJson(*json);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// A source bill of `userId` held by the service, or the refusal to give instead.
struct SourceLookup
{
    // Exactly one of the two is set, so a caller that has ruled out `refusal` may dereference
    // `bill`.
    std::optional<Bill> bill;
    std::optional<Reply> refusal;
};

// Callers pass -1 for an id they could not read; ids of 0 or less are never looked up and end as
// "not found". A missing and an unreadable bill both give 404, a bill of another user 403.
SourceLookup findSource(const FakeSyncService &sync, const QString &userId, qint64 id)
{
    const std::optional<Json> json = id > 0 ? sync.bill(id) : std::nullopt;
    if (!json)
        return { std::nullopt,
            Reply::error(404, QStringLiteral("The bill %1 was not found.").arg(id)) };
    std::optional<Bill> bill;
    try {
        bill = Bill::fromJson(*json);
    } catch (const std::exception &) {
        // A bill the service cannot read is no source.
    }
    if (!bill)
        return { std::nullopt,
            Reply::error(404, QStringLiteral("The bill %1 was not found.").arg(id)) };
    if (bill->userid != userId)
        return { std::nullopt,
            Reply::error(403, QStringLiteral("The bill %1 belongs to another user.").arg(id)) };
    return { bill, std::nullopt };
}

// A new bill id the service holds no bill under.
qint64 freshId(const FakeSyncService &sync)
{
    // Ids of deleted bills are passed over too. The id is not reserved, so a caller needing
    // several must store each bill before asking for the next id.
    qint64 id = generateId();
    while (sync.bill(id) || sync.isDeleted(id))
        id = generateId();
    return id;
}

// Creates the extra part on first use. The reference points into `bill`, so it must not outlive
// it.
BillExtra &extraOf(Bill &bill)
{
    if (!bill.extra)
        bill.extra = BillExtra();
    return *bill.extra;
}

// Replaces the entry of `id` in `list` (kept in place) or adds it at the end.
void putEntry(std::optional<BillAmountList> &list, qint64 id, double amount)
{
    if (!list)
        list = BillAmountList();
    // With [(7, 10)] in the list, putting (7, 4) gives [(7, 4)], while putting (8, 4) gives [(7,
    // 10), (8, 4)]. An edited refund is therefore not counted twice.
    for (auto &entry : *list) {
        if (entry.first == id) {
            entry.second = amount;
            return;
        }
    }
    list->append({ id, amount });
}

// Anything but a string, a missing member's null included, becomes an empty text instead of an
// exception from `get`.
QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

// The handlers and the deletion callback capture `this`, so this object must stay alive for as
// long as requests or pushed deletions can arrive.
FakeSubBillService::FakeSubBillService(
    FakeService &service, FakeSyncService &sync, AccountOf accountOf)
    : sync_(sync)
    , accountOf_(std::move(accountOf))
{
    service.on(QString::fromLatin1(kRefund), [this](const Request &r) { return refund(r); });
    service.on(QString::fromLatin1(kReimburse), [this](const Request &r) { return reimburse(r); });
    service.on(QString::fromLatin1(kCancel), [this](const Request &r) { return cancel(r); });
    service.on(QString::fromLatin1(kUpgrade), [this](const Request &r) { return upgrade(r); });
    sync_.onPushedDeletion(
        [this](const Json &bill, const QString &userId) { followDeletion(bill, userId); });
}

// Repairs the links after a client's deletion, in either direction: a deleted refund or
// reimbursement record is taken out of its source's list, and a deleted source takes its derived
// bills with it. A bill without extra data has no links, and one of another user is ignored.
void FakeSubBillService::followDeletion(const Json &json, const QString &userId)
{
    const std::optional<Bill> deleted = readBill(json);
    if (!deleted || !deleted->extra || deleted->userid != userId)
        return;
    if (deleted->type == Bill::kTypeRefund || deleted->type == Bill::kTypeBaoxiaoRecord) {
        const bool refund = deleted->type == Bill::kTypeRefund;
        std::optional<Bill> source
            = readBill(sync_.bill(refund ? deleted->extra->refundsid : deleted->extra->bxsid));
        // The source may itself be gone or unreadable, and then there is no list left to correct.
        if (!source || !source->extra)
            return;
        std::optional<BillAmountList> &list = refund ? source->extra->rfds : source->extra->bxs;
        // `removeIf` gives the number of entries removed. At 0 the source never listed this bill,
        // so it is neither stamped with a new time nor stored again.
        if (!list || list->removeIf([&deleted](const auto &entry) {
                return entry.first == deleted->id;
            }) == 0)
            return;
        source->updatetime = Clock::nowSeconds();
        sync_.putBill(source->toJson());
        return;
    }
    // A deleted bill takes its refunds and reimbursement records along.
    for (const std::optional<BillAmountList> &list :
        { deleted->extra->rfds, deleted->extra->bxs }) {
        for (const auto &[id, amount] : list.value_or(BillAmountList()))
            sync_.deleteBill(id);
    }
}

// Creates a refund of the expense `did`, or edits one when `v` carries a "billid". Both bills are
// stored only at the very end, so a refused request leaves the stored bills as they were.
Reply FakeSubBillService::refund(const Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const Json v = parsedField(request, "v");
    // `value` throws on anything but an object, so `is_object` has to come first. A missing member
    // reads as null and fails the number check; a time with a fraction is refused as well.
    if (!v.is_object() || !v.value("money", Json()).is_number()
        || !v.value("time", Json()).is_number_integer())
        return badRequest(QStringLiteral("v must be a refund with money and time"));
    SourceLookup found = findSource(sync_, userId, fakeFieldId(request, "did"));
    if (found.refusal)
        return *found.refusal;
    Bill source = *found.bill;
    if (!source.canRefund())
        return badRequest(QStringLiteral("Only an expense can be refunded."));
    const double money = v["money"].get<double>();
    if (!(money > 0))
        return badRequest(QStringLiteral("The refund needs an amount above 0."));

    const qint64 now = Clock::nowSeconds();
    Bill refund;
    if (const auto edited = v.find("billid"); edited != v.end()) {
        // An edit: the named refund of this source, kept under its id.
        const qint64 id = edited->is_number_integer() ? edited->get<qint64>() : -1;
        std::optional<Bill> old;
        if (const std::optional<Json> json = id > 0 ? sync_.bill(id) : std::nullopt) {
            try {
                old = Bill::fromJson(*json);
            } catch (const std::exception &) { }
        }
        // The named bill has to be a refund, belong to this user and point back at this source.
        // Otherwise an edit could overwrite an ordinary bill or list the refund under two sources.
        if (!old || old->type != Bill::kTypeRefund || old->userid != userId || !old->extra
            || old->extra->refundsid != source.id)
            return Reply::error(404, QStringLiteral("The refund %1 was not found.").arg(id));
        // Starting from the stored refund keeps its id, its creation time and whatever is not set
        // below.
        refund = *old;
    } else {
        refund.id = freshId(sync_);
        refund.userid = userId;
        refund.type = Bill::kTypeRefund;
        refund.createtime = now;
        extraOf(refund).refundsid = source.id;
    }
    // From here on new and edited refunds are treated alike. The book and categories are taken
    // from the source each time, so an edit picks up changes made to the source since.
    refund.bookId = source.bookId;
    refund.cateid = source.cateid;
    refund.category = source.category;
    refund.money = money;
    refund.time = v["time"].get<qint64>();
    refund.updatetime = now;
    refund.status = Bill::kStatusSynced;
    refund.remark = textOf(v.value("remark", Json()));
    refund.assetid
        = v.value("assetid", Json()).is_number_integer() ? v["assetid"].get<qint64>() : -1;
    // Cleared first so that an edit that drops the account does not keep the old account's name.
    // Without an `accountOf_` callback the account id is taken unchecked and the name stays empty.
    refund.descinfo.clear();
    if (refund.assetid > 0 && accountOf_) {
        const std::optional<Json> account = accountOf_(userId, refund.assetid);
        if (!account)
            return Reply::error(404, QStringLiteral("No such account"));
        refund.descinfo = textOf(account->value("name", Json()));
    }
    // Reset before reading, so an edit that sends no images, or an empty list, removes the earlier
    // ones. The tags below work the same way.
    refund.images = std::nullopt;
    if (const Json images = v.value("images", Json()); images.is_array() && !images.empty()) {
        QStringList keys;
        for (const Json &key : images)
            keys.append(textOf(key));
        refund.images = keys;
    }
    BillExtra &extra = extraOf(refund);
    try {
        extra.curr = CurrencyExtra::fromJson(v.value("currency", Json()));
    } catch (const std::exception &) {
        return badRequest(QStringLiteral("currency is not a currency record"));
    }
    extra.tagIDs = std::nullopt;
    if (const Json tags = v.value("tags", Json()); tags.is_array() && !tags.empty()) {
        QStringList ids;
        for (const Json &id : tags)
            ids.append(textOf(id));
        extra.tagIDs = ids;
    }

    // The source's entry is keyed by the refund's id, so editing a refund from 10 to 4 replaces
    // the 10.
    putEntry(extraOf(source).rfds, refund.id, money);
    source.updatetime = now;
    source.status = Bill::kStatusSynced;
    sync_.putBill(source.toJson());
    sync_.putBill(refund.toJson());
    return Reply::ok(Json { { "list", Json::array({ source.toJson(), refund.toJson() }) } });
}

// Books one reimbursement record for each bill in `v`, an object from bill id to part, such as
// {"12": {"money": 30.5}}. The optional `did` names the account that receives the money, and
// `bxtime` falls back to the current time.
Reply FakeSubBillService::reimburse(const Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const Json v = parsedField(request, "v");
    if (!v.is_object() || v.empty())
        return badRequest(QStringLiteral("v must map the reimbursed bills to their parts"));
    const qint64 assetId = fakeFieldId(request, "did");
    const qint64 time = fakeFieldId(request, "bxtime", Clock::nowSeconds());
    QString accountName;
    if (assetId > 0 && accountOf_) {
        const std::optional<Json> account = accountOf_(userId, assetId);
        if (!account)
            return Reply::error(404, QStringLiteral("No such account"));
        accountName = textOf(account->value("name", Json()));
    }

    // Everything is checked before anything changes.
    struct Part
    {
        Bill source;
        double money = 0;
        std::optional<CurrencyExtra> curr;
    };
    QList<Part> parts;
    for (const auto &[key, entry] : v.items()) {
        bool ok = false;
        // JSON keys are text, so the id has to be parsed; a key such as "abc" is looked up as -1
        // and refuses the whole request.
        const qint64 id = QString::fromStdString(key).toLongLong(&ok);
        SourceLookup found = findSource(sync_, userId, ok ? id : -1);
        if (found.refusal)
            return *found.refusal;
        if (found.bill->type != Bill::kTypeBaoxiao)
            return badRequest(QStringLiteral("The bill %1 is not a reimbursable expense.").arg(id));
        Part part { *found.bill, 0, std::nullopt };
        if (!entry.is_object())
            return badRequest(QStringLiteral("The part of bill %1 is not an object.").arg(id));
        // A numeric "money" wins, and any "curr" beside it is then ignored. Without it the amount
        // is the currency record's `srcValue`, and that record is kept for the new bill.
        if (const Json money = entry.value("money", Json()); money.is_number()) {
            part.money = money.get<double>();
        } else {
            try {
                part.curr = CurrencyExtra::fromJson(entry.value("curr", Json()));
            } catch (const std::exception &) { }
            if (!part.curr)
                return badRequest(QStringLiteral("The part of bill %1 has no amount.").arg(id));
            part.money = part.curr->srcValue;
        }
        // A part of exactly 0 is accepted.
        if (part.money < 0)
            return badRequest(QStringLiteral("The part of bill %1 is below 0.").arg(id));
        parts.append(part);
    }

    const qint64 now = Clock::nowSeconds();
    // One pack id is shared by all records of this request, which marks them as booked together.
    const qint64 packId = generateId();
    Json bills = Json::array();
    for (Part &part : parts) {
        Bill record;
        record.id = freshId(sync_);
        record.userid = userId;
        record.bookId = part.source.bookId;
        record.type = Bill::kTypeBaoxiaoRecord;
        record.cateid = part.source.cateid;
        record.category = part.source.category;
        record.money = part.money;
        record.time = time;
        record.createtime = now;
        record.updatetime = now;
        record.status = Bill::kStatusSynced;
        record.assetid = assetId > 0 ? assetId : -1;
        record.descinfo = accountName;
        record.packId = packId;
        extraOf(record).bxsid = part.source.id;
        extraOf(record).curr = part.curr;
        // Stored inside the loop so that `freshId` sees this id as taken in the next round.
        sync_.putBill(record.toJson());

        // The record's id is new, so this adds an entry: a bill reimbursed in two steps of 30 and
        // 20 ends up with both in `bxs`.
        putEntry(extraOf(part.source).bxs, record.id, part.money);
        part.source.updatetime = now;
        part.source.status = Bill::kStatusSynced;
        sync_.putBill(part.source.toJson());
        bills.push_back(part.source.toJson());
        bills.push_back(record.toJson());
    }
    Json data { { "bills", bills } };
    // The account is asked for again now that the records are stored, so the answer carries its
    // present state and not the copy read for its name.
    if (assetId > 0 && accountOf_) {
        if (const std::optional<Json> account = accountOf_(userId, assetId))
            data["asset"] = *account;
    }
    return Reply::ok(data);
}

// Undoes the reimbursement of the bills listed in `v`. All ids are resolved before the first
// change, so one unknown or foreign bill refuses the request as a whole.
Reply FakeSubBillService::cancel(const Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const Json v = parsedField(request, "v");
    if (!v.is_array())
        return badRequest(QStringLiteral("v must be a list of bill ids"));
    QList<Bill> sources;
    for (const Json &id : v) {
        SourceLookup found
            = findSource(sync_, userId, id.is_number_integer() ? id.get<qint64>() : -1);
        if (found.refusal)
            return *found.refusal;
        sources.append(*found.bill);
    }
    const qint64 now = Clock::nowSeconds();
    Json changed = Json::array();
    for (Bill &source : sources) {
        // Bills without such a reimbursement are skipped without an error and left out of the
        // answer's list. The loop below dereferences `extra` and `bxs` unchecked and relies on
        // this test.
        if (!source.hasBaoxiaoEdV2())
            continue;
        // The record ids come from the source's own list, so they are used before the source is
        // marked as not reimbursed.
        for (const auto &[recordId, amount] : *source.extra->bxs)
            sync_.deleteBill(recordId);
        source.markUnBaoxiao();
        source.updatetime = now;
        sync_.putBill(source.toJson());
        changed.push_back(source.id);
    }
    return Reply::ok(Json { { "list", changed } });
}

// Gives each of the user's bills that are reimbursed in the old form a separate record and an
// entry in `bxs`, as `reimburse` would. Bills that cannot be read are passed over. The answer is
// the same however many bills were converted.
Reply FakeSubBillService::upgrade(const Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const qint64 now = Clock::nowSeconds();
    for (const auto &[id, json] : sync_.liveBills()) {
        std::optional<Bill> source;
        try {
            source = Bill::fromJson(json);
        } catch (const std::exception &) { }
        if (!source || source->userid != userId || !source->hasBaoxiaoedOld())
            continue;
        Bill record;
        record.id = freshId(sync_);
        record.userid = userId;
        record.bookId = source->bookId;
        record.type = Bill::kTypeBaoxiaoRecord;
        record.cateid = source->cateid;
        record.category = source->category;
        // The amount is read while the old marks are still set; they are reset further down.
        record.money = source->getBaoXiaoedMoneyCompat();
        // A reimbursement time of 0 or less counts as unknown, and the record then takes the
        // bill's own time.
        record.time = source->extra->baoxiaotime > 0 ? source->extra->baoxiaotime : source->time;
        record.createtime = now;
        record.updatetime = now;
        record.status = Bill::kStatusSynced;
        record.assetid = source->targetid;
        // Each converted bill gets a pack id of its own, unlike the records of one `reimburse`
        // request.
        record.packId = generateId();
        extraOf(record).bxsid = source->id;
        sync_.putBill(record.toJson());

        BillExtra &extra = extraOf(*source);
        // The old marks are reset in the same step that adds the entry to `bxs`, so the bill does
        // not carry its reimbursement in both forms.
        extra.baoxiaoed = 0;
        extra.baoxiaov = -1;
        putEntry(extra.bxs, record.id, record.money);
        source->updatetime = now;
        sync_.putBill(source->toJson());
    }
    return Reply::ok(Json { { "v", 1 } });
}
