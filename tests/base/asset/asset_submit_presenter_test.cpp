/*
 * Checks the presenter behind the page that adds or edits an account, with a real database, a
 * faked server and a stub in place of the dialogs. A presenter is built from its arguments and
 * then loads the installment total, after which it may save. Saving checks the typed texts, asks
 * the balance page when an existing balance changed, and sends the account. Only an accepted
 * answer updates the account and its bills, raises the events and closes the page. The stub and
 * the fake server are shared by all presenters a test opens, so their counters and toasts build up
 * until they are reset.
 */
#include "base/asset/asset_submit_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/asset_type_dao.h"
#include "base/database/bank_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_names.h"
#include "base/utils/money/money_input.h"

#include "asset_fixture.h"
#include "asset_submit_service_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// The editor's screen as a test answers it: the balance page answers at once with `diffAnswer`
// (or is left unanswered when `answerDiff` is false).
class SubmitDialogsStub : public AssetSubmitDialogs
{
public:
    // The call passes the new balance first, but the pair is recorded as (old, new). The answer is
    // given before this returns, so the save continues inside the call.
    void showAssetDiff(double newValue, double oldValue,
        std::function<void(const std::optional<AssetDiffParams> &)> onResult) override
    {
        diffShown.push_back({ oldValue, newValue });
        if (answerDiff)
            onResult(diffAnswer);
    }
    void showUnsyncedBills() override { ++unsyncedShown; }
    void focusName() override { ++nameFocused; }
    void focusBalance() override { ++balanceFocused; }
    void closePage() override { ++closed; }

    bool answerDiff = true;
    // Empty by default, which still lets the save go on. That differs from `answerDiff` being
    // false, where the callback never runs and nothing is sent.
    std::optional<AssetDiffParams> diffAnswer;
    std::vector<std::pair<double, double>> diffShown; // (old, new)
    int unsyncedShown = 0;
    int nameFocused = 0;
    int balanceFocused = 0;
    int closed = 0;
};

class AssetSubmitPresenterTest : public AssetSubmitServiceTest
{
protected:
    // The presenter keeps a pointer to the fixture's `dialogs`, so it must not outlive the test.
    // Multi-currency is off unless a test asks for it.
    std::unique_ptr<AssetSubmitPresenter> open(AssetSubmitArgs args, bool multiCurrency = false)
    {
        auto presenter = std::make_unique<AssetSubmitPresenter>(std::move(args), &dialogs,
            QStringLiteral("u100"), UserSession::app(), db.get(), multiCurrency,
            QStringLiteral("CNY"));
        // Finishes the loading that save depends on; without it an edited card is not ready and
        // its balance text is empty.
        presenter->loadDelayed();
        return presenter;
    }
    // Opens the page for a new account. The type's icon and colour are set so a test can recognise
    // them in the request.
    std::unique_ptr<AssetSubmitPresenter> openNew(int kind, int stype = 11)
    {
        AssetType type;
        type.name = QStringLiteral("Kind");
        type.type = kind;
        type.stype = stype;
        type.icon = QStringLiteral("type-icon");
        type.c = QStringLiteral("#112233");
        return open({ .assetType = type });
    }
    // Writes the account to the table first, replacing an earlier row with that id, so the table
    // and the editor start out equal.
    std::unique_ptr<AssetSubmitPresenter> openEdit(const Asset &asset)
    {
        AssetDao(db.get()).insertOrReplace(asset);
        return open({ .editAsset = asset });
    }

    // Saves and waits for the server's answer; the account the request sent.
    std::optional<Json> saveAndWait(AssetSubmitPresenter &presenter, const QString &name,
        const QString &money, const QString &remark = QString())
    {
        // Both counters are taken before the save, because earlier saves in the same test have
        // already raised them.
        const int before = api.service.requestCount(QStringLiteral("asset/submit"));
        const int closedBefore = dialogs.closed;
        // The order differs from this helper's own: save takes the remark before the balance.
        presenter.save(name, remark, money);
        // No new request and not busy means the presenter stopped by itself: a text was refused,
        // bills are waiting or the balance page gave no answer. The caller then gets nothing back.
        if (api.service.requestCount(QStringLiteral("asset/submit")) == before
            && !presenter.busy.get())
            return std::nullopt;
        // Either sign ends the wait: `busy` falling or the page closing. A value is therefore
        // returned for a request the server refused as well, so it proves only that something was
        // sent.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !presenter.busy.get() || dialogs.closed > closedBefore; }, 5000));
        return Json::parse(api.service.lastRequest(QStringLiteral("asset/submit"))
                               ->field(QStringLiteral("v"))
                               .toStdString());
    }

