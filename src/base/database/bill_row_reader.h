#pragma once

#include "base/database/bill_column_cache.h"
#include "base/database/bill_columns.h"
#include "base/database/copied_rows.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class Bill;
class Statement;

// Reads bills straight from the columns of a statement over user_bill, without building a JSON
// row first: that costs more than the query itself on a month of bills. Every value is read
// as Bill::fromDbJson reads it from a row; a row with a value of a kind that this reader does
// not expect (a text id, an extra text that is not an object ...) is handed to Bill::fromDbJson
// whole, so both ways give the same bill or the same error.
//
// One reader serves one load: the texts that rows repeat (authors, names, the default extra
// text) are read once and shared among the bills of the load, and an extra or images text is
// parsed once per distinct text instead of once per row.
//
// A statement may also select only some of the columns (`partial`): the bill's other fields
// keep a default bill's values. Such a row of an unexpected kind is not read (`read` gives false
// and `needsWholeRow` true): the caller reads that bill's whole row instead, so it comes out as
// a whole read gives it.
class BillRowReader
{
public:
    // Finds the bill's columns among the statement's (after its first step). Without `partial`
    // a statement that lacks one of them has every row read by Bill::fromDbJson.
    explicit BillRowReader(const Statement &st, bool partial = false);

    // Reads the current row into `b` (a default bill); false when the row gives no bill.
    bool read(const Statement &st, Bill &b);
    // The same for a row copied out of the statement the reader was made for (CopiedRows, read
    // on any thread): a row this reader does not read as it reads a statement's row is left to
    // its whole row (`needsWholeRow`), which the caller reads from the database.
    bool read(const CopiedRows::Row &row, Bill &b);
    // After `read` gave false on a statement of some of the columns: whether the row has a value
    // of a kind this reader does not read, which its whole row decides.
    bool needsWholeRow() const { return needsWholeRow_; }

private:
    using Column = bill_columns::Column;

    // The column's slot among the cache's repeated texts.
    static size_t repeatSlot(Column c);
    // The helpers below read a Statement's current row or a copied row alike.
    template<typename Row> int type(const Row &st, Column c) const;
    // An integer column; `nullValue` for NULL (none: NULL is not expected). False: another kind.
    template<typename Row>
    bool integer(
        const Row &st, Column c, qint64 &out, std::optional<qint64> nullValue = std::nullopt) const;
    // A text column that may be NULL (a null QString).
    template<typename Row> bool text(const Row &st, Column c, QString &out);
    // Fills a default bill; false (the bill then half filled) for a row of unexpected kinds.
    template<typename Row> bool readColumns(const Row &st, Bill &b);
    template<typename Row> bool readExtra(const Row &st, Bill &b);
    template<typename Row> bool readImages(const Row &st, Bill &b);

    static constexpr int kInteger = bill_columns::kInteger, kFloat = bill_columns::kFloat,
                         kText = bill_columns::kText, kNull = bill_columns::kNull;
    static constexpr int kAbsent = -1; // the type of a column the statement does not select

    int index_[bill_columns::kColumnCount];
    int types_[bill_columns::kColumnCount]; // of the row being read
    bool complete_ = false;
    bool partial_ = false;
    bool needsWholeRow_ = false;
    BillColumnCache columns_;
};
