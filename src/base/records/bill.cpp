/*
 * Converts bills between the server form, the table row and memory, and derives their amounts,
 * account roles and list orders. Both readers go through readBill and both writers through
 * toJsonWith, with a flag choosing the table variant. The money methods start from the currency
 * record in the extra data and fall back to the plain money; the statistics of refunds and
 * reimbursements work on refundBills and baoxiaoBills, which have to be filled in beforehand
 * because reading a bill does not fill them. Sorting shares one merge sort that takes the order as
 * a parameter.
 */
#include "base/records/bill.h"

#include "base/records/asset.h"
#include "base/records/json_reader.h"
#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/functions.h"
#include "base/utils/permute.h"
#include "base/utils/utf8_text.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// Currency codes are equal when both are null or both are the same text.
bool sameSymbol(const QString &a, const QString &b)
{
    // Qt's == treats a null QString and "" as equal, so the null test is what keeps a missing code
    // apart from an empty one.
    return a.isNull() == b.isNull() && a == b;
}

} // namespace

Bill Bill::newInstance(const QString &userid, int type, const QString &remark, double money,
    qint64 time, const std::optional<QStringList> &images)
{
    Bill b;
    b.id = generateId();
    b.userid = userid;
    b.type = type;
    b.remark = remark;
    b.money = money;
    b.time = time;
    b.images = images;
    b.status = kStatusChanged;
    b.createtime = Clock::nowSeconds();
    // Copied rather than read from the clock again, so a new bill has exactly equal creation and
    // update times.
    b.updatetime = b.createtime;
    return b;
}

namespace {

// A bill of the server form or (`stored`) a row of user_bill, whose images are read leniently.
std::optional<Bill> readBill(const Json &map, bool stored)
{
    if (map.is_null())
        return std::nullopt;
    const JsonReader r(map, "Bill");
    Bill b;
    if (const auto extra = r.nested("extra"))
        b.extra = BillExtra::fromJson(*extra);
    b.bookId = r.intOrDecimalText("bookid", -1);
    b.id = r.requireInt("id");
    b.type = int(r.requireInt("type"));
    b.status = int(r.requireInt("status"));
    b.time = r.requireTime("time");
    b.userid = r.requireText("userid");
    b.money = r.requireNumber("money");
    b.remark = r.text("remark");
    b.descinfo = r.text("descinfo");
    b.cateid = r.optInt("cateid");
    b.createtime = r.lenientTime("createtime");
    b.updatetime = r.lenientTime("updatetime");
    // An absent account or pack id becomes -1, the same "none" as in a fresh Bill.
    b.assetid = r.intOr("assetid", -1);
    b.fromid = r.intOr("fromid", -1);
    b.targetid = r.intOr("targetid", -1);
    b.packId = r.intOr("packid", -1);
    if (const Json *category = r.find("category"); category && !category->is_null())
        b.category = Category::fromJson(*category);
    b.fromact = r.text("fromact");
    b.targetact = r.text("targetact");
    b.userName = r.text("username");
    b.bookName = r.text("bookname");
    // Unreadable stored images are none, as a NULL column is; their text is kept to be written
    // back.
    if (stored) {
        std::optional<Json> refused;
        // b.id must have been read by now, because it identifies the row to the image parser.
        b.images = parseStoredImages(map, { "user_bill", b.id }, QStringList(), &refused);
        // A refused JSON string is kept as its bare text, another kind of value as its dump, so
        // that toJsonWith can write it back as one text.
        if (refused)
            b.unreadImages = refused->is_string()
                ? utf8Text(refused->get_ref<const std::string &>())
                : jsonDump(*refused);
    } else {
        b.images = r.images();
    }
    b.platform = r.intOr("platform", Bill::kPlatformHand);
    return b;
}

} // namespace

std::optional<Bill> Bill::fromJson(const Json &map)
{
    return readBill(map, false);
}

std::optional<Bill> Bill::fromDbJson(const Json &row)
{
    return readBill(row, true);
}

