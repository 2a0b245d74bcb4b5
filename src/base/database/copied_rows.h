#pragma once

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Statement;

// Rows of a statement copied out as it steps (each value as SQLite holds it: numbers as
// numbers, texts and blobs as their bytes), so that they can be read after the statement moved
// on, on another thread. A row is read through the same calls as a statement's current row.
class CopiedRows
{
public:
    explicit CopiedRows(int columns);

    int columnCount() const { return columns_; }
    qsizetype size() const { return qsizetype(values_.size() / size_t(columns_)); }
    bool empty() const { return values_.empty(); }
    // Copies the statement's current row (of `columnCount` columns) after the others.
    void append(const Statement &st);
    // Forgets the rows, keeping the memory for the next ones.
    void clear();

private:
    static constexpr int kTextType = 3, kBlobType = 4; // SQLite's SQLITE_TEXT and SQLITE_BLOB
    // A value: its kind and, by kind, the number or where its bytes stand in `bytes_`.
    struct Value
    {
        int type = 0;
        std::uint32_t size = 0;
        union {
            qint64 integer = 0;
            double real;
            std::uint64_t offset;
        };
    };

public:
    // One copied row; valid until the rows are cleared or destroyed.
    class Row
    {
    public:
        int columnType(int column) const { return value(column).type; }
        // As SQLite gives a value of another kind as an integer or a real: a real truncated, a
        // text's leading number, anything else 0.
        qint64 columnInt64(int column) const;
        double columnDouble(int column) const;
        // The bytes of a text or blob (an empty text as an empty view that is not null, as the
        // statement gives it); a null view for a number or NULL.
        std::string_view columnView(int column) const
        {
            const Value &v = value(column);
            if (v.type != kTextType && v.type != kBlobType)
                return {};
            return std::string_view(rows_->bytes_.data() + v.offset, v.size);
        }

    private:
        friend class CopiedRows;
        Row(const CopiedRows *rows, qsizetype index)
            : rows_(rows)
            , first_(size_t(index) * size_t(rows->columns_))
        { }
        const Value &value(int column) const { return rows_->values_[first_ + size_t(column)]; }
        const CopiedRows *rows_;
        size_t first_;
    };
    Row row(qsizetype index) const { return Row(this, index); }

private:
    int columns_;
    std::vector<Value> values_;
    std::string bytes_;
};
