// The account type picker and its bank picker against the fake server: groups, the answer after
// the sheet has closed, banks for bank-bound types and coins for sub-type 46, the debounced
// search, the feedback row, the banks stored only for the user who asked, and the screenshots
// (docs/screenshots/choose_asset_type_* and choose_bank_*).

#include "base/asset/asset_type_picker_loader.h"
#include "base/book/user_session.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/kv.h"
#include "gui/asset/choose_asset_type_sheet_widget.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/overlay_route_host.h"

#include "asset_sheet_fixture.h"
#include "support/asset_type_json.h"
#include "support/fake_api.h"
#include "support/fake_timers.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the account type picker and the bank picker it opens from tap to answer, over fake
// endpoints and a database. serve() registers the two list answers, open() shows the type sheet
// and waits for its data, and a tap on a row named type_ plus its sub-type either answers at once
// or pushes a bank sheet, which bankSheet() takes from the top of the navigator. The tests share
// db, nav, api and the refresh stamps kept in the user's KV. A run that needs a new fetch swaps
// the database and removes the stamps before it opens the sheet.
class ChooseAssetTypeSheetTest : public AssetSheetTest
{
protected:
    void SetUp() override
    {
        AssetSheetTest::SetUp();
        serve(false);
    }

    // Registers the answers of both list endpoints in one language. The screenshots call it again
    // for each look, so they rely on a later registration taking the place of the earlier one.
    void serve(bool chinese)
    {
        const auto n = [chinese](const char *en, const char *zh) {
            return QString::fromUtf8(chinese ? zh : en);
        };
        Json types = Json::array();
        // The list is flat: the entries without a sub-type (Funds, Credit, Virtual) are the
        // headings, and the types after a heading belong to it. That is why the tests expect 3
        // items from these 8 entries.
        for (const Json &entry : { assetTypeEntry(n("Funds", "资金"), std::nullopt, 0, {}),
                 assetTypeEntry(n("Cash", "现金"), 11, 1, QStringLiteral("#2E9D6A")),
                 assetTypeEntry(n("Debit card", "储蓄卡"), 12, 1, QStringLiteral("#3792FA")),
                 assetTypeEntry(n("Alipay", "支付宝"), 13, 1, QStringLiteral("#1677FF")),
                 assetTypeEntry(n("Credit", "信用"), std::nullopt, 0, {}),
                 assetTypeEntry(n("Credit card", "信用卡"), 21, 2, QStringLiteral("#E15B64")),
                 assetTypeEntry(n("Virtual", "虚拟资产"), std::nullopt, 0, {}),
                 assetTypeEntry(n("Crypto", "数字货币"), 46, 4, QStringLiteral("#F59E0B")) })
            types.push_back(entry);
        Json typeData = Json::object();
        typeData["list"] = types;
        // The handler runs long after this method has returned, so it holds its own copy of the
        // JSON; a capture by reference would dangle.
        api.service.on(QStringLiteral("asset/typelist"),
            [typeData](const FakeService::Request &) { return FakeService::Reply::ok(typeData); });
        Json banks = Json::array();
        // The second argument is the kind. Two banks and the nameless entry have an empty one and
        // show up for type 12, while Bitcoin has "coin" and shows up for type 46.
        for (const Json &bank :
            { bankEntry(n("Harbor Bank", "港湾银行"), QString(), QStringLiteral("HB")),
                bankEntry(n("River Bank", "江河银行"), QString(), QStringLiteral("RB")),
                bankEntry(QStringLiteral("Bitcoin"), QStringLiteral("coin"), QStringLiteral("BTC")),
                bankEntry(QString(), QString()) })
            banks.push_back(bank);
        Json bankData = Json::object();
        bankData["list"] = banks;
        api.service.on(QStringLiteral("asset/banklist"),
            [bankData](const FakeService::Request &) { return FakeService::Reply::ok(bankData); });
    }

    // The sheet receives the raw pointer that db holds at this moment, so a test that replaces db
    // must do so before calling this and after the old sheets are gone.
    ChooseAssetTypeSheetWidget *open(
        ChooseAssetTypeSheetWidget::OnAnswer answer, bool withInstallment = false)
    {
        auto *sheet = new ChooseAssetTypeSheetWidget(
            std::move(answer), UserSession::app(), withInstallment, db.get());
        showSheet(home, sheet, ChooseAssetTypeSheetWidget::sheetOptions());
        // Callers look up rows and items right after this returns, so the loading has to be over
        // first.
        spinUntil([sheet] { return !sheet->isLoading(); });
        return sheet;
    }

    // Gives null when the top page is no bank sheet, so callers assert on the result before using
    // it.
    ChooseBankSheetWidget *bankSheet()
    {
        auto *sheet = qobject_cast<ChooseBankSheetWidget *>(nav->top());
        if (sheet)
            spinUntil([sheet] { return !sheet->isLoading(); });
        return sheet;
    }