// With encode, extra and images become JSON texts for the table columns; without it they stay
// nested JSON for the server.
Json Bill::toJsonWith(bool encode) const
{
    Json map = Json::object();
    map["id"] = id;
    map["userid"] = jsonText(userid);
    map["bookid"] = bookId;
    map["type"] = type;
    map["remark"] = jsonText(remark);
    map["money"] = money;
    map["status"] = status;
    map["cateid"] = jsonOptional(cateid);
    map["time"] = time;
    map["createtime"] = createtime;
    map["updatetime"] = updatetime;
    map["assetid"] = assetid;
    map["fromid"] = fromid;
    map["targetid"] = targetid;
    map["descinfo"] = jsonText(descinfo);
    map["category"] = category ? category->toJson() : Json();
    map["extra"] = convertToJson(extra ? &*extra : static_cast<const BillExtra *>(nullptr), encode);
    map["fromact"] = jsonText(fromact);
    map["targetact"] = jsonText(targetact);
    map["packid"] = packId;
    map["platform"] = platform;
    map["username"] = jsonText(userName);
    map["bookname"] = jsonText(bookName);
    // An empty image list is written like a missing one. The kept unreadable text is used only
    // here, so images given to the bill later take precedence over it.
    if (!hasImages())
        map["images"]
            = encode && !unreadImages.isNull() ? Json(unreadImages.toStdString()) : Json();
    else if (encode)
        map["images"] = jsonTextList(images).dump();
    else
        map["images"] = jsonTextList(images);
    return map;
}

Json Bill::toJson() const
{
    return toJsonWith(false);
}

Json Bill::toDbJson() const
{
    Json row = toJsonWith(true);
    // The row still refers to its category through cateid.
    row.erase("category");
    // Nobody's bill (saved while signed out) is stored as "", the owner the readers look for;
    // a NULL row would match no reader.
    if (userid.isNull())
        row["userid"] = "";
    return row;
}

QString Bill::toString() const
{
    return jsonDump(toJson());
}

size_t qHash(const Bill &bill, size_t seed)
{
    // Equality compares ids only, so the hash must use nothing but the id; otherwise equal bills
    // could land in different buckets.
    return qHash(bill.id, seed);
}

bool Bill::hasBaoxiaoedOld() const
{
    return type == kTypeBaoxiao && extra && extra->baoxiaoed == 1;
}

bool Bill::hasBaoxiaoEdV2() const
{
    return type == kTypeBaoxiao && extra && extra->hasBaoXiaoEdV2();
}

bool Bill::hasRefunded() const
{
    return extra && extra->hasRefunded();
}

// Looks for billId among the ids paired with amounts in the extra data, so it works without
// refundBills or baoxiaoBills being loaded.
bool Bill::isSubBill(qint64 billId) const
{
    if (!extra)
        return false;
    const auto contains = [billId](const std::optional<BillAmountList> &list) {
        return list && std::any_of(list->cbegin(), list->cend(), [billId](const auto &e) {
            return e.first == billId;
        });
    };
    return contains(extra->rfds) || contains(extra->bxs);
}

bool Bill::canCopy() const
{
    switch (type) {
    case kTypeSpend:
    case kTypeIncome:
    case kTypeTransfer:
    case kTypeCreditRepay:
    case kTypeBaoxiao:
        return true;
    default:
        return false;
    }
}

bool Bill::isNotCount() const
{
    return extra && extra->isHasFlag(BillExtra::kFlagNotCount);
}

bool Bill::isNotBudget() const
{
    return extra && extra->isHasFlag(BillExtra::kFlagNotBudget);
}

const CurrencyExtra *Bill::getCurrencyExtra() const
{
    // The pointer leads into this bill's extra data: use it at once and do not keep it across a
    // change to extra. Callers must expect null.
    return extra && extra->curr ? &*extra->curr : nullptr;
}

// Gives the money account by the type table in the header: for a borrowing (6) that is targetid,
// for a lending (7) fromid, for interest (10, 11) assetid. A type that is no debt gives -1.
// setDebtAboutAsset must use the same mapping.
qint64 Bill::getDebtAboutAssetId() const
{
    switch (type) {
    case kTypeDebtReceive:
    case kTypeDebtBorrow:
        return targetid;
    case kTypeDebtLend:
    case kTypeDebtRepay:
        return fromid;
    case kTypeInterestSpend:
    case kTypeInterestIncome:
        return assetid;
    default:
        return -1;
    }
}

// The counterpart of getDebtAboutAssetId: the debt account, held in assetid except for interest
// bills, where it is in fromid. Keep it in step with setDebtCurrentAsset.
qint64 Bill::getDebtCurrentAssetId() const
{
    switch (type) {
    case kTypeDebtReceive:
    case kTypeDebtBorrow:
    case kTypeDebtLend:
    case kTypeDebtRepay:
        return assetid;
    case kTypeInterestSpend:
    case kTypeInterestIncome:
        return fromid;
    default:
        return -1;
    }
}

