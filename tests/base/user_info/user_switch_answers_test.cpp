// Every answer belongs to the user who asked. A request that writes local data is sent as user
// A, then A signs out or B signs in, and only then does the answer come: nothing of A's or B's
// stored data may change (the database and the settings read the same before and after the
// answer), what a presenter shows is not A's answer, and no request goes out for A after the
// switch (a step that waited for a token or a push sends nothing more for him, least of all
// under B's token). One row per request that writes local data or sends more after its first
// answer; every row runs with a sign-out and with a sign-in of B.

#include "base/account/account_manager.h"
#include "base/asset/asset_delete_service.h"
#include "base/asset/asset_list_presenter.h"
#include "base/asset/debt_detail_presenter.h"
#include "base/asset_record/asset_line_service.h"
#include "base/asset_record/asset_trend_presenter.h"
#include "base/book/book_list_presenter.h"
#include "base/book/book_manage_service.h"
#include "base/book/book_manager.h"
#include "base/book/book_submit_presenter.h"
#include "base/book/user_session.h"
#include "base/budget/budget_manage_presenter.h"
#include "base/budget/home_budget_loader.h"
#include "base/cards/card_manage_presenter.h"
#include "base/cards/submit_card_presenter.h"
#include "base/category/manage_presenter.h"
#include "base/currency/currency_manage_presenter.h"
#include "base/cycle/installment_detail_presenter.h"
#include "base/cycle/installment_list_presenter.h"
#include "base/cycle/installment_prepay_presenter.h"
#include "base/cycle/installment_service.h"
#include "base/cycle/repeat_task_list_presenter.h"
#include "base/cycle/repeat_task_service.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/database/repeat_task_dao.h"
#include "base/database/schema.h"
#include "base/home/refresh_client_configs.h"
#include "base/import_pack/import_list_presenter.h"
#include "base/import_pack/import_presenter.h"
#include "base/import_pack/import_preview_presenter.h"
#include "base/kv/kv.h"
#include "base/labs/labs_presenter.h"
#include "base/records/bill.h"
#include "base/reimburse/bx_presenter.h"
#include "base/sync/data_sync_pull_impl.h"
#include "base/sync/data_sync_push_impl.h"
#include "base/sync/data_syncer_v2.h"
#include "base/sync/pull_result.h"
#include "base/sync/tags_sync_pull_impl.h"
#include "base/tags/tag_list_service.h"
#include "base/user_info/account_deletion.h"
#include "base/user_info/account_form_service.h"
#include "base/user_info/account_info_presenter.h"
#include "base/utils/when_done.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace user_switch_test {
namespace {

using Json = FakeService::Json;
using Reply = FakeService::Reply;

const QString kA = QStringLiteral("uA");
const QString kB = QStringLiteral("uB");
constexpr qint64 kBookA = 7;
constexpr qint64 kBookB = 8;

Json parse(const std::string &text)
{
    return Json::parse(text);
}

Json listOf(const Json &item)
{
    return Json { { "list", Json::array({ item }) } };
}

// Records of A as the service sends them.
Json billOf(qint64 id, const QString &user, qint64 book, int status = 1)
{
    Bill b;
    b.id = id;
    b.userid = user;
    b.bookId = book;
    b.type = Bill::kTypeSpend;
    b.money = 12.5;
    b.status = status;
    b.time = 1700000000;
    b.createtime = b.time;
    b.updatetime = b.time;
    return b.toJson();
}
Json categoryOf(const QString &user)
{
    return { { "id", 31 }, { "name", "Taxi" }, { "type", 0 }, { "parent", -1 }, { "bookid", -1 },
        { "userid", user.toStdString() } };
}
Json bookOf(qint64 id, const QString &user)
{
    Book book(id, user, QStringLiteral("Book %1").arg(id));
    book.visible = 1;
    return book.toJson();
}
Json snapshotOf(const QString &dataId, const QString &user)
{
    return { { "dataid", dataId.toStdString() }, { "userid", user.toStdString() }, { "assetid", 9 },
        { "time", 1711814400 }, { "value", 100.0 } };
}
Json planOf(qint64 id, const QString &user)
{
    return { { "id", id }, { "status", 1 }, { "name", "Phone" }, { "userid", user.toStdString() },
        { "assetid", 9 }, { "totalcount", 12 } };
}
Json taskOf(qint64 id, const QString &user)
{
    return { { "id", id }, { "userid", user.toStdString() }, { "type", 0 }, { "status", 1 } };
}

enum class Switch { SignOut, SignInB };

struct Row
{
    const char *name;
    // Answers the row's request (registered on the fake service before the request).
    std::function<void(FakeService &)> answer;
    // Sends the request as A. What it gives runs after the answer came (a confirmation that a
    // page asks for after the request, or a check of what the row's presenter shows).
    std::function<std::function<void()>(QObject *owner)> start;
    // Whether the row sends a request that the service holds (a labs reset sends none).
    bool sends = true;
};

void signInAs(const QString &user, const QString &token)
{
    User u;
    u.id = user;
    u.name = user;
    AccountManager &accounts = AccountManager::accountManager();
    accounts.onPreLogin(u, token);
    accounts.afterLogin();
}

Database &appDb()
{
    return DBProvider::instance().database();
}

// Everything stored: every table's rows and every setting.
QString storedState()
{
    Json state = Json::object();
    for (const TableDef &table : Schema::tables()) {
        if (!appDb().hasTable(table.name))
            continue;
        Json rows = Json::array();
        for (const Json &row : appDb().query("SELECT * FROM " + table.name + " ORDER BY rowid"))
            rows.push_back(row);
        state[table.name] = rows;
    }
    QStringList keys = KV::keys();
    keys.sort();
    Json settings = Json::object();
    for (const QString &key : keys) {
        std::string value;
        try {
            value = KV::getString(key).value_or(QString()).toStdString();
        } catch (const KvTypeError &) {
            try {
                value = std::to_string(KV::getInt(key).value_or(0));
            } catch (const KvTypeError &) {
                try {
                    value = std::to_string(KV::getDouble(key).value_or(0));
                } catch (const KvTypeError &) {
                    value = "(another kind)";
                }
            }
        }
        settings[key.toStdString()] = value;
    }
    state["settings"] = settings;
    return QString::fromStdString(state.dump(1));
}

// Both users' data, so that a write for the wrong user or a table emptied for everyone shows.
void seed()
{
    BillDao bills;
    for (const auto &[id, user, book] :
        { std::tuple { 101, kA, kBookA }, { 102, kA, -1 }, { 201, kB, kBookB }, { 202, kB, -1 } }) {
        std::optional<Bill> bill = Bill::fromJson(billOf(id, user, book));
        bills.insertOrReplace(*bill);
    }
    std::optional<Bill> unpushed = Bill::fromJson(billOf(103, kA, kBookA, Bill::kStatusChanged));
    bills.insertOrReplace(*unpushed);
    Database &db = appDb();
    db.execute("INSERT INTO user_book2 (bookid, userid, memberid, name, visible) VALUES "
               "(?, ?, '', 'A', 1), (?, ?, '', 'B', 1)",
        { kBookA, kA, kBookB, kB });
    db.execute("INSERT INTO asset_snapshot (dataid, time, assetid, userid, value) VALUES "
               "('a1', 1711814400, 9, ?, 1), ('b1', 1711814400, 19, ?, 2)",
        { kA, kB });
    InstallmentDao(&db).saveAll(QList<Installment> {
        Installment::fromJson(planOf(41, kA)), Installment::fromJson(planOf(42, kB)) });
    RepeatTaskDao(&db).saveAll(QList<RepeatTask> {
        RepeatTask::fromJson(taskOf(51, kA)), RepeatTask::fromJson(taskOf(52, kB)) });
}

// The application's database and settings of one test: the tests of a program share a process,
// so each starts on a fresh settings store and opens the database of its own home again.
struct FreshAppData
{
    FreshAppData() { DBProvider::instance().close(); }
    ~FreshAppData()
    {
        BookManager::bookManager().setDatabase(nullptr);
        DBProvider::instance().close();
    }
    TempSettings settings;
};

class UserSwitchAnswers : public ::testing::TestWithParam<std::tuple<Row, Switch>>
{
protected:
    void SetUp() override
    {
        KV::saveSysBool(QString::fromLatin1(client_configs::kInstalledKey), true);
        BookManager::bookManager().setDatabase(nullptr);
        BookManager::install(AccountManager::accountManager());
        BookManager::bookManager().init();
        signInAs(kA, QStringLiteral("tok-A"));
        seed();
    }
    void TearDown() override
    {
        api.service.holdAnswers(false);
        api.service.releaseHeld();
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        AccountManager::accountManager().setCurrentBookReloader({});
    }

