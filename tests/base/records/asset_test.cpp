/*
 * Checks how accounts, credit settings, account types, banks and balance snapshots are read from
 * JSON, computed on and written back. Most tests start from a small valid map, change one thing,
 * and then expect a record, an empty optional or a JsonTypeError. Calculations that depend on
 * today's date run against a FakeClock, which has to be set before the call, and local times come
 * from localSeconds. The base currency is process-wide state, so the test that installs its own
 * settings also withdraws them.
 */
#include "base/records/asset.h"
#include "base/records/asset_delete_check.h"
#include "base/records/asset_snapshot.h"
#include "base/records/asset_type.h"
#include "base/records/asset_type_group.h"
#include "base/records/bank.h"
#include "base/records/filter/date_filter.h"
#include "base/records/json_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_settings.h"

#include "support/fake_clock.h"
#include "support/json_text.h"
#include "support/local_seconds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A minimal account map with the six keys every account must carry.
Json accountMap()
{
    // The icon is null but its key is there: the reader wants the key present and accepts null for
    // the icon, while a null money is refused as a wrong kind.
    return j(R"({"id":1,"userid":"u1","name":"A","icon":null,"money":-2500.5,"incount":1,
                 "type":2,"stype":21})");
}

// Builds an installment for the credit and snapshot sums. A status of 1 is a running plan and -1 a
// completed one; inCount decides whether the plan counts at all, feeInCount whether its fee is
// added.
Installment plan(
    double money, double fee, std::optional<int> inCount, int status, std::optional<int> feeInCount)
{
    Installment p = Installment::newInstance();
    p.money = money;
    p.fee = fee;
    p.inCount = inCount;
    p.status = status;
    // The fee switch sits in the nested data record, so this relies on newInstance() having
    // created one.
    p.data->feeincount = feeInCount;
    return p;
}

} // namespace

TEST(AssetRecord, ReaderRefusesMissingRequiredKeysAndWrongKinds)
{
    // JSON null and an empty object both mean "no account" and give an empty optional; a map with
    // some keys but not all of the required ones throws instead.
    EXPECT_FALSE(Asset::fromJson(Json()).has_value());
    EXPECT_FALSE(Asset::fromJson(Json::object()).has_value());

    Json noIconNoMoney = accountMap();
    noIconNoMoney.erase("money");
    noIconNoMoney.erase("icon");
    try {
        Asset::fromJson(noIconNoMoney);
        FAIL() << "accepted an account without icon and money";
    } catch (const MissingRequiredKeysError &e) {
        // The message names every missing key in one go, in the reader's order: money was erased
        // first, yet icon is listed first.
        EXPECT_NE(std::string(e.what()).find("icon, money"), std::string::npos) << e.what();
    }

    // Each fragment spoils a single key of a valid map, so the throw can come from that key alone.
    // The id 1.0 shows that a whole number written as a double is still refused where an integer
    // is expected.
    for (const char *bad : { R"({"type":"2"})", R"({"money":null})", R"({"id":1.0})",
             R"({"userid":null})", R"({"installs":{}})", R"({"installs":[null]})",
             R"({"credit":5})", R"({"credit":{"paydate2":5}})" }) {
        SCOPED_TRACE(bad);
        Json map = accountMap();
        // update() overwrites the key and keeps a null as a value, which the null cases need;
        // merge_patch() would remove the key and test a missing key instead.
        map.update(j(bad));
        EXPECT_THROW(Asset::fromJson(map), JsonTypeError);
    }

    // Nulls where the account allows them; a creation time is read leniently.
    Json lenient = accountMap();
    lenient.update(j(R"({"name":null,"incount":null,"status":null,"sort":null,
                         "lastpaytime":null,"createtime":"1700000000"})"));
    const Asset asset = *Asset::fromJson(lenient);
    EXPECT_EQ(asset.name, QStringLiteral(""));
    // QString compares null and empty as equal, so the line above would pass for a null name too;
    // this one proves that a null name in JSON becomes an empty, non-null string.
    EXPECT_FALSE(asset.name.isNull());
    EXPECT_TRUE(asset.icon.isNull());
    // A null takes the field's default, which differs by field: 1 for incount, 0 for status, -1
    // for lastPayTime.
    EXPECT_EQ(asset.incount, 1);
    EXPECT_EQ(asset.status, 0);
    EXPECT_EQ(asset.lastPayTime, -1);
    EXPECT_EQ(asset.createtime, 1700000000);
    EXPECT_EQ(asset.money, -2500.5);
}

