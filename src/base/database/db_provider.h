#pragma once

#include <QString>

#include <functional>
#include <memory>

class Database;

// The one database of the application: the file "nelvoxapp.db" in the application-data folder,
// opened on first use and kept open for the whole run.
//
// Opening creates a new file with all tables at the current version, upgrades a file of an
// earlier version step by step (all or nothing, in one exclusive transaction), and refuses a
// file written by a newer version rather than marking it older. A failed open throws DbError;
// the next call of database() tries again.
class DBProvider
{
public:
    static constexpr const char *kFileName = "nelvoxapp.db";

    static DBProvider &instance();

    // The open database; opens it on first use (moving a file of earlier versions out of the
    // documents folder once). Throws DbError when it cannot be opened.
    Database &database();
    bool isOpen() const { return db_ != nullptr; }
    // Closes the database; the next database() opens it again. The application never calls
    // this: it is for tests and for the end of the process.
    void close();

    // Where the signed-in user's id comes from when an upgrade needs it (the purge of
    // wrongly deleted imported bills). Installed at start-up by the account manager; without
    // one the id is "".
    void setUserIdSource(std::function<QString()> source);
    // Whether the first open moves the documents folder's file of earlier versions here (on by
    // default). A run on a service of its own (ServiceRun) keeps its data apart and leaves that
    // file where it is.
    void setMoveLegacyFile(bool move) { moveLegacy_ = move; }

    // <application-data folder>/nelvoxapp.db and <documents folder>/nelvoxapp.db.
    static QString databasePath();
    static QString legacyPath();

    // Opens the database file at `path`: creates, upgrades or refuses it as described above.
    static std::unique_ptr<Database> openDatabase(const QString &path, const QString &userId);

    // Moves the file at `from` to `to` when `to` does not exist: a consistent copy (SQLite's
    // backup, which includes what a write-ahead log or an interrupted write holds) is written
    // under a temporary name, renamed over `to` in one step, and only then is `from` deleted
    // with its journal files. Gives false when there was nothing to move; throws DbError when
    // the move failed (then `from` is untouched and `to` does not exist).
    static bool moveLegacyFile(const QString &from, const QString &to);

private:
    DBProvider() = default;

    std::unique_ptr<Database> db_;
    std::function<QString()> userIdSource_;
    bool moveLegacy_ = true;
};
