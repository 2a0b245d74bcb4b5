#pragma once

#include <QString>

#include <string>

class Database;

// Brings a database file of an earlier version up to the current schema, step by step.
//
// Every step runs when the file's old version is below the step's number. Tables are created
// with their current layout, so a column that a later step adds may already be there: the
// errors "duplicate column name" and "already exists" are expected and skipped. Any other
// failure throws, and the caller (which runs the upgrade inside one exclusive transaction)
// rolls the whole upgrade back, so a file is never marked current while half upgraded.
class SchemaUpgrade
{
public:
    // Runs the steps for a file at `oldVersion` (1..940) inside the caller's transaction.
    // `userId` is the signed-in user's id ("" when nobody is signed in), used by the purge of
    // wrongly deleted imported bills.
    static void run(Database &db, int oldVersion, const QString &userId);

    // Deletes the user's bills of an import batch whose status is above 10086 (left behind by a
    // faulty delete of earlier versions). Gives the number of rows removed.
    static int deleteWrongDeletedImportBills(Database &db, const QString &userId);

    // Gives the bills stored without an owner (NULL, as bills saved while nobody was signed in
    // were written before version 939) the owner "" that every reader of a signed-out run looks
    // for and that the push takes over for the user who signs in. Gives the number of rows moved.
    static int ownNobodysBills(Database &db);

    // Moves the tags of the older table bill_tags into bill_tags8 (same ids, a tag already there
    // is replaced). Runs in a savepoint: on any failure (no old table, a malformed row) nothing
    // of it is written, the error is logged and false is given; the upgrade goes on either way.
    static bool migrateTags(Database &db);

    // Runs one schema statement; tolerates the errors that a repeated step gives.
    // Rebuilds "user_book2" without its key on the book id alone (the rows kept as they are), so
    // the initial books (-1) of several users can be stored side by side (its key, an index, is
    // made with the other indexes). Nothing for a file without the table.
    static void keyBooksByOwner(Database &db);
    // Before the key by book and holder is made (with the other indexes): drops the key by book
    // and owner and, of rows that would share a book and holder, keeps the newest. Nothing for
    // a file without the table.
    static void keyBooksByHolder(Database &db);
    static void executeSchemaStatement(Database &db, const std::string &sql);
};
