// A change the user sent to the service is done on this device too when its page closes before
// the answer: the service holds the book, the card, the order or the switch, so this device must
// hold it as well. Each row opens a page's presenter, sends its change with the answer held,
// closes the page, lets the answer through and reads what is stored.

#include "base/account/account_manager.h"
#include "base/asset/asset_sort_presenter.h"
#include "base/asset/asset_submit_presenter.h"
#include "base/asset/debt_detail_presenter.h"
#include "base/asset/submit_loan_presenter.h"
#include "base/asset_record/asset_record_init_presenter.h"
#include "base/book/user_session.h"
#include "base/bookmanage/join_book_presenter.h"
#include "base/cards/card_manage_presenter.h"
#include "base/cards/submit_card_presenter.h"
#include "base/database/asset_dao.h"
#include "base/database/book_dao.h"
#include "base/database/card_dao.h"
#include "base/kv/kv.h"
#include "base/records/book.h"
#include "base/records/user.h"
#include "base/reimburse/bx_upgrade_presenter.h"
#include "base/user_info/account_info_presenter.h"
#include "base/utils/when_done.h"

#include "support/asset_submit_service.h"
#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_book_join_service.h"
#include "support/fake_book_service.h"
#include "support/fake_card_service.h"
#include "support/spin_until.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace page_closed_first_test {
namespace {

using Json = FakeService::Json;

// The signed-in user, who also owns what the rows store, so the checks can read it back by this
// id.
const QString kUser = QStringLiteral("u100");

// What a row works on: the service (with the fakes a row adds) and the database.
struct Bench
{
    FakeApi &api;
    Database *db;
    // A shared pointer to void still destroys the object as the type it was made with, so fakes of
    // different types can share one list.
    std::vector<std::shared_ptr<void>> keep; // the row's fakes, for the test's length

