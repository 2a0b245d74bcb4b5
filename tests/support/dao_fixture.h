#pragma once

#include "base/database/database.h"
#include "base/database/db_provider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A fresh database file (or, where the fixture says so, one in memory) with the current schema
// for each test.
class DaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        db_ = DBProvider::openDatabase(
            inMemory() ? QStringLiteral(":memory:") : dir_.filePath(QStringLiteral("dao.db")),
            QString());
    }

    // Whether the database has no file (a fixture may say so; a file by default).
    virtual bool inMemory() const { return false; }

    Database &db() { return *db_; }
    Database *dbp() { return db_.get(); }

    qint64 countRows(const std::string &sql, const SqlArgs &args = {})
    {
        return db_->queryValue(sql, args).get<qint64>();
    }

    // Makes every INSERT into `table` whose new row meets `condition` (on NEW) fail, so a test
    // can break a write half way. Lasts for the connection.
    void failInsertsWhen(const std::string &table, const std::string &condition)
    {
        db_->exec("CREATE TEMP TRIGGER fail_" + table + " BEFORE INSERT ON " + table + " WHEN "
            + condition + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    }

    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
};
