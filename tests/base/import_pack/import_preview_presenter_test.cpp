// The preview of an import pack and its confirmation against a real database and the fake
// service: the warning thresholds, the summary, one request at a time, and what a confirmed
// pack leaves behind.

#include "base/import_pack/import_preview_presenter.h"

#include "base/book/user_session.h"
#include "base/database/category_dao.h"
#include "base/eventbus/event_names.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/texts_language_scope.h"

#include <QTest>

#include <gtest/gtest.h>

namespace import_preview_presenter_test {
namespace {

using Json = FakeService::Json;

// Gives n distinct names, so names(3) is n0, n1, n2. The rules under test look at how many there
// are.
QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("n%1").arg(i));
    return out;
}

ImportPack pack(int accounts, int spendCates, int incomeCates)
{
    ImportPack p;
    // The id goes out as "did" in the confirm request, where a test expects "77".
    p.id = 77;
    p.count = 3;
    p.newAccounts = names(accounts);
    p.newSpendCates = names(spendCates);
    p.newIncomeCates = names(incomeCates);
    return p;
}

// Drives the preview presenter against a scripted answer for the confirm request and counts what
// comes out of it: done_ for the page, syncs_ for the sync callback, sent() for requests.
class ImportPreviewPresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        api_.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        // The default answer carries one category, 9001 "Snacks", which the confirming tests look
        // for in the database. A test that needs another outcome calls answer() again before it
        // presses a button.
        answer(Reply::ok(Json { { "cates",
            Json::array({ Json { { "id", 9001 }, { "userid", "u1" }, { "name", "Snacks" },
                { "type", 0 }, { "parent", -1 }, { "sort", 0 }, { "bookid", -1 }, { "icon", "" },
                { "status", 1 } } }) } }));
    }
    void TearDown() override
    {
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
    }
    using Reply = FakeService::Reply;
    void answer(Reply reply)
    {
        // The reply is captured by value, so every request gets the same one until answer() is
        // called again. The refusal test relies on this for its second press.
        api_.service.on(QStringLiteral("import/confirmresult"),
            [reply](const FakeService::Request &) { return reply; });
    }
    ImportPreviewPresenter &make(ImportPack p)
    {
        // The sync callback goes into the constructor while onDone is set on the presenter. A sync
        // still runs after the presenter has gone; onDone does not.
        presenter_.emplace(std::move(p), UserSession::app(), dbp(), [this] { ++syncs_; });
        presenter_->onDone = [this](bool confirmed) { done_.append(confirmed); };
        return *presenter_;
    }
    bool waitIdleOrDone()
    {
        // Two conditions are needed: after a success the state stays kConfirming and done_ ends
        // the wait, while a refusal leaves done_ empty and returns to kIdle. Called before any
        // request, it returns at once.
        return QTest::qWaitFor(
            [this] {
                return presenter_->requestState.get() == ImportPreviewPresenter::kIdle
                    || !done_.isEmpty();
            },
            10000);
    }
    int sent() const { return api_.service.requestCount(QStringLiteral("import/confirmresult")); }

    FakeApi api_;
    std::optional<ImportPreviewPresenter> presenter_;
    // A list instead of a flag, so that a second report to the page would show up.
    QList<bool> done_;
    int syncs_ = 0;
};

} // namespace

TEST(ImportPreviewRules, WarningThresholds)
{
    const TextsLanguageScope english(TextsLanguageScope::english());
    const QString assets = QStringLiteral(
        "This import may create too many accounts. Please confirm whether the previewed data is "
        "correct.");
    const QString cates = QStringLiteral(
        "This import may create too many categories. Please confirm whether the previewed data "
        "is correct.");
    struct Case
    {
        int accounts, spend, income;
        QString warning;
    };
    // More than 30 new accounts warn, and so do more than 100 new categories of one kind. The
    // kinds are not added up: 100 and 100 pass, 0 and 101 do not. With 31 accounts and 500 of each
    // kind the account warning wins.
    for (const Case &c :
        { Case { 30, 100, 100, {} }, Case { 31, 0, 0, assets }, Case { 31, 500, 500, assets },
            Case { 30, 0, 101, cates }, Case { 0, 101, 0, cates } }) {
        SCOPED_TRACE(std::to_string(c.accounts) + "/" + std::to_string(c.spend) + "/"
            + std::to_string(c.income));
        // No warning turns into an empty string here and so equals the empty text in the table.
        EXPECT_EQ(ImportPreviewPresenter::checkImportPack(pack(c.accounts, c.spend, c.income))
                      .value_or(QString()),
            c.warning);
    }
}

