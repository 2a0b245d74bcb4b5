#pragma once

#include "base/database/database.h"

#include <QString>

#include <set>
#include <string>
#include <vector>

// Small helpers shared by the database tests.
namespace dbtest {

// Writes a database file from an SQL script (the file of an earlier version).
inline void writeFile(const QString &path, const char *script)
{
    Database db(path);
    db.exec(script);
}
inline void writeFile(const QString &path, const std::string &script)
{
    writeFile(path, script.c_str());
}

inline std::vector<std::string> columnNames(Database &db, const std::string &table)
{
    std::vector<std::string> names;
    for (const ColumnInfo &c : *db.columns(table))
        names.push_back(c.name);
    return names;
}

inline std::set<std::string> objectNames(Database &db, const char *type)
{
    std::set<std::string> names;
    for (const Json &row : db.query("SELECT name FROM sqlite_master WHERE type=?", { type }))
        names.insert(row["name"].get<std::string>());
    return names;
}

inline qint64 count(Database &db, const std::string &sql, const SqlArgs &args = {})
{
    return db.queryValue(sql, args).get<qint64>();
}

} // namespace dbtest