    SubmitDialogsStub dialogs;
};

TEST_F(AssetSubmitPresenterTest, NamesAreTrimmedAndHeldToThirtyCharacters)
{
    // The cases sit on both sides of the limit: 30 characters pass and 31 do not. Blanks are
    // removed before counting, so 34 characters with 30 between the blanks are accepted.
    struct Case
    {
        QString name;
        const char *toast; // none: saved
    } cases[] = {
        { QString(30, u'n'), nullptr },
        { QStringLiteral("  ") + QString(30, u'n') + QStringLiteral("  "), nullptr },
        { QString(31, u'n'), "Name cannot exceed 30 characters" },
        { QStringLiteral("   "), "Name cannot be empty" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.size());
        // The toasts and the page counter outlive a presenter, so they are cleared for each case.
        api.toasts.clear();
        dialogs.closed = 0;
        auto presenter = openNew(Asset::kTypeMoney);
        const std::optional<Json> sent = saveAndWait(*presenter, c.name, QStringLiteral("5"));
        if (c.toast) {
            EXPECT_FALSE(sent);
            EXPECT_EQ(api.toasts.messages(), QStringList { QString::fromUtf8(c.toast) });
            // A refused name also puts the focus into the name field. The counter is reset so the
            // next refusal counts from 0.
            EXPECT_EQ(dialogs.nameFocused, 1);
            dialogs.nameFocused = 0;
        } else {
            ASSERT_TRUE(sent);
            EXPECT_EQ((*sent)["name"], std::string(30, 'n'));
            EXPECT_EQ(dialogs.closed, 1);
        }
    }
}

TEST_F(AssetSubmitPresenterTest, ANewAccountCarriesItsTypeAndANewCardHasNoDays)
{
    // The bill event is listened for as well, so that the count of two below proves it is not
    // raised for a new account.
    EventRecorder events({ kEventAssetSubmit, kEventBillAdd, kEventGracePeriodRefresh });
    // The expected type 2 and sub type 22 in the request come from these two arguments.
    auto presenter = openNew(Asset::kTypeCredit, 22);
    EXPECT_EQ(presenter->title(), QStringLiteral("Add Asset-Kind"));

    // A card needs a limit or a shared limit.
    EXPECT_FALSE(saveAndWait(*presenter, QStringLiteral("Visa"), QStringLiteral("-10")));
    EXPECT_EQ(
        api.toasts.messages(), QStringList { QStringLiteral("Please set the credit card limit.") });

    // The same presenter goes on after the refusal; only the missing limit is added.
    presenter->setLimitText(QStringLiteral("0")); // a limit of 0 is a limit
    const std::optional<Json> sent
        = saveAndWait(*presenter, QStringLiteral("Visa"), QStringLiteral("-10"));
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["money"], -10.0);
    EXPECT_EQ((*sent)["type"], 2);
    EXPECT_EQ((*sent)["stype"], 22);
    EXPECT_EQ((*sent)["icon"], "type-icon");
    EXPECT_EQ((*sent)["color"], "#112233");
    EXPECT_EQ((*sent)["currency"], "CNY"); // multi-currency off: the base currency
    // Days that were never chosen are sent as -1 and null. The whole text is compared, so the
    // order of the keys matters too.
    EXPECT_EQ(
        (*sent)["credit"].dump(), R"({"statedate":-1,"paydate2":null,"limit":0.0,"statein":0})");
    // A new account has no earlier balance to reconcile, so even -10 brings no difference data.
    EXPECT_FALSE(api.service.lastRequest(QStringLiteral("asset/submit"))
                     ->hasField(QStringLiteral("diffparams")));

    // No id was given to the new account here; after the accepted save it is found under 900.
    const std::optional<Asset> stored = AssetDao(db.get()).findById(900);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Visa"));
    EXPECT_EQ(events.texts().size(), 2u); // "asset.submit", then "grace_period.refresh"
    EXPECT_TRUE(events.texts().front().startsWith(QStringLiteral("asset.submit")));
}

