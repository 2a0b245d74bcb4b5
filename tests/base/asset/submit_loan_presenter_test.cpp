/*
 * Turns a filled-in loan form into a request and then submits it, checking both halves. The
 * request tests call the static buildRequest alone and compare the asset, the extra map, or the
 * error text and the input to focus. The presenter tests hand a built request to submit, wait in
 * the event loop for a result, and then read the database rows and the recorded events. The
 * fixture's returnBill and refuse shape the server's answer, so they are set before submit is
 * called. The stored record is then found under id 900 and the bill under id 77.
 */
#include "base/asset/submit_loan_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_names.h"
#include "base/records/bill.h"
#include "base/records/book.h"

#include "asset_fixture.h"
#include "asset_submit_service_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace asset_fixture;

namespace {

// What a page watching a presenter's submissions hears of them.
class SubmitResultsStub : public QObject
{
public:
    // The callback captures this stub, so the stub has to outlive the presenter it watches.
    void watch(SubmitLoanPresenterImpl &presenter)
    {
        presenter.submitted.watch(this, [this](const std::optional<bool> &success) {
            // An empty optional is no result yet. Skipping it keeps the waits on a non-empty
            // results list from ending before a submission has finished.
            if (success)
                results.push_back(*success);
        });
    }
    // One entry per reported outcome, in order of arrival, so comparing the whole vector also
    // catches a result that is announced twice.
    std::vector<bool> results;
};

// A form that buildRequest accepts as it stands when the amount is valid. The name is padded with
// blanks so that the expected "Li" proves trimming, and book 7 is the "bookid" expected in the
// extra map. Remark, money account, images and pay date stay unset for the tests to fill in.
SubmitLoanForm newForm(int stype, const QString &amount)
{
    SubmitLoanForm form;
    form.assetSType = stype;
    form.userId = QStringLiteral("u100");
    form.name = QStringLiteral("  Li  ");
    form.amount = amount;
    form.loanDate = QDate(2026, 3, 4);
    form.bookId = 7;
    return form;
}

// The user types an amount without a sign and the kind supplies it: "100" becomes -100 for a debt
// and 100 for a loan. Negating a typed zero would give -0.0, which is why the debt rows include
// "0" and "0.00".
TEST(SubmitLoanRequest, NewRecordsAreSignedByKindAndNeverMinusZero)
{
    struct Case
    {
        int stype;
        QString amount;
        double money;
    };
    const Case cases[] = {
        { Asset::kSubTypeDebt, QStringLiteral("100"), -100 },
        { Asset::kSubTypeLoan, QStringLiteral("100"), 100 },
        { Asset::kSubTypeDebt, QStringLiteral("0"), 0 },
        { Asset::kSubTypeDebt, QStringLiteral("0.00"), 0 },
        { Asset::kSubTypeLoan, QStringLiteral("12.5"), 12.5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount.toStdString() + " stype " + std::to_string(c.stype));
        const SubmitLoanRequest request
            = SubmitLoanPresenterImpl::buildRequest(newForm(c.stype, c.amount));
        // A request without an asset is a refusal, so the error text is printed here and the test
        // stops before the asset is dereferenced.
        ASSERT_TRUE(request.asset) << request.error.toStdString();
        ASSERT_TRUE(request.asset->loanInfo && request.asset->loanInfo->money);
        EXPECT_EQ(request.asset->money, c.money);
        // -0.0 == 0 holds for doubles, so the equality check above cannot tell the two apart; only
        // the sign bit can.
        if (c.money == 0) {
            EXPECT_FALSE(std::signbit(request.asset->money)
                || std::signbit(*request.asset->loanInfo->money));
        }
        EXPECT_EQ(*request.asset->loanInfo->money, c.money);
        EXPECT_EQ(request.asset->loanInfo->startdate, QStringLiteral("2026-03-04"));
        EXPECT_EQ(request.asset->name, QStringLiteral("Li"));
        EXPECT_EQ(request.asset->type, Asset::kTypeDebtLoan);
        EXPECT_EQ(request.asset->stype, c.stype);
        // The server form never carries "-0.0".
        EXPECT_EQ(
            request.asset->toJson(QStringLiteral("CNY")).dump().find("-0.0"), std::string::npos);
    }
}

// The dumps are compared as text, so the order of the keys counts as well as their values. The
// same form is built twice, first bare and then filled in, to show which entries appear only when
// they are set.
TEST(SubmitLoanRequest, ExtraMapOfANewRecord)
{
    SubmitLoanForm form = newForm(Asset::kSubTypeDebt, QStringLiteral("5"));
    SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
    // Without remark, account or image: "bookid" and the text "null" for the images.
    EXPECT_EQ(request.extra.dump(), R"({"bookid":7,"images":"null"})");

    form.remark = QStringLiteral("  rent ");
    form.moneyAccountId = 3;
    // The image list travels as JSON text inside a string, not as a nested array, hence the
    // escaped quotes in the expected dump.
    form.images = QStringList { QStringLiteral("k1"), QStringLiteral("k2") };
    // The pay date and the count flag belong to the asset itself: they come back as enddate and as
    // incount 0, and the extra map has no entry for them.
    form.payDate = QDate(2027, 1, 2);
    form.incount = false;
    request = SubmitLoanPresenterImpl::buildRequest(form);
    EXPECT_EQ(request.extra.dump(),
        R"({"bookid":7,"remark":"rent","accountId":3,"images":"[\"k1\",\"k2\"]"})");
    EXPECT_EQ(request.asset->loanInfo->enddate, QStringLiteral("2027-01-02"));
    EXPECT_EQ(request.asset->incount, 0);
}

// Each row breaks a single input, so the order of the checks plays no part. The limits are tried
// just past their edge: 31 characters against 30 and 13 digits against 12. "100000000" has only
// nine digits, so it passes the digit check and is refused for its value. An unfinished image has
// no input to point at, so its focus is None.
TEST(SubmitLoanRequest, RefusalsNameTheMessageAndTheInput)
{
    using Focus = SubmitLoanRequest::Focus;
    struct Case
    {
        QString name;
        QString amount;
        bool imagesPrepared;
        QString error;
        Focus focus;
    };
    const Case cases[] = {
        { QStringLiteral("   "), QStringLiteral("1"), true, QStringLiteral("Name cannot be empty"),
            Focus::Name },
        { QString(31, QLatin1Char('n')), QStringLiteral("1"), true,
            QStringLiteral("Name cannot exceed 30 characters"), Focus::Name },
        { QStringLiteral("Li"), QStringLiteral(" "), true, QStringLiteral("Please enter an amount"),
            Focus::Amount },
        { QStringLiteral("Li"), QStringLiteral("1234567890123"), true,
            QStringLiteral("Amount cannot exceed 12 digits"), Focus::Amount },
        { QStringLiteral("Li"), QStringLiteral("-5"), true,
            QStringLiteral("Please enter an amount"), Focus::Amount },
        { QStringLiteral("Li"), QStringLiteral("1e308"), true,
            QStringLiteral("Please enter an amount"), Focus::Amount },
        { QStringLiteral("Li"), QStringLiteral("100000000"), true,
            QStringLiteral("Entered amount is too large"), Focus::Amount },
        { QStringLiteral("Li"), QStringLiteral("5"), false,
            QStringLiteral("Image is still uploading"), Focus::None },
    };
    FakeApi api; // English texts
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.amount.toStdString());
        SubmitLoanForm form = newForm(Asset::kSubTypeLoan, c.amount);
        form.name = c.name;
        form.imagesPrepared = c.imagesPrepared;
        const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
        // All three parts make up a refusal: no asset to submit, a text to show and the input to
        // return to.
        EXPECT_FALSE(request.asset);
        EXPECT_EQ(request.error, c.error);
        EXPECT_EQ(request.focus, c.focus);
    }
}

