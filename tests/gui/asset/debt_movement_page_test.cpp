// The pages that add to, repay and collect on a debt or loan, over a database of their own: a
// save stores the bills with their balances and closes the page although the push is refused
// (nobody is signed in); an edit starts from the bill's own book and an amount that reads back
// under a "," decimal separator; refused inputs keep the page. Screenshots of both pages in both
// themes and languages (docs/screenshots/debt_append_*.png, debt_pay_*.png with
// NELVOX_SCREENSHOTS_DIR set).

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "gui/asset/append_debt_page.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/asset/pay_debt_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"

#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The owner of the seeded assets and the user id that open() hands to its pages. The session test
// passes none and has the page take it from the session's user instead.
const QString kDebtUser = QStringLiteral("u100");

// Without stype this builds an ordinary money account, with type and loanInfo left at the Asset
// defaults. A non-zero stype makes it a debt or loan. The sign of money is up to the caller: a
// debt is passed below zero (-500), a loan above it (800).
Asset movementAccount(
    qint64 id, double money, int stype = 0, const QString &name = QStringLiteral("Wallet"))
{
    Asset asset(kDebtUser);
    asset.assetId = id;
    asset.name = name;
    asset.icon = QStringLiteral("cash");
    asset.money = money;
    if (stype) {
        asset.type = Asset::kTypeDebtLoan;
        asset.stype = stype;
        LoanInfo info;
        info.money = money;
        // Nothing has been paid yet, so the original amount and the open balance are the same
        // number.
        info.totalpay = 0;
        asset.loanInfo = info;
    }
    return asset;
}

// Each test gets its own database with one debt, one loan and one wallet, and a stopped clock. The
// tests drive a page and then read the database rather than the page, because a successful save
// takes the page off the navigator.
class DebtMovementPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("movement.db")), QString());
        AssetDao assets(db.get());
        // The balances the tests calculate from: debt 60 stands at -500, loan 61 at 800 and wallet
        // 3 at 1000.
        assets.insertOrReplace(
            movementAccount(60, -500, Asset::kSubTypeDebt, QStringLiteral("Li Lei")));
        assets.insertOrReplace(
            movementAccount(61, 800, Asset::kSubTypeLoan, QStringLiteral("Han Meimei")));
        assets.insertOrReplace(movementAccount(3, 1000));
    }

    // An Asset as the argument starts a new movement on it, a Bill opens that bill for editing.
    // The page goes to the navigator, so the returned pointer must not be used once the page has
    // closed; tests wait on top<Page>() instead.
    template<typename Page, typename Arg> Page *open(Arg arg)
    {
        auto *page = new Page(std::move(arg), UserSession::app(), db.get(), kDebtUser);
        nav->push(page);
        return page;
    }
    // Reads the stored row afresh on each call, so it shows what a save wrote. The id must exist,
    // as the optional is dereferenced unchecked.
    double balanceOf(qint64 id) { return AssetDao(db.get()).findById(id)->money; }
    // Sorted on time, so that a test can compare a whole sequence of bills.
    std::vector<Bill> bills() { return BillDao(db.get()).listAll({}, { { "time", true } }); }

    TempSettings settings;
    // Local time, which is why a newly opened form shows 2024-03-10 as its date.
    FakeClock clock { QDateTime(QDate(2024, 3, 10), QTime(9, 30)).toMSecsSinceEpoch() };
    // Declared before db: members are destroyed in reverse order, so the database is closed before
    // its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(DebtMovementPageTest, AppendingStoresTheBorrowingAndClosesDespiteARefusedPush)
{
    auto *page = open<AppendDebtPage>(*AssetDao(db.get()).findById(60));
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Append Debt"));
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("Li Lei"));
    EXPECT_EQ(page->accountLabel()->text(), QStringLiteral("Please select"));
    EXPECT_EQ(page->dateLabel()->text(), QStringLiteral("2024-03-10"));
    // The field takes at most 12 characters.
    QTest::keyClicks(page->amountItem()->lineEdit(), QStringLiteral("1234567890123"));
    EXPECT_EQ(page->amountItem()->text().size(), 12);
    // Cleared first, since keyClicks adds to the text already in the field.
    page->amountItem()->setText(QString());
    QTest::keyClicks(page->amountItem()->lineEdit(), QStringLiteral("120.5"));
    // The blanks at both ends must be gone in the stored remark.
    page->remarkItem()->setText(QStringLiteral("  lunch  "));
    page->setMoneyAccount(AssetDao(db.get()).findById(3));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // The save ends through the event loop. Nothing after this wait touches page, which may be
    // deleted by then.
    ASSERT_TRUE(spinUntil([this] { return top<AppendDebtPage>() == nullptr; }));

    const std::vector<Bill> stored = bills();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].type, Bill::kTypeDebtBorrow);
    EXPECT_EQ(stored[0].money, 120.5);
    EXPECT_EQ(stored[0].remark, QStringLiteral("lunch"));
    // The refused push leaves the bill marked as changed rather than synced, while the local save
    // stands.
    EXPECT_EQ(stored[0].status, Bill::kStatusChanged);
    EXPECT_EQ(stored[0].getDebtAboutAssetId(), 3);
    // More borrowed pushes the debt further below zero and fills the wallet: -500 - 120.5 = -620.5
    // and 1000 + 120.5 = 1120.5.
    EXPECT_DOUBLE_EQ(balanceOf(60), -620.5);
    EXPECT_DOUBLE_EQ(balanceOf(3), 1120.5);
}

