// The lists of the account type and bank pickers: grouping (types before the first header are
// dropped), the 12-hour caches, a refused answer keeping the cache, the banks of one kind, the
// search over every kind, and which types ask for a bank or a coin.

#include "base/asset/asset_type_picker_loader.h"

#include "base/book/user_session.h"
#include "base/database/asset_type_dao.h"
#include "base/database/bank_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/kv.h"

#include "support/asset_type_json.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/spin_until.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Flattens each group to "name:type,type", so that grouping and order are compared in one step. A
// group whose types are not set reads like one with an empty list, for example "Funds:".
QStringList groupNames(const QList<AssetTypeGroup> &groups)
{
    QStringList names;
    for (const AssetTypeGroup &group : groups) {
        QStringList types;
        for (const AssetType &type : group.types.value_or(QList<AssetType> {}))
            types << type.name;
        names << group.name + QStringLiteral(":") + types.join(QLatin1Char(','));
    }
    return names;
}

// Keeps the order of the list and also the banks without a name, which show up as empty strings in
// the expected lists.
QStringList bankNames(const QList<Bank> &banks)
{
    QStringList names;
    for (const Bank &bank : banks)
        names << bank.name;
    return names;
}

// Gives the tests a signed-in fake service and an empty database in a temporary folder. A test
// picks the answer of a path with serveList or refuse, runs a load, and then reads the cache back
// through the same database.
class AssetTypePickerLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("types.db")), QString());
        api.signIn();
    }

    // Wraps the entries as {"list": [...]}, the shape in which both asset/typelist and
    // asset/banklist are answered here. The request is ignored, so any filtering by kind that a
    // test sees was done by the loader.
    void serveList(const QString &path, const QList<Json> &entries)
    {
        Json list = Json::array();
        for (const Json &entry : entries)
            list.push_back(entry);
        Json data = Json::object();
        data["list"] = list;
        // The data is captured by value because the handler runs after this function has returned.
        api.service.on(
            path, [data](const FakeService::Request &) { return FakeService::Reply::ok(data); });
    }

    // One load of the bank picker that asks the server at once, for the user signed in: the
    // banks of `kind` shown, none when the call failed.
    std::optional<QList<Bank>> fetchBanksOfKind(const QString &kind)
    {
        PageLoader loader;
        StateHolder<QList<Bank>> shown;
        // Set in advance so that the call goes to the server and does not stop at the stored
        // banks.
        bool localLoaded = true;
        refreshStoredList<Bank>(loader, localLoaded, shown,
            AssetTypePicker::bankListSteps(db.get(), kind, UserSession::app().asker()));
        // The loader has to come to rest first. A load that ended in any state but loaded gives no
        // value, which callers can tell apart from an empty list.
        if (!spinUntil([&] { return !loader.isLoading(); }) || !loader.state.get().isLoaded())
            return std::nullopt;
        return shown.get();
    }

    // Replaces the answer of the path from here on, so a test can first fill the cache with
    // serveList and then see what a server error does to it.
    void refuse(const QString &path)
    {
        api.service.on(path, [](const FakeService::Request &) {
            return FakeService::Reply::error(500, QStringLiteral("busy"));
        });
    }

    FakeApi api;
    QTemporaryDir dir;
    // Declared after the folder, so the database is destroyed before the folder that holds its
    // file is removed.
    std::unique_ptr<Database> db;
};