// The balance and the limit are typed amounts: what is no plain amount, or is beyond the
// largest amount, is refused with a toast and never sent as some other number.
TEST_F(AssetSubmitPresenterTest, BalanceAndLimitTakeOnlyTypedAmounts)
{
    // The largest amount is 99999999.99 with either sign. An empty text counts as 0 and a
    // thousands comma is allowed, but a third decimal, a leading plus, an exponent or hexadecimal
    // is not. "1e308" is therefore reported as invalid, not as too large.
    struct Case
    {
        const char *text;
        const char *toast; // none: sent
        double money;
    } balances[] = {
        { "", nullptr, 0 },
        { "-99999999.99", nullptr, -99999999.99 },
        { "1,234.5", nullptr, 1234.5 },
        { "1e308", "Please enter a valid amount", 0 },
        { "9e99", "Please enter a valid amount", 0 },
        { "inf", "Please enter a valid amount", 0 },
        { "nan", "Please enter a valid amount", 0 },
        { "0x1p3", "Please enter a valid amount", 0 },
        { "+5", "Please enter a valid amount", 0 },
        { "1.2.3", "Please enter a valid amount", 0 },
        { "12.345", "Please enter a valid amount", 0 },
        { "abc", "Please enter a valid amount", 0 },
        { "100000000", "Entered amount is too large", 0 },
        { "-100000000", "Entered amount is too large", 0 },
    };
    for (const Case &c : balances) {
        SCOPED_TRACE(c.text);
        api.toasts.clear();
        dialogs.balanceFocused = 0;
        auto presenter = openNew(Asset::kTypeMoney);
        const std::optional<Json> sent
            = saveAndWait(*presenter, QStringLiteral("Cash"), QString::fromUtf8(c.text));
        if (c.toast) {
            EXPECT_FALSE(sent);
            EXPECT_EQ(api.toasts.messages(), QStringList { QString::fromUtf8(c.toast) });
            // As with the name, a refusal sends the focus back to the field at fault.
            EXPECT_EQ(dialogs.balanceFocused, 1);
        } else {
            ASSERT_TRUE(sent);
            EXPECT_EQ((*sent)["money"], c.money);
        }
    }

    // A limit takes no minus sign, unlike a balance.
    const struct
    {
        const char *text;
        const char *toast; // none: taken
    } limits[] = {
        { "1e3", "Please enter a valid amount" },
        { "-5", "Please enter a valid amount" },
        { "inf", "Please enter a valid amount" },
        { "100000000", "Entered amount is too large" },
        { "99999999.99", nullptr },
        { "", nullptr },
    };
    auto card = openNew(Asset::kTypeCredit, 22);
    // A known starting value shows that a refused text leaves the limit as it was.
    card->setLimitText(QStringLiteral("500"));
    // Holds the last accepted value: it stays 500 through the four refused texts and then follows
    // the accepted ones.
    double limit = 500;
    for (const auto &c : limits) {
        SCOPED_TRACE(c.text);
        api.toasts.clear();
        // The return value tells whether the text was taken, so it must be the opposite of a
        // toast.
        EXPECT_EQ(card->setLimitText(QString::fromUtf8(c.text)), !c.toast);
        if (c.toast) {
            EXPECT_EQ(api.toasts.messages(), QStringList { QString::fromUtf8(c.toast) });
        } else {
            EXPECT_TRUE(api.toasts.messages().isEmpty());
            limit = MoneyInput::read(QString::fromUtf8(c.text)).value;
        }
        EXPECT_EQ(card->limit(), limit);
    }
}

