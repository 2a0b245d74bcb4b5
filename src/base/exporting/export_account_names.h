#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <string_view>

class Bill;
class Database;

// The account names of an export's two account columns, "账户1" and "账户2", worked out from the
// bill's account ids in the same way for every bill, recorded here or pulled from the server:
//
//   type                                         "账户1"                 "账户2"
//   expense, income, reimbursable expense,       the bill's account
//   refund, reimbursement record, interest        (assetid)
//   transfer, credit-card repayment               source (fromid)         destination (targetid)
//   debt: lent sum paid back, borrowing           debt account (assetid)  money account (targetid)
//   debt: lending, repaying a borrowing           money account (fromid)  debt account (assetid)
//
// (the order the bill's account text "A->B" names them). The names are those of the accounts
// stored here of the user whose bills are exported, read once before the rows: a column whose id
// names no such account (none set, the account deleted, a bill of another member of a shared
// book, whose accounts are not ours to read) keeps the name stored with the bill, which only
// bills from the server carry. A bill of the user without one takes the name from its account
// text, as its row in the lists shows it: the whole text for a bill of one account, the sides of
// its one "->" for a bill of two (the accounts the server sends arrive only when the account
// page first loads them, so before that every column would be empty). A column without an id,
// or whose side the text cannot tell, stays empty.
class ExportAccountNames
{
public:
    // The two ids of a bill's columns; -1 for a column that names none.
    struct Ids
    {
        qint64 first = -1;
        qint64 second = -1;
    };

    ExportAccountNames() = default;
    // The accounts of `userId` ("" while nobody is signed in) stored in `db`, in one statement.
    static ExportAccountNames read(Database &db, const QString &userId);

    static Ids idsOf(int type, qint64 assetId, qint64 fromId, qint64 targetId);

    // Whether the bills of `userId` are looked up: those of the user whose accounts were read.
    bool owns(QStringView userId) const { return read_ && userId == userId_; }
    // The name of the user's account `id`; null when there is none.
    const QString *name(qint64 id) const;
    // The columns of `bill` as its `fromact` (first) and `targetact` (second), for a bill of the
    // user; another's bill is left as it is.
    void fill(Bill &bill) const;
    // The name of a column (the second when `second`) in the account text `descinfo` of a bill
    // of `type`: the whole text for a bill of one account, a side of its one "->" for a bill of
    // two; empty when the text cannot tell it. Asked only for a column with an id whose account
    // and stored name are unknown.
    static QStringView side(int type, QStringView descinfo, bool second);
    static std::string_view side(int type, std::string_view descinfo, bool second);

private:
    QString userId_;
    bool read_ = false;
    QHash<qint64, QString> names_;
};
