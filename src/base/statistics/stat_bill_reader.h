#pragma once

#include "base/database/statement.h"
#include "base/records/bill.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class Database;

// The read path of the statistics engine: the bills of a period over some books, read straight
// from a statement of only the columns the figures use, into lean bills. A lean bill holds its
// id, author (id and name), book, type, amount, time, import batch, category (without parent),
// extra data and images, and, as far as the figures need them, its refund and reimbursement
// bills (id, type, amount and extra data). It leaves out the texts (remark, description,
// account names, book name), the account ids and times of change, and the tags: whoever shows
// one of these bills in full reads it again by id (BillDao::findById).
//
// Per book the bills come in the bill order (newest first, ties by import batch then id) and
// the books one after the other, as BillDao::listByTime reads them before it sorts; a refund or
// reimbursement bill is found among the rows read, else by id whatever its state, as the full
// loader finds it. Every value is bound; each statement is prepared once per read and reused
// for every book and every linked bill.
class StatBillReader
{
public:
    using Keep = std::function<bool(const Bill &)>;

    // A null database is the application's.
    explicit StatBillReader(Database *db);
    ~StatBillReader();

    // The bills of the books between the two seconds (inclusive) not deleted here: of the
    // default book (-1) only the user's, of another book every member's. `keep`, when given,
    // sees each bill before its category and linked bills are filled and drops it with false.
    QList<Bill> read(const QString &userId, const QList<qint64> &bookIds, qint64 start,
        qint64 end, const Keep &keep = nullptr);

    // The query of one book: for the default book with the user's id bound first.
    static std::string bookSql(bool defaultBook);
    // The number of rows of that query, deleted bills included (an upper bound read from the
    // index alone), bound the same way without the state.
    static std::string countSql(bool defaultBook);

private:
    // Fills `b` (a default bill) from the current row of a statement over the lean columns;
    // false when the row gives no bill.
    static bool decode(const Statement &st, Bill &b);
    const std::optional<Bill> &linked(qint64 id);
    std::optional<QList<Bill>> linkedList(const QList<qint64> &ids);
    const std::optional<Category> &category(qint64 id);

    Database *db_;
    QHash<qint64, Bill> listedLinked_; // refund and reimbursement bills among the rows read
    QHash<qint64, std::optional<Bill>> linkedCache_;
    QHash<qint64, std::optional<Category>> categories_;
    std::optional<Statement> byId_;
};