TEST(ImportPreviewRules, SummaryRowsAndBillListHint)
{
    const TextsLanguageScope english(TextsLanguageScope::english());
    ImportPack p = pack(2, 0, 1);
    p.count = 12;
    p.spendCount = 7;
    p.incomeCount = 0;
    // Five bills against a count of 12, so the hint has two different numbers to show.
    for (int i = 0; i < 5; ++i)
        p.billlist.append(ImportBill());
    // Flattens each row to "title=value/number of names", so one comparison checks order, values
    // and name lists. Rows for the new expense categories and the income bills are absent because
    // their counts are 0.
    QStringList shown;
    for (const ImportPreviewRow &row : ImportPreviewPresenter::summaryRows(p))
        shown.append(row.title + QLatin1Char('=') + row.value + QLatin1Char('/')
            + QString::number(row.names.size()));
    EXPECT_EQ(shown,
        (QStringList { "New Asset Account=2/2", "New Income Category=1/1",
            "Total Imported Bills=12 txns/0", "Expense Bills=7 txns/0" }));
    EXPECT_EQ(ImportPreviewPresenter::billListHint(p), "Found 12 bills in total, only 5 txns");
    {
        // The scope ends with this block and the display is English again, which the hints below
        // depend on.
        TextsLanguageScope chinese(TextsLanguageScope::chinese());
        EXPECT_EQ(ImportPreviewPresenter::billListHint(p), "共发现12条账单，其中可导入5条");
        const QList<ImportPreviewRow> rows = ImportPreviewPresenter::summaryRows(p);
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0].value, "2") << "accounts are not counted in the unit of bills";
        EXPECT_EQ(rows[2].value, "12条");
    }
    // With 5 bills listed out of 5 the "only" half is dropped; with 1 the unit turns singular;
    // with 0 there is no hint.
    p.count = 5;
    EXPECT_EQ(ImportPreviewPresenter::billListHint(p), "Found 5 bills in total");
    p.count = 1;
    p.billlist = { ImportBill() };
    EXPECT_EQ(ImportPreviewPresenter::billListHint(p), "Found 1 bill in total");
    p.count = 0;
    p.billlist.clear();
    ImportPack bare = pack(0, 0, 0);
    bare.count = 0; // and no kind counts: no rows at all
    EXPECT_TRUE(ImportPreviewPresenter::summaryRows(bare).isEmpty());
    EXPECT_TRUE(ImportPreviewPresenter::billListHint(p).isNull());
}

TEST_F(ImportPreviewPresenterTest, AWarnedPackNeedsTwoPressesAndConfirmStoresAndSyncs)
{
    // The recorder must exist before the confirmation, or it would miss the event.
    EventRecorder events({ QString(kEventAssetRefreshForce) });
    ImportPreviewPresenter &p = make(pack(31, 0, 0));
    // The first press returns the warning and sends nothing; the second returns no text and starts
    // the request.
    EXPECT_TRUE(p.beforeConfirm().has_value());
    EXPECT_EQ(sent(), 0);
    EXPECT_FALSE(p.beforeConfirm().has_value());
    EXPECT_EQ(p.requestState.get(), ImportPreviewPresenter::kConfirming);
    // Either button is ignored while the request runs.
    EXPECT_FALSE(p.confirmResult(false));
    // An ignored press returns no text either, just like one that starts the request. The request
    // count below is what tells them apart.
    EXPECT_FALSE(p.beforeConfirm().has_value());
    ASSERT_TRUE(waitIdleOrDone());
    EXPECT_EQ(sent(), 1);
    const auto request = api_.service.lastRequest(QStringLiteral("import/confirmresult"));
    EXPECT_EQ(request->field("uid"), "u1");
    EXPECT_EQ(request->field("did"), "77");
    EXPECT_EQ(request->field("v"), "true");
    EXPECT_EQ(done_, QList<bool> { true });
    EXPECT_EQ(syncs_, 1);
    EXPECT_EQ(events.events().size(), 1u);
    EXPECT_EQ(CategoryDao(dbp()).findById(9001).value_or(Category()).name, "Snacks");
    // The confirm button stays busy until the page closes.
    EXPECT_EQ(p.requestState.get(), ImportPreviewPresenter::kConfirming);
}

