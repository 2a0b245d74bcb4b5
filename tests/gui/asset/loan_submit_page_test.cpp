// The debt and loan editor over a database of its own and the fake service: a new debt sends its
// signed amount and moves the money account, an edit sends only the book, a refused name keeps
// the page without a request, and a refusal by the server keeps the page usable.

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/records/bill.h"
#include "gui/asset/asset_form_rows.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/asset/loan_submit_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include "support/asset_submit_service.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/recording_toasts.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A plain money account. It is used both as the stored row and as the copy a picker would hand
// over, whose balance may be out of date.
Asset loanCash(qint64 id, double money)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.name = QStringLiteral("Wallet");
    asset.icon = QStringLiteral("cash");
    asset.money = money;
    return asset;
}

// The fake service stores nothing by itself: it answers each submit with the asset, or refuses
// while the refuse flag is set. The tests check both what was sent and what the page then wrote to
// the database.
class SubmitLoanPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("loan.db")), QString());
        api.signIn();
        // A new debt comes back with its borrowing bill.
        serveAssetSubmit(api.service, refuse, [](const Json &asset) -> std::optional<Bill> {
            // 900 is the id a new asset comes back with. Edits keep their own id, such as 41, and
            // get no bill.
            if (asset["id"] != 900)
                return std::nullopt;
            // A debt's money is below zero while a bill holds a plain amount, so -120.5 becomes a
            // borrowing of 120.5.
            Bill bill = Bill::newInstance(QStringLiteral("u100"), Bill::kTypeDebtBorrow, QString(),
                std::abs(asset["money"].get<double>()), 1700000000, std::nullopt);
            bill.id = 55;
            return bill;
        });
    }
    void TearDown() override
    {
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    // Without edit the page starts a new record of the given side; with it the page edits that
    // asset. The navigator holds the page, so the pointer is good only while the page is open.
    SubmitLoanPage *open(int stype, std::optional<Asset> edit = std::nullopt)
    {
        auto *page = new SubmitLoanPage(
            stype, std::move(edit), UserSession::app(), db.get(), QStringLiteral("u100"));
        nav->push(page);
        return page;
    }
    // Counts from the start of the test, so a test with several saves has to compare with an
    // earlier count.
    int requests() { return api.service.requestCount(QStringLiteral("asset/submit")); }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    // Looked at when a request arrives, so a test may set it after the setup.
    bool refuse = false;
};

// Follows one save from the typed amount to the request and on to both stored accounts.
TEST_F(SubmitLoanPageTest, ANewDebtIsSentSignedAndMovesTheChosenAccount)
{
    AssetDao(db.get()).insertOrReplace(loanCash(3, 500));
    SubmitLoanPage *page = open(Asset::kSubTypeDebt);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Add Debt"));
    EXPECT_EQ(page->payDateLabel()->text(), QStringLiteral("Please select"));
    page->nameItem()->setText(QStringLiteral("Li"));
    QTest::keyClicks(page->amountItem()->lineEdit(), QStringLiteral("120.5"));
    page->setMoneyAccount(loanCash(3, 0)); // the picker's copy; the stored row holds 500
    page->setLoanDate(QDate(2026, 5, 6));
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<SubmitLoanPage>() == nullptr; }));
    // The asset travels as JSON text within the form field "v", so it is parsed before its values
    // are compared.
    const Json sent = Json::parse(api.service.lastRequest(QStringLiteral("asset/submit"))
                                      ->field(QStringLiteral("v"))
                                      .toStdString());
    // Typed without a sign, sent with one: a debt is below zero, both as the balance and as the
    // loan's amount.
    EXPECT_EQ(sent["money"], -120.5);
    EXPECT_EQ(sent["loan"]["money"], -120.5);
    EXPECT_EQ(sent["loan"]["startdate"], "2026-05-06");
    const Json extra = Json::parse(api.service.lastRequest(QStringLiteral("asset/submit"))
                                       ->field(QStringLiteral("extra"))
                                       .toStdString());
    EXPECT_EQ(extra["accountId"], 3);
    // The text "null", not a JSON null.
    EXPECT_EQ(extra["images"], "null");
    // 500 + 120.5. Starting from the picker's copy, which holds 0, would have given 120.5 here.
    EXPECT_EQ(AssetDao(db.get()).findById(3)->money, 620.5);
    // Stored under the id from the server's answer.
    EXPECT_EQ(AssetDao(db.get()).findById(900)->money, -120.5);
}