TEST(AssetRecord, NestedRecordsComeAsMapsTextsOrEmptyForms)
{
    // Stored data may spell "no credit settings" as the text null, the text of an empty list, a
    // real empty list, a null or an absent key; all five must leave creditInfo empty rather than
    // throw.
    for (const char *none : { R"({"credit":"null"})", R"({"credit":"[]"})", R"({"credit":[]})",
             R"({"credit":null})", R"({})" }) {
        SCOPED_TRACE(none);
        Json map = accountMap();
        map.update(j(none));
        EXPECT_FALSE(Asset::fromJson(map)->creditInfo.has_value());
    }
    Json map = accountMap();
    // The raw string is assigned as a JSON string, not as an object, so the reader has to parse
    // the text a second time to reach the settings.
    map["credit"] = R"({"statedate":5,"paydate2":"20d","limit":10000})";
    const Asset asset = *Asset::fromJson(map);
    ASSERT_TRUE(asset.creditInfo.has_value());
    EXPECT_EQ(asset.creditInfo->statedate, 5);
    EXPECT_EQ(asset.creditInfo->paydate2, QStringLiteral("20d"));
    EXPECT_EQ(asset.creditInfo->limit, 10000.0);

    // Installments: absent stays none, null is an empty list; never written back.
    EXPECT_FALSE(Asset::fromJson(accountMap())->installmentList.has_value());
    map = accountMap();
    map["installs"] = nullptr;
    const Asset withNull = *Asset::fromJson(map);
    ASSERT_TRUE(withNull.installmentList.has_value());
    EXPECT_TRUE(withNull.installmentList->isEmpty());
    // Money inside an installment may be text: "300" is read as 300.0, whereas the credit limit
    // refuses a text number.
    map["installs"] = j(R"([{"status":1,"money":"300","incount":1}])");
    const Asset withPlans = *Asset::fromJson(map);
    ASSERT_EQ(withPlans.installmentList->size(), 1);
    EXPECT_EQ(withPlans.installmentList->first().money, 300.0);
    EXPECT_FALSE(withPlans.toJson().contains("installs"));
    EXPECT_FALSE(withPlans.toDbJson().contains("installs"));
}

TEST(AssetRecord, AccountWithoutCurrencyIsWrittenWithTheBaseCurrencyOfTheMoment)
{
    // No currency is set on this account. The argument of toJson() and toDbJson() then fills the
    // gap, but the account itself stays unset, which is why it still counts as being in the base
    // currency.
    Asset asset(QStringLiteral("u1"));
    EXPECT_EQ(asset.toJson(QStringLiteral("JPY"))["currency"], "JPY");
    EXPECT_EQ(asset.toDbJson(QStringLiteral("JPY"))["currency"], "JPY");
    EXPECT_TRUE(asset.isBaseCurrency());

    // Without an argument the base currency is taken from MoneySettings at the time of the call:
    // CNY here, HKD once the settings below are installed, with the same unchanged account.
    EXPECT_EQ(asset.toJson()["currency"], "CNY");
    struct HongKong : MoneySettings
    {
        bool isThousandsEnabled() const override { return false; }
        bool isMultiCurrencyOpen() const override { return true; }
        QString getBaseCurrency() const override { return QStringLiteral("HKD"); }
    } hongKong;
    MoneySettings::install(&hongKong);
    EXPECT_EQ(asset.toDbJson()["currency"], "HKD");
    EXPECT_EQ(asset.toJson()["currency"], "HKD");
    // hongKong is a local object and install() was given its address, so it must be withdrawn
    // before the test returns. The last check also depends on it: with HKD still installed, CNY
    // would not be the base currency.
    MoneySettings::install(nullptr);

    // An account with its own currency ignores the argument: USD is written although JPY is
    // passed.
    asset.currency = QStringLiteral("USD");
    EXPECT_EQ(asset.toJson(QStringLiteral("JPY"))["currency"], "USD");
    EXPECT_FALSE(asset.isBaseCurrency());
    asset.currency = QStringLiteral("CNY");
    EXPECT_TRUE(asset.isBaseCurrency());
}

