#include "base/asset/append_debt_presenter.h"
#include "base/asset/pay_debt_presenter.h"
#include "base/database/book_dao.h"
#include "base/database/currency_dao.h"
#include "base/intl/s.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/bill_stat_item.h"
#include "base/records/book.h"
#include "base/utils/decimal.h"

#include "support/balance_fixture.h"
#include "support/currency_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/ledger_check.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/reference_script.h"

#include <QLocale>
#include <QObject>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace balance;

namespace {

class DebtPresenterTest : public BalanceTest
{
protected:
    void SetUp() override
    {
        BalanceTest::SetUp();
        S::load(QLocale(QLocale::English));
    }

    // What the page saw and the events sent, in order: "finished"/"failed", "push", and the
    // asset events as "refresh" and "detail <id>".
    QStringList log() const
    {
        QStringList out;
        for (const auto &[name, payload] : events.events()) {
            out << (name == kEventAssetRefreshLocal
                    ? QStringLiteral("refresh")
                    : QStringLiteral("detail %1").arg(payload.value<Asset>().assetId));
        }
        return out + pageLog;
    }

    // The bills stored, oldest first.
    std::vector<Bill> bills() { return BillDao(dbp()).listAll({}, { { "time", true } }); }

    // A presenter of either kind whose ended saves are recorded as a page watching it hears
    // them, in one log with the events and the push.
    AppendDebtPresenterImpl &appendPresenter()
    {
        return recorded(appendPresenters_.emplace_back(std::make_unique<AppendDebtPresenterImpl>(
            kUser, dbp(), [this] { pageLog << "push"; })));
    }
    PayDebtPresenterImpl &payPresenter()
    {
        return recorded(payPresenters_.emplace_back(
            std::make_unique<PayDebtPresenterImpl>(kUser, dbp(), [this] { pageLog << "push"; })));
    }
    template<typename P> P &recorded(const std::unique_ptr<P> &presenter)
    {
        presenter->finished.watch(&watcher_, [this](const std::optional<bool> &success) {
            if (success)
                pageLog << (*success ? QStringLiteral("finished") : QStringLiteral("failed"));
        });
        return *presenter;
    }

    FakeClock clock;
    QStringList pageLog;
    QObject watcher_;
    std::vector<std::unique_ptr<AppendDebtPresenterImpl>> appendPresenters_;
    std::vector<std::unique_ptr<PayDebtPresenterImpl>> payPresenters_;
    RecordingToasts toasts;
    const Book book { 42, kUser, QStringLiteral("Home") };
};

} // namespace

// Repaying 100 with interest 5 on a debt of -300: the debt is -200 with 100 more repaid, the
// money account pays 105, and the interest bill is one second later, without images.
TEST_F(DebtPresenterTest, RepaymentWithInterest)
{
    store({ ledgerDebtLoan(1, -500, 200), ledgerAccount(2, 1000) });
    LedgerCheck ledger(db());

    payPresenter().savePayBill(book, ledgerDebtLoan(1, -500, 200), ledgerAccount(2, 1000), 100, 5,
        Bill::kTypeDebtRepay, QStringLiteral("back"), 1700000000,
        QStringList { QStringLiteral("img/a.jpg") });

    EXPECT_DOUBLE_EQ(balanceOf(1), -200);
    EXPECT_DOUBLE_EQ(*storedAccount(1)->loanInfo->totalpay, 300);
    EXPECT_DOUBLE_EQ(balanceOf(2), 895);
    const std::vector<Bill> stored = bills();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].type, Bill::kTypeDebtRepay);
    EXPECT_EQ(stored[0].money, 100);
    EXPECT_EQ(stored[0].assetid, 1);
    EXPECT_EQ(stored[0].fromid, 2);
    EXPECT_EQ(stored[0].images, QStringList { QStringLiteral("img/a.jpg") });
    EXPECT_EQ(stored[0].bookId, 42);
    EXPECT_EQ(stored[0].bookName, QStringLiteral("Home"));
    EXPECT_EQ(stored[0].status, Bill::kStatusChanged);
    EXPECT_EQ(stored[0].descinfo, QStringLiteral("a2->a1"));
    EXPECT_EQ(stored[1].type, Bill::kTypeInterestSpend);
    EXPECT_EQ(stored[1].money, 5);
    EXPECT_EQ(stored[1].time, 1700000001);
    EXPECT_EQ(stored[1].assetid, 2);
    EXPECT_EQ(stored[1].fromid, 1);
    EXPECT_FALSE(stored[1].hasImages());
    EXPECT_EQ(stored[1].remark, QStringLiteral("back"));
    EXPECT_EQ(stored[1].descinfo, QStringLiteral("a2"));
    // Stored means saved: the accounts are announced, the page closes, then the push starts.
    EXPECT_EQ(log(), (QStringList { "refresh", "detail 1", "detail 2", "finished", "push" }));
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
}

