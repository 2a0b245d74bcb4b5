/*
 * Checks how a Bill is read, written, priced, sorted and grouped. Many tests start from a small
 * JSON map made by minimal() and read through Bill::fromJson(), then use setters or attach related
 * bills and compare what the getters return. An amount can come from the bill's own money, from
 * the currency record in its extra data or from linked bills, so the numbers often differ on
 * purpose to show which source answered. An id that is not set reads as -1, while extra data that
 * is not set is an empty optional, which has to be filled before it is dereferenced.
 */
#include "base/config/image_host_config.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/utils/local_zone.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

// extraKeys is pasted in before the closing brace, so it must start with a comma. A key that
// repeats one of the defaults wins over it: passing ,"type":5 gives a bill of type 5, which tests
// below depend on.
Json minimal(const char *extraKeys = "")
{
    std::string text = R"({"id":1,"userid":"u1","type":0,"money":10,"status":1,"time":100)";
    text += extraKeys;
    text += "}";
    return Json::parse(text);
}

// The result can be dereferenced at once because the map is never null here; a value of the wrong
// kind throws and does not give an empty result.
Bill bill(const char *extraKeys = "")
{
    return *Bill::fromJson(minimal(extraKeys));
}

// A null pointer becomes a null QString, which stands for a symbol that the record lacks.
CurrencyExtra record(
    const char *ss, double sv, const char *ts, double tv, const char *bs, double bv)
{
    CurrencyExtra c;
    c.srcSymbol = ss ? QString::fromLatin1(ss) : QString();
    c.srcValue = sv;
    c.targetSymbol = ts ? QString::fromLatin1(ts) : QString();
    c.targetValue = tv;
    c.baseSymbol = bs ? QString::fromLatin1(bs) : QString();
    c.baseValue = bv;
    return c;
}

const QString kCnySymbol = QStringLiteral("CNY");

} // namespace