// A balance larger than one may type (summed up by bills) survives an edit of the name; a
// changed one must be typable.
TEST_F(AssetSubmitPresenterTest, AStoredBalanceAboveTheLargestAmountMayStayAsItIs)
{
    // The balance is above the 99999999.99 that can be typed.
    const Asset rich = account(8, Asset::kTypeMoney, 150000000.5);
    auto presenter = openEdit(rich);
    // A change of only 0.1 turns it into a typed amount, which is then too large.
    EXPECT_FALSE(saveAndWait(*presenter, QStringLiteral("a8"), QStringLiteral("150000000.6")));
    EXPECT_EQ(api.toasts.messages(), QStringList { QStringLiteral("Entered amount is too large") });
    // Sends back exactly the text the editor shows, so the balance counts as unchanged and skips
    // the check of its size.
    const std::optional<Json> sent
        = saveAndWait(*presenter, QStringLiteral("Renamed"), presenter->balanceText.get());
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["money"], 150000000.5);
    // Only the name changed, so the balance page is not asked.
    EXPECT_TRUE(dialogs.diffShown.empty());
}

TEST_F(AssetSubmitPresenterTest, ABankTypeTakesTheBanksIconColourAndName)
{
    AssetType type;
    type.name = QStringLiteral("Debit card");
    type.type = Asset::kTypeMoney;
    type.stype = Asset::kSubTypeBank;
    type.icon = QStringLiteral("type-icon");
    Bank bank;
    bank.name = QStringLiteral("River Bank");
    bank.icon = QStringLiteral("river-icon");
    bank.c = QStringLiteral("#445566");
    // The type and the bank differ in name, icon and colour, so each check below shows which of
    // the two was used.
    auto presenter = open({ .assetType = type, .bank = bank });
    EXPECT_EQ(presenter->typeName(), QStringLiteral("River Bank"));
    EXPECT_EQ(presenter->typeIcon(), QStringLiteral("river-icon"));
    // The balance is left empty and goes out as 0.
    const std::optional<Json> sent = saveAndWait(*presenter, QStringLiteral("Salary"), QString());
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["icon"], "river-icon");
    EXPECT_EQ((*sent)["color"], "#445566");
    EXPECT_EQ((*sent)["extra"]["bank"], "River Bank");
    EXPECT_EQ((*sent)["money"], 0.0);
}

TEST_F(AssetSubmitPresenterTest, ACardsDebtIsEnteredWithItsInstallmentsAndStoredWithout)
{
    // Open plans of 1,000.00 (600 + 400 with its fee counted is 1000 with 0 fee here).
    InstallmentDao(db.get()).insertOrReplace(plan(1, 5, 600));
    InstallmentDao(db.get()).insertOrReplace(plan(2, 5, 400));
    Installment done = plan(3, 5, 300);
    done.status = -1; // completed: not counted
    InstallmentDao(db.get()).insertOrReplace(done);

    // What is stored is the entered debt plus the 1000 in installments: -1500 gives -500, 0 gives
    // 1000 and 20 gives 1020. A debt of 500 is less than the installments alone, so it is refused.
    struct Case
    {
        const char *entered;
        std::optional<double> stored; // none: refused
    } cases[] = {
        { "-500", std::nullopt },
        { "-1500", -500 },
        { "0", 1000 },
        { "20", 1020 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered);
        api.toasts.clear();
        dialogs.closed = 0;
        auto presenter = openEdit(card(5, -200));
        // 600 + 400; the completed plan's 300 is missing from it.
        EXPECT_EQ(presenter->installTotal(), -1000.0);
        // The editor shows the stored -200 together with the -1000 of the plans.
        EXPECT_EQ(presenter->balanceText.get(), QStringLiteral("-1200"));
        const std::optional<Json> sent
            = saveAndWait(*presenter, QStringLiteral("Visa"), QString::fromUtf8(c.entered));
        if (!c.stored) {
            EXPECT_FALSE(sent);
            EXPECT_EQ(
                api.toasts.messages(), QStringList { AssetSubmitPresenter::installDebtText() });
            continue;
        }
        ASSERT_TRUE(sent);
        EXPECT_EQ((*sent)["money"], *c.stored);
        // The balance page compared the whole debts: -1200 before, the entered one after.
        ASSERT_FALSE(dialogs.diffShown.empty());
        // The stub keeps the comparisons of all cases, so the last one belongs to this case.
        EXPECT_EQ(dialogs.diffShown.back().first, -1200);
        EXPECT_EQ(dialogs.diffShown.back().second, QString::fromUtf8(c.entered).toDouble());
    }
}

