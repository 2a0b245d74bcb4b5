#pragma once

#include "base/database/bill_column_cache.h"
#include "base/database/statement.h"
#include "base/records/category.h"
#include "base/records/stat/stat_bill.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Database;

// The read path of the statistics engine: the bills of a period over some books, read straight
// from a statement of only the columns the figures use, into small rows (StatBill): id, author
// (id and name), book, type, amount, state, time, import batch, category, extra data, the
// number of images and, as far as the figures need them, the refund and reimbursement bills
// (id, amount and currency record). Authors, categories and extra data are shared among the
// rows of one read; an extra text is parsed once per distinct text.
//
// The bills come in the bill order (newest first, ties by import batch then id; in SQL a NULL
// batch comes last), those of several books merged by SQLite from each book's index as one
// query rather than one book after the other (a sort by time then finds them in order); a
// refund or reimbursement bill is found among the rows read, else by id whatever its state, as the
// full loader finds it. Every value is bound; each statement is prepared once per read and reused
// for every linked bill.
class StatBillReader
{
public:
    using Keep = std::function<bool(const StatBill &)>;

    // A null database is the application's.
    explicit StatBillReader(Database *db);
    ~StatBillReader();

    // The bills of the books between the two seconds (inclusive) not deleted here: of the
    // default book (-1) only the user's, of another book every member's. `keep`, when given,
    // sees each bill before its category and linked bills are filled and drops it with false.
    QList<StatBill> read(const QString &userId, const QList<qint64> &bookIds, qint64 start,
        qint64 end, const Keep &keep = nullptr);
    // The same bills in the same order, each handed to `visit` as it is read (with its category
    // and linked bills) and not kept: a period of a million bills is walked without holding its
    // rows. A linked bill not read yet is looked up by id, which gives what the rows give.
    void forEach(const QString &userId, const QList<qint64> &bookIds, qint64 start, qint64 end,
        const Keep &keep, const std::function<void(const StatBill &)> &visit);

    // The query of one book: for the default book with the user's id bound first.
    static std::string bookSql(bool defaultBook);
    // The query of several books: each book's query, merged in the bill order.
    static std::string booksSql(const QList<qint64> &bookIds);
    // The number of rows of that query, deleted bills included (an upper bound read from the
    // index alone), bound the same way without the state.
    static std::string countSql(bool defaultBook);

private:
    // Fills `b` (a default row) from the current row of a statement over the statistics
    // columns; false when the row gives no bill.
    bool decode(const Statement &st, StatBill &b);
    bool decodeColumns(const Statement &st, StatBill &b);
    // Binds the query of one book (or one book's part of the merged query) from `at` on.
    void bindBook(Statement &st, int &at, const QString &userId, qint64 bookId, qint64 start,
        qint64 end, bool count) const;
    // The category and linked bills of a kept bill.
    void fill(StatBill &bill);
    const std::optional<StatLinkedBill> &linked(qint64 id);
    std::optional<QList<StatLinkedBill>> linkedList(const QList<qint64> &ids);
    const std::shared_ptr<const Category> &category(qint64 id);

    Database *db_;
    BillColumnCache columns_;
    QHash<qint64, StatLinkedBill> listedLinked_; // refund and reimbursement bills among the rows
    QHash<qint64, std::optional<StatLinkedBill>> linkedCache_;
    QHash<qint64, std::shared_ptr<const Category>> categories_;
    std::optional<Statement> byId_;
};