    FreshAppData data;
    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    FakeApi api;
    QObject owner;
};

TEST_P(UserSwitchAnswers, AnAnswerForASignedOutUserChangesNothingStored)
{
    const auto &[row, change] = GetParam();
    row.answer(api.service);
    api.service.holdAnswers();
    const std::function<void()> after = row.start(&owner);
    if (row.sends) {
        ASSERT_TRUE(api.service.waitForHeld(1)) << "the request was sent";
    }

    if (change == Switch::SignOut)
        AccountManager::accountManager().onLogout();
    else
        signInAs(kB, QStringLiteral("tok-B"));
    const QString before = storedState();
    const qsizetype sentBefore = api.service.requests().size();

    api.service.holdAnswers(false);
    api.service.releaseHeld();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    if (after)
        after();
    QTest::qWait(20);
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());

    EXPECT_EQ(storedState().toStdString(), before.toStdString());
    const QList<FakeService::Request> sent = api.service.requests();
    if (!row.sends) {
        // Work that A started and that is finished only after the switch sends nothing at all:
        // not for A, and not as whoever is signed in now.
        EXPECT_EQ(sent.size(), sentBefore)
            << sent.value(sentBefore).path.toStdString() << " went out after the switch";
    }
    for (qsizetype i = sentBefore; i < sent.size(); ++i) {
        EXPECT_NE(sent[i].field(QStringLiteral("uid")), kA)
            << sent[i].path.toStdString() << " went out for A after the switch, with utoken \""
            << sent[i].header("utoken").toStdString() << "\"";
    }
    EXPECT_EQ(AccountManager::accountManager().signedInUserId(),
        change == Switch::SignOut ? QString() : kB)
        << "who is signed in is the switch's, whatever the answer said";
}