TEST(Bill, ReaderAcceptsBothFormsAndFailsOnWrongKinds)
{
    const Bill defaults = bill();
    EXPECT_EQ(defaults.bookId, -1);
    EXPECT_EQ(defaults.assetid, -1);
    EXPECT_EQ(defaults.platform, 0);
    EXPECT_FALSE(defaults.images);
    EXPECT_FALSE(defaults.extra);
    EXPECT_EQ(defaults.money, 10.0);

    const Bill nulls = bill(R"(,"bookid":null,"assetid":null,"fromid":null,"targetid":null,)"
                            R"("packid":null,"platform":null,"images":null,"createtime":"12")");
    EXPECT_EQ(nulls.bookId, -1);
    EXPECT_EQ(nulls.fromid, -1);
    EXPECT_EQ(nulls.targetid, -1);
    EXPECT_EQ(nulls.packId, -1);
    EXPECT_EQ(nulls.platform, 0);
    // An explicit null differs from a missing key here: it gives an empty list, while the defaults
    // above have no list at all.
    EXPECT_EQ(nulls.images, QStringList());
    EXPECT_EQ(nulls.createtime, 12);
    // Digits in quotes are accepted for this id, but "12a" is refused below, and so is "3" for
    // cateid. Whether text may stand for a number is decided field by field.
    EXPECT_EQ(bill(R"(,"bookid":"12")").bookId, 12);
    // The list may also come as JSON text inside a string; its null entry is dropped.
    EXPECT_EQ(bill(R"(,"images":"[\"k1\",null]")").images, QStringList { "k1" });

    // "extra" as an object or its text gives extra data; null, "null" and [] give none.
    EXPECT_EQ(bill(R"(,"extra":{"flag":1})").extra->flag, 1);
    EXPECT_EQ(bill(R"(,"extra":"{\"flag\":2}")").extra->flag, 2);
    for (const char *none : { R"(,"extra":null)", R"(,"extra":"null")", R"(,"extra":[])" })
        EXPECT_FALSE(bill(none).extra) << none;
    // An empty category map or one without "id" gives no category.
    EXPECT_FALSE(bill(R"(,"category":{})").category);
    EXPECT_EQ(bill(R"(,"category":{"id":4,"type":0})").category->id, 4);

    // A null map means no bill and is not an error, unlike a map that lacks one of the keys below.
    EXPECT_FALSE(Bill::fromJson(Json()));
    for (const char *key : { "id", "userid", "type", "money", "status", "time" }) {
        Json map = minimal();
        map.erase(key);
        EXPECT_THROW(Bill::fromJson(map), JsonTypeError) << "missing " << key;
    }
    // Each of these must throw and not fall back to a default. An id of 1.0 fails although its
    // value is whole, and an "extra" text holding [1] fails although an empty list counts as none.
    for (const char *bad : { R"(,"id":1.0)", R"(,"money":"10")", R"(,"userid":5)",
             R"(,"bookid":"12a")", R"(,"extra":5)", R"(,"extra":"[1]")", R"(,"cateid":"3")",
             R"(,"platform":"1")", R"(,"category":"x")", R"(,"images":[3])" }) {
        Json map = minimal();
        // bad + 1 skips the leading comma so that the rest can be wrapped in braces; update() then
        // overwrites the default keys.
        map.update(Json::parse(std::string("{") + (bad + 1) + "}"));
        EXPECT_THROW(Bill::fromJson(map), JsonTypeError) << bad;
    }
}

TEST(Bill, TableFormOfABillWithoutExtrasReadsBackWithout)
{
    Bill b = bill(R"(,"category":{"id":4,"type":0})");
    b.images = QStringList();
    const Json row = b.toDbJson();
    // The column holds the text "null" and not a JSON null; the reader takes both as no extra
    // data.
    EXPECT_EQ(row["extra"], Json("null"));
    // An empty list is written as null, which the reader turns back into an empty list.
    EXPECT_TRUE(row["images"].is_null());
    EXPECT_TRUE(b.toJson()["images"].is_null());
    // The row leaves the category map out, so a bill read back from it has no category.
    EXPECT_FALSE(row.contains("category"));
    EXPECT_TRUE(b.toJson().contains("category"));
    const Bill back = *Bill::fromJson(row);
    EXPECT_FALSE(back.extra);
    EXPECT_FALSE(back.category);
}

TEST(Bill, MoneyInAnotherCurrency)
{
    const CurrencyExtra r = record("USD", 10, "EUR", 9.2, "CNY", 72.5);
    struct Case
    {
        QString symbol;
        std::optional<double> value;
    };
    // A null symbol asks for the base currency, here CNY, and so gives 72.5. A currency outside
    // the record gives no value, which callers can tell from an amount of 0.
    for (const Case &c : { Case { "USD", 10 }, Case { "EUR", 9.2 }, Case { "CNY", 72.5 },
             Case { QString(), 72.5 }, Case { "JPY", std::nullopt } }) {
        SCOPED_TRACE(c.symbol.toStdString());
        EXPECT_EQ(Bill::getValueFromCurrency(c.symbol, &r, kCnySymbol), c.value);
    }
    // Source first: a record in one currency answers with its source value.
    const CurrencyExtra same = record("CNY", 1, "CNY", 2, "CNY", 3);
    EXPECT_EQ(Bill::getValueFromCurrency(kCnySymbol, &same, kCnySymbol), 1);
    EXPECT_EQ(Bill::getValueFromCurrency(kCnySymbol, nullptr, kCnySymbol), std::nullopt);
    // A null symbol in the record is never a match for a real code.
    const CurrencyExtra nullTarget = record("USD", 10, nullptr, 0, nullptr, 0);
    EXPECT_EQ(Bill::getValueFromCurrency(kCnySymbol, &nullTarget, kCnySymbol), std::nullopt);

    Bill b = bill();
    b.setCurrencyExtra(r);
    EXPECT_EQ(b.getMoneyInBase(QString(), kCnySymbol), 72.5);
    EXPECT_EQ(b.getMoneyInBase("JPY", kCnySymbol), 10.0); // no match: the bill's money
    EXPECT_EQ(b.getMoneyInBase(), 72.5); // the base currency of the user's switches
    EXPECT_EQ(b.getBillTotalMoney(), 10.0); // the source value
}

TEST(Bill, RealMoneyLessRefundsAndReimbursementsInTheSourceCurrency)
{
    Bill b = bill(R"(,"type":5,"money":100,"extra":{"rfds":{"2":20},"bxs":{"3":30.1}})");
    b.setCurrencyExtra(record("USD", 100, "CNY", 720, nullptr, 0));
    Bill refund = bill(R"(,"id":2,"type":20,"money":150)");
    refund.setCurrencyExtra(record("USD", 20.05, "CNY", 150, nullptr, 0));
    Bill reimbursement = bill(R"(,"id":3,"type":21,"money":30.1)"); // no record: its money
    b.refundBills = QList<Bill> { refund };
    b.baoxiaoBills = QList<Bill> { reimbursement };
    // The refund counts in the bill's source currency, so 20.05 USD is taken off and not its money
    // of 150. The reimbursement has no record and counts with its money: 100 - 20.05 - 30.1 =
    // 49.85.
    EXPECT_EQ(b.getRealMoney(kCnySymbol), 49.85);
    EXPECT_EQ(b.getTotalRefundMoneyStat("CNY", kCnySymbol), 150);
    EXPECT_EQ(b.getBaoXiaoedMoneyCompat(), 30.1);
    // This total comes from the amounts recorded under "rfds", so it is 20 even though the
    // attached refund holds 20.05.
    EXPECT_EQ(b.getTotalRefundMoney(), 20);

    // Old-style reimbursement: the recorded amount, or the money when none was recorded.
    EXPECT_EQ(
        bill(R"(,"type":5,"extra":{"baoxiaoed":1,"baoxiaov":4})").getBaoXiaoedMoneyCompat(), 4);
    EXPECT_EQ(bill(R"(,"type":5,"extra":{"baoxiaoed":1})").getBaoXiaoedMoneyCompat(), 10);
    // With type 0 the result is 0 although the mark is set, so the mark alone is not enough.
    EXPECT_EQ(bill(R"(,"type":0,"extra":{"baoxiaoed":1})").getBaoXiaoedMoneyCompat(), 0);
    // The editor's total adds a fee or coupon back.
    EXPECT_EQ(bill(R"(,"money":9.9,"extra":{"transfee":-0.2})").getBillTotalMoney(), 10.1);
}

TEST(Bill, AccountRolesOfDebtBills)
{
    // Three different ids let each result name the field it came from: 1 is assetid, 2 is fromid
    // and 3 is targetid.
    Bill b = bill(R"(,"assetid":1,"fromid":2,"targetid":3)");
    // The columns are type, the account the debt is about, and the current account. Types 4 and 6
    // pair targetid with assetid, 7 and 9 pair fromid with assetid, and 10 and 11 pair assetid
    // with fromid. The other types listed give -1 twice even though all three ids are set.
    const std::vector<std::tuple<int, qint64, qint64>> cases = {
        { 4, 3, 1 },
        { 6, 3, 1 },
        { 7, 2, 1 },
        { 9, 2, 1 },
        { 10, 1, 2 },
        { 11, 1, 2 },
        { 0, -1, -1 },
        { 1, -1, -1 },
        { 2, -1, -1 },
        { 3, -1, -1 },
        { 5, -1, -1 },
        { 20, -1, -1 },
        { 21, -1, -1 },
        { 22, -1, -1 },
    };
    for (const auto &[type, about, current] : cases) {
        b.type = type;
        EXPECT_EQ(b.getDebtAboutAssetId(), about) << type;
        EXPECT_EQ(b.getDebtCurrentAssetId(), current) << type;
    }
}

TEST(Bill, SettersCreateExtraDataOnlyWhenTheyWriteIntoIt)
{
    Bill b = bill();
    // Clearing what was never set must leave extra empty, or a plain bill would gain extra data
    // merely by passing through a setter.
    b.setCurrencyExtra(std::nullopt);
    b.setTagList({});
    EXPECT_FALSE(b.extra);
    Tag t1;
    t1.id = "t1";
    Tag t2;
    t2.id = "t2";
    b.setTagList({ t1, t2 });
    EXPECT_EQ(b.extra->tagIDs, QStringList({ "t1", "t2" }));
    // Clearing drops the tag ids and the attached tags but keeps the extra object, since it can
    // hold other data such as flags.
    b.setTagList({});
    EXPECT_FALSE(b.extra->tagIDs);
    EXPECT_FALSE(b.tagList);
    b.setFlag(BillExtra::kFlagNotBudget);
    EXPECT_TRUE(b.isNotBudget());
    EXPECT_FALSE(b.isNotCount());

    // The keys under "bxs" are the ids of the linked bills, so isSubBill(3) holds until
    // markUnBaoxiao() takes the entry away.
    Bill r = bill(R"(,"type":5,"extra":{"bxs":{"3":1}})");
    EXPECT_TRUE(r.hasBaoxiaoedCompat());
    EXPECT_TRUE(r.isSubBill(3));
    r.markUnBaoxiao();
    EXPECT_FALSE(r.hasBaoxiaoEdV2());
    EXPECT_FALSE(r.isSubBill(3));
}

TEST(Bill, NewInstanceAndOtherMembersBills)
{
    // The clock counts milliseconds while the bill's own times are in seconds, so the trailing 123
    // is cut off there.
    FakeClock clock(1700000000123LL);
    const Bill b = Bill::newInstance("u1", 1, "r", 5, 99, std::nullopt);
    // An id is a time in milliseconds times 1000000 plus a six-digit suffix. 1700000000123 leads
    // to about 1.7e18, which still fits a qint64.
    EXPECT_GE(b.id / 1000000, 1700000000123LL); // never behind an id made earlier in the run
    EXPECT_GE(b.id % 1000000, 100000);
    EXPECT_EQ(b.status, Bill::kStatusChanged);
    EXPECT_EQ(b.createtime, 1700000000);
    EXPECT_EQ(b.updatetime, 1700000000);

    // Without a user or without a bill the answer is false, so a signed-out user is not told that
    // a bill belongs to someone else.
    EXPECT_FALSE(Bill::isOtherUserBill(&b, QString()));
    EXPECT_FALSE(Bill::isOtherUserBill(&b, ""));
    EXPECT_FALSE(Bill::isOtherUserBill(nullptr, "u2"));
    EXPECT_FALSE(Bill::isOtherUserBill(&b, "u1"));
    EXPECT_TRUE(Bill::isOtherUserBill(&b, "u2"));
}

// Nobody's bill is stored with the owner "" that the readers look for, never NULL.
TEST(Bill, NobodysBillIsStoredWithAnEmptyOwner)
{
    // Qt compares a null and an empty string as equal but keeps them apart in isNull(), so both
    // are tried.
    for (const QString &owner : { QString(), QStringLiteral("") }) {
        Bill b = Bill::newInstance(owner, 0, "r", 5, 99, std::nullopt);
        EXPECT_EQ(b.toDbJson()["userid"], "") << owner.isNull();
        EXPECT_EQ(Bill::fromJson(b.toDbJson())->userid, "");
    }
    EXPECT_EQ(Bill::newInstance("u1", 0, "r", 5, 99, std::nullopt).toDbJson()["userid"], "u1");
}

TEST(Bill, Sorting)
{
    const auto ids = [](const QList<Bill> &bills) {
        QList<qint64> out;
        for (const Bill &b : bills)
            out.append(b.id);
        return out;
    };
    QList<Bill> bills;
    const std::vector<std::tuple<qint64, qint64, qint64, double>> rows = {
        // id, time, packid, money
        { 1, 100, -1, 5 },
        { 2, 200, -1, 5 },
        { 3, 100, 7, 9 },
        { 4, 100, 7, 1 },
    };
    for (const auto &[id, time, pack, money] : rows) {
        Bill b;
        b.id = id;
        b.time = time;
        b.packId = pack;
        b.money = money;
        bills.append(b);
    }
    Bill::sortByTime(bills);
    // Bill 2 is the newest. At time 100 the two bills of pack 7 come before bill 1, which is in no
    // pack.
    EXPECT_EQ(ids(bills), (QList<qint64> { 2, 4, 3, 1 }));
    Bill::sortByTime(bills, false);
    // Ascending order is the exact mirror of the one above, ties included.
    EXPECT_EQ(ids(bills), (QList<qint64> { 1, 3, 4, 2 }));
    Bill::sortByMoney(bills);
    // Bills 1 and 2 tie at 5. Bill 1 stood first going in, yet 2 comes out first, so the tie is
    // settled by the bills' own fields and not by their earlier order.
    EXPECT_EQ(ids(bills), (QList<qint64> { 3, 2, 1, 4 }));

    // Reimbursement records: the newer source bill (by the time at the front of its id) first,
    // whatever the records' own times.
    QList<Bill> records;
    // Dividing the source ids by 1000000 gives 1700000000000 and 1700000009000, nine seconds
    // apart. Record 2 has the newer source, although its own time of 100 is the older one.
    for (const auto &[id, time, source] : std::vector<std::tuple<qint64, qint64, qint64>> {
             { 1, 500, 1700000000000100001LL }, { 2, 100, 1700000009000100001LL } }) {
        Bill r;
        r.id = id;
        r.type = Bill::kTypeBaoxiaoRecord;
        r.time = time;
        r.extra.emplace().bxsid = source;
        records.append(r);
    }
    Bill::sortBySourceBillTimeDesc(records);
    EXPECT_EQ(ids(records), (QList<qint64> { 2, 1 }));
}

TEST(Bill, ImageAddresses)
{
    const QString host = ImageHostConfig::imageHost();
    // Without a key the result is a null string and not the bare host address.
    EXPECT_TRUE(Bill::getImageUrls(QString(), true, host).isNull());
    EXPECT_TRUE(Bill::getImageUrls("", false, host).isNull());
    // A full address passes through with neither host nor style added.
    EXPECT_EQ(Bill::getImageUrls("https://x/a.png", true, host), "https://x/a.png");
    // The flag picks the small style over the large one, and a key ending in _hg uses its own pair
    // of styles.
    EXPECT_EQ(Bill::getImageUrls("k", true, host), host + "k!webpsmall240");
    EXPECT_EQ(Bill::getImageUrls("k", false, host), host + "k!webporigin");
    EXPECT_EQ(Bill::getImageUrls("k_hg", true, host), host + "k_hg!hugesm240");
    EXPECT_EQ(Bill::getImageUrls("k_hg", false, host), host + "k_hg!huge");
}

TEST(Bill, PackBillsSumTheirMembersWithoutChangingThem)
{
    QList<Bill> members;
    // Money and base value are kept apart, 70 against 71 and 140 against 142, to show which of
    // them the pack adds up.
    for (const double sv : { 10.0, 20.0 }) {
        Bill m = bill(R"(,"type":21,"packid":9,"assetid":4)");
        m.money = sv * 7;
        m.setCurrencyExtra(record("USD", sv, nullptr, 0, "CNY", sv * 7.1));
        members.append(m);
    }
    // The second run starts from the same members. If adding to a pack had changed the first
    // member's record, the source total would no longer be 30.
    for (int run = 0; run < 2; ++run) {
        // The new pack takes its pack id from the first member but not its amounts, as that member
        // is added again in the loop.
        Bill pack = Bill::newPackBill(members.first());
        for (const Bill &m : members)
            pack.addPackBill(m, kCnySymbol);
        EXPECT_EQ(pack.type, Bill::kTypeBaoxiaoPack);
        EXPECT_EQ(pack.status, Bill::kStatusSynced);
        EXPECT_EQ(pack.packId, 9);
        EXPECT_EQ(pack.getCurrencyExtra()->srcValue, 30);
        EXPECT_EQ(pack.money, 213); // base values 71 + 142
        EXPECT_EQ(pack.packBills->size(), 2);
    }
    EXPECT_EQ(members.first().getCurrencyExtra()->srcValue, 10);
}

TEST(Bill, AccountSettersFollowTheType)
{
    Asset a;
    a.assetId = 11;
    a.name = QStringLiteral("Cash");
    Asset b;
    b.assetId = 12;
    b.name = QStringLiteral("Card");
    Bill bill;
    bill.setAsset(&a);
    EXPECT_EQ(bill.assetid, 11);
    EXPECT_EQ(bill.descinfo, "Cash");
    // Passing null clears the name together with the id.
    bill.setAsset(nullptr);
    EXPECT_EQ(bill.assetid, -1);
    EXPECT_TRUE(bill.descinfo.isNull());
    bill.setTransfer(a, b);
    EXPECT_EQ(bill.fromid, 11);
    EXPECT_EQ(bill.targetid, 12);
    EXPECT_EQ(bill.descinfo, "Cash->Card");

    // Each setter writes the field its reader reads, for every debt type; others stay as they are.
    for (const int type : { 0, 4, 6, 7, 9, 10, 11, 20 }) {
        Bill d;
        d.type = type;
        d.setDebtAboutAsset(&a);
        d.setDebtCurrentAsset(&b);
        const bool debt = d.getDebtAboutAssetId() != -1;
        EXPECT_EQ(debt, type >= 4 && type <= 11) << type;
        if (debt) {
            EXPECT_EQ(d.getDebtAboutAssetId(), 11) << type;
            EXPECT_EQ(d.getDebtCurrentAssetId(), 12) << type;
        } else {
            EXPECT_EQ(d.assetid, -1);
            EXPECT_EQ(d.fromid, -1);
            EXPECT_EQ(d.targetid, -1);
        }
    }
}

// A server bill with a time no calendar reaches is read with the latest (or earliest) time a
// record may hold, whose local date every later step can compute.
TEST(Bill, FarTimesAreClampedWhereTheBillIsRead)
{
    // 9300000000000000 seconds times 1000 is 9.3e18, above the qint64 limit of about 9.22e18, so
    // turning the raw value into milliseconds would overflow.
    Json map = minimal();
    map["time"] = qint64(9300000000000000);
    map["createtime"] = qint64(-9300000000000000);
    map["updatetime"] = "9300000000000000";
    const Bill far = *Bill::fromJson(map);
    // The limit is a day short of the end of year 9999, so zones ahead of UTC stay within that
    // year: in UTC+8 this is 07:59:59 on 31 December.
    EXPECT_EQ(far.time, qint64(253402214399)); // 9999-12-30 23:59:59 UTC
    EXPECT_EQ(far.createtime, qint64(-62135510400)); // 0001-01-02 00:00:00 UTC
    EXPECT_EQ(far.updatetime, qint64(253402214399));
    EXPECT_EQ(LocalZone::dateOf(far.time), QDate(9999, 12, 31)); // in Shanghai
    EXPECT_EQ(LocalZone::dateOf(far.createtime), QDate(1, 1, 2));
    // This value goes straight to dateOf() without the reader's clamp, so the function has to
    // limit it by itself.
    EXPECT_EQ(LocalZone::dateOf(9300000000000000), QDate(9999, 12, 31)) << "no overflow";
}