// The old record owes 200 of 500 with 300 paid. Those three figures must survive the edit
// unchanged, although the form carries another amount.
TEST(SubmitLoanRequest, AnEditChangesOnlyNameDatesAndCountAndSendsOnlyTheBook)
{
    Asset debt = debtLoan(40, Asset::kSubTypeDebt, -200, -500);
    debt.loanInfo->totalpay = 300;
    debt.loanInfo->startdate = QStringLiteral("2025-01-01");
    SubmitLoanForm form;
    // Setting editAsset is what makes this an edit; the new-record tests leave it empty.
    form.editAsset = debt;
    form.name = QStringLiteral("Wang");
    form.amount = QStringLiteral("999"); // not shown when editing: never read
    // Remark and money account are filled in only to show that an edit drops them: the extra map
    // holds "bookid" 9 and nothing else.
    form.remark = QStringLiteral("ignored");
    form.moneyAccountId = 3;
    form.loanDate = QDate(2025, 2, 3);
    form.incount = false;
    form.bookId = 9;
    const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
    ASSERT_TRUE(request.asset);
    EXPECT_EQ(request.extra.dump(), R"({"bookid":9})");
    EXPECT_EQ(request.asset->assetId, 40);
    EXPECT_EQ(request.asset->money, -200);
    EXPECT_EQ(request.asset->loanInfo->money, -500);
    EXPECT_EQ(request.asset->loanInfo->totalpay, 300);
    EXPECT_EQ(request.asset->loanInfo->startdate, QStringLiteral("2025-02-03"));
    // No pay date was set on the form, so the edited record has an empty end date.
    EXPECT_EQ(request.asset->loanInfo->enddate, QString());
    EXPECT_EQ(request.asset->name, QStringLiteral("Wang"));
    EXPECT_EQ(request.asset->incount, 0);
}