// Enter in any of the form's fields presses Save: a complete form is sent, an incomplete one is
// not and its message shows.
TEST_F(SubmitLoanPageTest, EnterInAFieldPressesSave)
{
    enum class Field { Name, Amount, Remark };
    struct Case
    {
        Field field;
        int key;
        QString name;
        bool sent;
    };
    // One complete form for each field, and one form without a name, which must not be sent.
    const QList<Case> cases = {
        { Field::Name, Qt::Key_Return, QStringLiteral("Li"), true },
        { Field::Amount, Qt::Key_Enter, QStringLiteral("Li"), true },
        { Field::Remark, Qt::Key_Return, QStringLiteral("Li"), true },
        { Field::Remark, Qt::Key_Return, QString(), false },
    };
    AssetDao(db.get()).insertOrReplace(loanCash(3, 500));
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        // New for each case, so the incomplete form is judged by its own messages.
        RecordingToasts toasts;
        const int before = requests();
        SubmitLoanPage *page = open(Asset::kSubTypeDebt);
        page->nameItem()->setText(c.name);
        QTest::keyClicks(page->amountItem()->lineEdit(), QStringLiteral("20"));
        page->setMoneyAccount(loanCash(3, 0));
        page->setLoanDate(QDate(2026, 5, 6));
        OptionEditItem *item = c.field == Field::Name ? page->nameItem()
            : c.field == Field::Amount                ? page->amountItem()
                                                      : page->remarkItem();
        item->lineEdit()->setFocus();
        // Qt::Key_Enter is the key on the number pad and comes with the keypad modifier,
        // Qt::Key_Return is the main one. Both have to press Save.
        QTest::keyClick(item->lineEdit(), static_cast<Qt::Key>(c.key),
            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (c.sent) {
            ASSERT_TRUE(spinUntil([this] { return top<SubmitLoanPage>() == nullptr; }));
            EXPECT_EQ(requests(), before + 1);
        } else {
            // Gives a request sent by mistake the chance to go out before the count is compared.
            QCoreApplication::processEvents();
            EXPECT_EQ(requests(), before);
            EXPECT_EQ(top<SubmitLoanPage>(), page);
            EXPECT_FALSE(toasts.messages().isEmpty());
            nav->pop();
        }
    }
}

TEST_F(SubmitLoanPageTest, AnEditShowsTheRecordAndSendsOnlyTheBook)
{
    Asset loan(QStringLiteral("u100"));
    loan.assetId = 41;
    loan.type = Asset::kTypeDebtLoan;
    loan.stype = Asset::kSubTypeLoan;
    loan.name = QStringLiteral("Zhao");
    // Of the 100 lent, 20 has come back and 80 is still open. The edit must leave these numbers as
    // they are.
    loan.money = 80;
    loan.incount = 0;
    LoanInfo info;
    info.money = 100;
    info.totalpay = 20;
    info.startdate = QStringLiteral("2024-02-03");
    info.enddate = QStringLiteral("2025-02-03");
    loan.loanInfo = info;
    AssetDao(db.get()).insertOrReplace(loan);
    SubmitLoanPage *page = open(Asset::kSubTypeDebt, loan);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Edit Debt/Loan"));
    // An edit has no amount and no money account, and both accessors return null, so callers must
    // check before using them.
    EXPECT_EQ(page->amountItem(), nullptr);
    EXPECT_EQ(page->accountRow(), nullptr);
    EXPECT_EQ(page->nameItem()->text(), QStringLiteral("Zhao"));
    EXPECT_EQ(page->loanDateLabel()->text(), QStringLiteral("2024-02-03"));
    EXPECT_EQ(page->payDateLabel()->text(), QStringLiteral("2025-02-03"));
    page->nameItem()->setText(QStringLiteral("Zhao Yi"));
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<SubmitLoanPage>() == nullptr; }));
    const FakeService::Request request = *api.service.lastRequest(QStringLiteral("asset/submit"));
    const Json extra = Json::parse(request.field(QStringLiteral("extra")).toStdString());
    // The book alone is sent beside the asset. Without an accountId the edit names no account
    // whose balance should move.
    EXPECT_EQ(extra.size(), 1u);
    EXPECT_TRUE(extra.contains("bookid"));
    const std::optional<Asset> stored = AssetDao(db.get()).findById(41);
    // The new name is stored, while the balance, the loan's amount and the incount flag stay as
    // they were.
    EXPECT_EQ(stored->name, QStringLiteral("Zhao Yi"));
    EXPECT_EQ(stored->money, 80);
    EXPECT_EQ(stored->loanInfo->money, 100);
    EXPECT_EQ(stored->incount, 0);
}

// The account picker of a new debt is titled for money coming in, of a new loan for money going
// out (in Chinese, where the two titles differ).
TEST_F(SubmitLoanPageTest, TheAccountPickerIsTitledForTheWayTheMoneyGoes)
{
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    // The titles are read when the loop begins, after the switch to Chinese, so they are in the
    // language the sheet will use.
    for (const auto &[stype, title] :
        { std::pair { Asset::kSubTypeDebt, S::current().choose_asset_for_income() },
            std::pair { Asset::kSubTypeLoan, S::current().choose_asset_for_outcome() } }) {
        SCOPED_TRACE(stype);
        SubmitLoanPage *page = open(stype);
        // Goes through the row itself, so the click handling is tested along with the title.
        QTest::mouseClick(page->accountRow(), Qt::LeftButton);
        auto *sheet = top<ChooseAssetSheetWidget>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->options().title, title);
        // The picker lies over the page and has to be closed before the page can be popped.
        closeRoute(sheet);
        nav->pop();
        flushDeletes();
    }
    languageProvider().set(QLocale(QLocale::English));
}