bool Bill::isOtherUserBill(const Bill *bill, const QString &signedInUserId)
{
    // Null or "": nobody is signed in, and then no bill is another user's.
    if (!bill || signedInUserId.isEmpty())
        return false;
    return bill->userid != signedInUserId;
}

std::optional<double> Bill::getValueFromCurrency(
    const QString &symbol, const CurrencyExtra *record, const QString &baseCurrency)
{
    if (!record)
        return std::nullopt;
    // The order of the tests below matters when two symbols are the same. With source USD 10,
    // target CNY 70 and base CNY 71, a null symbol and base currency CNY give 70, because the
    // target is tested before the base.
    const QString &wanted = symbol.isNull() ? baseCurrency : symbol;
    if (sameSymbol(wanted, record->srcSymbol))
        return record->srcValue;
    if (sameSymbol(wanted, record->targetSymbol))
        return record->targetValue;
    if (sameSymbol(wanted, record->baseSymbol))
        return record->baseValue;
    return std::nullopt;
}

double Bill::getMoneyInBase(const QString &currency, const QString &baseCurrency) const
{
    // The plain money serves both for a bill without a record and for a record that lacks the
    // wanted currency, so the result is then not converted.
    return getValueFromCurrency(currency, getCurrencyExtra(), baseCurrency).value_or(money);
}

double Bill::getSubBillsMoneyStat(
    const std::optional<QList<Bill>> &bills, const QString &symbol, const QString &baseCurrency)
{
    if (!bills || bills->isEmpty())
        return 0;
    QList<double> amounts;
    amounts.reserve(bills->size());
    for (const Bill &b : *bills)
        amounts.append(b.getMoneyInBase(symbol, baseCurrency));
    return Decimal::addM(amounts);
}

double Bill::getTotalRefundMoneyStat(const QString &currency, const QString &baseCurrency) const
{
    // The ids in rfds decide whether there are refunds at all, while the amounts come from
    // refundBills. With ids present but the bills not loaded, the result is 0.
    if (!extra || !extra->rfds || extra->rfds->isEmpty())
        return 0;
    return getSubBillsMoneyStat(refundBills, currency, baseCurrency);
}

double Bill::getBaoXiaoedMoneyStat(const QString &symbol, const QString &baseCurrency) const
{
    if (!hasBaoxiaoEdV2())
        return 0;
    return getSubBillsMoneyStat(baoxiaoBills, symbol, baseCurrency);
}

// Subtracts the loaded refunds and reimbursement records in the bill's source currency: 100 with
// refunds of 30 and reimbursements of 20 gives 50.
double Bill::getRealMoney(const QString &baseCurrency) const
{
    const CurrencyExtra *record = getCurrencyExtra();
    // Without a record the symbol stays null, which makes the calls below work in the base
    // currency.
    const QString symbol = record ? record->srcSymbol : QString();
    double value = getMoneyInBase(symbol, baseCurrency);
    if (hasRefunded())
        value = Decimal::sub(value, getTotalRefundMoneyStat(symbol, baseCurrency));
    if (hasBaoxiaoEdV2())
        value = Decimal::sub(value, getBaoXiaoedMoneyStat(symbol, baseCurrency));
    return value;
}

double Bill::getTotalRefundMoney() const
{
    return extra ? extra->getTotalRefundMoney() : 0;
}

// Adds up the amounts stored in the extra data, so unlike getBaoXiaoedMoneyStat it needs no loaded
// records and converts no currency. The new style is tested first and wins when a bill carries
// both marks.
double Bill::getBaoXiaoedMoneyCompat() const
{
    if (hasBaoxiaoEdV2()) {
        QList<double> amounts;
        for (const auto &[recordId, amount] : *extra->bxs)
            amounts.append(amount);
        return Decimal::addM(amounts);
    }
    if (hasBaoxiaoedOld())
        return extra->baoxiaov >= 0 ? extra->baoxiaov : money;
    return 0;
}

double Bill::getBillTotalMoney() const
{
    if (const CurrencyExtra *record = getCurrencyExtra())
        return record->srcValue;
    if (!extra || extra->transfee == 0)
        return money;
    // The sign of transfee does not matter: money 95 with a fee of 5 or a coupon of -5 gives 100.
    return Decimal::add(money, std::abs(extra->transfee));
}

BillExtra &Bill::ensureExtra()
{
    if (!extra)
        extra.emplace();
    return *extra;
}

void Bill::setAsset(const Asset *asset)
{
    // A null asset clears the account to -1 and the description to null, so no old name is left
    // behind.
    assetid = asset ? asset->assetId : -1;
    descinfo = asset ? asset->name : QString();
}