// "Confirm Import" pressed, then the preview left before the answer: the server imported the
// pack, so its categories are stored, "asset.refresh_force" goes out and the sync runs; only
// the page hears nothing.
TEST_F(ImportPreviewPresenterTest, AConfirmedImportFinishesItsLocalHalfWhenThePageIsLeft)
{
    EventRecorder events({ QString(kEventAssetRefreshForce) });
    // Holding the answer fixes the moment: the server has the request, the page has no reply yet.
    api_.service.holdAnswers();
    EXPECT_TRUE(make(pack(0, 0, 0)).confirmResult(true));
    ASSERT_TRUE(api_.service.waitForHeld(1));
    presenter_.reset(); // the page is left
    // Holding is switched off before the held answer is released, so that later requests are
    // answered normally.
    api_.service.holdAnswers(false);
    api_.service.releaseHeld();
    // waitIdleOrDone() reads presenter_, which is empty by now, so the wait watches the sync
    // count.
    ASSERT_TRUE(QTest::qWaitFor([this] { return syncs_ > 0; }, 10000));
    EXPECT_EQ(syncs_, 1);
    EXPECT_EQ(events.events().size(), 1u);
    EXPECT_EQ(CategoryDao(dbp()).findById(9001).value_or(Category()).name, "Snacks");
    EXPECT_TRUE(done_.isEmpty()) << "nothing reaches the page that has gone";
}

TEST_F(ImportPreviewPresenterTest, ARefusedRequestGoesBackToIdleWithoutTheWarningAgain)
{
    EventRecorder events({ QString(kEventAssetRefreshForce) });
    answer(Reply::error(500, QStringLiteral("Busy")));
    ImportPreviewPresenter &p = make(pack(0, 101, 0));
    // 101 new expense categories are one over the limit, so the first press warns.
    EXPECT_TRUE(p.beforeConfirm().has_value());
    EXPECT_FALSE(p.beforeConfirm().has_value());
    // Waits first for the request to arrive, then for its refusal to bring the state back to idle.
    ASSERT_TRUE(QTest::qWaitFor([this] { return sent() == 1; }, 10000));
    ASSERT_TRUE(waitIdleOrDone());
    EXPECT_EQ(p.requestState.get(), ImportPreviewPresenter::kIdle);
    EXPECT_TRUE(done_.isEmpty());
    EXPECT_EQ(syncs_, 0);
    EXPECT_EQ(events.events().size(), 0u);
    EXPECT_EQ(api_.toasts.messages(), QStringList { QStringLiteral("Busy") });
    // The next press confirms at once.
    EXPECT_FALSE(p.beforeConfirm().has_value());
    EXPECT_EQ(p.requestState.get(), ImportPreviewPresenter::kConfirming);
    ASSERT_TRUE(waitIdleOrDone());
    // Two requests in all: the refused one and the retry, which gets the same refusal.
    EXPECT_EQ(sent(), 2);
}

TEST_F(ImportPreviewPresenterTest, CancelSendsFalseAndNeitherSyncsNorSignals)
{
    EventRecorder events({ QString(kEventAssetRefreshForce) });
    ImportPreviewPresenter &p = make(pack(0, 0, 0));
    EXPECT_TRUE(p.confirmResult(false));
    // Cancelling has its own state, apart from kConfirming, although both send the same request
    // and differ in "v".
    EXPECT_EQ(p.requestState.get(), ImportPreviewPresenter::kCancelling);
    ASSERT_TRUE(waitIdleOrDone());
    EXPECT_EQ(
        api_.service.lastRequest(QStringLiteral("import/confirmresult"))->field("v"), "false");
    EXPECT_EQ(done_, QList<bool> { false });
    // The server accepts the cancellation, yet the sync and the refresh event stay out: they
    // belong to a confirmed import.
    EXPECT_EQ(syncs_, 0);
    EXPECT_EQ(events.events().size(), 0u);
}

} // namespace import_preview_presenter_test