TEST_F(AssetSubmitPresenterTest, AnEditedCardIsNotSavedBeforeItsInstallmentTotalIsRead)
{
    InstallmentDao(db.get()).insertOrReplace(plan(1, 5, 1000));
    AssetDao(db.get()).insertOrReplace(card(5, -200));
    // Built directly instead of through the open helper, which would already have run the delayed
    // load.
    AssetSubmitPresenter presenter({ .editAsset = card(5, -200) }, &dialogs, QStringLiteral("u100"),
        UserSession::app(), db.get());
    EXPECT_FALSE(presenter.ready.get());
    EXPECT_TRUE(presenter.balanceText.get().isEmpty());
    // The stored -200 lacks the installments, while the editor works with the debt that includes
    // them. Until the total is known, save does nothing at all: no busy state, no balance page, no
    // request.
    presenter.save(QStringLiteral("Visa"), QString(), QStringLiteral("-200"));
    EXPECT_FALSE(presenter.busy.get());
    EXPECT_TRUE(dialogs.diffShown.empty());
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/submit")), 0);

    // After this the total of 1000 is known, and the balance text appears as -200 - 1000.
    presenter.loadDelayed();
    EXPECT_TRUE(presenter.ready.get());
    EXPECT_EQ(presenter.balanceText.get(), QStringLiteral("-1200"));
}

TEST_F(AssetSubmitPresenterTest, ABalanceChangeGoesThroughReconciliationUnlessBillsWaitToBePushed)
{
    EventRecorder events({ kEventBillAdd, kEventAssetSubmit });
    Asset cash = account(8, Asset::kTypeMoney, 800);
    auto presenter = openEdit(cash);
    EXPECT_EQ(presenter->balanceText.get(), QStringLiteral("800"));

    // An unchanged balance submits at once, without the balance page or "diffparams".
    ASSERT_TRUE(saveAndWait(
        *presenter, QStringLiteral("a8"), QStringLiteral("800.00"), QStringLiteral("note")));
    // "800.00" and "800" are compared as amounts, not as texts, so this is no change.
    EXPECT_TRUE(dialogs.diffShown.empty());
    EXPECT_FALSE(api.service.lastRequest(QStringLiteral("asset/submit"))
                     ->hasField(QStringLiteral("diffparams")));

    // One unsynchronised bill: the dialog, nothing sent.
    Bill waiting;
    // No account is set on this bill: a changed bill of this user is enough to stop the save.
    waiting.id = 70;
    waiting.userid = QStringLiteral("u100");
    waiting.status = Bill::kStatusChanged;
    BillDao(db.get()).insertOrReplace(waiting);
    // A new presenter opened with the same `cash` also puts the balance of 800 back into the
    // table.
    presenter = openEdit(cash);
    EXPECT_FALSE(saveAndWait(*presenter, QStringLiteral("a8"), QStringLiteral("1000")));
    EXPECT_EQ(dialogs.unsyncedShown, 1);
    EXPECT_TRUE(dialogs.diffShown.empty());

    // Pushed: the balance page, then the save with its answer and the difference bill.
    waiting.status = Bill::kStatusSynced;
    BillDao(db.get()).insertOrReplace(waiting);
    // The empty remark does not appear in the data sent below, which holds only the category and
    // the flag.
    dialogs.diffAnswer = AssetDiffParams { .cateid = 4, .billflag = 2, .remark = QString() };
    Bill diffBill;
    diffBill.id = 71;
    diffBill.userid = QStringLiteral("u100");
    diffBill.type = 1;
    diffBill.money = 200;
    diffBill.assetid = 8;
    diffBill.status = Bill::kStatusSynced;
    // The fixture's server hands this bill back with its answer, as the bill that covers the
    // difference of 200.
    returnBill = diffBill;
    // The first save has already raised an event, so the recorder starts afresh.
    events.clear();
    presenter = openEdit(cash);
    const std::optional<Json> sent
        = saveAndWait(*presenter, QStringLiteral("a8"), QStringLiteral("1000"));
    ASSERT_TRUE(sent);
    // Neither the unchanged save nor the one stopped by the waiting bill opened the balance page,
    // so this is the first comparison.
    ASSERT_EQ(dialogs.diffShown.size(), 1u);
    EXPECT_EQ(dialogs.diffShown[0], std::make_pair(800.0, 1000.0));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("asset/submit"))
                  ->field(QStringLiteral("diffparams")),
        QStringLiteral(R"({"cateid":4,"billflag":2})"));
    // The bill came only with the answer, so finding it in the table shows that the answer was
    // stored.
    EXPECT_TRUE(BillDao(db.get()).findById(71));
    EXPECT_EQ(AssetDao(db.get()).findById(8)->money, 1000);
    // The order is checked too: the bill is announced before the account.
    ASSERT_EQ(events.events().size(), 2u);
    EXPECT_EQ(events.events()[0].name, QString(kEventBillAdd));
    EXPECT_EQ(events.events()[1].name, QString(kEventAssetSubmit));
    // The log line of the change.
    const std::vector<UserLog> logs = UserLogDao(db.get()).listAll();
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back().tag, QStringLiteral("AssetDiff"));
    EXPECT_TRUE(logs.back().message.contains(QStringLiteral("generateDiffBill=true")));

    // Leaving the balance page without an answer saves nothing.
    dialogs.answerDiff = false;
    // Opens the account as stored, now with 1000, so 5 is a change and the balance page is
    // reached.
    presenter = openEdit(*AssetDao(db.get()).findById(8));
    EXPECT_FALSE(saveAndWait(*presenter, QStringLiteral("a8"), QStringLiteral("5")));
}