TEST(CreditInfoRecord, RepaymentDayIsNormalisedWhenRead)
{
    struct Case
    {
        const char *json;
        QString payDate; // null: none
    };
    // The stored form is a day number without leading zeros, with the "d" suffix kept if there was
    // one: "05d" becomes "5d" and "05" becomes "5". Zero, empty or non-numeric text gives no day.
    // The older numeric paydate is used when the paydate2 key is absent, so 12 becomes "12"; a
    // paydate2 of null still blocks it.
    const std::vector<Case> cases = {
        { R"({"paydate2":"05d"})", QStringLiteral("5d") },
        { R"({"paydate2":"05"})", QStringLiteral("5") },
        { R"({"paydate2":"31"})", QStringLiteral("31") },
        { R"({"paydate2":"0d"})", QString() },
        { R"({"paydate2":"0"})", QString() },
        { R"({"paydate2":""})", QString() },
        { R"({"paydate2":"x"})", QString() },
        { R"({"paydate2":"xd"})", QString() },
        { R"({"paydate2":null})", QString() },
        { R"({"paydate2":null,"paydate":12})", QString() }, // the new key wins when present
        { R"({"paydate":12})", QStringLiteral("12") },
        { R"({"paydate":0})", QString() },
        { R"({"paydate":null})", QString() },
        { R"({})", QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const CreditInfo info = CreditInfo::fromJson(j(c.json));
        EXPECT_EQ(info.paydate2, c.payDate);
        // Compared separately because a null and an empty QString are equal; callers can rely on
        // "no repayment day" being null.
        EXPECT_EQ(info.paydate2.isNull(), c.payDate.isNull());
    }
    // A record read from the old key is written with the new one, as text, and the old key is
    // gone. The exact dump also fixes the key order and the defaults: -1 for the statement day,
    // -1.0 for the limit and 0 for statein.
    const CreditInfo legacy = CreditInfo::fromJson(j(R"({"paydate":12})"));
    EXPECT_EQ(
        legacy.toJson().dump(), R"({"statedate":-1,"paydate2":"12","limit":-1.0,"statein":0})");
    // Unlike the nested installment money, these numbers are read strictly: text is refused even
    // when it holds a valid number.
    EXPECT_THROW(CreditInfo::fromJson(j(R"({"paydate":"12"})")), JsonTypeError);
    EXPECT_THROW(CreditInfo::fromJson(j(R"({"limit":"100"})")), JsonTypeError);

    EXPECT_EQ(CreditInfo::getPayDateInt(QStringLiteral("12d")), 12);
    EXPECT_EQ(CreditInfo::getPayDateInt(QStringLiteral("7")), 7);
    EXPECT_EQ(CreditInfo::getPayDateInt(QStringLiteral("x")), 0);
    // True asks for a fixed day of the month, "3"; false asks for a number of days after the
    // statement, "3d".
    EXPECT_EQ(CreditInfo::buildPayDate(3, true), QStringLiteral("3"));
    EXPECT_EQ(CreditInfo::buildPayDate(3, false), QStringLiteral("3d"));
}

// The next repayment date around month ends (28 to 31), January and December.
TEST(CreditInfoRecord, NextPayDateOnMonthEndsAndYearEnds)
{
    struct Case
    {
        // Needed for the "d" form only. With no statement day, or with 0, there is nothing to
        // count from and no date results; the fixed-day form works without it.
        std::optional<int> statementDay;
        const char *payDate;
        QDate today;
        std::optional<QDate> expected;
    };
    // The result is the first due date that is not before today. Statement day 5 with "10d" seen
    // on 20 January: January's statement was due on the 15th, so February's counts, 5 + 10 = 15
    // February. A day the month lacks runs over into the next: 31 February 2025 is 3 March, and 5
    // days later is 8 March.
    const std::vector<Case> cases = {
        // N days after the statement date.
        { 20, "15d", QDate(2025, 1, 31), QDate(2025, 2, 4) },
        { 5, "10d", QDate(2025, 1, 20), QDate(2025, 2, 15) }, // never a date of 2026
        { 5, "20d", QDate(2025, 1, 20), QDate(2025, 1, 25) },
        { 25, "20d", QDate(2024, 12, 31), QDate(2025, 1, 14) },
        { 10, "25d", QDate(2025, 1, 2), QDate(2025, 1, 4) }, // December's statement, due in January
        { 28, "10d", QDate(2024, 12, 8), QDate(2024, 12, 8) }, // due today
        { 28, "10d", QDate(2024, 12, 9), QDate(2025, 1, 7) },
        { 31, "5d", QDate(2025, 3, 1), QDate(2025, 3, 8) }, // 31 February runs into March
        { 31, "31d", QDate(2025, 3, 1), QDate(2025, 3, 3) }, // January's statement still due
        { 31, "31d", QDate(2025, 3, 4), QDate(2025, 4, 3) },
        { 30, "1d", QDate(2024, 2, 29), QDate(2024, 3, 2) },
        { std::nullopt, "10d", QDate(2025, 1, 20), std::nullopt },
        { 0, "10d", QDate(2025, 1, 20), std::nullopt },
        // A fixed day of the month.
        { std::nullopt, "31", QDate(2025, 4, 30), QDate(2025, 5, 1) },
        { std::nullopt, "31", QDate(2025, 1, 31), QDate(2025, 1, 31) },
        { std::nullopt, "30", QDate(2025, 1, 31), QDate(2025, 3, 2) }, // 30 February
        { std::nullopt, "29", QDate(2024, 2, 29), QDate(2024, 2, 29) },
        { std::nullopt, "28", QDate(2025, 2, 28), QDate(2025, 2, 28) },
        { std::nullopt, "5", QDate(2024, 12, 20), QDate(2025, 1, 5) },
        { std::nullopt, "15", QDate(2025, 1, 1), QDate(2025, 1, 15) },
        { std::nullopt, "", QDate(2025, 1, 1), std::nullopt },
    };
    FakeClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.payDate) + " on " + c.today.toString().toStdString());
        // Each case runs at the last second and at the first second of the day, because the time
        // of day must not matter: a payment due today stays due until midnight.
        clock.setWall(QDateTime(c.today, QTime(23, 59, 59)));
        CreditInfo info;
        info.statedate = c.statementDay;
        info.paydate2 = QString::fromLatin1(c.payDate);
        EXPECT_EQ(info.getNextPayDate(), c.expected);
        clock.setWall(QDateTime(c.today, QTime(0, 0)));
        EXPECT_EQ(info.getNextPayDate(), c.expected);
    }
}

