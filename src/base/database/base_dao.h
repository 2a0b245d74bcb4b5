#pragma once

#include "base/database/row_dao.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <vector>

// A record that a table stores: its table form is toDbJson() (every record over IBean).
template<typename T>
concept DbRecord = requires(const T &record)
{
    {
        record.toDbJson()
        } -> std::convertible_to<Json>;
};

// The common base of the data-access classes: one table, one record type.
//
// A subclass names its table and turns a row into its record:
//     class CardDao : public BaseDao<Card>
//     {
//     public:
//         explicit CardDao(Database *db = nullptr) : BaseDao("user_card", db) { }
//         std::optional<Card> parseFromDB(const Json &row) const override
//         {
//             return Card::fromJson(row);
//         }
//     };
// and gets the typed operations below on top of the row operations of RowDao (conditions,
// key handling, neutral values for NOT NULL columns, transactions).
template<DbRecord T> class BaseDao : public RowDao
{
public:
    using Filter = std::function<bool(const T &)>;

    using RowDao::RowDao;

    // The record of a row, or nothing for a row that holds none.
    virtual std::optional<T> parseFromDB(const Json &row) const = 0;

    bool insertOrReplace(const T &record) { return insertOrReplaceRow(record.toDbJson()); }
    bool insertOrReplace(const T *record) { return record && insertOrReplace(*record); }
    bool insertOrReplace(const std::optional<T> &record)
    {
        return record && insertOrReplace(*record);
    }
    // The whole row is replaced, as with insertOrReplace.
    bool update(const T &record) { return insertOrReplace(record); }
    // Stores a new record without ever replacing a row: see RowDao::insertNewRow. Gives the id
    // under which it was stored (the caller puts it into its copy of the record).
    qint64 insertNew(const T &record, const IdGenerator &newId = generateId)
    {
        return insertNewRow(record.toDbJson(), newId);
    }

    std::optional<T> findById(const SqlValue &key)
    {
        const std::optional<Json> row = findItemById(key);
        return row ? parseFromDB(*row) : std::nullopt;
    }

    std::vector<T> listAll(const Where &where = {}, const std::vector<OrderByCol> &orderBy = {},
        std::optional<qint64> limit = std::nullopt, const Filter &dbFilter = {})
    {
        return parseDB(listAllRaw(where, orderBy, limit), dbFilter);
    }

    // Each row through parseFromDB, in order; rows without a record are dropped, and so are
    // records that a given filter refuses.
    std::vector<T> parseDB(const std::vector<Json> &rows, const Filter &dbFilter = {}) const
    {
        std::vector<T> result;
        result.reserve(rows.size());
        for (const Json &row : rows) {
            std::optional<T> record = parseFromDB(row);
            if (!record || (dbFilter && !dbFilter(*record)))
                continue;
            result.push_back(std::move(*record));
        }
        return result;
    }

    // Saves records (T, std::optional<T>, pointers or smart pointers; empty ones are skipped)
    // in one transaction; with clearAllAtFirst the table is emptied in the same transaction.
    template<std::ranges::input_range R>
    void saveAll(const R &records, bool clearAllAtFirst = false)
    {
        saveAllRows(rowsOf(records), clearAllAtFirst);
    }

    // Replaces the rows of `userId` with `records` in one transaction; the rows of other users
    // stay (see RowDao::replaceUserRowsRaw). What a refresh from the server uses.
    template<std::ranges::input_range R>
    void replaceUserRows(const QString &userId, const R &records)
    {
        replaceUserRowsRaw(userId, rowsOf(records));
    }

private:
    template<std::ranges::input_range R> static std::vector<Json> rowsOf(const R &records)
    {
        std::vector<Json> rows;
        if constexpr (std::ranges::sized_range<R>)
            rows.reserve(std::ranges::size(records));
        for (const auto &record : records) {
            if (const T *r = recordOf(record))
                rows.push_back(r->toDbJson());
        }
        return rows;
    }

    static const T *recordOf(const T &record) { return &record; }
    static const T *recordOf(const std::optional<T> &record) { return record ? &*record : nullptr; }
    static const T *recordOf(const T *record) { return record; }
    static const T *recordOf(const std::shared_ptr<T> &record) { return record.get(); }
    static const T *recordOf(const std::unique_ptr<T> &record) { return record.get(); }
};