    // Keeps the order of the sheet and the empty name of the feedback row, which is why expected
    // full lists end in QString().
    static QStringList names(const ChooseBankSheetWidget *sheet)
    {
        QStringList list;
        for (const Bank &bank : sheet->items())
            list << bank.name;
        return list;
    }
};

TEST_F(ChooseAssetTypeSheetTest, APlainTypeAnswersAfterTheSheetHasClosed)
{
    std::vector<std::pair<int, bool>> answers; // stype, bank given
    bool closedFirst = false;
    ChooseAssetTypeSheetWidget *sheet
        = open([&](const AssetType &type, const std::optional<Bank> &bank) {
              answers.emplace_back(type.stype.value_or(0), bank.has_value());
              // Read while the callback runs: home on top at this point proves that the sheet was
              // popped before the answer was given.
              closedFirst = nav->top() == home;
          });
    EXPECT_EQ(sheet->items().size(), 3);
    EXPECT_EQ(sheet->body()->findChild<QWidget *>(QStringLiteral("installmentRow")), nullptr);
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("type_13")));
    ASSERT_EQ(answers.size(), 1u);
    // Sub-type 13 needs no bank, so the tap answers directly and the optional is empty.
    EXPECT_EQ(answers[0], std::make_pair(13, false));
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/typelist")), 1);

    // Within 12 hours the next opening uses the cache only.
    flushDeletes();
    // The earlier sheet is deleted by now, so the pointer must be set anew before it is used. The
    // count below staying at 1 shows that the list was not fetched again.
    sheet = open({}, true);
    EXPECT_EQ(sheet->items().size(), 3);
    EXPECT_EQ(api.service.requestCount(QStringLiteral("asset/typelist")), 1);
    EXPECT_NE(sheet->body()->findChild<QWidget *>(QStringLiteral("installmentRow")), nullptr);
}

TEST_F(ChooseAssetTypeSheetTest, BankBoundTypesAskForABankAndSubType46ForACoin)
{
    std::optional<Bank> answered;
    int answers = 0;
    ChooseAssetTypeSheetWidget *sheet
        = open([&](const AssetType &, const std::optional<Bank> &bank) {
              answered = bank;
              ++answers;
          });
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("type_46")));
    ChooseBankSheetWidget *banks = bankSheet();
    ASSERT_NE(banks, nullptr);
    EXPECT_EQ(banks->kind(), QStringLiteral("coin"));
    EXPECT_EQ(names(banks), (QStringList { QStringLiteral("Bitcoin") }));
    // Takes away the bank sheet alone. The type sheet stays open beneath it, so the same pointer
    // serves the next tap.
    nav->pop();
    flushDeletes();

    click(sheet->body()->findChild<QWidget *>(QStringLiteral("type_12")));
    banks = bankSheet();
    ASSERT_NE(banks, nullptr);
    EXPECT_EQ(names(banks),
        (QStringList { QStringLiteral("Harbor Bank"), QStringLiteral("River Bank"), QString() }));
    // The bank without a name is the feedback link, not a bank.
    EXPECT_TRUE(ChooseBankSheetWidget::isFeedbackRow(banks->items().at(2)));
    EXPECT_EQ(banks->model()->rowAt(2).title,
        QStringLiteral("Bank not found? Click here to provide feedback."));
    // Opening two bank sheets and backing out of one must not count as an answer.
    EXPECT_EQ(answers, 0);

    // A chosen bank closes both sheets and answers with it.
    banks->listView()->clicked(banks->model()->index(1));
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->name, QStringLiteral("River Bank"));
    // The answer is checked straight after the click, but the closing of the two sheets is given
    // time in the event loop.
    spinUntil([&] { return nav->top() == home; });
    EXPECT_EQ(nav->top(), home);
}

TEST_F(ChooseAssetTypeSheetTest, TheSearchRunsForTheSettledTextAcrossEveryKind)
{
    ChooseAssetTypeSheetWidget *sheet = open({});
    click(sheet->body()->findChild<QWidget *>(QStringLiteral("type_12")));
    ChooseBankSheetWidget *banks = bankSheet();
    ASSERT_NE(banks, nullptr);
    QLineEdit *field = banks->searchWidget()->field();
    EXPECT_EQ(field->maxLength(), 24);
    FakeTimers timers; // the field's wait after each keystroke, moved on by hand

    // Two letters in quick succession: only the settled text is searched.
    QTest::keyClicks(field, QStringLiteral("Bi"));
    timers.advance(SearchWidgetInList::kDebounceMs);
    EXPECT_EQ(
        names(banks), (QStringList { QStringLiteral("Bitcoin") })); // a coin, found from the banks

    // A trailing space starts no search: the last result stays.
    QTest::keyClicks(field, QStringLiteral(" "));
    timers.advance(SearchWidgetInList::kDebounceMs);
    EXPECT_EQ(names(banks), (QStringList { QStringLiteral("Bitcoin") }));

    // Nothing found: the empty placeholder; cleared: the full list of the kind again.
    field->clear();
    // No fake time passes between clear() and these keys, so the settled text is zzz and the
    // emptied field is not searched in between.
    QTest::keyClicks(field, QStringLiteral("zzz"));
    timers.advance(SearchWidgetInList::kDebounceMs);
    EXPECT_TRUE(banks->items().isEmpty());
    EXPECT_TRUE(banks->emptyPlaceHolder()->isVisible());
    field->selectAll();
    // With the whole text selected, one Backspace empties the field, so a single wait leads back
    // to the unfiltered list.
    QTest::keyClick(field, Qt::Key_Backspace);
    timers.advance(SearchWidgetInList::kDebounceMs);
    EXPECT_EQ(names(banks),
        (QStringList { QStringLiteral("Harbor Bank"), QStringLiteral("River Bank"), QString() }));
}