TEST_F(AssetTypePickerLoaderTest, TypesAreGroupedCachedAndRefreshedEvery12Hours)
{
    // The clock is fixed before the first load, since the age of the cache is measured against it.
    FakeClock clock(1700000000000);
    EXPECT_TRUE(groupNames(AssetTypePicker::loadLocalGroups(db.get())).isEmpty());
    EXPECT_TRUE(AssetTypePicker::typesNeedRefresh(0));

    // Entries without a number are the headers. "Stray" comes before the first of them and is
    // dropped, "Cash" and "Bank card" fall under "Funds", and "Card" under "Credit".
    serveList(QStringLiteral("asset/typelist"),
        { assetTypeEntry(QStringLiteral("Stray"), 99),
            assetTypeEntry(QStringLiteral("Funds"), std::nullopt),
            assetTypeEntry(QStringLiteral("Cash"), 11),
            assetTypeEntry(QStringLiteral("Bank card"), 12),
            assetTypeEntry(QStringLiteral("Credit"), std::nullopt),
            assetTypeEntry(QStringLiteral("Card"), 22, 2) });
    const auto remote
        = QCoro::waitFor(AssetTypePicker::loadRemoteGroups(db.get(), UserSession::app().asker()));
    ASSERT_TRUE(remote);
    const QStringList expected { QStringLiteral("Funds:Cash,Bank card"),
        QStringLiteral("Credit:Card") };
    EXPECT_EQ(groupNames(*remote), expected);
    // Cached as received, grouped the same way on the next opening.
    EXPECT_EQ(groupNames(AssetTypePicker::loadLocalGroups(db.get())), expected);
    EXPECT_FALSE(AssetTypePicker::typesNeedRefresh(2));
    // 12 hours are 12 * 3600 * 1000 = 43200000 ms; one more millisecond puts the cache past its
    // age.
    clock.advance(43200001);
    EXPECT_TRUE(AssetTypePicker::typesNeedRefresh(2));

    // Refused: no list, the cache stays.
    refuse(QStringLiteral("asset/typelist"));
    EXPECT_FALSE(
        QCoro::waitFor(AssetTypePicker::loadRemoteGroups(db.get(), UserSession::app().asker())));
    EXPECT_EQ(groupNames(AssetTypePicker::loadLocalGroups(db.get())), expected);
    // A refusal must not renew the stamp, or the outdated list would count as fresh for another 12
    // hours.
    EXPECT_TRUE(AssetTypePicker::typesNeedRefresh(2));
}

// Runs one load for each kind of sign-in change, with the change made while the answer is held
// back. `kept` says whether the answer may still be used; result, stored groups and stamp must all
// agree with it.
TEST_F(AssetTypePickerLoaderTest, TypesAnsweredForAUserNoLongerSignedInAreNeitherStoredNorStamped)
{
    FakeClock clock(1700000000000);
    serveList(QStringLiteral("asset/typelist"),
        { assetTypeEntry(QStringLiteral("Funds"), std::nullopt),
            assetTypeEntry(QStringLiteral("Cash"), 11) });
    int run = 0;
    for (const FakeApi::SignInChange &c : FakeApi::signInChanges()) {
        SCOPED_TRACE(c.name);
        api.signIn();
        // Each turn gets its own file, types_0.db, types_1.db and so on, so groups stored by an
        // earlier turn cannot be taken for those of this one.
        db = DBProvider::openDatabase(
            dir.filePath(QStringLiteral("types_%1.db").arg(run++)), QString());
        // A stamp left by a turn whose answer was kept would make the types look fresh in the next
        // turn, even if that answer is dropped.
        KV::removeUser(QStringLiteral("time_refresh_assettypev3"));
        api.service.holdAnswers();
        // The asker is taken before the sign-in changes, so the task carries the user who really
        // asked.
        auto task = AssetTypePicker::loadRemoteGroups(db.get(), UserSession::app().asker());
        // The request must have reached the service before the change is made; otherwise the test
        // would not cover an answer that is under way.
        ASSERT_TRUE(api.service.waitForHeld(1));
        c.meanwhile(api);
        api.service.holdAnswers(false);
        api.service.releaseHeld();
        const auto remote = QCoro::waitFor(std::move(task));
        EXPECT_EQ(remote.has_value(), c.kept);
        // "Cash" under the header "Funds" makes one group when stored, and a dropped answer leaves
        // the fresh database empty.
        EXPECT_EQ(AssetTypePicker::loadLocalGroups(db.get()).size(), c.kept ? 1 : 0);
        // Whoever is signed in now, and the one who asked: stamped only when kept.
        EXPECT_EQ(AssetTypePicker::typesNeedRefresh(1), !c.kept);
        api.signIn();
        EXPECT_EQ(AssetTypePicker::typesNeedRefresh(1), !c.kept);
    }
}

