#include "base/exporting/export_account_names.h"

#include "base/book/user_session.h"
#include "base/database/bill_list_fixture.h"
#include "base/exporting/csv_exporter.h"
#include "base/exporting/export_row_stream.h"

#include "support/texts_language_scope.h"

#include <QFile>

#include <string>
#include <vector>

using namespace billtest;

namespace {

Bill accounts(Bill b, qint64 asset, qint64 from = -1, qint64 target = -1)
{
    b.assetid = asset;
    b.fromid = from;
    b.targetid = target;
    return b;
}

Bill named(Bill b, const char *fromact, const char *targetact = nullptr)
{
    b.fromact = QString::fromUtf8(fromact);
    if (targetact)
        b.targetact = QString::fromUtf8(targetact);
    return b;
}

} // namespace

// Bills recorded on this device carry only their account ids; the export names their accounts
// from the accounts stored here of the user whose bills they are, as the server's bills name
// them in their stored names.
class ExportAccountNamesTest : public BillListTest
{
protected:
    void SetUp() override
    {
        BillListTest::SetUp();
        // Book 9 is u2's, and u1 is its member.
        db().execute(
            "INSERT INTO user_book2 (bookid, userid, memberid) VALUES (9, 'u2', ?)", { kUser });
        // Account 8 is u2's, 20 and 21 belong to nobody signed in; 99 was deleted.
        for (const auto &[id, user, name] :
            std::initializer_list<std::tuple<int, const char *, const char *>> {
                { 1, "u1", "Wallet" }, { 2, "u1", "Bank, main" }, { 3, "u1", "=Card" },
                { 4, "u1", "Loan to Bob" }, { 8, "u2", "Theirs" }, { 20, "", "Pocket" },
                { 21, "", "Jar" } })
            db().execute("INSERT INTO user_asset (id, userid, name, icon, money, type, stype)"
                         " VALUES (?, ?, ?, 'i', 0, 1, 1)",
                { id, QString::fromUtf8(user), QString::fromUtf8(name) });
    }

    qint64 at(int minute) const { return kMarchStart + 3600 + minute * 60; }

    // The rows of the file of `books` of `user` (oldest first) as the export page writes them,
    // after checking that the bill loader's path writes the same file.
    std::vector<std::string> exportedRows(const QString &user, const QList<qint64> &books = { -1 })
    {
        TextsLanguageScope english(TextsLanguageScope::english());
        CsvExportContext context = CsvExportContext::current(UserSession::app());
        context.signedInUserId = user;
        context.signedInUserName = QStringLiteral("Me");
        context.baseCurrency = QStringLiteral("CNY");
        const ExportQuery q { .bookIds = books, .sortDesc = false, .userId = user };

        const QString streamed = dir_.filePath(QStringLiteral("rows.csv"));
        CsvExporter rows(streamed, context);
        EXPECT_TRUE(rows.open());
        ExportRowStream(db(), q).writeTo(rows);
        EXPECT_TRUE(rows.commit());

        const QString loaded = dir_.filePath(QStringLiteral("bills.csv"));
        CsvExporter bills(loaded, context);
        EXPECT_TRUE(bills.startExport(ExportBillReader::selectAll(db(), q)));

        QFile a(streamed);
        QFile b(loaded);
        EXPECT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray file = a.readAll();
        EXPECT_EQ(file, b.readAll());
        std::vector<std::string> out;
        for (QByteArray row : file.split('\n').mid(1)) { // after the header
            if (row.endsWith('\r'))
                row.chop(1);
            out.push_back(row.toStdString());
        }
        return out;
    }
};

TEST_F(ExportAccountNamesTest, LocalBillsNameTheirAccountsByTheirIds)
{
    store({
        accounts(in(bill(1, at(1)), -1), 1),
        accounts(in(bill(2, at(2), Bill::kTypeIncome), -1), 2),
        accounts(in(bill(3, at(3), Bill::kTypeTransfer), -1), -1, 1, 2),
        accounts(in(bill(4, at(4), Bill::kTypeCreditRepay), -1), -1, 2, 3),
        accounts(in(bill(5, at(5)), -1), 99), // the account was deleted
        accounts(in(bill(6, at(6)), -1), -1), // no account
        accounts(in(bill(7, at(7)), -1), 8), // the id of u2's account
        accounts(in(bill(8, at(8), Bill::kTypeDebtLend), -1), 4, 1),
        accounts(in(bill(9, at(9), Bill::kTypeDebtBorrow), -1), 4, -1, 2),
        // From the server: a stored name stands where the id names no account of ours, and
        // the id wins over it where it does (an account renamed since).
        named(accounts(in(bill(10, at(10)), -1), 50), "Cash"),
        named(accounts(in(bill(11, at(11), Bill::kTypeTransfer), -1), -1, 1, 51), "Old", "Card"),
        // A member's bill in the shared book: his accounts are not looked up, even stored here.
        named(accounts(in(bill(12, at(12)), 9, "u2"), 8), "Their cash"),
        accounts(in(bill(13, at(13)), 9, "u2"), 8),
    });
    const std::vector<std::string> expected = {
        "nx1,2024-03-01 01:01:00,Other,,Expense,10.0,CNY,Wallet,,,,,,Me,,,,",
        "nx2,2024-03-01 01:02:00,Other,,Income,10.0,CNY,\"Bank, main\",,,,,,Me,,,,",
        "nx3,2024-03-01 01:03:00,Other,,Transfer,10.0,CNY,Wallet,\"Bank, main\",,,,,Me,,,,",
        "nx4,2024-03-01 01:04:00,Other,,Repayment,10.0,CNY,\"Bank, main\",'=Card,,,,,Me,,,,",
        "nx5,2024-03-01 01:05:00,Other,,Expense,10.0,CNY,,,,,,,Me,,,,",
        "nx6,2024-03-01 01:06:00,Other,,Expense,10.0,CNY,,,,,,,Me,,,,",
        "nx7,2024-03-01 01:07:00,Other,,Expense,10.0,CNY,,,,,,,Me,,,,",
        "nx8,2024-03-01 01:08:00,Other,,Debt - Lend,10.0,CNY,Wallet,Loan to Bob,,,,,Me,,,,",
        "nx9,2024-03-01 01:09:00,Other,,Debt - Borrow,10.0,CNY,Loan to Bob,\"Bank, "
        "main\",,,,,Me,,,,",
        "nx10,2024-03-01 01:10:00,Other,,Expense,10.0,CNY,Cash,,,,,,Me,,,,",
        "nx11,2024-03-01 01:11:00,Other,,Transfer,10.0,CNY,Wallet,Card,,,,,Me,,,,",
        "nx12,2024-03-01 01:12:00,Other,,Expense,10.0,CNY,Their cash,,,,,,,,,,",
        "nx13,2024-03-01 01:13:00,Other,,Expense,10.0,CNY,,,,,,,,,,,",
    };
    EXPECT_EQ(exportedRows(kUser, { -1, 9 }), expected);
}