TEST_F(DebtPresenterTest, RepaymentsAndReceiptsByAmount)
{
    struct Case
    {
        const char *name;
        Asset debt;
        bool withMoneyAccount;
        double principal, interest;
        int type;
        double debtAfter, totalAfter, moneyAfter;
        QList<int> billTypes;
    } cases[] = {
        { "interest only", ledgerDebtLoan(1, -500, 200), true, 0, 5, 9, -300, 200, 995, { 10 } },
        { "negative inputs count as their size", ledgerDebtLoan(1, -500, 200), true, -100, -5, 9,
            -200, 300, 895, { 9, 10 } },
        { "receipt on a loan with interest", ledgerDebtLoan(1, 800, 100, true), true, 100, 5, 4,
            600, 200, 1105, { 4, 11 } },
        { "no money account", ledgerDebtLoan(1, -500, 200), false, 100, 5, 9, -200, 300, 1000,
            { 9, 10 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_asset; DELETE FROM user_bill;");
        store({ c.debt, ledgerAccount(2, 1000) });
        LedgerCheck ledger(db());

        payPresenter().savePayBill(book, c.debt,
            c.withMoneyAccount ? std::optional<Asset>(ledgerAccount(2, 1000)) : std::nullopt,
            c.principal, c.interest, c.type, QString(), 1700000000,
            QStringList { QStringLiteral("img/a.jpg") });

        EXPECT_DOUBLE_EQ(balanceOf(1), c.debtAfter);
        EXPECT_DOUBLE_EQ(*storedAccount(1)->loanInfo->totalpay, c.totalAfter);
        EXPECT_DOUBLE_EQ(balanceOf(2), c.moneyAfter);
        QList<int> types;
        for (const Bill &b : bills()) {
            types << b.type;
            EXPECT_EQ(b.getDebtAboutAssetId(), c.withMoneyAccount ? 2 : -1);
        }
        EXPECT_EQ(types, c.billTypes);
        // The images go with the first bill made.
        EXPECT_TRUE(bills().front().hasImages());
        EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
    }
}

// More borrowing on a debt and more lending on a loan, and their edits: on the same money
// account it moves by the difference, on another the old one gives back the old amount.
TEST_F(DebtPresenterTest, AppendingAndEditingBorrowingAndLending)
{
    store({ ledgerDebtLoan(1, -1000, 200), ledgerDebtLoan(3, 1000, 300, true),
        ledgerAccount(2, 1000), ledgerAccount(4, 1000) });
    LedgerCheck ledger(db());
    qint64 time = 1700001000; // after the edits, so the newest bill is the last saved
    const auto save = [&](const Asset &debt, std::optional<Asset> money, double amount, int type) {
        appendPresenter().saveAppendBill(
            book, debt, money, amount, type, QStringLiteral("more"), ++time, std::nullopt);
        return bills().back();
    };
    const auto edit
        = [&](const Bill &bill, const Asset &debt, std::optional<Asset> money, double amount) {
              appendPresenter().saveEditBill(book, bill, debt, money, amount,
                  QStringLiteral("edited"), 1700000500, std::nullopt);
          };

    const Bill borrowing = save(*storedAccount(1), storedAccount(2), 500, Bill::kTypeDebtBorrow);
    EXPECT_DOUBLE_EQ(balanceOf(1), -1300);
    EXPECT_DOUBLE_EQ(*storedAccount(1)->loanInfo->money, -1500);
    EXPECT_DOUBLE_EQ(balanceOf(2), 1500);
    EXPECT_EQ(borrowing.targetid, 2);
    EXPECT_EQ(borrowing.descinfo, QStringLiteral("a1->a2"));

    edit(borrowing, *storedAccount(1), storedAccount(2), 300);
    EXPECT_DOUBLE_EQ(balanceOf(1), -1100);
    EXPECT_DOUBLE_EQ(balanceOf(2), 1300);
    EXPECT_EQ(storedBill(borrowing.id)->money, 300);
    EXPECT_EQ(storedBill(borrowing.id)->time, 1700000500);
    EXPECT_EQ(storedBill(borrowing.id)->remark, QStringLiteral("edited"));
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();

    edit(*storedBill(borrowing.id), *storedAccount(1), storedAccount(4), 300);
    EXPECT_DOUBLE_EQ(balanceOf(1), -1100);
    EXPECT_DOUBLE_EQ(balanceOf(2), 1000);
    EXPECT_DOUBLE_EQ(balanceOf(4), 1300);
    EXPECT_EQ(storedBill(borrowing.id)->targetid, 4);

    const Bill lending = save(*storedAccount(3), storedAccount(4), 200, Bill::kTypeDebtLend);
    EXPECT_DOUBLE_EQ(balanceOf(3), 900);
    EXPECT_DOUBLE_EQ(*storedAccount(3)->loanInfo->money, 1200);
    EXPECT_DOUBLE_EQ(balanceOf(4), 1100);
    EXPECT_EQ(lending.fromid, 4);
    EXPECT_EQ(lending.descinfo, QStringLiteral("a4->a3"));

    // Nothing added, nothing moved; without money account only the debt moves.
    save(*storedAccount(1), std::nullopt, 0, Bill::kTypeDebtBorrow);
    EXPECT_DOUBLE_EQ(balanceOf(1), -1100);
    const Bill alone = save(*storedAccount(1), std::nullopt, 50, Bill::kTypeDebtBorrow);
    EXPECT_EQ(alone.targetid, -1);
    EXPECT_DOUBLE_EQ(balanceOf(1), -1150);
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
}

// The lists hear of the bills a movement stored as they hear of the editor's, once they are
// stored and whatever the push does (offline it fails and the page has closed): each new bill as
// added, an edited borrowing as edited, each with what it was stored with.
TEST_F(DebtPresenterTest, AnnouncesTheBillsItStored)
{
    store({ ledgerDebtLoan(1, -1000, 200), ledgerAccount(2, 1000) });
    EventRecorder billEvents { QStringList { kEventBillAdd, kEventBillEdit } };
    const auto announced = [&billEvents] {
        QStringList out;
        for (const auto &[name, payload] : billEvents.events()) {
            const Bill bill = payload.value<Bill>();
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(name == kEventBillAdd ? QStringLiteral("add") : QStringLiteral("edit"))
                       .arg(bill.type)
                       .arg(bill.money)
                       .arg(bill.status);
        }
        billEvents.clear();
        return out;
    };

    payPresenter().savePayBill(book, *storedAccount(1), storedAccount(2), 100, 5,
        Bill::kTypeDebtRepay, QString(), 1700000000, std::nullopt);
    EXPECT_EQ(announced(), (QStringList { "add 9 100 2", "add 10 5 2" }));
    payPresenter().savePayBill(book, *storedAccount(1), storedAccount(2), 0, 5,
        Bill::kTypeDebtRepay, QString(), 1700000010, std::nullopt);
    EXPECT_EQ(announced(), QStringList { "add 10 5 2" });

    appendPresenter().saveAppendBill(book, *storedAccount(1), storedAccount(2), 200,
        Bill::kTypeDebtBorrow, QString(), 1700000020, std::nullopt);
    EXPECT_EQ(announced(), QStringList { "add 6 200 2" });
    const Bill borrowing = bills().back();
    appendPresenter().saveEditBill(book, borrowing, *storedAccount(1), storedAccount(2), 250,
        QString(), 1700000020, std::nullopt);
    EXPECT_EQ(announced(), QStringList { "edit 6 250 2" });

    // A movement that stored nothing announces nothing.
    appendPresenter().saveAppendBill(book, ledgerDebtLoan(9, -100, 0), storedAccount(2), 10,
        Bill::kTypeDebtBorrow, QString(), 1700000030, std::nullopt);
    EXPECT_TRUE(announced().isEmpty());
}

// The page's copy of the debt may be stale: the stored balance is the one that moves.
TEST_F(DebtPresenterTest, TheStoredBalanceMovesNotThePagesCopy)
{
    store({ ledgerDebtLoan(1, -1000, 200), ledgerAccount(2, 1000) });
    const Asset pageCopy = *storedAccount(1);
    store({ ledgerDebtLoan(1, -1000, 400) });

    payPresenter().savePayBill(book, pageCopy, ledgerAccount(2, 0), 100, 0, Bill::kTypeDebtRepay,
        QString(), 1, std::nullopt);

    EXPECT_DOUBLE_EQ(balanceOf(1), -500);
    EXPECT_DOUBLE_EQ(*storedAccount(1)->loanInfo->totalpay, 500);
    EXPECT_DOUBLE_EQ(balanceOf(2), 900);
}

// A movement that cannot be stored stores nothing, tells the page it failed and pushes nothing.
TEST_F(DebtPresenterTest, FailuresStoreNothing)
{
    store({ ledgerAccount(2, 1000) });
    appendPresenter().saveAppendBill(book, ledgerDebtLoan(1, -1000, 0), ledgerAccount(2, 1000), 100,
        Bill::kTypeDebtBorrow, QString(), 1, std::nullopt);
    EXPECT_EQ(log(), QStringList { "failed" });
    EXPECT_EQ(toasts.messages(), QStringList { "This debt or loan no longer exists" });
    EXPECT_TRUE(bills().empty());
    EXPECT_DOUBLE_EQ(balanceOf(2), 1000);

    pageLog.clear();
    toasts.clear();
    store({ ledgerDebtLoan(1, -1000, 0) });
    failInsertsWhen("user_asset", "NEW.id = 2");
    payPresenter().savePayBill(book, *storedAccount(1), ledgerAccount(2, 1000), 100, 5,
        Bill::kTypeDebtRepay, QString(), 1, std::nullopt);
    EXPECT_EQ(log(), QStringList { "failed" });
    EXPECT_EQ(toasts.messages(), QStringList { "Operation failed, please try again later." });
    EXPECT_TRUE(bills().empty());
    EXPECT_DOUBLE_EQ(balanceOf(1), -1000);
}

TEST_F(DebtPresenterTest, AmountInputs)
{
    struct AmountCase
    {
        const char *text;
        std::optional<double> value;
        const char *error;
    } amounts[] = {
        { "", std::nullopt, "Please enter an amount" },
        { "  ", std::nullopt, "Please enter an amount" },
        { "1234567890123", std::nullopt, "Amount cannot exceed 12 digits" },
        { "-5", std::nullopt, "Please enter an amount" },
        { "0", 0, "" },
        { " 12.5 ", 12.5, "" },
        { "99999999.99", 99999999.99, "" },
        // No other number is made of what was typed.
        { "abc", std::nullopt, "Please enter an amount" },
        { "1e308", std::nullopt, "Please enter an amount" },
        { "9e99", std::nullopt, "Please enter an amount" },
        { "1e12", std::nullopt, "Please enter an amount" },
        { "inf", std::nullopt, "Please enter an amount" },
        { "nan", std::nullopt, "Please enter an amount" },
        { "0x1p3", std::nullopt, "Please enter an amount" },
        { "+5", std::nullopt, "Please enter an amount" },
        { "1.2.3", std::nullopt, "Please enter an amount" },
        { "12.345", std::nullopt, "Please enter an amount" },
        { "100000000", std::nullopt, "Entered amount is too large" },
        { "999999999999", std::nullopt, "Entered amount is too large" },
    };
    for (const AmountCase &c : amounts) {
        SCOPED_TRACE(c.text);
        const DebtAmountInput input
            = AppendDebtPresenterImpl::readAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(input.value, c.value);
        EXPECT_EQ(input.error, QString::fromUtf8(c.error));
    }

    EXPECT_EQ(PayDebtPresenterImpl::readAmounts(QString(), QStringLiteral("0")).error,
        QStringLiteral("Please enter an amount"));
    const DebtPayInput pay
        = PayDebtPresenterImpl::readAmounts(QStringLiteral("-100"), QStringLiteral(""));
    EXPECT_EQ(pay.principal, 100);
    EXPECT_EQ(pay.interest, 0);
    EXPECT_TRUE(pay.error.isEmpty());

    struct PayCase
    {
        const char *principal;
        const char *interest;
        const char *error;
    } pays[] = {
        { "100", "1e3", "Please enter an amount" },
        { "inf", "5", "Please enter an amount" },
        { "100", "100000000", "Entered amount is too large" },
        { "-100000000", "", "Entered amount is too large" },
        { "99999999.99", "99999999.99", "" },
    };
    for (const PayCase &c : pays) {
        SCOPED_TRACE(std::string(c.principal) + " / " + c.interest);
        EXPECT_EQ(PayDebtPresenterImpl::readAmounts(
                      QString::fromUtf8(c.principal), QString::fromUtf8(c.interest))
                      .error,
            QString::fromUtf8(c.error));
    }
}

// Edits that move the bill between money accounts, or on and off one, and a lending edit: the
// old money account gives back the old amount, the new one takes the new amount, the debt or
// loan moves by the difference.
TEST_F(DebtPresenterTest, EditsMoveBetweenMoneyAccounts)
{
    struct Case
    {
        const char *name;
        bool loan;
        std::optional<qint64> oldMoney, newMoney;
        double oldAmount, newAmount;
        double debtAfter, a2After, a4After;
    } cases[] = {
        // A debt of -1000 (principal -1000): 200 borrowed into a2 first.
        { "onto no account", false, 2, std::nullopt, 200, 150, -1150, 1000, 1000 },
        { "from no account onto one", false, std::nullopt, 4, 200, 150, -1150, 1000, 1150 },
        { "neither", false, std::nullopt, std::nullopt, 200, 300, -1300, 1000, 1000 },
        // A loan of 1000: 200 lent out of a2 first.
        { "loan to another account", true, 2, 4, 200, 50, 1050, 1000, 950 },
        { "loan on the same account", true, 2, 2, 200, 250, 1250, 750, 1000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_asset; DELETE FROM user_bill;");
        store({ ledgerDebtLoan(1, c.loan ? 1000 : -1000, 0, c.loan), ledgerAccount(2, 1000),
            ledgerAccount(4, 1000) });
        LedgerCheck ledger(db());
        const auto moneyAccount
            = [this](std::optional<qint64> id) { return id ? storedAccount(*id) : std::nullopt; };
        appendPresenter().saveAppendBill(book, *storedAccount(1), moneyAccount(c.oldMoney),
            c.oldAmount, c.loan ? Bill::kTypeDebtLend : Bill::kTypeDebtBorrow, QString(),
            1700000000, std::nullopt);
        ASSERT_EQ(bills().size(), 1u);
        appendPresenter().saveEditBill(book, bills().front(), *storedAccount(1),
            moneyAccount(c.newMoney), c.newAmount, QString(), 1700000000, std::nullopt);

        EXPECT_DOUBLE_EQ(balanceOf(1), c.debtAfter);
        EXPECT_DOUBLE_EQ(balanceOf(2), c.a2After);
        EXPECT_DOUBLE_EQ(balanceOf(4), c.a4After);
        EXPECT_EQ(bills().front().getDebtAboutAssetId(), c.newMoney.value_or(-1));
        EXPECT_EQ(bills().size(), 1u);
        EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
    }
}

// An edit of a bill whose debt is gone stores nothing and leaves the money account alone.
TEST_F(DebtPresenterTest, AnEditWithoutItsDebtIsRefused)
{
    store({ ledgerDebtLoan(1, -1000, 0), ledgerAccount(2, 1000) });
    appendPresenter().saveAppendBill(book, *storedAccount(1), storedAccount(2), 100,
        Bill::kTypeDebtBorrow, QString(), 1700000000, std::nullopt);
    const Bill borrowed = bills().front();
    db().exec("DELETE FROM user_asset WHERE id=1;");
    pageLog.clear();
    events.clear();

    Asset gone(kUser);
    gone.assetId = borrowed.getDebtCurrentAssetId();
    appendPresenter().saveEditBill(
        book, borrowed, gone, storedAccount(2), 300, QString(), 1700000000, std::nullopt);
    EXPECT_EQ(log(), QStringList { "failed" });
    EXPECT_EQ(storedBill(borrowed.id)->money, 100);
    EXPECT_DOUBLE_EQ(balanceOf(2), 1100);
}

// The amount an edit starts from is read back as the same number whatever the separators: it is
// written with the locale's decimal separator and never grouped (a "100.0" read where "." groups
// digits gave 1000).
TEST_F(DebtPresenterTest, TheEditAmountReadsBackUnderEverySeparator)
{
    money.thousands = true; // grouping is on for shown amounts; the input must still not group
    const std::pair<const char *, const char *> separators[]
        = { { ".", "," }, { ",", "." }, { ",", " " }, { ".", "'" } };
    const double amounts[] = { 100, 0, 12.5, 1234.56, 1000000, 99999999.99 };
    for (const auto &[decimal, group] : separators) {
        ScopedMoneySeparators scoped { QString::fromUtf8(decimal), QString::fromUtf8(group) };
        for (double amount : amounts) {
            const QString text = AppendDebtPresenterImpl::amountText(amount);
            SCOPED_TRACE(text.toStdString());
            EXPECT_FALSE(text.contains(QString::fromUtf8(group)));
            const DebtAmountInput read = AppendDebtPresenterImpl::readAmount(text);
            ASSERT_TRUE(read.value);
            EXPECT_DOUBLE_EQ(*read.value, amount);
        }
    }
    ScopedMoneySeparators german { QStringLiteral(","), QStringLiteral(".") };
    EXPECT_EQ(AppendDebtPresenterImpl::amountText(100), QStringLiteral("100"));
    EXPECT_EQ(AppendDebtPresenterImpl::amountText(12.5), QStringLiteral("12,50"));
}

// An edit starts in the bill's own book, not the current one, with its two accounts as stored.
TEST_F(DebtPresenterTest, AnEditStartsFromTheBillsOwnBookAndAccounts)
{
    store({ ledgerDebtLoan(1, -1000, 0), ledgerAccount(2, 1000) });
    Book travel(7, kUser, QStringLiteral("Travel"));
    BookDao(dbp()).insertOrReplace(travel);

    Bill borrowed = balance::bill(30, Bill::kTypeDebtBorrow, 1234.5);
    borrowed.bookId = 7;
    borrowed.bookName = QStringLiteral("Old name");
    borrowed.assetid = 1;
    borrowed.targetid = 2;
    AppendDebtEditStart start = AppendDebtPresenterImpl::editStart(borrowed, kUser, book, dbp());
    EXPECT_EQ(start.book.bookId, 7);
    EXPECT_EQ(start.book.name, QStringLiteral("Travel"));
    ASSERT_TRUE(start.debtAccount);
    EXPECT_EQ(start.debtAccount->assetId, 1);
    ASSERT_TRUE(start.moneyAccount);
    EXPECT_EQ(start.moneyAccount->assetId, 2);
    EXPECT_EQ(start.amountText, QStringLiteral("1234.50"));

    // A book not stored here keeps the bill's id and name; the current book is taken as it is.
    borrowed.bookId = 8;
    borrowed.targetid = -1;
    start = AppendDebtPresenterImpl::editStart(borrowed, kUser, book, dbp());
    EXPECT_EQ(start.book.bookId, 8);
    EXPECT_EQ(start.book.name, QStringLiteral("Old name"));
    EXPECT_FALSE(start.moneyAccount);
    borrowed.bookId = book.bookId;
    EXPECT_EQ(AppendDebtPresenterImpl::editStart(borrowed, kUser, book, dbp()).book.name,
        QStringLiteral("Home"));

    // Saving the edit keeps the bill in its book.
    borrowed.bookId = 7;
    store({ borrowed });
    start = AppendDebtPresenterImpl::editStart(borrowed, kUser, book, dbp());
    appendPresenter().saveEditBill(start.book, borrowed, *start.debtAccount, start.moneyAccount,
        1234.5, QString(), borrowed.time, std::nullopt);
    EXPECT_EQ(storedBill(30)->bookId, 7);
    EXPECT_EQ(storedBill(30)->bookName, QStringLiteral("Travel"));
}

// "interest NAME CURRENCY INTEREST BASE" of interest_currency_reference.py (Python's decimal):
// interest paid through an account in another currency (the money account, or the debt or loan
// itself when there is none) carries its conversion at the day's price, and the totals count it
// as BASE in the base currency; in the base currency it carries none.
TEST_F(DebtPresenterTest, InterestInAnotherCurrencyCarriesItsConversion)
{
    CurrencyDao(dbp()).saveAll({ currency_fixture::currency(QStringLiteral("CNY"), 1),
        currency_fixture::currency(QStringLiteral("USD"), 7.2),
        currency_fixture::currency(QStringLiteral("EUR"), 7.83456789) });
    const std::optional<QStringList> lines
        = runReferenceScript(QStringLiteral("tests/base/asset/interest_currency_reference.py"));
    ASSERT_TRUE(lines && !lines->isEmpty());
    qint64 time = 1700000000;
    for (const QString &line : *lines) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        const QString code = f[2] == u"CNY" ? QString() : f[2];
        const double interest = f[3].toDouble();
        const double base = f[4].toDouble();
        for (const bool throughMoneyAccount : { true, false }) {
            SCOPED_TRACE(line.toStdString() + (throughMoneyAccount ? " money" : " loan"));
            // A debt repaid through a money account in the currency; a loan in the currency
            // whose interest is received without one.
            Asset debt
                = ledgerDebtLoan(1, throughMoneyAccount ? -500 : 500, 0, !throughMoneyAccount);
            if (!throughMoneyAccount)
                debt.currency = code;
            const Asset money = ledgerAccount(2, 1000, code);
            store({ debt, money });
            time += 10;
            payPresenter().savePayBill(book, debt,
                throughMoneyAccount ? std::optional<Asset>(money) : std::nullopt, 0, interest,
                throughMoneyAccount ? Bill::kTypeDebtRepay : Bill::kTypeDebtReceive, QString(),
                time, std::nullopt);
            const std::vector<Bill> stored = bills();
            ASSERT_FALSE(stored.empty());
            const Bill &bill = stored.back();
            ASSERT_EQ(bill.time, time + 1);
            EXPECT_EQ(bill.type,
                throughMoneyAccount ? Bill::kTypeInterestSpend : Bill::kTypeInterestIncome);
            EXPECT_DOUBLE_EQ(bill.money, interest);
            const CurrencyExtra *record = bill.getCurrencyExtra();
            if (code.isEmpty()) {
                EXPECT_EQ(record, nullptr);
            } else {
                ASSERT_NE(record, nullptr);
                EXPECT_EQ(record->srcSymbol, code);
                EXPECT_DOUBLE_EQ(record->srcValue, interest);
                EXPECT_EQ(record->baseSymbol, u"CNY");
                EXPECT_DOUBLE_EQ(record->baseValue, base);
            }
            const StatSet counted = BillStatItem::fromBill(bill).statSet;
            EXPECT_DOUBLE_EQ(
                throughMoneyAccount ? counted.totalSpend() : counted.totalIncome(), base);
        }
    }
}

// "principal NAME DEBT MONEY AMOUNT PAID BASE" of principal_currency_reference.py (Python's
// decimal), each through the four movements: the principal moves in the currency of the money
// account (else of the debt or loan), carries its conversion at the day's price when that is not
// the base currency, and the totals count it as BASE; both accounts move by AMOUNT as it is.
TEST_F(DebtPresenterTest, PrincipalInAnotherCurrencyCarriesItsConversion)
{
    CurrencyDao(dbp()).saveAll({ currency_fixture::currency(QStringLiteral("CNY"), 1),
        currency_fixture::currency(QStringLiteral("USD"), 7.2),
        currency_fixture::currency(QStringLiteral("EUR"), 7.83456789) });
    const std::optional<QStringList> lines
        = runReferenceScript(QStringLiteral("tests/base/asset/principal_currency_reference.py"));
    ASSERT_TRUE(lines && !lines->isEmpty());
    const auto codeOf
        = [](const QString &field) { return field == u"CNY" || field == u"-" ? QString() : field; };
    qint64 time = 1700000000;
    for (const QString &line : *lines) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 7) << line.toStdString();
        const bool withMoneyAccount = f[3] != u"-";
        const QString paid = codeOf(f[5]);
        const double amount = f[4].toDouble();
        const double base = f[6].toDouble();
        for (const int type : { Bill::kTypeDebtBorrow, Bill::kTypeDebtLend, Bill::kTypeDebtRepay,
                 Bill::kTypeDebtReceive }) {
            SCOPED_TRACE(line.toStdString() + " type " + std::to_string(type));
            const bool loan = type == Bill::kTypeDebtLend || type == Bill::kTypeDebtReceive;
            Asset debt = ledgerDebtLoan(1, loan ? 1000 : -1000, 0, loan);
            debt.currency = codeOf(f[2]);
            const Asset money = ledgerAccount(2, 1000, codeOf(f[3]));
            store({ debt, money });
            const std::optional<Asset> through
                = withMoneyAccount ? std::optional<Asset>(money) : std::nullopt;
            time += 10;
            if (type == Bill::kTypeDebtBorrow || type == Bill::kTypeDebtLend)
                appendPresenter().saveAppendBill(
                    book, debt, through, amount, type, QString(), time, std::nullopt);
            else
                payPresenter().savePayBill(
                    book, debt, through, amount, 0, type, QString(), time, std::nullopt);
            const std::vector<Bill> stored = bills();
            ASSERT_FALSE(stored.empty());
            const Bill &bill = stored.back();
            ASSERT_EQ(bill.time, time);
            EXPECT_EQ(bill.type, type);
            EXPECT_DOUBLE_EQ(bill.money, amount);
            const CurrencyExtra *record = bill.getCurrencyExtra();
            if (paid.isEmpty()) {
                EXPECT_EQ(record, nullptr);
            } else {
                ASSERT_NE(record, nullptr);
                EXPECT_EQ(record->srcSymbol, paid);
                EXPECT_DOUBLE_EQ(record->srcValue, amount);
                EXPECT_EQ(record->baseSymbol, u"CNY");
                EXPECT_DOUBLE_EQ(record->baseValue, base);
            }
            // Into the money account: a borrowing and a receipt; out of it: the others.
            const bool intoMoney = type == Bill::kTypeDebtBorrow || type == Bill::kTypeDebtReceive;
            EXPECT_DOUBLE_EQ(balanceOf(1), Decimal::add(debt.money, intoMoney ? -amount : amount));
            EXPECT_DOUBLE_EQ(balanceOf(2),
                withMoneyAccount ? Decimal::add(1000, intoMoney ? amount : -amount) : 1000);
            // The totals of a list of the bill without an account, in the base currency.
            const StatSet counted = AbsRangeBillList::totalFigures({ bill }, std::nullopt);
            const double StatSet::*field = type == Bill::kTypeDebtBorrow ? &StatSet::zhaiwuDebtIn
                : type == Bill::kTypeDebtLend                            ? &StatSet::zhaiwuLoanOut
                : type == Bill::kTypeDebtRepay ? &StatSet::zhaiwuHuanKuanOut
                                               : &StatSet::zhaiwuShouKuanIn;
            EXPECT_DOUBLE_EQ(counted.*field, base);
        }
    }
}