void Bill::setTransfer(const Asset &from, const Asset &to)
{
    fromid = from.assetId;
    targetid = to.assetId;
    descinfo = from.name + QStringLiteral("->") + to.name;
}

// Writes the field that getDebtAboutAssetId reads. The type must be set first, since it selects
// the field; changing it later does not move the id. For types that are no debt nothing is
// written.
void Bill::setDebtAboutAsset(const Asset *asset)
{
    const qint64 value = asset ? asset->assetId : -1;
    switch (type) {
    case kTypeDebtReceive:
    case kTypeDebtBorrow:
        targetid = value;
        break;
    case kTypeDebtLend:
    case kTypeDebtRepay:
        fromid = value;
        break;
    case kTypeInterestSpend:
    case kTypeInterestIncome:
        assetid = value;
        break;
    default:
        break;
    }
}

// Writes the field that getDebtCurrentAssetId reads, again chosen by the type set before. A null
// asset stores -1.
void Bill::setDebtCurrentAsset(const Asset *asset)
{
    const qint64 value = asset ? asset->assetId : -1;
    switch (type) {
    case kTypeDebtReceive:
    case kTypeDebtBorrow:
    case kTypeDebtLend:
    case kTypeDebtRepay:
        assetid = value;
        break;
    case kTypeInterestSpend:
    case kTypeInterestIncome:
        fromid = value;
        break;
    default:
        break;
    }
}

void Bill::setFeeOrCoupon(double value)
{
    ensureExtra().transfee = value;
}

void Bill::setFlag(qint64 flag)
{
    // Replaces the whole flag value, so a caller changing one flag must pass the others along.
    ensureExtra().flag = flag;
}

void Bill::setCurrencyExtra(const std::optional<CurrencyExtra> &record)
{
    // Clearing the record does not create extra data on a bill that has none.
    if (record)
        ensureExtra().curr = record;
    else if (extra)
        extra->curr.reset();
}

// Keeps the stored ids and the display tags in step. An empty list removes both, and does not
// create extra data just to hold nothing.
void Bill::setTagList(const QList<Tag> &tags)
{
    if (tags.isEmpty()) {
        if (extra)
            extra->tagIDs.reset();
        tagList.reset();
        return;
    }
    QStringList ids;
    ids.reserve(tags.size());
    for (const Tag &t : tags)
        ids.append(t.id);
    ensureExtra().tagIDs = ids;
    tagList = tags;
}

void Bill::markUnBaoxiao()
{
    if (type != kTypeBaoxiao)
        return;
    BillExtra &e = ensureExtra();
    // The list is left present but empty, not reset to none.
    e.bxs = BillAmountList();
}

namespace {

// A stable merge sort that stays within bounds even when `before` is not a consistent order
// (std::stable_sort may not): the source-bill order compares some pairs by source id and others
// by time.
template<class Before> void mergeSort(QList<Bill> &bills, Before before)
{
    // The merge runs over indices and the bills are placed once at the end: a bill is over a
    // kilobyte, and moving every bill at each of the log2(n) passes made sorting a large year
    // take seconds.
    const qsizetype n = bills.size();
    if (n < 2)
        return;
    // Reading through a const view keeps the list from detaching, which would copy the bills if
    // their storage is shared.
    const Bill *data = std::as_const(bills).constData();
    std::vector<qsizetype> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::vector<qsizetype> buffer(static_cast<size_t>(n));
    bool moved = false;
    // Merges neighbouring runs of doubling width. With 5 bills the widths are 1, 2 and 4; at width
    // 1 the last run starts at 4, and the clamps make mid and hi both 5, so the lone bill is just
    // copied.
    for (qsizetype width = 1; width < n; width *= 2) {
        for (qsizetype lo = 0; lo < n; lo += 2 * width) {
            const qsizetype mid = std::min(lo + width, n);
            const qsizetype hi = std::min(lo + 2 * width, n);
            qsizetype i = lo;
            qsizetype j = mid;
            qsizetype k = lo;
            while (i < mid && j < hi) {
                // The right run goes first only when its bill is strictly before the left one. On
                // a tie the left is taken, which keeps the sort stable.
                if (before(data[order[size_t(j)]], data[order[size_t(i)]])) {
                    moved = true;
                    buffer[size_t(k++)] = order[size_t(j++)];
                } else {
                    buffer[size_t(k++)] = order[size_t(i++)];
                }
            }
            while (i < mid)
                buffer[size_t(k++)] = order[size_t(i++)];
            while (j < hi)
                buffer[size_t(k++)] = order[size_t(j++)];
        }
        // The merged result becomes the input of the next pass, and after the last pass order
        // holds the final sequence.
        order.swap(buffer);
    }
    // If no bill was taken ahead of a left one, the list was already in order and is left
    // untouched. Otherwise order[k] is the old index of the bill that belongs at place k.
    if (moved)
        permuteInPlace(bills, order);
}

// Newest first. At equal times the pack id keeps the members of one pack together, and the id then
// settles the rest, so the result does not depend on the input order unless ids repeat.
bool timeDesc(const Bill &a, const Bill &b)
{
    if (a.time != b.time)
        return a.time > b.time;
    if (a.packId != b.packId)
        return a.packId > b.packId;
    return a.id > b.id;
}

// The millisecond time at the front of a generated id: its first 13 digits when it is longer
// than 12 digits.
qint64 idTime(qint64 id)
{
    const QString digits = QString::number(id);
    // 1700000000000123 has 16 digits and gives 1700000000000; an id of 13 digits is returned
    // whole. A minus sign would count as a digit, but the caller passes only positive ids.
    return digits.size() > 12 ? digits.left(13).toLongLong() : id;
}

} // namespace