// Signed out, the bills of no user name the accounts of no user; a second user of the device
// gets his own accounts' names, never those of the first whose ids his bills may hold.
TEST_F(ExportAccountNamesTest, EachUserOnlyHisOwnAccounts)
{
    store({
        accounts(in(bill(1, at(1)), -1, ""), 20),
        accounts(in(bill(2, at(2), Bill::kTypeTransfer), -1, ""), -1, 21, 1),
        accounts(in(bill(3, at(3)), -1, "u2"), 8),
        accounts(in(bill(4, at(4), Bill::kTypeTransfer), -1, "u2"), -1, 8, 2),
        accounts(in(bill(5, at(5)), -1, "u2"), 20),
    });
    EXPECT_EQ(exportedRows(QString()),
        (std::vector<std::string> {
            "nx1,2024-03-01 01:01:00,Other,,Expense,10.0,CNY,Pocket,,,,,,Me,,,,",
            "nx2,2024-03-01 01:02:00,Other,,Transfer,10.0,CNY,Jar,,,,,,Me,,,,",
        }));
    EXPECT_EQ(exportedRows(QStringLiteral("u2")),
        (std::vector<std::string> {
            "nx3,2024-03-01 01:03:00,Other,,Expense,10.0,CNY,Theirs,,,,,,Me,,,,",
            "nx4,2024-03-01 01:04:00,Other,,Transfer,10.0,CNY,Theirs,,,,,,Me,,,,",
            "nx5,2024-03-01 01:05:00,Other,,Expense,10.0,CNY,,,,,,,Me,,,,",
        }));
}

// Before the account page first loads the accounts from the server none is stored here, and a
// bill of the user names its accounts by its account text, as its row in the lists does; a stored
// account or name still comes first, and a text that cannot tell a side names none.
TEST_F(ExportAccountNamesTest, AccountsNotStoredHereTakeTheBillsAccountText)
{
    const auto text = [](Bill b, const char *descinfo) {
        b.descinfo = QString::fromUtf8(descinfo);
        return b;
    };
    store({
        text(accounts(in(bill(1, at(1)), -1), 60), "Metro card"),
        text(
            accounts(in(bill(2, at(2), Bill::kTypeTransfer), -1), -1, 61, 62), "Bank, main->钱包🎉"),
        text(accounts(in(bill(3, at(3), Bill::kTypeCreditRepay), -1), -1, 1, 63), "Old->Card"),
        text(accounts(in(bill(4, at(4), Bill::kTypeTransfer), -1), -1, 61, 62), "A->B->C"),
        text(accounts(in(bill(5, at(5), Bill::kTypeTransfer), -1), -1, 61, 62), "Single"),
        text(accounts(in(bill(6, at(6)), -1), -1), "Cash"), // no account id
        text(named(accounts(in(bill(7, at(7)), -1), 64), "Stored"), "Text"),
        text(accounts(in(bill(8, at(8), Bill::kTypeDebtLend), -1), 65, 66), "Wallet->Loan"),
        text(accounts(in(bill(9, at(9)), 9, "u2"), 67), "Their cash"), // a member's bill
    });
    const std::vector<std::string> expected = {
        "nx1,2024-03-01 01:01:00,Other,,Expense,10.0,CNY,Metro card,,,,,,Me,,,,",
        "nx2,2024-03-01 01:02:00,Other,,Transfer,10.0,CNY,\"Bank, main\",钱包🎉,,,,,Me,,,,",
        "nx3,2024-03-01 01:03:00,Other,,Repayment,10.0,CNY,Wallet,Card,,,,,Me,,,,",
        "nx4,2024-03-01 01:04:00,Other,,Transfer,10.0,CNY,,,,,,,Me,,,,",
        "nx5,2024-03-01 01:05:00,Other,,Transfer,10.0,CNY,,,,,,,Me,,,,",
        "nx6,2024-03-01 01:06:00,Other,,Expense,10.0,CNY,,,,,,,Me,,,,",
        "nx7,2024-03-01 01:07:00,Other,,Expense,10.0,CNY,Stored,,,,,,Me,,,,",
        "nx8,2024-03-01 01:08:00,Other,,Debt - Lend,10.0,CNY,Wallet,Loan,,,,,Me,,,,",
        "nx9,2024-03-01 01:09:00,Other,,Expense,10.0,CNY,,,,,,,,,,,",
    };
    EXPECT_EQ(exportedRows(kUser, { -1, 9 }), expected);
}