// Under a "," decimal separator with "." grouping, an edit shows the amount so that saving it
// unchanged keeps it, and keeps the bill in its own book rather than the current one.
TEST_F(DebtMovementPageTest, AnEditKeepsItsAmountAndBookUnderACommaLocale)
{
    // Decimal mark first, grouping mark second. With "." as the grouping mark, a field showing
    // 1234.50 could be read back as 123450.
    ScopedMoneySeparators german { QStringLiteral(","), QStringLiteral(".") };
    BookDao(db.get()).insertOrReplace(Book(7, kDebtUser, QStringLiteral("Travel")));
    Bill borrowed = Bill::newInstance(kDebtUser, Bill::kTypeDebtBorrow, QStringLiteral("car"),
        1234.5, QDateTime(QDate(2024, 2, 1), QTime(8, 0)).toSecsSinceEpoch(), std::nullopt);
    borrowed.bookId = 7;
    borrowed.bookName = QStringLiteral("Travel");
    // For a borrowing, assetid is the debt and targetid the account the money went to; the page's
    // name and account labels are checked against these two.
    borrowed.assetid = 60;
    borrowed.targetid = 3;
    // Starts as synced, so that the change of status made by the save can be seen.
    borrowed.status = Bill::kStatusSynced;
    // Only the bill is written here; the seeded balances are not moved for it. They must still be
    // -500 and 1000 after the edit, as taking back 1234.5 and applying it again comes to zero.
    BillDao(db.get()).insertOrReplace(borrowed);

    auto *page = open<AppendDebtPage>(borrowed);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Edit Debt/Loan Bill"));
    // Two decimals and no grouping mark: the form in which the field can be read back.
    EXPECT_EQ(page->amountItem()->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(page->remarkItem()->text(), QStringLiteral("car"));
    EXPECT_EQ(page->bookLabel()->text(), QStringLiteral("Travel"));
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("Li Lei"));
    EXPECT_EQ(page->accountLabel()->text(), QStringLiteral("Wallet"));
    EXPECT_EQ(page->dateLabel()->text(), QStringLiteral("2024-02-01"));
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<AppendDebtPage>() == nullptr; }));

    // Looked up by the id of the bill put in above, so the edit has to keep that id.
    const std::optional<Bill> stored = BillDao(db.get()).findById(borrowed.id);
    EXPECT_EQ(stored->money, 1234.5);
    EXPECT_EQ(stored->bookId, 7);
    // Saving marks the bill as changed even when no value differs.
    EXPECT_EQ(stored->status, Bill::kStatusChanged);
    // Nothing changed, so no balance moved.
    EXPECT_DOUBLE_EQ(balanceOf(60), -500);
    EXPECT_DOUBLE_EQ(balanceOf(3), 1000);
}

// One page goes through both halves: after the refusal it must still accept a proper save.
TEST_F(DebtMovementPageTest, ARepaymentCountsSizesAndRefusesNoAmount)
{
    RecordingToasts toasts;
    auto *page = open<PayDebtPage>(*AssetDao(db.get()).findById(60));
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Repayment"));
    page->onSave();
    // Comparing the whole list also proves that there was just one message.
    EXPECT_EQ(toasts.messages(), QStringList { QStringLiteral("Please enter an amount") });
    // A button left loading would show a save still under way after the refusal.
    EXPECT_FALSE(page->saveButton()->isLoading());
    EXPECT_EQ(top<PayDebtPage>(), page);

    // The minus sign is typed on purpose. The size counts, so the debt shrinks from -500 to -400
    // instead of growing to -600.
    QTest::keyClicks(page->principalItem()->lineEdit(), QStringLiteral("-100"));
    QTest::keyClicks(page->interestItem()->lineEdit(), QStringLiteral("5"));
    page->setMoneyAccount(AssetDao(db.get()).findById(3));
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<PayDebtPage>() == nullptr; }));
    // Interest leaves the debt alone but is paid from the wallet: -500 + 100 = -400, and 1000 -
    // 100 - 5 = 895.
    EXPECT_DOUBLE_EQ(balanceOf(60), -400);
    EXPECT_DOUBLE_EQ(balanceOf(3), 895);
    // One save stores two bills, the principal and the interest as a spending of its own.
    QList<int> types;
    for (const Bill &b : bills())
        types << b.type;
    EXPECT_EQ(types, (QList<int> { Bill::kTypeDebtRepay, Bill::kTypeInterestSpend }));
}

