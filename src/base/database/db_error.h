#pragma once

#include <stdexcept>
#include <string>

// A failure of the local database: opening the file, preparing or running a statement, a
// constraint, a refused schema. Thrown to the caller of the database operation; the message
// carries SQLite's own text and, where there was one, the statement.
class DbError : public std::runtime_error
{
public:
    // `code` is SQLite's extended result code (SQLITE_CONSTRAINT_PRIMARYKEY, ...), or 0 for
    // errors raised by our own checks (an unknown column, a table without key, ...).
    explicit DbError(const std::string &message, int code = 0)
        : std::runtime_error(message)
        , code_(code)
    { }

    int code() const { return code_; }
    // The primary result code (the low byte of the extended code): SQLITE_CONSTRAINT,
    // SQLITE_BUSY...
    int primaryCode() const { return code_ & 0xff; }

private:
    int code_;
};