// The other party's row is named for its side: the lender of a debt (the user borrowed), the
// debtor of a loan (the user lent), in both languages, also after a switch on the open page.
TEST_F(SubmitLoanPageTest, TheOtherPartysRowIsNamedForItsSide)
{
    struct Case
    {
        int stype;
        QLocale language;
        QString title;
    };
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QLocale english(QLocale::English);
    for (const Case &c : { Case { Asset::kSubTypeDebt, english, QStringLiteral("Lender Name") },
             Case { Asset::kSubTypeDebt, chinese, QStringLiteral("出借人") },
             Case { Asset::kSubTypeLoan, english, QStringLiteral("Debtor Name") },
             Case { Asset::kSubTypeLoan, chinese, QStringLiteral("借款人") } }) {
        SCOPED_TRACE(c.stype);
        SCOPED_TRACE(c.language.name().toStdString());
        // The page is opened in the other language first, so that the next call is a real switch
        // on an open page.
        languageProvider().set(c.language == english ? chinese : english);
        SubmitLoanPage *page = open(c.stype);
        languageProvider().set(c.language);
        // Lets the open page take in the new language before its title is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(page->nameItem()->titleLabel()->text(), c.title);
        nav->pop();
        flushDeletes();
        // A second page, made after the switch, must have the same title as the one that was
        // translated while open.
        SubmitLoanPage *fresh = open(c.stype);
        EXPECT_EQ(fresh->nameItem()->titleLabel()->text(), c.title);
        nav->pop();
        flushDeletes();
    }
    languageProvider().set(english);
}

// A form's row value not chosen yet reads in the hint colour, a chosen one in the value colour,
// and each keeps its colour when the application's style sheet polishes it anew: as the form
// joins the window after its rows were shown, and through theme switches.
TEST(FormRowValues, KeepTheirColoursWhenPolishedAnew)
{
    AppTheme::instance().apply(AppTheme::build(false));
    // Lives on the stack and ends up owning the form and its labels, so nothing is deleted by
    // hand.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    window.show();
    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    QLabel *none = buildRowValue(QString());
    QLabel *chosen = buildRowValue(QString());
    rows->addWidget(none);
    rows->addWidget(chosen);
    form->show(); // polished before the values are set
    setFormRowValue(none, QString(), QStringLiteral("Please select"));
    setFormRowValue(chosen, QStringLiteral("2024-05-01"), QStringLiteral("Please select"));
    form->hide();
    // Adding the form to the layout gives it a new parent, and showing it there polishes the
    // labels again under the window. Colours set earlier must outlast that.
    column->addWidget(form);
    form->show();
    // Ends on light again, so that the way back from dark is covered too.
    for (const bool dark : { false, true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::instance().apply(AppTheme::build(dark));
        QCoreApplication::processEvents();
        EXPECT_EQ(none->text(), QStringLiteral("Please select"));
        // Compared with the theme in force rather than a fixed colour, since the colours may
        // differ between light and dark.
        EXPECT_EQ(none->palette().color(QPalette::WindowText), AppTheme::current().hintColor);
        EXPECT_EQ(chosen->palette().color(QPalette::WindowText), AppTheme::current().textSubtitle);
    }
}

// Two refusals on one page: the first comes from the form before anything is sent, the second from
// the server.
TEST_F(SubmitLoanPageTest, RefusalsKeepThePageUsable)
{
    RecordingToasts toasts;
    SubmitLoanPage *page = open(Asset::kSubTypeLoan);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Add Loan"));
    // The amount is given, so the missing name is what stops this save.
    QTest::keyClicks(page->amountItem()->lineEdit(), QStringLiteral("5"));
    page->onSave(); // no name
    EXPECT_EQ(toasts.messages(), QStringList { QStringLiteral("Name cannot be empty") });
    EXPECT_EQ(requests(), 0);

    refuse = true;
    page->nameItem()->setText(QStringLiteral("Li"));
    // No money account and no dates are set, and the request still goes out: a new loan can do
    // without them.
    page->onSave();
    // The button is loading as soon as onSave() returns, while the answer is still to come.
    EXPECT_TRUE(page->saveButton()->isLoading());
    ASSERT_TRUE(spinUntil([this] { return requests() == 1; }));
    // The refusal must end the loading state, or the user could not try again.
    ASSERT_TRUE(spinUntil([page] { return !page->saveButton()->isLoading(); }));
    EXPECT_EQ(top<SubmitLoanPage>(), page);
    // A refused loan leaves nothing behind in the database.
    EXPECT_FALSE(AssetDao(db.get()).findById(900));
}

} // namespace