TEST(CreditInfoRecord, DaysUntilRepaymentCountCalendarDays)
{
    struct Case
    {
        QDate today;
        QDate date;
        int days;
    };
    // Days are counted across month lengths: 10 January to 25 February is 21 + 25 = 46. For a date
    // already past, month and year are left out: 25 June 2024 seen on 10 January 2025 gives 25 -
    // 10 = 15.
    const std::vector<Case> cases = {
        { QDate(2025, 4, 30), QDate(2025, 5, 1), 1 },
        { QDate(2025, 2, 28), QDate(2025, 3, 3), 3 },
        { QDate(2024, 2, 28), QDate(2024, 3, 3), 4 }, // a 29-day February
        { QDate(2025, 1, 31), QDate(2025, 2, 4), 4 },
        { QDate(2024, 12, 31), QDate(2025, 1, 14), 14 },
        { QDate(2025, 1, 10), QDate(2025, 1, 10), 0 },
        // Fixed day 31 seen on 1 February runs on to 3 March: a month ahead, not 2 days.
        { QDate(2025, 2, 1), QDate(2025, 3, 3), 30 },
        { QDate(2025, 1, 10), QDate(2025, 2, 25), 46 },
        // A date already past counts by day of month (never negative).
        { QDate(2025, 1, 10), QDate(2024, 6, 25), 15 },
    };
    FakeClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        clock.setWall(QDateTime(c.today, QTime(12, 0)));
        EXPECT_EQ(CreditInfo::getNextPayDayCount(c.date), c.days);
    }

    const QDate payDate(2025, 2, 15);
    // The time counts when it falls in the month of the repayment date, on an earlier day,
    // whatever the year: 14 February does, one second later on the 15th does not, nor does 20
    // January. A time of 0 gives false.
    EXPECT_TRUE(Asset::isHasPay(payDate, localSeconds(2025, 2, 14, 23, 59, 59), 2));
    EXPECT_TRUE(Asset::isHasPay(payDate, localSeconds(2023, 2, 1), 2)); // any year
    EXPECT_FALSE(Asset::isHasPay(payDate, localSeconds(2025, 2, 15), 2));
    EXPECT_FALSE(Asset::isHasPay(payDate, localSeconds(2025, 1, 20), 2));
    EXPECT_FALSE(Asset::isHasPay(payDate, 0, 2));
}