TEST_F(AssetTypePickerLoaderTest, BanksOfOneKindAreCachedAndTheSearchSpansEveryKind)
{
    FakeClock clock(1700000000000);
    EXPECT_TRUE(AssetTypePicker::banksNeedRefresh(0));
    // Two kinds are mixed, and one bank has neither name nor kind. It is still stored and listed,
    // so an unnamed entry does not break the list.
    serveList(QStringLiteral("asset/banklist"),
        { bankEntry(QStringLiteral("Harbor Bank"), QString(), QStringLiteral("HB")),
            bankEntry(QStringLiteral("Bitcoin"), QStringLiteral("coin"), QStringLiteral("BTC")),
            bankEntry(QStringLiteral("River Bank"), QString()), bankEntry(QString(), QString()),
            bankEntry(QStringLiteral("Bank Token"), QStringLiteral("coin")) });
    // The service sends all five banks, so the two coins show that the loader filters by kind.
    const auto coins = fetchBanksOfKind(QStringLiteral("coin"));
    ASSERT_TRUE(coins);
    EXPECT_EQ(bankNames(*coins),
        (QStringList { QStringLiteral("Bitcoin"), QStringLiteral("Bank Token") }));
    // Every kind was stored: the banks of kind "" come from the cache, in the server's order.
    EXPECT_EQ(bankNames(AssetTypePicker::loadLocalBanks(db.get(), QString())),
        (QStringList { QStringLiteral("Harbor Bank"), QStringLiteral("River Bank"), QString() }));
    EXPECT_FALSE(AssetTypePicker::banksNeedRefresh(2));
    clock.advance(43200001);
    EXPECT_TRUE(AssetTypePicker::banksNeedRefresh(2));

    // The text may stand anywhere in the name: at the end of "Harbor Bank", at the start of "Bank
    // Token". The result crosses kinds and leaves out the unnamed bank.
    EXPECT_EQ(bankNames(AssetTypePicker::searchBanks(db.get(), QStringLiteral("Bank"))),
        (QStringList { QStringLiteral("Harbor Bank"), QStringLiteral("River Bank"),
            QStringLiteral("Bank Token") }));
    // "BTC" is not part of the name "Bitcoin"; the match comes from the short text given as the
    // third argument of its entry.
    EXPECT_EQ(bankNames(AssetTypePicker::searchBanks(db.get(), QStringLiteral("BTC"))),
        (QStringList { QStringLiteral("Bitcoin") }));

    refuse(QStringLiteral("asset/banklist"));
    // The failed call gives no value, although banks of this kind are still in the cache; the next
    // line checks that the coins are still there too.
    EXPECT_FALSE(fetchBanksOfKind(QString()));
    EXPECT_EQ(AssetTypePicker::loadLocalBanks(db.get(), QStringLiteral("coin")).size(), 2);
}

// The optional separates a type that asks for banks of some kind from one that asks for none: 11
// and 22 give no value at all.
TEST(AssetTypePickerBankKindTest, BanksForSubTypes12And21CoinsFor46)
{
    const struct
    {
        int stype;
        std::optional<QString> kind;
    } cases[] = { { 12, QStringLiteral("") }, { 21, QStringLiteral("") },
        { 46, QStringLiteral("coin") }, { 11, std::nullopt }, { 22, std::nullopt } };
    for (const auto &c : cases) {
        AssetType type;
        type.stype = c.stype;
        EXPECT_EQ(AssetTypePicker::bankKindFor(type), c.kind) << c.stype;
    }
}

} // namespace