TEST_F(
    ChooseAssetTypeSheetTest, BanksAnsweredForAUserNoLongerSignedInAreNeitherStoredStampedNorShown)
{
    const QStringList served { QStringLiteral("Harbor Bank"), QStringLiteral("River Bank"),
        QString() };
    int run = 0;
    for (const FakeApi::SignInChange &c : FakeApi::signInChanges()) {
        SCOPED_TRACE(c.name);
        api.signIn();
        // A file of its own for each run (banks_0.db, banks_1.db and so on), so that banks stored
        // by a run that keeps them are not counted in the next.
        db = DBProvider::openDatabase(
            dir.filePath(QStringLiteral("banks_%1.db").arg(run++)), QString());
        // A stamp left by an earlier run could make the banks look fresh; then no request would go
        // out and the wait for a held answer would fail.
        KV::removeUser(QString::fromLatin1(AssetTypePicker::kBankStampKey));
        ChooseAssetTypeSheetWidget *sheet = open({});
        // Held only after open() has returned, because open() waits for the type list and would
        // get no answer while answers are held.
        api.service.holdAnswers();
        click(sheet->body()->findChild<QWidget *>(QStringLiteral("type_12")));
        ASSERT_TRUE(api.service.waitForHeld(1));
        // bankSheet() is not used here: it would wait for the loading to end, which cannot happen
        // while the answer is held.
        auto *banks = qobject_cast<ChooseBankSheetWidget *>(nav->top());
        ASSERT_NE(banks, nullptr);
        EXPECT_TRUE(banks->isLoading());

        // The sign-in changes between request and answer, which is the moment under test.
        c.meanwhile(api);
        api.service.holdAnswers(false);
        api.service.releaseHeld();
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        QTest::qWait(20);
        EXPECT_FALSE(banks->isLoading());
        EXPECT_EQ(names(banks), c.kept ? served : QStringList());
        // All 4 served entries are stored, Bitcoin included, though the sheet shows 3, since it
        // lists just the kind of type 12.
        EXPECT_EQ(AssetTypePicker::searchBanks(db.get(), QString()).size(), c.kept ? 4 : 0);
        // Whoever is signed in now, and the one who asked: stamped only for him, and only when
        // kept.
        EXPECT_EQ(AssetTypePicker::banksNeedRefresh(3), !c.kept);
        api.signIn();
        EXPECT_EQ(AssetTypePicker::banksNeedRefresh(3), !c.kept);
        nav->popToFirst();
        flushDeletes();
    }
}

TEST_F(ChooseAssetTypeSheetTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    nav->resize(520, 900);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        serve(look.chinese);
        // A fresh cache, so the names follow the language.
        db = DBProvider::openDatabase(
            dir.filePath(
                QStringLiteral("types_%1_%2.db").arg(int(look.chinese)).arg(int(look.dark))),
            QString());
        // The stamps sit in the user's KV and not in the database, so a new database file does not
        // reset them.
        KV::removeUser(QStringLiteral("time_refresh_assettypev3"));
        KV::removeUser(QStringLiteral("time_last_refresh_banks6"));
        const QString suffix = look.suffix() + QStringLiteral(".png");
        ChooseAssetTypeSheetWidget *sheet = open({}, true);
        spinFor(30);
        EXPECT_TRUE(saveWidgetScreenshot(
            frameOf(sheet), QDir(outDir).filePath(QStringLiteral("choose_asset_type_") + suffix)));
        click(sheet->body()->findChild<QWidget *>(QStringLiteral("type_12")));
        ChooseBankSheetWidget *banks = bankSheet();
        // A failure here leaves the lambda, not the test function.
        ASSERT_NE(banks, nullptr);
        spinFor(30);
        EXPECT_TRUE(saveWidgetScreenshot(
            frameOf(banks), QDir(outDir).filePath(QStringLiteral("choose_bank_") + suffix)));
        nav->popToFirst();
        flushDeletes();
    });
}

} // namespace