TEST_F(AssetSubmitPresenterTest, ARenameReachesTheBillsOnlyAfterTheServerAccepted)
{
    Asset cash = account(8, Asset::kTypeMoney, 50);
    cash.name = QStringLiteral("Wallet");
    Bill spent;
    spent.id = 60;
    spent.userid = QStringLiteral("u100");
    spent.type = 0;
    spent.assetid = 8;
    // The bill holds the account's name as text of its own, so a rename has to rewrite it.
    spent.descinfo = QStringLiteral("Wallet");
    spent.status = Bill::kStatusSynced;
    BillDao(db.get()).insertOrReplace(spent);
    auto presenter = openEdit(cash);

    // From here the fixture's server refuses the account.
    refuse = true;
    // True because the request was sent; the checks below show that it was not accepted.
    EXPECT_TRUE(saveAndWait(*presenter, QStringLiteral("Purse"), QStringLiteral("50")));
    EXPECT_EQ(dialogs.closed, 0);
    EXPECT_EQ(BillDao(db.get()).findById(60)->descinfo, QStringLiteral("Wallet"));
    EXPECT_EQ(AssetDao(db.get()).findById(8)->name, QStringLiteral("Wallet"));
    // The editor's copy is untouched by the failed attempt: the retry still renames.
    EXPECT_EQ(presenter->editAsset()->name, QStringLiteral("Wallet"));

    // The same presenter tries again. It can still tell that "Purse" is a new name only because
    // its copy kept "Wallet".
    refuse = false;
    EXPECT_TRUE(saveAndWait(*presenter, QStringLiteral("Purse"), QStringLiteral("50")));
    EXPECT_EQ(dialogs.closed, 1);
    EXPECT_EQ(BillDao(db.get()).findById(60)->descinfo, QStringLiteral("Purse"));
    EXPECT_EQ(AssetDao(db.get()).findById(8)->name, QStringLiteral("Purse"));
}

