#pragma once

#include "base/database/row_dao.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <optional>

// The bills of pulled pages that this version could not read ("pull_kept_bill"), kept for the user
// whose pull took them until a later pull reads them (after an upgrade) or the bill is settled
// otherwise: a page brings it again or deletes it, or a push of this device makes the service
// hold it as sent from here, or deletes it. One row a bill (a text without an id is kept once per
// text, found by its content key "bodykey"). Kept rows are the user's: a deleted account's go with
// his other rows. A user keeps at most kMaxKeptPerUser rows, the oldest going first (`trim`): a
// text without an id is settled by nothing else.
class PullKeptBillDao : public RowDao
{
public:
    struct Kept
    {
        qint64 rowId = 0;
        std::optional<qint64> billId;
        QString body; // the bill as the service sent it (JSON text)
        QString error;
        qint64 keptAt = 0; // seconds
    };

    // `db` null: the application's database.
    explicit PullKeptBillDao(Database *db = nullptr)
        : RowDao("pull_kept_bill", db)
    { }

    // Rows a user keeps at most.
    static constexpr int kMaxKeptPerUser = 10000;

    // Keeps `body` for `userId` in place of what was kept of the same bill. True when it is new
    // (nothing of that text was kept before), so its caller logs it once; the same text kept
    // again (a page asked for again) changes nothing. Found through the index on (userid,
    // billid, bodykey), whatever the number of rows kept.
    bool keep(const QString &userId, std::optional<qint64> billId, const QString &body,
        const QString &error, qint64 nowSec);
    // The user's kept bills, oldest first.
    QList<Kept> listFor(const QString &userId);
    // Forgets what `userId` kept of these bills; gives the rows removed. Nothing to read for a
    // user who keeps none, so the pages and passes that call it cost nothing more.
    int forget(const QString &userId, const QList<qint64> &billIds);
    // Removes kept rows by their row ids.
    void removeRows(const QList<qint64> &rowIds);

    // Drops the oldest of the user's rows beyond `cap` and gives the bill ids of those dropped,
    // oldest first (none for a text without an id), for its caller to report. Nothing to drop
    // costs one count on the index.
    QList<std::optional<qint64>> trim(const QString &userId, int cap = kMaxKeptPerUser);

    // The key a text is found by ("bodykey"): the hex SHA-256 of its UTF-8 bytes.
    static QString contentKey(const QString &body);
    // Gives the rows kept by earlier versions, which had no "bodykey", theirs; the number keyed.
    static int keyUnkeyedRows(Database &db);
    // The statements that find rows (the lookups of keep, forget, trim), each with its number
    // of placeholders: for a check of their query plans.
    static QList<QPair<std::string, int>> lookupStatements();

    // -- Forgetting with a book ---------------------------------------------------------------
    // What is forgotten of a book's bills on this device is forgotten of its kept bills too, so
    // that a later version that reads them does not store them under a book the service no
    // longer holds them in. A kept bill's book and time are those its text names (a number or
    // a numeric text); a text that names none stays.

    // Forgets the bills kept of the book: of every user (none given) or of `userId` only.
    // Gives the rows removed.
    int forgetBook(qint64 bookId, const std::optional<QString> &userId = std::nullopt);
    // Forgets the bills kept of the book whose time lies from `start` up to, not including,
    // `end`: of every user (none given) or of `userId` only. Gives the rows removed.
    int forgetBookSpan(qint64 bookId, qint64 start, qint64 end,
        const std::optional<QString> &userId = std::nullopt);
    // Forgets every bill kept for the user (his pull starts from the beginning). Gives the rows
    // removed.
    int forgetUser(const QString &userId);
};