// Runs a task of a row to its end beside the test (its outcome is checked on what is stored).
template<typename T> void run(QCoro::Task<T> task, QObject *owner)
{
    whenDone(std::move(task), owner, [](auto &&...) {});
}

std::vector<Row> rows()
{
    std::vector<Row> r;
    r.push_back({ "labs reset tapped by A, confirmed after the switch", [](FakeService &) {},
        [](QObject *owner) -> std::function<void()> {
            auto *labs = new LabsPresenter(dataSyncerV2(), nullptr, UserSession::app(), owner);
            const AskedBy tappedBy = labs->resetAsker();
            return [labs, tappedBy] { EXPECT_FALSE(labs->runReset(tappedBy)); };
        },
        false });
    r.push_back({ "book list", [](FakeService &s) { s.onData("book/list", listOf(bookOf(9, kA))); },
        [](QObject *owner) -> std::function<void()> {
            auto *books = new BookListPresenter(UserSession::app(), nullptr, owner);
            run(books->loadFromAPI(1), owner);
            return {};
        } });
    r.push_back({ "book list page refresh",
        [](FakeService &s) { s.onData("book/list", listOf(bookOf(9, kA))); },
        [](QObject *owner) -> std::function<void()> {
            auto *books = new BookListPresenter(UserSession::app(), nullptr, owner);
            run(books->refresh(1, true), owner);
            return [books] { EXPECT_FALSE(books->books.get()) << "A's list is not shown"; };
        } });
    r.push_back({ "account binding",
        [](FakeService &s) {
            s.onData("account/bindaccount",
                Json { { "user", { { "id", "uA" }, { "name", "Ann" }, { "platform", 6 } } } });
        },
        [](QObject *owner) -> std::function<void()> {
            run(AccountFormService::bindAccount(UserSession::app(),
                    QStringLiteral("ann@example.org"), QStringLiteral("1234"),
                    QStringLiteral("secret")),
                owner);
            return {};
        } });
    r.push_back({ "bill pull",
        [](FakeService &s) {
            s.onData("syncv2/pull",
                Json { { "changes", Json::array({ billOf(301, kA, kBookA) }) },
                    { "deletes", Json::array({ 101 }) }, { "bookid", kBookA }, { "pageoffset", 0 },
                    { "hasmore", 0 }, { "count", 1 }, { "lasttimes", { { "-1", 1700000000 } } } });
        },
        [](QObject *owner) -> std::function<void()> {
            auto puller = std::make_shared<DataSyncPullImpl>(UserSession::app(), nullptr);
            whenDone(puller->start(), owner, [puller](const PullResult &) {});
            return {};
        } });
    r.push_back({ "bill push answer",
        [](FakeService &s) {
            s.onData("bill/syncall",
                parse(R"({"bill":{"new_ids":[103],"del_ids":[],"has_failed":false}})"));
        },
        [](QObject *owner) -> std::function<void()> {
            auto pusher = std::make_shared<DataSyncPushImpl>(UserSession::app(), nullptr);
            whenDone(pusher->start(false), owner, [pusher](int) {});
            return {};
        } });
    r.push_back({ "tag pull",
        [](FakeService &s) {
            s.onData("tag/list",
                listOf(parse(
                    R"({"id":"g1","name":"Travel","userid":"uA","createtime":1700000000,"tags":[{"id":"t1","name":"trip","userid":"uA","createtime":1700000000}]})")));
        },
        [](QObject *owner) -> std::function<void()> {
            auto puller = std::make_shared<TagsSyncPullImpl>(UserSession::app(), nullptr);
            whenDone(puller->start(), owner, [puller](const PullResult &) {});
            return {};
        } });
    r.push_back({ "an answer that ends the session",
        [](FakeService &s) {
            s.on(QStringLiteral("tag/list"), [](const FakeService::Request &) {
                return Reply::error(
                    8888, QStringLiteral(R"({"code":40005,"msg":"Signed in on another device"})"));
            });
        },
        [](QObject *owner) -> std::function<void()> {
            run(TagListService::listAndStore(nullptr, UserSession::app(), kA, 0, true), owner);
            return {};
        } });
    r.push_back({ "tag list",
        [](FakeService &s) {
            s.onData("tag/list",
                listOf(parse(
                    R"({"id":"g1","name":"Travel","userid":"uA","tags":[{"id":"t1","name":"trip","userid":"uA"}]})")));
        },
        [](QObject *owner) -> std::function<void()> {
            run(TagListService::listAndStore(nullptr, UserSession::app(), kA, 0, true), owner);
            return {};
        } });
    r.push_back(
        { "categories", [](FakeService &s) { s.onData("category/listv2", listOf(categoryOf(kA))); },
            [](QObject *owner) -> std::function<void()> {
                run(ManagePresenter(nullptr, kA, UserSession::app()).refresh(-1, -1), owner);
                return {};
            } });
    r.push_back({ "currencies",
        [](FakeService &s) {
            s.onData("currency/listv2",
                listOf(
                    parse(R"({"symbol":"USD","name":"US Dollar","sign":"$","baseprice":0.13})")));
        },
        [](QObject *owner) -> std::function<void()> {
            run(CurrencyManagePresenter::fetchAnswer(UserSession::app(), kA, nullptr), owner);
            return {};
        } });
    r.push_back({ "currency page refresh",
        [](FakeService &s) {
            s.onData("currency/listv2",
                listOf(
                    parse(R"({"symbol":"USD","name":"US Dollar","sign":"$","baseprice":0.13})")));
        },
        [](QObject *owner) -> std::function<void()> {
            auto *currencies = new CurrencyManagePresenter(UserSession::app(), nullptr, owner);
            currencies->refresh(false); // nothing stored: the server is asked
            return [currencies] {
                EXPECT_TRUE(currencies->currencies.get().isEmpty()) << "A's list is not shown";
            };
        } });
    r.push_back({ "accounts",
        [](FakeService &s) {
            s.onData("asset/list",
                listOf(parse(
                    R"({"id":9,"userid":"uA","name":"Wallet","icon":"cash","money":88.5,"incount":1,"type":0,"stype":0})")));
        },
        [](QObject *owner) -> std::function<void()> {
            auto *accounts = new AssetListPresenter(nullptr, UserSession::app(), kA, owner);
            accounts->doRefresh(true, true);
            return [accounts] {
                for (const Asset &asset : accounts->stat().assetList)
                    EXPECT_NE(asset.assetId, 9) << "A's account is not shown";
            };
        } });
    r.push_back({ "budgets",
        [](FakeService &s) {
            s.onData("budget/list",
                listOf(parse(
                    R"({"budgetid":61,"userid":"uA","bookid":7,"type":1,"typeinfo":"2024,5","flag":1,"money":3000.0})")));
        },
        [](QObject *owner) -> std::function<void()> {
            HomeBudgetLoader loader(UserSession::app(), nullptr, [] {
                return HomeLoadContext { kA, Book(kBookA, kA, QStringLiteral("A")) };
            });
            run(loader.loadFromAPI(DateFilter::create(2024, 5), false), owner);
            return {};
        } });
    r.push_back({ "book members",
        [](FakeService &s) {
            s.onData("book/members",
                listOf(parse(R"({"bookid":7,"id":"u9","name":"Ann","avatar":null})")));
        },
        [](QObject *owner) -> std::function<void()> {
            run(BookManageService::loadMembers(UserSession::app(), kA, kBookA, nullptr), owner);
            return {};
        } });
    r.push_back({ "month-end snapshots",
        [](FakeService &s) { s.onData("assetline/list", listOf(snapshotOf("a2", kA))); },
        [](QObject *owner) -> std::function<void()> {
            auto *trend = new AssetTrendPresenter(
                nullptr, kA, UserSession::app(), QStringLiteral("CNY"), nullptr, owner);
            trend->refreshFromAPI();
            return {};
        } });
    r.push_back({ "month-end balance saved",
        [](FakeService &s) { s.onData("assetline/submit", listOf(snapshotOf("a3", kA))); },
        [](QObject *owner) -> std::function<void()> {
            const AssetSnapshot sent = *AssetSnapshot::fromJson(snapshotOf("a3", kA));
            run(AssetLineService::save(nullptr, UserSession::app().asker(), 9, { sent }), owner);
            return {};
        } });
    r.push_back({ "month-end balances reset",
        [](FakeService &s) { s.onData("assetline/reset", Json::object()); },
        [](QObject *owner) -> std::function<void()> {
            run(AssetLineService::reset(
                    nullptr, UserSession::app().asker(), 9, { QStringLiteral("a1") }),
                owner);
            return {};
        } });
    r.push_back({ "installment plans",
        [](FakeService &s) { s.onData("installment/list", listOf(planOf(43, kA))); },
        [](QObject *owner) -> std::function<void()> {
            auto *plans = new InstallmentListPresenter(nullptr, kA, UserSession::app(), owner);
            plans->loadList(); // the stored plans, then (nothing recorded yet) the server's
            return [plans] {
                for (const Installment &plan : plans->items.get())
                    EXPECT_NE(plan.dataId, 43) << "the answer for A is not shown";
            };
        } });
    r.push_back({ "installment plan saved",
        [](FakeService &s) {
            s.onData("installment/submit",
                Json { { "install", planOf(44, kA) },
                    { "bills", Json::array({ billOf(302, kA, kBookA) }) } });
        },
        [](QObject *owner) -> std::function<void()> {
            run(InstallmentService::submit(
                    UserSession::app(), nullptr, kA, Installment::fromJson(planOf(0, kA))),
                owner);
            return {};
        } });
    r.push_back({ "installment pre-payment saved",
        [](FakeService &s) {
            Json ended = planOf(41, kA);
            ended["status"] = -1;
            s.onData("installment/prepay",
                Json {
                    { "install", ended }, { "bills", Json::array({ billOf(304, kA, kBookA) }) } });
        },
        [](QObject *owner) -> std::function<void()> {
            run(InstallmentPrePayPresenter::save(
                    UserSession::app(), nullptr, kA, Json { { "dataid", 41 }, { "money", 10 } }),
                owner);
            return {};
        } });
    r.push_back({ "installment pre-payment previewed by A, saved after the switch",
        [](FakeService &s) {
            Json ended = planOf(41, kA);
            ended["status"] = -1;
            s.onData("installment/prepay", Json { { "install", ended } });
        },
        [](QObject *owner) -> std::function<void()> {
            const QString previewedBy = UserSession::app().userId();
            return [owner, previewedBy] {
                run(InstallmentPrePayPresenter::save(UserSession::app(), nullptr, previewedBy,
                        Json { { "dataid", 41 }, { "money", 10 } }),
                    owner);
            };
        },
        false });
    r.push_back({ "repeat tasks",
        [](FakeService &s) { s.onData("repeat_task/list", listOf(taskOf(53, kA))); },
        [](QObject *owner) -> std::function<void()> {
            auto *tasks = new RepeatTaskListPresenter(nullptr, kA, UserSession::app(), owner);
            tasks->startRefresh();
            return [tasks] {
                for (const RepeatTask &task : tasks->items.get())
                    EXPECT_NE(task.taskId, 53) << "the answer for A is not shown";
            };
        } });
    r.push_back({ "repeat task saved",
        [](FakeService &s) {
            s.onData("repeat_task/submit",
                Json { { "task", taskOf(54, kA) },
                    { "bills", Json::array({ billOf(303, kA, kBookA) }) } });
        },
        [](QObject *owner) -> std::function<void()> {
            run(RepeatTaskService::submit(
                    UserSession::app(), nullptr, kA, RepeatTask::fromJson(taskOf(0, kA))),
                owner);
            return {};
        } });
    r.push_back({ "cards",
        [](FakeService &s) {
            s.onData("usercard/mycards",
                listOf(parse(R"({"id":5,"userid":"uA","type":1,"cardno":"6222","bank":"ICBC"})")));
        },
        [](QObject *owner) -> std::function<void()> {
            auto *cards = new CardManagePresenter(nullptr, UserSession::app(), owner);
            cards->refreshByUser();
            return [cards] {
                for (const Card &card : cards->shownCards.get())
                    EXPECT_NE(card.id, 5) << "A's card is not shown";
            };
        } });
    r.push_back({ "client configuration and switches",
        [](FakeService &s) {
            s.onData("client/init",
                Json { { "configs", { { "version", 3 }, { "crashkit_enable", 1 } } },
                    { "userinfo", { { "id", "uA" }, { "name", "Ann" }, { "platform", 6 } } },
                    { "userconfigs", { { "baoxiaoon", 1 } } } });
        },
        [](QObject *owner) -> std::function<void()> {
            run(refreshClientConfigs(UserSession::app(), true), owner);
            return {};
        } });
    r.push_back({ "import confirmed",
        [](FakeService &s) {
            s.onData("import/confirmresult", Json { { "cates", Json::array({ categoryOf(kA) }) } });
        },
        [](QObject *owner) -> std::function<void()> {
            auto synced = std::make_shared<int>(0);
            run(ImportPreviewPresenter::sendDecision(
                    nullptr, UserSession::app().asker(), 71, true, [synced] { ++*synced; }),
                owner);
            return [synced] { EXPECT_EQ(*synced, 0) << "no sync for A after the switch"; };
        } });
    r.push_back({ "account deleted",
        [](FakeService &s) { s.onData("account/cancelaccount", Json::object()); },
        [](QObject *owner) -> std::function<void()> {
            run(AccountDeletion::deleteByPassword(
                    UserSession::app(), kA, QStringLiteral("secret"), nullptr),
                owner);
            return {};
        } });
    r.push_back(
        { "book cleared", [](FakeService &s) { s.onData("data/clearbook", Json::object()); },
            [](QObject *owner) -> std::function<void()> {
                run(BookManageService::clearBook(UserSession::app(), kA,
                        Book(kBookA, kA, QStringLiteral("A")), QDate(2023, 1, 1),
                        QDate(2024, 12, 31), nullptr),
                    owner);
                return {};
            } });
    // A change that A confirms only after the switch (a confirmation dialog, a page left open):
    // the page hands the service the id of the user it was opened for, A's, and the service
    // sends nothing.
    const auto confirmedAfter
        = [](const char *name, std::function<void(const QString &openedBy, QObject *owner)> finish,
              std::function<void(QObject * owner)> open = {}) {
              return Row { name,
                  [](FakeService &s) {
                      for (const char *path : { "book/quit", "book/visible", "data/clearbook",
                               "book/delete", "data/mergebook", "installment/submit",
                               "installment/config", "installment/delete", "repeat_task/submit",
                               "repeat_task/toggle", "repeat_task/delete", "usercard/submit",
                               "import/deletepack", "asset/delete", "account/unbind",
                               "account/bindwx", "book/submit", "budget/submitv2" })
                          s.onData(QString::fromLatin1(path), Json::object());
                  },
                  [finish, open](QObject *owner) -> std::function<void()> {
                      if (open)
                          open(owner);
                      const QString openedBy = UserSession::app().userId();
                      return [finish, openedBy, owner] { finish(openedBy, owner); };
                  },
                  false };
          };
    const auto bookChangeConfirmedAfter
        = [confirmedAfter](
              const char *name, std::function<QCoro::Task<bool>(const QString &)> change) {
              return confirmedAfter(name,
                  [change](const QString &user, QObject *owner) { run(change(user), owner); });
          };
    r.push_back(bookChangeConfirmedAfter(
        "book member removal confirmed after the switch", [](const QString &user) {
            return BookManageService::removeMember(UserSession::app(), user,
                Book(kBookA, kA, QStringLiteral("A")), QStringLiteral("m1"), nullptr);
        }));
    r.push_back(
        bookChangeConfirmedAfter("book edit saved after the switch", [](const QString &user) {
            return [](QCoro::Task<std::optional<Book>> save) -> QCoro::Task<bool> {
                co_return (co_await std::move(save)).has_value();
            }(BookSubmitPresenter::submit(BookSubmitPresenter(std::make_shared<Book>(
                                                                  *BookDao().findById(kBookA)))
                                                                     .submission(
                                                                         QStringLiteral("Renamed")),
                                                                 UserSession::app(), user));
        }));
    r.push_back(bookChangeConfirmedAfter("book hidden after the switch", [](const QString &user) {
        return BookManageService::toggleVisible(
            UserSession::app(), user, std::make_shared<Book>(*BookDao().findById(kBookA)), nullptr);
    }));
    r.push_back(bookChangeConfirmedAfter(
        "book clearing confirmed after the switch", [](const QString &user) {
            return BookManageService::clearBook(UserSession::app(), user,
                Book(kBookA, kA, QStringLiteral("A")), QDate(2023, 1, 1), QDate(2024, 12, 31),
                nullptr);
        }));
    r.push_back(
        bookChangeConfirmedAfter("book merge confirmed after the switch", [](const QString &user) {
            BookManageService::MergeHooks hooks {
                .push = []() -> QCoro::Task<bool> {
                    DataSyncPushImpl pusher(UserSession::app(), nullptr);
                    co_return co_await pusher.start(false) >= 0;
                },
                .refreshCategories = [](qint64) {},
                .startSync = [] {},
            };
            return BookManageService::mergeBook(
                UserSession::app(), user, kBookA, kBookB, hooks, nullptr);
        }));
    r.push_back(bookChangeConfirmedAfter(
        "book deletion confirmed after the switch", [](const QString &user) {
            return BookManageService::deleteBook(UserSession::app(), user, kBookA, nullptr);
        }));
    r.push_back(confirmedAfter(
        "installment plan saved after the switch", [](const QString &user, QObject *owner) {
            run(InstallmentService::submit(
                    UserSession::app(), nullptr, user, Installment::fromJson(planOf(0, kA))),
                owner);
        }));
    r.push_back(confirmedAfter(
        "installment deletion confirmed after the switch", [](const QString &user, QObject *owner) {
            run(InstallmentDetailPresenter::deletePlan(
                    UserSession::app(), nullptr, user, Installment::fromJson(planOf(41, kA))),
                owner);
        }));
    {
        // The detail page's presenter, opened by A, its settings confirmed after the switch.
        auto plan = std::make_shared<QPointer<InstallmentDetailPresenter>>();
        r.push_back(confirmedAfter(
            "installment settings confirmed after the switch",
            [plan](const QString &, QObject *owner) {
                ASSERT_TRUE(*plan);
                (*plan)->inDebt = false;
                run((*plan)->saveSettings(), owner);
            },
            [plan](QObject *owner) {
                *plan = new InstallmentDetailPresenter(
                    Installment::fromJson(planOf(41, kA)),
                    [] { return UserSession::app().userId(); }, UserSession::app(), nullptr, owner);
            }));
    }
    {
        // The card editor, opened by A, saved after the switch.
        auto editor = std::make_shared<QPointer<SubmitCardPresenter>>();
        r.push_back(confirmedAfter(
            "card saved after the switch",
            [editor](const QString &, QObject *) {
                ASSERT_TRUE(*editor);
                EXPECT_FALSE(
                    (*editor)
                        ->save({ 0, QStringLiteral("Bank"), QStringLiteral("6222"), {}, {} })
                        .any());
            },
            [editor](QObject *owner) {
                *editor = new SubmitCardPresenter(nullptr, UserSession::app(), std::nullopt, owner);
            }));
    }
    {
        // The list of A's imports, a deletion confirmed after the switch.
        auto imports = std::make_shared<QPointer<ImportListPresenter>>();
        r.push_back(confirmedAfter(
            "import pack deletion confirmed after the switch",
            [imports](const QString &, QObject *) {
                ASSERT_TRUE(*imports);
                ImportPack pack;
                pack.id = 71;
                EXPECT_TRUE((*imports)->deletePack(pack));
            },
            [imports](QObject *owner) {
                *imports = new ImportListPresenter(UserSession::app(), nullptr, owner);
            }));
    }
    r.push_back(confirmedAfter(
        "account deletion confirmed after the switch", [](const QString &user, QObject *owner) {
            Asset wallet(kA);
            wallet.assetId = 9;
            run(AssetDeleteService::deleteAsset(nullptr, UserSession::app(), user, wallet), owner);
        }));
    r.push_back(confirmedAfter(
        "tag deletion confirmed after the switch", [](const QString &user, QObject *owner) {
            run(TagListService::deleteTag(
                    nullptr, UserSession::app(), user, QStringLiteral("t1"), true),
                owner);
        }));
    r.push_back(confirmedAfter(
        "tag group deletion confirmed after the switch", [](const QString &user, QObject *owner) {
            TagGroup group;
            group.id = QStringLiteral("g1");
            run(TagListService::deleteGroup(nullptr, UserSession::app(), user, group), owner);
        }));
    r.push_back(confirmedAfter(
        "repeat task saved after the switch", [](const QString &user, QObject *owner) {
            run(RepeatTaskService::submit(
                    UserSession::app(), nullptr, user, RepeatTask::fromJson(taskOf(0, kA))),
                owner);
        }));
    r.push_back(confirmedAfter(
        "repeat task switched after the switch", [](const QString &user, QObject *owner) {
            run(RepeatTaskService::toggle(
                    UserSession::app(), nullptr, user, RepeatTask::fromJson(taskOf(51, kA))),
                owner);
        }));
    r.push_back(confirmedAfter(
        "repeat task deletion confirmed after the switch", [](const QString &user, QObject *owner) {
            run(RepeatTaskService::deleteTask(
                    UserSession::app(), nullptr, user, RepeatTask::fromJson(taskOf(51, kA))),
                owner);
        }));
    r.push_back(confirmedAfter("reimbursement cancellation confirmed after the switch",
        [](const QString &user, QObject *owner) {
            auto sheet = std::make_shared<BxPresenter>(user, UserSession::app(), nullptr);
            std::optional<Bill> bill = Bill::fromJson(billOf(101, kA, kBookA));
            whenDone(
                sheet->cancelBaoXiao({ *bill }), owner, [sheet](bool done) { EXPECT_FALSE(done); });
        }));
    r.push_back(confirmedAfter(
        "category deletion confirmed after the switch", [](const QString &user, QObject *owner) {
            run(ManagePresenter(nullptr, user, UserSession::app()).deleteCategory(31, 32, {}),
                owner);
        }));
    r.push_back(confirmedAfter(
        "category made a main one after the switch", [](const QString &user, QObject *owner) {
            run(ManagePresenter(nullptr, user, UserSession::app()).changeLevel(33, -1, 0), owner);
        }));
    {
        // A's budget page, its budgets saved after the switch: its book and period read then are
        // the new user's (or nobody's).
        auto budgets = std::make_shared<QPointer<BudgetManagePresenter>>();
        r.push_back(confirmedAfter(
            "budgets saved after the switch",
            [budgets](const QString &, QObject *) {
                ASSERT_TRUE(*budgets);
                (*budgets)->save();
            },
            [budgets](QObject *owner) {
                *budgets = new BudgetManagePresenter(
                    DateFilter::create(2024, 5), UserSession::app(), nullptr,
                    [] {
                        return HomeLoadContext { UserSession::app().userId(),
                            Book(kBookA, kA, QStringLiteral("A")) };
                    },
                    nullptr, owner);
            }));
    }
    {
        // The debt page of A's loan, its finish confirmed after the switch.
        auto debt = std::make_shared<QPointer<DebtFinishPresenter>>();
        r.push_back(confirmedAfter(
            "debt finish confirmed after the switch",
            [debt](const QString &, QObject *) {
                ASSERT_TRUE(*debt);
                Asset loan(kA);
                loan.assetId = 9;
                (*debt)->toggle(loan, QDate(2024, 5, 1),
                    [](const std::optional<Asset> &stored) { EXPECT_FALSE(stored); });
            },
            [debt](QObject *owner) {
                *debt = new DebtFinishPresenter(
                    UserSession::app().userId(), UserSession::app(), nullptr, owner);
            }));
    }
    {
        // The account page's presenter, opened by A: a sign-in way's removal confirmed, or a
        // WeChat authorisation of A's ending, after the switch.
        auto account = std::make_shared<QPointer<AccountInfoPresenter>>();
        const auto openAccount = [account](QObject *owner) {
            *account = new AccountInfoPresenter(UserSession::app(), nullptr, owner);
        };
        r.push_back(confirmedAfter(
            "sign-in way removal confirmed after the switch",
            [account](const QString &user, QObject *) {
                ASSERT_TRUE(*account);
                EXPECT_FALSE((*account)->unbind(7, user));
            },
            openAccount));
        r.push_back(confirmedAfter(
            "WeChat binding authorised after the switch",
            [account](const QString &user, QObject *) {
                ASSERT_TRUE(*account);
                EXPECT_FALSE((*account)->bindWeChat(user, QStringLiteral("code"), true, {}));
            },
            openAccount));
    }
    r.push_back({ "import upload after its upload token",
        [](FakeService &s) {
            s.onData("common/uploadtoken", Json { { "v", "store-token" } });
            s.onData("import/submitfile", Json { { "id", 72 }, { "count", 1 } });
        },
        [](QObject *owner) -> std::function<void()> {
            auto uploads = std::make_shared<int>(0);
            ImportPresenter::Uploader upload
                = [uploads](QString, QString key, QString,
                      std::function<void(double)>) -> QCoro::Task<std::optional<QString>> {
                ++*uploads;
                co_return key;
            };
            auto *import = new ImportPresenter(UserSession::app(), false, upload, nullptr, owner);
            ImportPlatform source;
            source.id = 2;
            import->onFilePicked({ QStringLiteral("/tmp/bills.csv") }, QString());
            import->chooseSource(source);
            EXPECT_TRUE(import->startImport());
            return [uploads] { EXPECT_EQ(*uploads, 0) << "no file went up for A"; };
        } });
    r.push_back({ "book merge after its push",
        [](FakeService &s) {
            s.onData("bill/syncall",
                parse(R"({"bill":{"new_ids":[103],"del_ids":[],"has_failed":false}})"));
            s.onData("data/mergebook", Json::object());
        },
        [](QObject *owner) -> std::function<void()> {
            auto synced = std::make_shared<int>(0);
            BookManageService::MergeHooks hooks {
                .push = []() -> QCoro::Task<bool> {
                    DataSyncPushImpl pusher(UserSession::app(), nullptr);
                    co_return co_await pusher.start(false) >= 0;
                },
                .refreshCategories = [synced](qint64) { ++*synced; },
                .startSync = [synced] { ++*synced; },
            };
            run(BookManageService::mergeBook(
                    UserSession::app(), kA, kBookA, kBookB, hooks, nullptr),
                owner);
            return [synced] { EXPECT_EQ(*synced, 0) << "nothing follows for A"; };
        } });
    return r;
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Row, Switch>> &info)
{
    std::string name = std::get<0>(info.param).name;
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name + (std::get<1>(info.param) == Switch::SignOut ? "_then_sign_out" : "_then_B");
}