// Cards form chains here: card 2 uses the limit of card 1, and further cards try to join.
TEST_F(AssetSubmitPresenterTest, ASharedLimitFollowsTheChainAndIsRefusedWhenOthersShareThisCard)
{
    AssetDao assets(db.get());
    assets.insertOrReplace(card(1, 0, 5000)); // main card
    assets.insertOrReplace(card(2, 0, std::nullopt, 1)); // shares card 1
    auto presenter = openEdit(card(3, 0, 2000));
    EXPECT_TRUE(presenter->canShareLimit());

    // Picking a card that shares another's limit shares that other card's.
    presenter->chooseShareAsset(card(2, 0, std::nullopt, 1));
    // Card 2 was picked, but the presenter follows its shared id to card 1, so no card shares from
    // one that shares itself.
    ASSERT_TRUE(presenter->shareAsset());
    EXPECT_EQ(presenter->shareAsset()->assetId, 1);
    // The card's own limit of 2000 is dropped once it shares another's.
    EXPECT_FALSE(presenter->limit());
    const std::optional<Json> sent
        = saveAndWait(*presenter, QStringLiteral("a3"), QStringLiteral("0"));
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["credit"]["shareid"], 1);
    EXPECT_TRUE((*sent)["credit"]["limit"].is_null());

    // A main card that is gone: neither a shared card nor a limit, so the save asks for one.
    presenter = openEdit(card(4, 0, 2000));
    // No card with the id 77 is stored, so the chain leads nowhere. The own limit of 2000 is gone
    // all the same.
    presenter->chooseShareAsset(card(5, 0, std::nullopt, 77));
    EXPECT_FALSE(presenter->shareAsset());
    EXPECT_FALSE(presenter->limit());

    // Card 1 is shared by card 2: it may not share another's limit; an edited sharing card opens
    // with its main card and no limit of its own.
    EXPECT_FALSE(openEdit(card(1, 0, 5000))->canShareLimit());
    // The stored card has both a limit of 300 and a shared id; the shared one wins.
    auto sharing = openEdit(card(2, 0, 300, 1));
    ASSERT_TRUE(sharing->shareAsset());
    EXPECT_EQ(sharing->shareAsset()->assetId, 1);
    EXPECT_FALSE(sharing->limit());
}

// Covers the three flows for the currency: a guide while the switch is off, a free choice for a
// new account, and a confirmation first for an existing one.
TEST_F(AssetSubmitPresenterTest, TheCurrencyFollowsTheMultiCurrencySwitch)
{
    AssetType type;
    type.type = Asset::kTypeMoney;
    type.stype = 11;
    EXPECT_EQ(
        open({ .assetType = type })->currencyFlow(), AssetSubmitPresenter::CurrencyFlow::Guide);
    EXPECT_EQ(open({ .assetType = type }, true)->currencyFlow(),
        AssetSubmitPresenter::CurrencyFlow::Choose);
    Asset usd = account(8, Asset::kTypeMoney, 5);
    usd.currency = QStringLiteral("USD");
    AssetDao(db.get()).insertOrReplace(usd);
    auto edit = open({ .editAsset = usd }, true);
    EXPECT_EQ(edit->currencyFlow(), AssetSubmitPresenter::CurrencyFlow::ConfirmThenChoose);
    EXPECT_EQ(edit->currency(), QStringLiteral("USD"));
    // Changing only the currency leaves the balance at 5, so the save goes straight to the server.
    edit->setCurrency(QStringLiteral("HKD"));
    std::optional<Json> sent = saveAndWait(*edit, QStringLiteral("a8"), QStringLiteral("5"));
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["currency"], "HKD");

    // Switched off, the account is written in the base currency.
    sent = saveAndWait(*open({ .editAsset = usd }), QStringLiteral("a8"), QStringLiteral("5"));
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["currency"], "CNY");
}