TEST_F(DebtMovementPageTest, ALoanIsCollectedWithItsOwnTexts)
{
    auto *page = open<PayDebtPage>(*AssetDao(db.get()).findById(61));
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Receipt"));
    EXPECT_EQ(page->accountRow()->findChild<QLabel *>() != nullptr, true);
    page->principalItem()->setText(QStringLiteral("300"));
    // No money account is chosen and no interest entered. The collection is accepted all the same
    // and takes the loan from 800 to 500.
    page->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<PayDebtPage>() == nullptr; }));
    EXPECT_DOUBLE_EQ(balanceOf(61), 500);
    ASSERT_EQ(bills().size(), 1u);
    EXPECT_EQ(bills().front().type, Bill::kTypeDebtReceive);
    // -1 stands for no other account.
    EXPECT_EQ(bills().front().getDebtAboutAssetId(), -1);
}

// The account picker is titled for the way the money goes (in Chinese, where the two titles
// differ): more borrowed and a collection come in, more lent and a repayment go out.
TEST_F(DebtMovementPageTest, TheAccountPickerIsTitledForTheWayTheMoneyGoes)
{
    // Set before the titles are read, since S::current() gives the texts of the language in force.
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    const QString in = S::current().choose_asset_for_income();
    const QString out = S::current().choose_asset_for_outcome();
    // Were the two titles equal, the cases below would pass without proving anything.
    ASSERT_NE(in, out);
    const Asset debt = *AssetDao(db.get()).findById(60);
    const Asset loan = *AssetDao(db.get()).findById(61);
    // The pages are made by functions, so that one is opened at a time inside the loop instead of
    // four being pushed while the table is built.
    const struct
    {
        const char *name;
        std::function<DebtMovementPage *()> open;
        QString title;
    } cases[] = {
        { "borrow more", [&] { return open<AppendDebtPage>(debt); }, in },
        { "lend more", [&] { return open<AppendDebtPage>(loan); }, out },
        { "repay", [&] { return open<PayDebtPage>(debt); }, out },
        { "collect", [&] { return open<PayDebtPage>(loan); }, in },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DebtMovementPage *page = c.open();
        page->openAccountSheet();
        auto *sheet = top<ChooseAssetSheetWidget>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->options().title, c.title);
        // The sheet goes first, so that the pop takes the page beneath it. Pending deletes then
        // run before the next case opens its page.
        closeRoute(sheet);
        nav->pop();
        flushDeletes();
    }
    // The language is shared by the whole process, so it is set back for the tests that follow.
    languageProvider().set(QLocale(QLocale::English));
}

// Over a session of its own (nobody signed in to the account manager, no current book set),
// both forms start in the session's current book and an addition is stored there for its user.
TEST_F(DebtMovementPageTest, TheFormsStartInTheSessionsBookAndStoreThere)
{
    FixedUserSession session;
    User user;
    user.id = kDebtUser;
    session.setUser(user);
    // Book 7 is not put into the database here, so its name on the label can only come from the
    // session.
    session.setBook(Book(7, kDebtUser, QStringLiteral("Travel")));
    const Asset debt = *AssetDao(db.get()).findById(60);

    // Built by hand rather than through open(), which would pass the application's session and
    // kDebtUser.
    auto *pay = new PayDebtPage(debt, session, db.get(), QString(), {}, nullptr);
    nav->push(pay);
    EXPECT_EQ(pay->bookLabel()->text(), QStringLiteral("Travel"));
    nav->pop();

    auto *append = new AppendDebtPage(debt, session, db.get(), QString(), {}, nullptr);
    nav->push(append);
    EXPECT_EQ(append->bookLabel()->text(), QStringLiteral("Travel"));
    QTest::keyClicks(append->amountItem()->lineEdit(), QStringLiteral("120"));
    append->onSave();
    ASSERT_TRUE(spinUntil([this] { return top<AppendDebtPage>() == nullptr; }));
    const std::vector<Bill> stored = bills();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].bookId, 7);
    // No user id was given to the page, so this one was taken from the session.
    EXPECT_EQ(stored[0].userid, kDebtUser);
}

TEST_F(DebtMovementPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    // Declared outside the lambda, so that the directory lasts until the last picture is written.
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    // Each look opens both pages anew and saves neither form, so the debt shows the same -500 in
    // each picture.
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        auto *append = open<AppendDebtPage>(*AssetDao(db.get()).findById(60));
        append->amountItem()->setText(QStringLiteral("200"));
        append->setMoneyAccount(AssetDao(db.get()).findById(3));
        nav->resize(520, 900);
        // Lets the event loop run, so that the resize and the new texts are laid out before the
        // picture is taken.
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(append,
            QDir(outDir).filePath(QStringLiteral("debt_append_%1.png").arg(look.suffix()))));
        nav->pop();
        flushDeletes();

        auto *pay = open<PayDebtPage>(*AssetDao(db.get()).findById(60));
        pay->principalItem()->setText(QStringLiteral("100"));
        pay->interestItem()->setText(QStringLiteral("5"));
        nav->resize(520, 900);
        spinFor(50);
        EXPECT_TRUE(saveWidgetScreenshot(
            pay, QDir(outDir).filePath(QStringLiteral("debt_pay_%1.png").arg(look.suffix()))));
        nav->pop();
        flushDeletes();
    });
}

} // namespace