class SubmitLoanPresenterTest : public AssetSubmitServiceTest
{
protected:
    // Builds the bill the fake server returns with its answer. The fixed id 77 lets a test find
    // the stored row afterwards.
    Bill serverBill(int type, double money)
    {
        Bill bill = Bill::newInstance(
            QStringLiteral("u100"), type, QString(), money, 1700000000, std::nullopt);
        bill.id = 77;
        return bill;
    }

    // Submits a new record of `stype` and `amount` with the money account `account` and waits.
    void submitNew(int stype, const QString &amount, const std::optional<Asset> &account)
    {
        SubmitLoanForm form = newForm(stype, amount);
        // The account is handed over twice: its id goes into the form, and so into the extra map,
        // while the object itself goes to submit.
        if (account)
            form.moneyAccountId = account->assetId;
        const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
        // A failed ASSERT leaves only this helper, not the calling test, so the caller's own
        // checks still run.
        ASSERT_TRUE(request.asset);
        presenter->submit(Book(7, QStringLiteral("u100"), QStringLiteral("Daily")), *request.asset,
            request.extra, account);
        // The wait runs the event loop in which the answer arrives. It ends at once if results
        // already holds an entry, so the list has to be empty on entry.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.results.empty(); }, 5000));
    }

    // Declared before the presenter, so it is destroyed after it and the watching callback never
    // points at a dead stub.
    SubmitResultsStub view;
    std::unique_ptr<SubmitLoanPresenterImpl> presenter;
};

TEST_F(SubmitLoanPresenterTest, TheMoneyAccountMovesOnItsStoredRowByTheBillsSize)
{
    struct Case
    {
        int stype;
        int billType;
        double billMoney;
        double expected;
    };
    // The stored row holds 500; the page's copy (0) is older and never written.
    const Case cases[] = {
        { Asset::kSubTypeDebt, Bill::kTypeDebtBorrow, 100, 600 },
        { Asset::kSubTypeLoan, Bill::kTypeDebtLend, 100, 400 },
        { Asset::kSubTypeLoan, Bill::kTypeDebtLend, -30.1, 469.9 }, // by its size
        { Asset::kSubTypeDebt, Bill::kTypeSpend, 100, 500 }, // other types leave it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.billType);
        presenter = std::make_unique<SubmitLoanPresenterImpl>(
            QStringLiteral("u100"), UserSession::app(), db.get());
        view.watch(*presenter);
        // Without this the previous case's result would end the next wait before its answer came.
        view.results.clear();
        // Puts the row back to 500, because the previous case may have moved it.
        AssetDao(db.get()).insertOrReplace(account(3, Asset::kTypeMoney, 500));
        // The bill in the answer decides the movement, not the typed amount: the form says 100
        // each time, yet a bill of -30.1 gives 500 - 30.1 = 469.9.
        returnBill = serverBill(c.billType, c.billMoney);
        // Created after the row is seeded and once per case, so it holds only the events of this
        // submission.
        EventRecorder events({ kEventBillAdd, kEventAssetDetailChangeSingle, kEventAssetSubmit });
        submitNew(c.stype, QStringLiteral("100"), account(3, Asset::kTypeMoney, 0));
        EXPECT_EQ(view.results, std::vector<bool> { true });
        EXPECT_DOUBLE_EQ(AssetDao(db.get()).findById(3)->money, c.expected);
        const std::optional<Asset> stored = AssetDao(db.get()).findById(900);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->money, c.stype == Asset::kSubTypeDebt ? -100 : 100);
        // The bill is stored with the page's book name, and every stored account is announced:
        // the money account as the commit lands, then the bill, the record and "asset.submit".
        EXPECT_EQ(BillDao(db.get()).findById(77)->bookName, QStringLiteral("Daily"));
        QStringList expected;
        QList<qint64> changed;
        // An expected 500 means the bill type left the account alone, so no change event may name
        // account 3.
        if (c.expected != 500) {
            changed << 3;
            expected << "asset.detail_change_single";
        }
        changed << 900;
        expected << "bill.add"
                 << "asset.detail_change_single"
                 << "asset.submit";
        EXPECT_EQ(events.names(), expected);
        QList<qint64> announced;
        // Only the account-change events carry an Asset to unpack, so the name is tested before
        // the payload is read.
        for (const auto &[name, payload] : events.events())
            if (name == kEventAssetDetailChangeSingle)
                announced << payload.value<Asset>().assetId;
        EXPECT_EQ(announced, changed);
    }
}