// An edit converts the new amount through the money account chosen now: moved to an account in
// the base currency the borrowing loses its record, moved back it carries the new amount's.
TEST_F(DebtPresenterTest, AnEditedPrincipalTakesTheConversionOfItsNewAccount)
{
    CurrencyDao(dbp()).saveAll({ currency_fixture::currency(QStringLiteral("CNY"), 1),
        currency_fixture::currency(QStringLiteral("USD"), 7.2) });
    const Asset debt = ledgerDebtLoan(1, -1000, 0);
    const Asset dollars = ledgerAccount(2, 1000, QStringLiteral("USD"));
    const Asset yuan = ledgerAccount(3, 1000);
    store({ debt, dollars, yuan });
    appendPresenter().saveAppendBill(
        book, debt, dollars, 500, Bill::kTypeDebtBorrow, QString(), 1700000000, std::nullopt);
    ASSERT_EQ(bills().size(), 1u);
    ASSERT_NE(bills()[0].getCurrencyExtra(), nullptr);
    EXPECT_DOUBLE_EQ(bills()[0].getCurrencyExtra()->baseValue, 3600);

    appendPresenter().saveEditBill(book, bills()[0], *storedAccount(1), *storedAccount(3), 400,
        QString(), 1700000000, std::nullopt);
    ASSERT_EQ(bills().size(), 1u);
    EXPECT_EQ(bills()[0].getCurrencyExtra(), nullptr);
    EXPECT_DOUBLE_EQ(
        AbsRangeBillList::totalFigures({ bills()[0] }, std::nullopt).zhaiwuDebtIn, 400);

    appendPresenter().saveEditBill(book, bills()[0], *storedAccount(1), *storedAccount(2), 100,
        QString(), 1700000000, std::nullopt);
    ASSERT_NE(bills()[0].getCurrencyExtra(), nullptr);
    EXPECT_DOUBLE_EQ(bills()[0].getCurrencyExtra()->srcValue, 100);
    EXPECT_DOUBLE_EQ(bills()[0].getCurrencyExtra()->baseValue, 720);
    EXPECT_DOUBLE_EQ(balanceOf(1), -1100);
    EXPECT_DOUBLE_EQ(balanceOf(2), 1100);
    EXPECT_DOUBLE_EQ(balanceOf(3), 1000);
}