TEST(AssetRecord, AvailableCreditCountsInstallmentsAndSharedLimits)
{
    Asset card(QStringLiteral("u1"));
    card.type = Asset::kTypeCredit;
    card.money = -2500.5;
    // A missing limit enters the sum as -1, so the result here is -1 - 2500.5 = -2501.5 and not an
    // empty value.
    EXPECT_EQ(card.getAvailable(), Decimal::add(-1, -2500.5)); // no credit settings
    card.creditInfo = CreditInfo {};
    card.creditInfo->limit = 10000;
    EXPECT_EQ(card.getAvailable(), 7499.5);

    // Counted plans: in progress, counting, with or without their fee.
    card.installmentList = QList<Installment> {
        plan(300, 12.34, 1, 1, 1), // 312.34
        plan(100, 5, 1, 1, std::nullopt), // 100
        plan(50, 0, 0, 1, 1), // not counted
        plan(70, 0, std::nullopt, 1, 1), // not counted
        plan(80, 0, 1, -1, 1), // completed
    };
    // The first two plans count: 300 + 12.34 with its fee, and 100 without its fee of 5 because
    // that switch is unset. The available credit then drops from 7499.5 to 7087.16.
    EXPECT_EQ(card.getInstallMoney(), 412.34);
    EXPECT_EQ(card.getMoneyWithInstalment(), -2500.5 - 412.34);
    EXPECT_EQ(card.getAvailable(), 7087.16);

    // A card sharing the limit of a main card: the main card's limit, the combined use.
    Asset main(QStringLiteral("u1"));
    main.creditInfo = CreditInfo {};
    main.creditInfo->limit = 20000;
    // With a shared limit the card's own limit, balance and plans drop out of the sum: 20000 from
    // the main card less the combined 5000.25 leaves 14999.75.
    card.creditInfo->shareAsset = std::make_shared<const Asset>(main);
    card.creditInfo->shareMoney = -5000.25;
    EXPECT_EQ(card.getAvailable(), 14999.75);
    main.creditInfo->limit = std::nullopt;
    // The shared account is a copy made by make_shared, so the change to main reaches the card
    // only through a new copy. Its missing limit counts as -1 again: -1 - 5000.25 = -5001.25.
    card.creditInfo->shareAsset = std::make_shared<const Asset>(main);
    EXPECT_EQ(card.getAvailable(), -5001.25);
}

TEST(AssetRecord, KindsVisibilityAndDebtAmounts)
{
    Asset debt(QStringLiteral("u1"));
    debt.type = Asset::kTypeDebtLoan;
    debt.stype = Asset::kSubTypeDebt;
    debt.money = -300;
    // The amount counts only with the sign that fits the sub-type: a debt at -300 gives -300 but
    // at 20 gives 0, a loan at 20 gives 20. Sub-type 53 is neither and gives 0.
    EXPECT_EQ(debt.getDebtLoanMoney(), -300);
    debt.money = 20;
    EXPECT_EQ(debt.getDebtLoanMoney(), 0);
    debt.stype = Asset::kSubTypeLoan;
    EXPECT_EQ(debt.getDebtLoanMoney(), 20);
    debt.stype = 53;
    EXPECT_EQ(debt.getDebtLoanMoney(), 0);
    // One toggle leaves this debt account shown, while the cash account below goes from shown to
    // hidden.
    debt.toggleVisible();
    EXPECT_EQ(debt.status, Asset::kStatusShown);

    Asset cash(QStringLiteral("u1"));
    EXPECT_TRUE(cash.isCommon());
    // From finished, the first toggle brings the account back to shown; it takes a second one to
    // hide it.
    cash.status = Asset::kStatusFinished;
    cash.toggleVisible();
    EXPECT_EQ(cash.status, Asset::kStatusShown);
    cash.toggleVisible();
    EXPECT_EQ(cash.status, Asset::kStatusHidden);
    EXPECT_FALSE(cash.isVisible());
}

