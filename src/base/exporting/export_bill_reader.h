#pragma once

#include "base/database/order_by_col.h"
#include "base/exporting/export_account_names.h"
#include "base/records/bill.h"
#include "base/records/filter/date_filter.h"

#include <QList>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

class Database;

// The bills an export writes. Fields in alphabetical order.
struct ExportQuery
{
    // The accounts a bill must touch (as assetid, fromid or targetid); empty: any.
    QSet<qint64> assetIds {};
    // The books; of the default book (-1) only the user's bills, of another every member's. Only
    // books the user owns or is a member of are read: another's book gives nothing.
    QList<qint64> bookIds {};
    DateFilter date {};
    bool sortDesc = true;
    // The bill types; empty or holding -1: every type.
    QList<int> types {};
    // The signed-in user's id ("" while nobody is signed in).
    QString userId = QStringLiteral("");

    // Whether a bill passes the type and account tests.
    bool accepts(const Bill &bill) const;
};

// Reads the bills of an export in order, a chunk at a time, so that any number of bills is
// written with little memory and each step is short: per book one query on the (bookid, time)
// index (of the default book the (userid, bookid, time) one) from the place the last chunk left,
// the books merged by time, then pack id, then id, all descending or all ascending. Bills
// deleted locally (status 0) and those outside the period are left out by the query, the others
// by `ExportQuery::accepts`. Each bill comes with its category, its parent category and its
// tags, and with the names of its account columns in `fromact` and `targetact`
// (`ExportAccountNames`, the user's accounts read once); the reimbursement records are not read
// (the file needs only the bill's own data).
class ExportBillReader
{
public:
    ExportBillReader(Database &db, ExportQuery query, int chunkSize = 2000);

    // The next bills, at most the chunk size; empty once every bill was given.
    QList<Bill> next();
    bool atEnd() const;

    // Every bill of `query` in order (for small selections and tests).
    static QList<Bill> selectAll(Database &db, const ExportQuery &query);
    // Whether `query` selects any bill: one statement with the type and account tests in its
    // SQL, each book read on its index up to the first bill that passes.
    static bool anyBill(Database &db, const ExportQuery &query);
    // The parts of `query`: one per book of the user, each a condition on the book's index.
    static std::vector<Where> partsOf(Database &db, const ExportQuery &query);

private:
    struct Part
    {
        Where where;
        std::optional<Bill> after; // the last row read (kept or not)
        QList<Bill> buffer;
        qsizetype pos = 0;
        bool done = false;
        bool hasHead() const { return pos < buffer.size(); }
    };

    void fill(Part &part);
    bool before(const Bill &a, const Bill &b) const;

    Database &db_;
    ExportQuery query_;
    int chunkSize_;
    ExportAccountNames accounts_;
    std::vector<Part> parts_;
};