void Bill::sortByTime(QList<Bill> &bills, bool desc)
{
    if (desc)
        mergeSort(bills, timeDesc);
    else
        mergeSort(bills, [](const Bill &a, const Bill &b) { return timeDesc(b, a); });
}

void Bill::sortByMoney(QList<Bill> &bills)
{
    // Largest amount first, by the plain money without currency conversion; equal amounts go
    // newest first.
    mergeSort(bills, [](const Bill &a, const Bill &b) {
        if (a.money != b.money)
            return a.money > b.money;
        return a.time > b.time;
    });
}

void Bill::sortBySourceBillTimeDesc(QList<Bill> &bills)
{
    mergeSort(bills, [](const Bill &a, const Bill &b) {
        const qint64 sa = a.extra ? a.extra->bxsid : -1;
        const qint64 sb = b.extra ? b.extra->bxsid : -1;
        // Only two reimbursement records that both name a source are ordered by it. Records of the
        // same source tie and keep their place in the list; any other pair goes by the bills' own
        // times.
        if (a.type == kTypeBaoxiaoRecord && b.type == kTypeBaoxiaoRecord && sa > 0 && sb > 0)
            return idTime(sa) > idTime(sb);
        return a.time > b.time;
    });
}

QString Bill::getImageUrls(const QString &key, bool small, const QString &host)
{
    if (key.isEmpty())
        return QString();
    if (key.startsWith(QLatin1String("http")))
        return key;
    // The ending of the key picks the suffix family and small picks the size: "a_hg" gives
    // "a_hg!hugesm240" when small, "a" gives "a!webporigin" when not, both after host.
    const bool huge = key.endsWith(QLatin1String("_hg"));
    const char *suffix
        = huge ? (small ? "!hugesm240" : "!huge") : (small ? "!webpsmall240" : "!webporigin");
    return host + key + QLatin1String(suffix);
}

// Sets up only the shared fields: money is 0 and there are no members yet, so firstMember must
// also be passed to addPackBill. The id stays -1, so all pack bills compare equal and cannot be
// told apart by ==.
Bill Bill::newPackBill(const Bill &firstMember)
{
    Bill pack;
    pack.type = kTypeBaoxiaoPack;
    pack.status = kStatusSynced;
    pack.packId = firstMember.packId;
    pack.userid = firstMember.userid;
    pack.time = firstMember.time;
    pack.updatetime = firstMember.updatetime;
    pack.assetid = firstMember.assetid;
    pack.descinfo = firstMember.descinfo;
    return pack;
}

void Bill::addPackBill(const Bill &member, const QString &baseCurrency)
{
    if (!packBills)
        packBills.emplace();
    packBills->append(member);
    if (const CurrencyExtra *theirs = member.getCurrencyExtra()) {
        // The first record met is copied whole into the pack; later ones add their source amount,
        // so records of 10 and 20 give a srcValue of 30. This relies on the members sharing a
        // source currency.
        if (extra && extra->curr)
            extra->curr->srcValue = Decimal::add(extra->curr->srcValue, theirs->srcValue);
        else
            setCurrencyExtra(*theirs);
    }
    // Adds the member's amount in the base currency, or its plain money when its record has no
    // such value.
    money = Decimal::add(money, member.getMoneyInBase(QString(), baseCurrency));
}