TEST(AssetRecord, ListOrderPutsCreditCardsFirstThenKindSortSubTypeAndAge)
{
    auto account = [](qint64 id, int type, int sort, int stype, qint64 created, int status) {
        Asset a(QStringLiteral("u1"));
        a.assetId = id;
        a.type = type;
        a.sort = sort;
        a.stype = stype;
        a.createtime = created;
        a.status = status;
        return a;
    };
    // Each account differs from a neighbour in one sort key. Among the cards, 6 and 5 tie on sort
    // and the older 6 leads, while 3 has the higher sort and follows. Accounts 4 and 1 share kind
    // and sort, so sub-type 11 goes before 12.
    QList<Asset> accounts = {
        account(1, 1, 0, 12, 100, 0),
        account(2, 5, 0, 51, 100, 0),
        account(3, 2, 1, 21, 100, 0),
        account(4, 1, 0, 11, 100, 2),
        account(5, 2, 0, 21, 300, 0),
        account(6, 2, 0, 21, 200, 0),
        account(7, 3, 0, 31, 100, 0),
    };
    auto ids = [](const QList<Asset> &list) {
        QList<qint64> out;
        for (const Asset &a : list)
            out.append(a.assetId);
        return out;
    };
    // The comparison returns a signed number, so it is turned into the "less than" that
    // std::stable_sort needs; passing the number itself would treat every non-zero result as true.
    std::stable_sort(accounts.begin(), accounts.end(),
        [](const Asset &a, const Asset &b) { return Asset::sortAssetByType(a, b) < 0; });
    EXPECT_EQ(ids(accounts), (QList<qint64> { 6, 5, 3, 4, 1, 7, 2 }));
    // Status now outranks kind: account 4, the one with status 2, moves from the middle to the end
    // while the others keep their order.
    std::stable_sort(accounts.begin(), accounts.end(),
        [](const Asset &a, const Asset &b) { return Asset::sortAssetByTypeAndVisible(a, b) < 0; });
    EXPECT_EQ(ids(accounts), (QList<qint64> { 6, 5, 3, 1, 7, 2, 4 }));
}

TEST(AssetTypeRecords, TypeListGroupsUnderHeadersAndBanksKeepTheirKind)
{
    auto header = [](const char *name) {
        AssetTypeWrapper w;
        w.name = QString::fromLatin1(name);
        return w;
    };
    auto typed = [](const char *name) {
        AssetTypeWrapper w;
        w.type = AssetType {};
        w.type->name = QString::fromLatin1(name);
        return w;
    };
    // A wrapper without a type opens a group, and typed entries join the group opened last.
    // "Stray" comes before the first header and is dropped, A and B go to Cash, C to Credit.
    const QList<AssetTypeGroup> groups = AssetTypeGroup::group({ typed("Stray"), header("Cash"),
        typed("A"), typed("B"), header("Credit"), typed("C"), header("Empty") });
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].name, QStringLiteral("Cash"));
    ASSERT_EQ(groups[0].types->size(), 2);
    EXPECT_EQ(groups[0].types->at(1).name, QStringLiteral("B"));
    EXPECT_EQ(groups[1].types->size(), 1);
    // A header with nothing under it is kept, but its list is absent rather than empty, so types
    // must be checked before it is used.
    EXPECT_FALSE(groups[2].types.has_value());

    AssetType bankType;
    for (int stype : { 11, 12, 21, 22 }) {
        bankType.stype = stype;
        EXPECT_EQ(bankType.needBank(), stype == 12 || stype == 21) << stype;
    }

    // A bank's type may be missing or null and then reads as an empty text; a null name is
    // refused.
    EXPECT_EQ(Bank::fromJson(j(R"({"name":"B"})")).type, QStringLiteral(""));
    EXPECT_EQ(Bank::fromJson(j(R"({"name":"B","type":null})")).type, QStringLiteral(""));
    EXPECT_THROW(Bank::fromJson(j(R"({"name":null})")), JsonTypeError);

    const AssetDeleteCheck none = AssetDeleteCheck::fromJson(Json::object());
    EXPECT_EQ(none.installcount, 0);
    EXPECT_EQ(none.repeatcount, 0);
    const AssetDeleteCheck some
        = AssetDeleteCheck::fromJson(j(R"({"installcount":2,"repeatcount":null})"));
    EXPECT_EQ(some.installcount, 2);
    EXPECT_EQ(some.repeatcount, 0);
    // No JSON at all counts as nothing linked to the account, the same as an empty object; a count
    // given as text still throws.
    EXPECT_EQ(AssetDeleteCheck::fromJson(std::nullopt).installcount, 0);
    EXPECT_THROW(AssetDeleteCheck::fromJson(j(R"({"repeatcount":"1"})")), JsonTypeError);
}

