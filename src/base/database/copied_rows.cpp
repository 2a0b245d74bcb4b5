#include "base/database/copied_rows.h"

#include "base/database/statement.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// A text from where a number may stand in it: past leading blanks and a plus sign.
std::string_view numberStart(std::string_view text)
{
    while (!text.empty()
        && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'
            || text.front() == '\r'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

} // namespace

CopiedRows::CopiedRows(int columns)
    : columns_(columns > 0 ? columns : 1)
{ }

void CopiedRows::append(const Statement &st)
{
    for (int c = 0; c < columns_; ++c) {
        const Statement::Cell cell = st.cell(c);
        Value &v = values_.emplace_back();
        v.type = cell.type();
        switch (v.type) {
        case SQLITE_INTEGER:
            v.integer = cell.int64();
            break;
        case SQLITE_FLOAT:
            v.real = cell.real();
            break;
        case SQLITE_NULL:
            break;
        default: { // a text or a blob: its bytes, a blob's as they are
            const std::string_view bytes = v.type == SQLITE_BLOB ? cell.blob() : cell.text();
            v.offset = bytes_.size();
            v.size = std::uint32_t(bytes.size());
            bytes_.append(bytes);
        }
        }
    }
}

void CopiedRows::clear()
{
    values_.clear();
    bytes_.clear();
}

qint64 CopiedRows::Row::columnInt64(int column) const
{
    const Value &v = value(column);
    switch (v.type) {
    case SQLITE_INTEGER:
        return v.integer;
    case SQLITE_FLOAT: {
        // Out of range or not a number: SQLite gives the nearest bound, or 0.
        if (std::isnan(v.real))
            return 0;
        if (v.real <= double(std::numeric_limits<qint64>::min()))
            return std::numeric_limits<qint64>::min();
        if (v.real >= double(std::numeric_limits<qint64>::max()))
            return std::numeric_limits<qint64>::max();
        return qint64(v.real);
    }
    case SQLITE_TEXT: {
        // The text's leading integer, a number too large for 64 bits at the nearer bound.
        const std::string_view text = numberStart(columnView(column));
        qint64 out = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (error == std::errc::result_out_of_range)
            return text.front() == '-' ? std::numeric_limits<qint64>::min()
                                       : std::numeric_limits<qint64>::max();
        return out;
    }
    default:
        return 0;
    }
}

double CopiedRows::Row::columnDouble(int column) const
{
    const Value &v = value(column);
    switch (v.type) {
    case SQLITE_INTEGER:
        return double(v.integer);
    case SQLITE_FLOAT:
        return v.real;
    case SQLITE_TEXT: {
        const std::string_view text = numberStart(columnView(column));
        double out = 0;
        std::from_chars(text.data(), text.data() + text.size(), out);
        return out;
    }
    default:
        return 0;
    }
}