    // Builds the object, keeps it and returns a reference that stays valid while the bench lives:
    // when the list grows, only the pointers move, not the objects.
    template<class T, class... Args> T &add(Args &&...args)
    {
        auto made = std::make_shared<T>(std::forward<Args>(args)...);
        keep.push_back(made);
        return *made;
    }
};

// An opened page: its presenter, the tap that sends the change, and the check of what this
// device holds once the answer came.
struct Opened
{
    // Owned here so that the test can close the page by resetting the pointer. The tap uses a
    // plain pointer to the same presenter and must therefore run before that.
    std::unique_ptr<QObject> page;
    std::function<void()> tap;
    // Runs after the presenter is deleted, so it may capture only what outlives it: the database,
    // the bench's fakes or a shared counter.
    std::function<void()> check;
};

// Holds no presenter or database, because the rows are listed before any fixture exists. The work
// waits in the function, which the test calls once its own database and service are ready.
struct Row
{
    const char *name;
    std::function<Opened(Bench &)> open;
};

// An account of the test user with the given id, which also gives its name and creation time: id 1
// is called a1. The service plays no part, so a row has to store the account itself.
Asset accountOf(qint64 id, int type, int stype, int sort)
{
    Asset asset(kUser);
    asset.assetId = id;
    asset.type = type;
    asset.stype = stype;
    asset.name = QStringLiteral("a%1").arg(id);
    asset.icon = QStringLiteral("icon");
    asset.sort = sort;
    asset.createtime = id;
    return asset;
}

// The screen of the account editor, which closes when told.
struct EditorScreen : AssetSubmitDialogs
{
    // Drops the callback, so a save that asked about a difference would go no further.
    void showAssetDiff(
        double, double, std::function<void(const std::optional<AssetDiffParams> &)>) override
    { }
    void showUnsyncedBills() override { }
    void focusName() override { }
    void focusBalance() override { }
    // Does nothing, because the test closes the page itself by deleting the presenter.
    void closePage() override { }
};

// Each row does its preparation in open, while the service still answers freely, and leaves only
// the change itself to the tap. The open functions return a value, so they can use only the EXPECT
// macros, as ASSERT needs a function that returns nothing; the test looks for their failures
// afterwards. The checks return nothing and may use ASSERT.
std::vector<Row> rows()
{
    std::vector<Row> r;
    r.push_back({ "joining a book", [](Bench &b) {
                     auto &books = b.add<FakeBookService>(b.api.service);
                     auto &join = b.add<FakeBookJoinService>(b.api.service, books);
                     // The book belongs to another user, so finding it stored with the test user
                     // as its member can only come from the join.
                     books.books.append(
                         Book(5001, QStringLiteral("o2"), QStringLiteral("Trip")).toJson());
                     const QString code = join.issue(5001);
                     // Shared between the page's callback and the check, so the count can still be
                     // read when the presenter is gone.
                     auto syncs = std::make_shared<int>(0);
                     auto page = std::make_unique<JoinBookPresenter>(
                         UserSession::app(), b.db, [syncs] { ++*syncs; });
                     // The lookup has to be answered before the tap: once answers are held, it
                     // would be the request that waits, and the join would have no book to work
                     // on.
                     EXPECT_TRUE(page->startGetBookInfo(code));
                     EXPECT_TRUE(spinUntil([&] { return page->found.get().has_value(); }));
                     // Taken before the page is moved into the result, which leaves the local
                     // pointer empty. The other rows do the same.
                     JoinBookPresenter *p = page.get();
                     return Opened { std::move(page), [p] { EXPECT_TRUE(p->startJoin()); },
                         [db = b.db, syncs] {
                             // Looks the book up in the database and not in the presenter, which
                             // no longer exists. The counter shows that the synchronisation also
                             // ran without the page, and just once.
                             const std::optional<Book> book = BookDao(db).findById(5001);
                             ASSERT_TRUE(book.has_value()) << "the joined book is stored";
                             EXPECT_EQ(book->memberId, kUser);
                             EXPECT_EQ(*syncs, 1) << "its bills are synchronised";
                         } };
                 } });
    r.push_back({ "saving a new card", [](Bench &b) {
                     auto &cards = b.add<FakeCardService>(b.api.service);
                     auto page = std::make_unique<SubmitCardPresenter>(
                         b.db, UserSession::app(), std::nullopt);
                     SubmitCardPresenter *p = page.get();
                     return Opened { std::move(page),
                         [p] {
                             CardForm form;
                             form.type = 1;
                             form.name = QStringLiteral("Bank");
                             form.cardNo = QStringLiteral("6222 0212");
                             // An empty set of form errors means that the save went ahead; with
                             // any error there would be no request to hold.
                             EXPECT_FALSE(p->save(form).any());
                         },
                         [db = b.db, &cards] {
                             // Stops here if the service has no card, since the comparison below
                             // takes its first one.
                             ASSERT_EQ(cards.cards.size(), 1);
                             const QList<Card> stored = CardDao(db).listOfUser(kUser);
                             ASSERT_EQ(stored.size(), 1) << "the service's card is here too";
                             // The id is the one the service gave, so the stored card must come
                             // from the answer and not just from the form.
                             EXPECT_EQ(stored.first().id, cards.cards.first()["id"].get<qint64>());
                         } };
                 } });
    r.push_back({ "deleting a card", [](Bench &b) {
                     auto &cards = b.add<FakeCardService>(b.api.service);
                     const Card card(5, kUser, 1, QStringLiteral("6222"), QStringLiteral("Bank"));
                     // The card is put on both sides first. If it were missing here, the check for
                     // an empty list would pass without any deletion.
                     cards.add(card.toJson());
                     CardDao(b.db).insertOrReplace(card);
                     auto page = std::make_unique<CardManagePresenter>(b.db, UserSession::app());
                     CardManagePresenter *p = page.get();
                     return Opened { std::move(page), [p, card] { p->deleteCard(card); },
                         [db = b.db, &cards] {
                             EXPECT_TRUE(cards.cards.isEmpty());
                             EXPECT_TRUE(CardDao(db).listOfUser(kUser).isEmpty())
                                 << "the deleted card is gone here too";
                         } };
                 } });
    r.push_back({ "saving the card order", [](Bench &b) {
                     auto &cards = b.add<FakeCardService>(b.api.service);
                     // The order starts as 5, 6, since each card's sort number is its id.
                     for (const qint64 id : { 5, 6 }) {
                         Card card(id, kUser, 1, QStringLiteral("6222"), QStringLiteral("Bank"));
                         card.sort = int(id);
                         cards.add(card.toJson());
                         CardDao(b.db).insertOrReplace(card);
                     }
                     auto page = std::make_unique<CardManagePresenter>(b.db, UserSession::app());
                     // Moving works on positions in the loaded list, so the load has to end before
                     // the tap. It also has to be answered now, before answers are held.
                     page->refreshByUser();
                     EXPECT_TRUE(spinUntil([&] { return !page->loadState().get().isLoading(); }));
                     CardManagePresenter *p = page.get();
                     return Opened { std::move(page),
                         [p] {
                             // Moves the second card to the front, which turns 5, 6 into 6, 5. The
                             // move only prepares the order; saving sends it.
                             EXPECT_TRUE(p->moveCard(1, 0));
                             p->saveOrders();
                         },
                         [db = b.db] {
                             // Reads the ids in the order the database lists them, so the new sort
                             // numbers are checked by their effect.
                             QList<qint64> ids;
                             for (const Card &card : CardDao(db).listOfUser(kUser))
                                 ids << card.id;
                             EXPECT_EQ(ids, (QList<qint64> { 6, 5 })) << "the order is stored";
                         } };
                 } });
    r.push_back({ "saving a new account", [](Bench &b) {
                     // Static, so that it still exists when the service answers, long after this
                     // function has returned.
                     static const bool refuse = false;
                     serveAssetSubmit(
                         b.api.service, refuse, [](const Json &) { return std::optional<Bill>(); });
                     auto screen = std::make_shared<EditorScreen>();
                     // The presenter gets only a plain pointer to the screen, so the bench keeps
                     // the screen alive for longer than the page.
                     b.keep.push_back(screen);
                     AssetType type;
                     type.name = QStringLiteral("Cash");
                     type.type = Asset::kTypeMoney;
                     type.stype = 11;
                     auto page = std::make_unique<AssetSubmitPresenter>(
                         AssetSubmitArgs { .assetType = type }, screen.get(), kUser,
                         UserSession::app(), b.db);
                     page->loadDelayed();
                     AssetSubmitPresenter *p = page.get();
                     // The texts are passed as they would be typed, with the balance as a string
                     // too.
                     return Opened { std::move(page),
                         [p] { p->save(QStringLiteral("Wallet"), QString(), QStringLiteral("5")); },
                         [db = b.db] {
                             // Nothing in this row sets the id 900: it comes with the service's
                             // answer, so finding it shows that the answer was stored after the
                             // page had closed.
                             const std::optional<Asset> stored = AssetDao(db).findById(900);
                             ASSERT_TRUE(stored.has_value()) << "the service's account is here";
                             EXPECT_EQ(stored->name, QStringLiteral("Wallet"));
                         } };
                 } });
    r.push_back(
        { "saving a new debt", [](Bench &b) {
             static const bool refuse = false;
             serveAssetSubmit(
                 b.api.service, refuse, [](const Json &) { return std::optional<Bill>(); });
             auto page = std::make_unique<SubmitLoanPresenterImpl>(kUser, UserSession::app(), b.db);
             SubmitLoanPresenterImpl *p = page.get();
             return Opened { std::move(page),
                 [p] {
                     SubmitLoanForm form;
                     form.assetSType = Asset::kSubTypeDebt;
                     form.userId = kUser;
                     form.name = QStringLiteral("Li");
                     form.amount = QStringLiteral("100");
                     form.loanDate = QDate(2026, 3, 4);
                     // The form passes through the presenter's own conversion, so the debt that is
                     // sent is built from these fields and not by hand. The conversion is static
                     // and needs nothing from the open page.
                     const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
                     p->submit(Book(-1, kUser), *request.asset, request.extra, std::nullopt);
                 },
                 [db = b.db] {
                     // As with the new account, the id 900 comes from the service and not from the
                     // form.
                     EXPECT_TRUE(AssetDao(db).findById(900).has_value())
                         << "the service's debt is here";
                 } };
         } });
    // The accounts start with sort numbers 1 and 2. The save numbers them by position from 0, so
    // after the move account 2 goes from 2 to 0 and account 1 gets 1, which it had already. The
    // change therefore shows in account 2.
    r.push_back({ "saving the account order", [](Bench &b) {
                     b.api.service.onData(QStringLiteral("asset/reorder"), Json::object());
                     for (const qint64 id : { 1, 2 })
                         AssetDao(b.db).insertOrReplace(
                             accountOf(id, Asset::kTypeMoney, 11, int(id)));
                     auto page = std::make_unique<AssetSortPresenter>(
                         b.db, kUser, UserSession::app(), Asset::kTypeMoney, -1, 0);
                     // Fills the list that the move works on; its positions count from 0.
                     page->load();
                     AssetSortPresenter *p = page.get();
                     return Opened { std::move(page),
                         [p] {
                             EXPECT_EQ(p->move(1, 0), 0);
                             p->save();
                         },
                         [db = b.db] {
                             EXPECT_EQ(AssetDao(db).findById(2)->sort, 0);
                             EXPECT_EQ(AssetDao(db).findById(1)->sort, 1);
                         } };
                 } });
    r.push_back(
        { "finishing a debt", [](Bench &b) {
             b.api.service.onData(QStringLiteral("asset/finish"), Json::object());
             const Asset debt = accountOf(3, Asset::kTypeDebtLoan, Asset::kSubTypeDebt, 0);
             // The debt has to be in the database beforehand, because the check reads its status
             // from there by id.
             AssetDao(b.db).insertOrReplace(debt);
             auto page = std::make_unique<DebtFinishPresenter>(kUser, UserSession::app(), b.db);
             DebtFinishPresenter *p = page.get();
             return Opened { std::move(page),
                 [p, debt] {
                     // The callback ignores the result, as the page that would use it is closed by
                     // then. Only the stored status counts.
                     p->toggle(debt, QDate(2026, 3, 4), [](const std::optional<Asset> &) {});
                 },
                 [db = b.db] {
                     EXPECT_EQ(AssetDao(db).findById(3)->status, Asset::kStatusFinished);
                 } };
         } });
    r.push_back({ "starting asset records", [](Bench &b) {
                     b.api.service.onData(QStringLiteral("assetline/init"), Json { { "v", 1 } });
                     auto page
                         = std::make_unique<AssetRecordInitPresenter>(kUser, UserSession::app());
                     AssetRecordInitPresenter *p = page.get();
                     // The check asks a static method, so it needs no presenter and reads what was
                     // kept outside the page.
                     return Opened { std::move(page), [p] { p->start(); },
                         [] { EXPECT_TRUE(AssetRecordInitPresenter::isInitialised()); } };
                 } });
    r.push_back({ "removing a sign-in way", [](Bench &b) {
                     // The answer carries the whole user under a new name. Finding that name in
                     // the account manager shows that the user from the answer replaced the
                     // signed-in one.
                     b.api.service.onData(QStringLiteral("account/unbind"),
                         Json { { "user",
                             { { "id", kUser.toStdString() }, { "name", "Unbound" },
                                 { "platform", 6 } } } });
                     auto page = std::make_unique<AccountInfoPresenter>(UserSession::app(), b.db);
                     AccountInfoPresenter *p = page.get();
                     return Opened { std::move(page), [p] { p->unbind(7, kUser); },
                         [] {
                             EXPECT_EQ(AccountManager::accountManager().user()->name,
                                 QStringLiteral("Unbound"));
                         } };
                 } });
    r.push_back({ "upgrading the reimbursements", [](Bench &b) {
                     b.api.service.onData(QStringLiteral("baoxiao/upgradev2"), Json { { "v", 1 } });
                     auto syncs = std::make_shared<int>(0);
                     // The synchronisation is a coroutine that reads its captured counter from the
                     // lambda object, not from its own frame. It counts before it could suspend,
                     // so the lambda need not live any longer than the call.
                     auto page = std::make_unique<BxUpgradePresenter>(
                         kUser, UserSession::app(), [syncs]() -> QCoro::Task<bool> {
                             ++*syncs;
                             co_return true;
                         });
                     BxUpgradePresenter *p = page.get();
                     return Opened { std::move(page),
                         [p] {
                             // The owner is a child of the presenter and goes with it when the
                             // page closes, so this callback is not what finishes the work. The
                             // upgrade has to set its flag and synchronise without anyone waiting
                             // for it.
                             auto *owner = new QObject(p);
                             whenDone(p->startUpgrade(), owner, [](bool) {});
                         },
                         [syncs] {
                             // The flag is stored per user, so the check has to run while the user
                             // is still signed in; the sign-out comes only in the teardown.
                             EXPECT_TRUE(KV::getUserBool(
                                 QString::fromLatin1(BxUpgradePresenter::kUpgradedKey)));
                             EXPECT_EQ(*syncs, 1);
                         } };
                 } });
    return r;
}

// Joins the database fixture with one row as the parameter. The framework builds a new fixture for
// each row, so the fake service and its held answers are not shared between them.
class PageClosedFirst : public DaoTest, public ::testing::WithParamInterface<Row>
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, so the database is set up before the user signs in and a
        // row opens its page.
        DaoTest::SetUp();
        api.signIn(kUser, QStringLiteral("token-100"));
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may have left answers held, and waiting for the
        // requests would then not end well. So they are let through first, and the user signs out
        // only after the last request has ended.
        api.service.holdAnswers(false);
        api.service.releaseHeld();
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        api.signOut();
    }

    FakeApi api;
};