TEST(AssetSnapshotRecord, ReaderSkipsIncompleteEntriesAndRefusesWrongKinds)
{
    const char *full = R"({"dataid":"x","userid":"u","assetid":1,"time":1,"value":200})";
    EXPECT_FALSE(AssetSnapshot::fromJson(Json()).has_value());
    struct Case
    {
        const char *name;
        const char *change; // merged into the full map; a null value removes the key
        // Read means a record, None an empty optional because a needed key is missing, Throws a
        // value of the wrong kind.
        enum { Read, None, Throws } outcome;
        bool withAsset = false;
    };
    const Case cases[] = {
        { "complete, no account", "{}", Case::Read },
        { "without time", R"({"time":null})", Case::None },
        { "without assetid", R"({"assetid":null})", Case::None },
        { "without dataid", R"({"dataid":null})", Case::None },
        { "without value", R"({"value":null})", Case::None },
        { "empty account", R"({"asset":{}})", Case::Read },
        { "embedded account", "", Case::Read, true },
        { "time as text", R"({"time":"1"})", Case::Throws },
        { "assetid as double", R"({"assetid":1.0})", Case::Throws },
        { "value as text", R"({"value":"200"})", Case::Throws },
        { "userid as number", R"({"userid":7})", Case::Throws },
        { "account as list", R"({"asset":[1]})", Case::Throws },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json map = j(full);
        // The embedded-account case has an empty change text, which is not valid JSON, so it must
        // not reach the parser. For the others merge_patch() is what removes a key whose value is
        // null.
        if (c.withAsset)
            map["asset"] = accountMap();
        else
            map.merge_patch(j(c.change));
        if (c.outcome == Case::Throws) {
            EXPECT_THROW(AssetSnapshot::fromJson(map), JsonTypeError);
            continue;
        }
        const std::optional<AssetSnapshot> snap = AssetSnapshot::fromJson(map);
        ASSERT_EQ(snap.has_value(), c.outcome == Case::Read);
        // missingKey() must agree with the reader: it returns null exactly for the maps that give
        // a record.
        EXPECT_EQ(AssetSnapshot::missingKey(map) == nullptr, c.outcome == Case::Read);
        if (!snap)
            continue;
        EXPECT_FALSE(snap->isCalculated);
        // An empty account object still gives a readable snapshot, but one without an account, as
        // if the key were absent.
        EXPECT_EQ(snap->asset.has_value(), c.withAsset);
    }
    EXPECT_THROW(AssetSnapshot::fromJson(j("[1]")), JsonTypeError);
}

