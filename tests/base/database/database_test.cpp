#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/transaction.h"
#include "support/qt_printers.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        db_ = std::make_unique<Database>(dir_.filePath(QStringLiteral("wrapper.db")));
        db_->applyStandardSettings();
        db_->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, money NUMBER NOT NULL,"
                  " rate REAL, data BLOB)");
    }

    qint64 rowCount() { return db_->queryValue("SELECT count(*) FROM t").get<qint64>(); }

    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
};

} // namespace

TEST_F(DatabaseTest, OpensWithDurableSettings)
{
    EXPECT_EQ(db_->queryValue("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(db_->queryValue("PRAGMA synchronous"), 2); // FULL
    EXPECT_EQ(db_->queryValue("PRAGMA foreign_keys"), 1);
    EXPECT_FALSE(db_->inTransaction());
}

TEST_F(DatabaseTest, BindsAndReadsEveryKindExactly)
{
    const qint64 bigId = 1700000000123199999LL; // a 19-digit local id must survive unchanged
    const QString name = QStringLiteral("早餐 🍜 'quoted' \"double\"");
    db_->execute("INSERT INTO t (id, name, money, rate, data) VALUES (?, ?, ?, ?, ?)",
        { bigId, name, 30.1, nullptr, Json::object({ { "a", 1 } }) });
    db_->execute("INSERT INTO t (id, name, money) VALUES (?, ?, ?)", { 2, "x", 30.0 });

    const auto row = db_->queryFirst("SELECT * FROM t WHERE id=?", { bigId });
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["id"].get<qint64>(), bigId);
    EXPECT_TRUE((*row)["id"].is_number_integer());
    EXPECT_EQ(QString::fromStdString((*row)["name"].get<std::string>()), name);
    EXPECT_TRUE((*row)["money"].is_number_float());
    EXPECT_DOUBLE_EQ((*row)["money"].get<double>(), 30.1);
    EXPECT_TRUE((*row)["rate"].is_null());
    // An object binds as its JSON text (the table form of a nested record).
    EXPECT_EQ((*row)["data"], R"({"a":1})");
    // Column order is the statement's order.
    std::vector<std::string> keys;
    for (const auto &[key, value] : row->items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "id", "name", "money", "rate", "data" }));

    // A NUMBER column keeps a whole amount as an integer: readers of amounts accept both.
    EXPECT_TRUE(db_->queryValue("SELECT money FROM t WHERE id=2").is_number_integer());
}

TEST_F(DatabaseTest, ArgumentCountMustMatchPlaceholders)
{
    EXPECT_THROW(db_->execute("INSERT INTO t (id, money) VALUES (?, ?)", { 1 }), DbError);
    EXPECT_THROW(db_->query("SELECT * FROM t WHERE id=?", {}), DbError);
    EXPECT_THROW(SqlValue { Json(std::numeric_limits<std::uint64_t>::max()) }, DbError);
    EXPECT_THROW(SqlValue { std::numeric_limits<std::uint64_t>::max() }, DbError);
}