TEST_F(AssetSubmitPresenterTest, AnEditedAccountTakesItsTypeAndBankFromTheCachedLists)
{
    AssetType bankType;
    bankType.name = QStringLiteral("Debit card");
    bankType.type = Asset::kTypeMoney;
    bankType.stype = Asset::kSubTypeBank;
    bankType.icon = QStringLiteral("type-icon");
    // An entry with a name but no type is a heading in the cached list, and the lookup has to get
    // past it to the row.
    AssetTypeWrapper header;
    header.name = QStringLiteral("Cards");
    AssetTypeWrapper row;
    row.type = bankType;
    AssetTypeDao(db.get()).saveAll(QList<AssetTypeWrapper> { header, row }, true);
    Bank bank;
    bank.name = QStringLiteral("River Bank");
    bank.icon = QStringLiteral("river-icon");
    BankDao(db.get()).insertOrReplace(bank);

    Asset debit = account(8, Asset::kTypeMoney, 5, Asset::kSubTypeBank);
    // The icon is set equal to the stored bank's, and the editor then finds that bank.
    debit.icon = QStringLiteral("river-icon");
    debit.color = QStringLiteral("#010203");
    auto presenter = openEdit(debit);
    EXPECT_EQ(presenter->selectedType().name, QStringLiteral("Debit card"));
    ASSERT_TRUE(presenter->bank());
    EXPECT_EQ(presenter->typeName(), QStringLiteral("River Bank"));

    // A type the cached list does not know keeps the account's own icon and colour.
    Asset other = account(9, Asset::kTypeInvest, 5, 41);
    other.icon = QStringLiteral("own-icon");
    other.color = QStringLiteral("#0A0B0C");
    const std::optional<Json> sent
        = saveAndWait(*openEdit(other), QStringLiteral("a9"), QStringLiteral("5"));
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["icon"], "own-icon");
    EXPECT_EQ((*sent)["color"], "#0A0B0C");
    EXPECT_EQ((*sent)["type"], 4);
    EXPECT_EQ((*sent)["stype"], 41);
}

} // namespace

// The editor holds changes once the fields or a choice differ from what it opened with, after
// its loads (a card's balance includes its installments); an amount written otherwise, blanks
// around a name and a choice turned back are none.
TEST_F(AssetSubmitPresenterTest, ChangesAreWhatDiffersFromTheOpenedAccount)
{
    // With this plan the card's -200 opens as -1200, the text the unchanged cases use.
    InstallmentDao(db.get()).insertOrReplace(plan(1, 5, 1000));
    // `choose` makes a choice on the page before the texts are compared. It is a plain function
    // pointer, which works because the lambdas capture nothing.
    const struct
    {
        const char *name;
        const char *nameText;
        const char *balance;
        void (*choose)(AssetSubmitPresenter &);
        bool changed;
    } cases[] = {
        { "as opened", "Visa", "-1200", [](AssetSubmitPresenter &) {}, false },
        { "blanks and decimals", " Visa ", "-1200.00", [](AssetSubmitPresenter &) {}, false },
        { "a switch turned back", "Visa", "-1200",
            [](AssetSubmitPresenter &p) {
                // Two flips bring the switch back to where it was; a mark set at the first touch
                // would wrongly report a change.
                p.setIncount(!p.incount());
                p.setIncount(!p.incount());
            },
            false },
        { "the name", "Visa Gold", "-1200", [](AssetSubmitPresenter &) {}, true },
        { "the balance", "Visa", "-1300", [](AssetSubmitPresenter &) {}, true },
        { "a balance that is no amount", "Visa", "12a", [](AssetSubmitPresenter &) {}, true },
        { "the statement day", "Visa", "-1200", [](AssetSubmitPresenter &p) { p.setStateDate(9); },
            true },
        { "the limit", "Visa", "-1200",
            [](AssetSubmitPresenter &p) { p.setLimitText(QStringLiteral("5000")); }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Asset visa = card(5, -200);
        visa.name = QStringLiteral("Visa");
        auto presenter = openEdit(visa);
        // A different opening balance would make every comparison below meaningless, so the test
        // stops here.
        ASSERT_EQ(presenter->balanceText.get(), QStringLiteral("-1200"));
        c.choose(*presenter);
        // The texts are passed as typed and compared without saving. A text that is no amount,
        // such as "12a", counts as a change even though it could not be saved.
        EXPECT_EQ(presenter->hasChanges(
                      QString::fromUtf8(c.nameText), QString(), QString::fromUtf8(c.balance)),
            c.changed);
    }
    auto added = openNew(Asset::kTypeMoney);
    EXPECT_FALSE(added->hasChanges(QString(), QString(), QString())) << "a new account untouched";
    // For a new account a typed 0 equals the empty balance it opened with.
    EXPECT_FALSE(added->hasChanges(QString(), QString(), QStringLiteral("0")));
    EXPECT_TRUE(added->hasChanges(QStringLiteral("Wallet"), QString(), QString()));
}