// Account 3 is only a witness here: a borrow bill of 100 would lift it to 600 if it were picked up
// without being passed to submit.
TEST_F(SubmitLoanPresenterTest, NoMoneyAccountLeavesEveryAccountAlone)
{
    SubmitLoanPresenterImpl local(QStringLiteral("u100"), UserSession::app(), db.get());
    view.watch(local);
    AssetDao(db.get()).insertOrReplace(account(3, Asset::kTypeMoney, 500));
    returnBill = serverBill(Bill::kTypeDebtBorrow, 100);
    SubmitLoanForm form = newForm(Asset::kSubTypeDebt, QStringLiteral("100"));
    const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
    // The form still names book 7 while submit gets book -1. The extra map therefore keeps
    // "bookid" 7, and only the naming of the stored bill follows the book passed here.
    local.submit(Book(-1, QStringLiteral("u100"), QStringLiteral("Local")), *request.asset,
        request.extra, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.results.empty(); }, 5000));
    EXPECT_EQ(AssetDao(db.get()).findById(3)->money, 500);
    // Book -1 keeps the bill's own book name.
    EXPECT_EQ(BillDao(db.get()).findById(77)->bookName, returnBill->bookName);
    // The map is sent as JSON text in the "extra" field, so it is parsed and dumped again before
    // the comparison. Having no "accountId" in it shows that no account was sent.
    const Json sent = Json::parse(api.service.lastRequest(QStringLiteral("asset/submit"))
                                      ->field(QStringLiteral("extra"))
                                      .toStdString());
    EXPECT_EQ(sent.dump(), R"({"bookid":7,"images":"null"})");
}

TEST_F(SubmitLoanPresenterTest, ARefusalStoresAndAnnouncesNothing)
{
    SubmitLoanPresenterImpl local(QStringLiteral("u100"), UserSession::app(), db.get());
    view.watch(local);
    AssetDao(db.get()).insertOrReplace(account(3, Asset::kTypeMoney, 500));
    refuse = true;
    // A bill is prepared although the server refuses, so a presenter that applied it anyway would
    // show up as 600 on account 3.
    returnBill = serverBill(Bill::kTypeDebtBorrow, 100);
    EventRecorder events({ kEventBillAdd, kEventAssetDetailChangeSingle, kEventAssetSubmit });
    const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(
        newForm(Asset::kSubTypeDebt, QStringLiteral("100")));
    local.submit(Book(7, QStringLiteral("u100")), *request.asset, request.extra,
        account(3, Asset::kTypeMoney, 500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.results.empty(); }, 5000));
    EXPECT_EQ(view.results, std::vector<bool> { false });
    // A refusal has to end the busy state too, otherwise the page could not submit again.
    EXPECT_FALSE(local.isBusy());
    EXPECT_FALSE(AssetDao(db.get()).findById(900));
    EXPECT_EQ(AssetDao(db.get()).findById(3)->money, 500);
    EXPECT_TRUE(events.names().isEmpty());
}

} // namespace