TEST_F(DatabaseTest, ErrorsCarrySqliteCodeAndStatement)
{
    db_->execute("INSERT INTO t (id, money) VALUES (1, 1)");
    try {
        db_->execute("INSERT INTO t (id, money) VALUES (1, 2)");
        FAIL() << "a duplicate key must throw";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_EQ(e.primaryCode(), SQLITE_CONSTRAINT);
        EXPECT_NE(std::string(e.what()).find("INSERT INTO t"), std::string::npos);
    }
    EXPECT_THROW(db_->query("SELECT nothing FROM t"), DbError);
    EXPECT_THROW(db_->prepare("SELECT 1; SELECT 2"), DbError);
    // A double-quoted name that is no column is an error, not a text.
    EXPECT_THROW(db_->query("SELECT * FROM t WHERE \"nosuch\"='nosuch'"), DbError);
    // A failing statement can run again afterwards (it was reset).
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(DatabaseTest, StatementsRunAgainFromTheCacheWithFreshBindings)
{
    for (int i = 1; i <= 3; ++i)
        db_->execute("INSERT INTO t (id, money) VALUES (?, ?)", { i, i * 10 });
    EXPECT_EQ(db_->query("SELECT id FROM t WHERE money>=?", { 20 }).size(), 2u);
    EXPECT_EQ(db_->query("SELECT id FROM t WHERE money>=?", { 30 }).size(), 1u);

    // Two live statements of the same text do not share state.
    Statement a = db_->prepare("SELECT id FROM t ORDER BY id");
    Statement b = db_->prepare("SELECT id FROM t ORDER BY id");
    ASSERT_TRUE(a.step());
    ASSERT_TRUE(b.step());
    ASSERT_TRUE(a.step());
    EXPECT_EQ(a.columnInt64(0), 2);
    EXPECT_EQ(b.columnInt64(0), 1);
}

TEST_F(DatabaseTest, ColumnLayoutFollowsSchemaChanges)
{
    EXPECT_EQ(db_->columns("t")->size(), 5u);
    EXPECT_TRUE(db_->column("t", "money")->notNull);
    db_->execute("ALTER TABLE t ADD COLUMN extra TEXT DEFAULT 'x'");
    const auto extra = db_->column("t", "extra");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->defaultSql, "'x'");
    EXPECT_TRUE(db_->columns("missing")->empty());

    // A rolled back ALTER is forgotten as well.
    {
        Transaction tx(*db_);
        db_->exec("ALTER TABLE t ADD COLUMN temp TEXT");
        EXPECT_TRUE(db_->column("t", "temp"));
    }
    EXPECT_FALSE(db_->column("t", "temp"));
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
        Transaction tx(*db_);
        db_->execute("INSERT INTO t (id, money) VALUES (1, 1)");
        EXPECT_TRUE(db_->inTransaction());
    }
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(rowCount(), 0);

    try {
        Transaction tx(*db_);
        db_->execute("INSERT INTO t (id, money) VALUES (1, 1)");
        db_->execute("INSERT INTO t (id, money) VALUES (2, NULL)"); // NOT NULL fails
        tx.commit();
    } catch (const DbError &) { }
    EXPECT_EQ(rowCount(), 0);

    {
        Transaction tx(*db_);
        db_->execute("INSERT INTO t (id, money) VALUES (1, 1)");
        tx.commit();
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(DatabaseTest, RedoableWriteSettingsHoldForTheirScopeAndAreGivenBack)
{
    const auto settings = [this] {
        return std::vector<Json> { db_->queryValue("PRAGMA synchronous"),
            db_->queryValue("PRAGMA temp_store"), db_->queryValue("PRAGMA cache_size"),
            db_->queryValue("PRAGMA wal_autocheckpoint") };
    };
    const std::vector<Json> standard = settings();
    try {
        const RedoableWriteSettings redoable(*db_);
        ASSERT_TRUE(redoable.isApplied());
        EXPECT_EQ(settings(), (std::vector<Json> { 1, 2, -16384, 8192 }));
        Transaction tx(*db_);
        db_->execute("INSERT INTO t (id, money) VALUES (1, 1)");
        tx.commit();
        Transaction failing(*db_);
        db_->execute("INSERT INTO t (id, money) VALUES (2, NULL)"); // NOT NULL fails
    } catch (const DbError &) { }
    EXPECT_EQ(settings(), standard);
    EXPECT_EQ(rowCount(), 1);

    // A temporary trigger outlives the guard: with one, the temporary files stay as they are.
    db_->exec("CREATE TEMP TRIGGER no_big_money BEFORE INSERT ON t WHEN new.money>100"
              " BEGIN SELECT RAISE(ABORT, 'too much'); END");
    {
        const RedoableWriteSettings redoable(*db_);
        EXPECT_EQ(db_->queryValue("PRAGMA temp_store"), standard[1]);
        EXPECT_EQ(db_->queryValue("PRAGMA synchronous"), 1);
    }
    EXPECT_EQ(settings(), standard);
    EXPECT_THROW(db_->execute("INSERT INTO t (id, money) VALUES (3, 1000)"), DbError);

    // SQLite takes them when a transaction begins: inside one the guard leaves them alone.
    Transaction tx(*db_);
    {
        const RedoableWriteSettings redoable(*db_);
        EXPECT_FALSE(redoable.isApplied());
        EXPECT_EQ(settings(), standard);
    }
    EXPECT_EQ(settings(), standard);
}

// A setting that SQLite refuses to make or to give back leaves the others to be made and given
// back: the connection never stays at synchronous=NORMAL because another setting failed.
TEST_F(DatabaseTest, RedoableWriteSettingsAreEachMadeAndGivenBackOnTheirOwn)
{
    const char *const names[] = { "synchronous", "temp_store", "cache_size", "wal_autocheckpoint" };
    const auto settings = [this, &names] {
        std::vector<Json> values;
        for (const char *name : names)
            values.push_back(db_->queryValue(std::string("PRAGMA ") + name));
        return values;
    };
    const std::vector<Json> standard = settings();
    const std::vector<Json> redoable { 1, 2, -16384, 8192 };
    // Refuses every change of `name` after the first `allowed` ones.
    struct Refusal
    {
        std::string name;
        int allowed = 0;
        int seen = 0;
    };
    const auto authorize = [](void *data, int action, const char *name, const char *value,
                               const char *, const char *) {
        auto *refusal = static_cast<Refusal *>(data);
        if (action != SQLITE_PRAGMA || !value || refusal->name != name)
            return SQLITE_OK;
        return refusal->seen++ < refusal->allowed ? SQLITE_OK : SQLITE_DENY;
    };
    struct Case
    {
        const char *name;
        int allowed; // 0: refused when made; 1: made, refused when given back
    };
    for (const Case &c :
        { Case { "temp_store", 0 }, Case { "cache_size", 0 }, Case { "synchronous", 0 },
            Case { "cache_size", 1 }, Case { "temp_store", 1 }, Case { "synchronous", 1 } }) {
        SCOPED_TRACE(std::string(c.name) + (c.allowed ? " given back" : " made"));
        Refusal refusal { c.name, c.allowed };
        sqlite3_set_authorizer(db_->handle(), authorize, &refusal);
        const auto refused = std::find(std::begin(names), std::end(names), std::string(c.name))
            - std::begin(names);
        {
            std::optional<RedoableWriteSettings> guard;
            ASSERT_NO_THROW(guard.emplace(*db_));
            EXPECT_TRUE(guard->isApplied());
            std::vector<Json> expected = redoable;
            if (!c.allowed)
                expected[size_t(refused)] = standard[size_t(refused)];
            EXPECT_EQ(settings(), expected);
        }
        std::vector<Json> expected = standard;
        if (c.allowed)
            expected[size_t(refused)] = redoable[size_t(refused)];
        EXPECT_EQ(settings(), expected);
        sqlite3_set_authorizer(db_->handle(), nullptr, nullptr);
        db_->exec(std::string("PRAGMA ") + c.name + "=" + standard[size_t(refused)].dump());
        ASSERT_EQ(settings(), standard);
    }
}

TEST_F(DatabaseTest, NestedGuardsBecomeSavepoints)
{
    Transaction outer(*db_);
    db_->execute("INSERT INTO t (id, money) VALUES (1, 1)");
    {
        Transaction inner(*db_);
        EXPECT_TRUE(inner.isSavepoint());
        db_->execute("INSERT INTO t (id, money) VALUES (2, 2)");
        // leaves without commit: only the inner work goes
    }
    {
        Transaction inner(*db_);
        db_->execute("INSERT INTO t (id, money) VALUES (3, 3)");
        inner.commit();
    }
    EXPECT_TRUE(db_->inTransaction());
    outer.commit();
    const auto rows = db_->query("SELECT id FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["id"], 1);
    EXPECT_EQ(rows[1]["id"], 3);

    // An outer rollback takes a committed savepoint with it.
    {
        Transaction tx(*db_);
        Transaction inner(*db_);
        db_->execute("INSERT INTO t (id, money) VALUES (4, 4)");
        inner.commit();
    }
    EXPECT_EQ(rowCount(), 2);
}

// What announces a change runs only once the change is kept: after the outermost commit, never
// for work that was rolled back, also when the writer ran inside a caller's transaction.
TEST_F(DatabaseTest, AfterCommitActionsRunOnlyForKeptWork)
{
    QStringList ran;
    const auto note = [&ran](const QString &name) { return [&ran, name] { ran << name; }; };

    db_->afterCommit(note("outside"));
    EXPECT_EQ(ran, QStringList { "outside" });

    ran.clear();
    {
        Transaction outer(*db_);
        db_->afterCommit(note("outer"));
        {
            Transaction kept(*db_);
            db_->afterCommit(note("kept savepoint"));
            kept.commit();
        }
        {
            Transaction undone(*db_);
            db_->afterCommit(note("undone savepoint"));
        }
        db_->afterCommit(note("after the savepoints"));
        EXPECT_TRUE(ran.isEmpty());
        outer.commit();
    }
    EXPECT_EQ(ran, (QStringList { "outer", "kept savepoint", "after the savepoints" }));

    ran.clear();
    {
        Transaction outer(*db_);
        Transaction inner(*db_);
        db_->afterCommit(note("rolled back"));
        inner.commit();
    }
    db_->afterCommit(note("next"));
    EXPECT_EQ(ran, QStringList { "next" });

    // A failed commit keeps nothing, and an action that throws does not stop the next one.
    ran.clear();
    try {
        Transaction tx(*db_);
        db_->afterCommit(note("never"));
        db_->execute("INSERT INTO t (id, money) VALUES (1, NULL)");
        tx.commit();
    } catch (const DbError &) { }
    {
        Transaction tx(*db_);
        db_->afterCommit([] { throw std::runtime_error("listener failed"); });
        db_->afterCommit([&] {
            db_->execute("INSERT INTO t (id, money) VALUES (7, 7)");
            ran << "wrote";
        });
        tx.commit();
    }
    EXPECT_EQ(ran, QStringList { "wrote" });
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(DatabaseTest, CommittedWorkIsSeenByAnotherConnection)
{
    {
        Transaction tx(*db_);
        db_->execute("INSERT INTO t (id, money) VALUES (1, 1)");
        Database other(db_->path(), Database::OpenMode::ReadOnly);
        EXPECT_EQ(other.queryValue("SELECT count(*) FROM t"), 0);
        tx.commit();
        EXPECT_EQ(other.queryValue("SELECT count(*) FROM t"), 1);
    }
}

TEST(DatabaseOpen, FailureThrowsWithThePath)
{
    try {
        Database db(QStringLiteral("/nonexistent-folder/x.db"));
        FAIL() << "opening in a missing folder must throw";
    } catch (const DbError &e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x.db"), std::string::npos);
    }
}

TEST_F(DatabaseTest, RowsOfAJoinWithRepeatedNamesKeepOneKeyEach)
{
    db_->execute("INSERT INTO t (id, name, money) VALUES (1, 'a', 1)");
    const auto row = db_->queryFirst("SELECT a.id, a.name, b.id FROM t a JOIN t b ON a.id = b.id");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->size(), 2u);
    EXPECT_EQ((*row)["id"], 1);
    EXPECT_EQ((*row)["name"], "a");
}

TEST_F(DatabaseTest, ACancelCheckStopsALongStatementAndIsGoneOnceCleared)
{
    // A statement of a hundred million steps: asked to stop after the check has been asked a
    // few times, it ends with SQLite's "interrupted" long before its end.
    const char *longCount = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                            " WHERE i < 100000000) SELECT count(*) FROM n";
    int asked = 0;
    db_->setCancelCheck([&asked] { return ++asked > 3; });
    try {
        db_->queryValue(longCount);
        FAIL() << "the statement must stop";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), SQLITE_INTERRUPT);
    }
    EXPECT_EQ(asked, 4);

    // A check that says go on, and a check cleared: statements run to their end.
    const char *shorterCount = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                               " WHERE i < 100000) SELECT count(*) FROM n";
    db_->setCancelCheck([] { return false; });
    EXPECT_EQ(db_->queryValue(shorterCount), 100000);
    db_->setCancelCheck([] { return true; });
    db_->setCancelCheck({});
    EXPECT_EQ(db_->queryValue(shorterCount), 100000);
}