TEST_P(PageClosedFirst, TheChangeIsStoredHereToo)
{
    // Declared before the opened page and so destroyed after it, which keeps the row's fakes and
    // screen alive for as long as anything can refer to them.
    Bench bench { api, dbp(), {} };
    Opened opened = GetParam().open(bench);
    // Stops when the preparation failed, since a tap on a half-prepared page would only add
    // misleading failures.
    ASSERT_FALSE(HasFailure());

    // Only from here on, because some rows wait for real answers while they open.
    api.service.holdAnswers();
    opened.tap();
    // Makes sure that the request has reached the service before the page closes. Otherwise the
    // page could be gone before anything was sent, and the row would test something else.
    ASSERT_TRUE(api.service.waitForHeld(1)) << "the change was sent";
    opened.page.reset(); // the page closes
    // Holding ends before the release, so that any further request the answer leads to is answered
    // as well and does not get stuck.
    api.service.holdAnswers(false);
    api.service.releaseHeld();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    // Gives the event loop a little time for work that is still queued after the last request has
    // ended, such as storing the answer.
    QTest::qWait(20);

    opened.check();
}

// Test names may hold only letters, digits and underscores, so "joining a book" becomes
// joining_a_book. Row names must still differ after this, as the framework does not accept
// duplicates.
std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    std::string name = info.param.name;
    for (char &c : name) {
        // The cast matters for characters outside ASCII: a negative value passed to isalnum is
        // undefined behaviour.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// A new row in the list becomes a test of its own, with nothing to add here.
INSTANTIATE_TEST_SUITE_P(
    EveryPageThatChangesTheService, PageClosedFirst, ::testing::ValuesIn(rows()), rowName);

} // namespace
} // namespace page_closed_first_test