TEST(AssetSnapshotRecord, DisplayValueBySign)
{
    struct Case
    {
        const char *name;
        int type;
        int stype;
        double value;
        std::optional<double> adjusted;
        double shown;
    };
    // A debt is shown negative and a loan positive, however the value was stored: a debt of 200
    // shows -200 and a loan of -200 shows 200. Other kinds, sub-type 53 included, keep the stored
    // sign. An adjusted value replaces all this and is shown as typed, so a debt can show 7.
    const Case cases[] = {
        { "debt stored positive", Asset::kTypeDebtLoan, Asset::kSubTypeDebt, 200, {}, -200 },
        { "debt stored negative", Asset::kTypeDebtLoan, Asset::kSubTypeDebt, -200, {}, -200 },
        { "loan stored negative", Asset::kTypeDebtLoan, Asset::kSubTypeLoan, -200, {}, 200 },
        { "loan stored positive", Asset::kTypeDebtLoan, Asset::kSubTypeLoan, 200, {}, 200 },
        { "other debt-like sub-type", Asset::kTypeDebtLoan, 53, -200, {}, -200 },
        { "card in debt", Asset::kTypeCredit, 21, -200, {}, -200 },
        { "cash overdrawn", Asset::kTypeMoney, 11, -5, {}, -5 },
        { "typed balance of a debt", Asset::kTypeDebtLoan, Asset::kSubTypeDebt, 200, 7, 7 },
        { "typed balance of a loan", Asset::kTypeDebtLoan, Asset::kSubTypeLoan, 200, -7, -7 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AssetSnapshot snap(1, QStringLiteral("x"), false, 1, QStringLiteral("u"), c.value);
        snap.asset = *Asset::fromJson(accountMap());
        snap.asset->type = c.type;
        snap.asset->stype = c.stype;
        snap.adjustedValue = c.adjusted;
        EXPECT_EQ(snap.getDisplayValue(), c.shown);
    }
    // Without an account there is no kind to choose a sign by, so the stored value is shown
    // unchanged.
    const AssetSnapshot noAccount(1, QStringLiteral("x"), false, 1, QStringLiteral("u"), -3);
    EXPECT_EQ(noAccount.getDisplayValue(), -3);
}

TEST(AssetSnapshotRecord, KeysMonthEndsAndTheLiveSnapshot)
{
    FakeClock clock;
    clock.setWall(QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
    Asset account = *Asset::fromJson(accountMap());
    account.assetId = 1234;
    account.installmentList = QList<Installment> { plan(100, 0, 1, 1, std::nullopt),
        plan(50, 10, 1, 1, 1), plan(999, 0, 1, -1, std::nullopt) };

    // The id is the account id followed by the local date as eight digits, so two times on one day
    // share an id. The year is padded to four digits: 987 becomes 0987.
    EXPECT_EQ(AssetSnapshot::newDataId(account, localSeconds(2024, 1, 5, 23, 59)),
        QStringLiteral("123420240105"));
    EXPECT_EQ(
        AssetSnapshot::newDataId(account, localSeconds(987, 3, 9)), QStringLiteral("123409870309"));

    // Balance -2500.5 less the plans still running: 100, and 50 with its fee of 10.
    const AssetSnapshot live = AssetSnapshot::newRealtimeSnap(account);
    // The live snapshot is dated the first of the clock's month, not today (the 5th), so its id
    // ends in 0101 and cannot collide with the month-end snapshot of the same month, which ends in
    // 0131.
    EXPECT_EQ(live.dataid, QStringLiteral("123420240101"));
    EXPECT_EQ(live.time, localSeconds(2024, 1, 1));
    EXPECT_EQ(live.value, -2660.5);
    EXPECT_EQ(live.diff, 0.0);
    EXPECT_FALSE(live.valueInBase.has_value());
    EXPECT_TRUE(live.isRealtimeValue);
    EXPECT_TRUE(live.isCalculated);
    ASSERT_TRUE(live.asset.has_value());
    EXPECT_EQ(live.asset->assetId, 1234);

    // A month-end snapshot is stamped with the start of the month's last day in local time, so
    // leap years matter: 29 February in 2024, 28 in 2023.
    const qint64 monthEnd = AssetSnapshot::getDataTimeInSec(DateFilter::create(2024, 1));
    EXPECT_EQ(monthEnd, localSeconds(2024, 1, 31));
    EXPECT_EQ(AssetSnapshot::newDataId(account, monthEnd), QStringLiteral("123420240131"));
    EXPECT_EQ(
        AssetSnapshot::getDataTimeInSec(DateFilter::create(2024, 2)), localSeconds(2024, 2, 29));
    EXPECT_EQ(
        AssetSnapshot::getDataTimeInSec(DateFilter::create(2023, 2)), localSeconds(2023, 2, 28));
    EXPECT_EQ(
        AssetSnapshot::getDataTimeInSec(DateFilter::create(2024, 12)), localSeconds(2024, 12, 31));
}

TEST(AssetSnapshotRecord, ValueKeepsItsNumberKind)
{
    const Json read = j(R"({"value":0,"time":1711814400,"assetid":1234,"userid":"u1",
                           "dataid":"123420240331"})");
    // The value arrives as the integer 0 and is held as a double, yet it must be written as 0 and
    // not 0.0. The keys are written in the record's own order, not in the order they were read.
    AssetSnapshot snap = *AssetSnapshot::fromJson(read);
    EXPECT_EQ(snap.value, 0.0);
    EXPECT_EQ(jsonDump(snap.toJson()),
        QStringLiteral(R"({"dataid":"123420240331","userid":"u1","assetid":1234,)"
                       R"("time":1711814400,"value":0})"));
    snap.value = 12.5; // no longer whole: written as a double
    EXPECT_EQ(jsonDump(snap.toJson()["value"]), QStringLiteral("12.5"));
    // The record still knows that its value was read as an integer, so a whole number is written
    // without a fraction again, even after 12.5.
    snap.value = 3;
    EXPECT_EQ(jsonDump(snap.toJson()["value"]), QStringLiteral("3"));
    // A snapshot built in code was never read as an integer, so the same 3 is written as 3.0.
    AssetSnapshot computed(1, QStringLiteral("x"), true, 1, QStringLiteral("u"), 3);
    EXPECT_EQ(jsonDump(computed.toJson()["value"]), QStringLiteral("3.0"));
}