INSTANTIATE_TEST_SUITE_P(EveryRequestThatWritesLocalData, UserSwitchAnswers,
    ::testing::Combine(
        ::testing::ValuesIn(rows()), ::testing::Values(Switch::SignOut, Switch::SignInB)),
    rowName);

// A refresh from the server replaces the rows of the user who asked, never the table: B's lists
// leave A's month-end corrections, plans, tasks and default-book budgets as they were.
TEST(UserSwitchLists, BsRefreshKeepsTheRowsOfA)
{
    FreshAppData data;
    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    FakeApi api;
    BookManager::bookManager().setDatabase(nullptr);
    BookManager::bookManager().init();
    signInAs(kA, QStringLiteral("tok-A"));
    seed();
    appDb().execute(
        "INSERT INTO user_budget (budgetid, userid, bookid, type, typeinfo, flag, money)"
        " VALUES (61, ?, -1, 1, '2024,5', 1, 100)",
        { kA });
    signInAs(kB, QStringLiteral("tok-B"));
    api.service.onData("assetline/list", listOf(snapshotOf("b2", kB)));
    api.service.onData("installment/list", listOf(planOf(45, kB)));
    api.service.onData("repeat_task/list", listOf(taskOf(55, kB)));
    api.service.onData("budget/list",
        listOf(parse(
            R"({"budgetid":62,"userid":"uB","bookid":-1,"type":1,"typeinfo":"2024,5","flag":1,"money":300.0})")));
    const auto rowsOf = [](const char *sql) {
        QStringList rows;
        for (const Json &row : appDb().query(sql))
            rows << QString::fromStdString(row.dump());
        return rows;
    };
    const QStringList aBefore
        = rowsOf("SELECT 'snap', dataid FROM asset_snapshot WHERE userid='uA' UNION ALL "
                 "SELECT 'plan', id FROM user_installment WHERE userid='uA' UNION ALL "
                 "SELECT 'task', id FROM user_repeattask WHERE userid='uA' UNION ALL "
                 "SELECT 'budget', budgetid FROM user_budget WHERE userid='uA' ORDER BY 1, 2");
    ASSERT_EQ(aBefore.size(), 4);

    AssetTrendPresenter trend(nullptr, kB, UserSession::app(), QStringLiteral("CNY"));
    trend.refreshFromAPI();
    InstallmentListPresenter plans(nullptr, kB, UserSession::app());
    plans.loadList();
    plans.loadList(); // the second always asks the server
    RepeatTaskListPresenter tasks(nullptr, kB, UserSession::app());
    tasks.startRefresh();
    tasks.startRefresh();
    const HomeBudgetLoader budgets(UserSession::app(), nullptr, [] {
        return HomeLoadContext { kB, Book(-1, kB, QString()) };
    });
    FakeApi::await(budgets.loadFromAPI(DateFilter::create(2024, 5), false));
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return plans.items.get().size() == 1 && tasks.items.get().size() == 1
            && !trend.refreshing.get();
    }));

    EXPECT_EQ(rowsOf("SELECT 'snap', dataid FROM asset_snapshot WHERE userid='uA' UNION ALL "
                     "SELECT 'plan', id FROM user_installment WHERE userid='uA' UNION ALL "
                     "SELECT 'task', id FROM user_repeattask WHERE userid='uA' UNION ALL "
                     "SELECT 'budget', budgetid FROM user_budget WHERE userid='uA' ORDER BY 1, 2"),
        aBefore);
    // B's own rows were replaced by his lists.
    EXPECT_EQ(rowsOf("SELECT dataid FROM asset_snapshot WHERE userid='uB'"),
        QStringList { R"({"dataid":"b2"})" });
    EXPECT_EQ(plans.items.get().first().dataId, 45);
    EXPECT_EQ(tasks.items.get().first().taskId, 55);
    AccountManager::accountManager().setCurrentBookReloader({});
}

} // namespace
} // namespace user_switch_test
