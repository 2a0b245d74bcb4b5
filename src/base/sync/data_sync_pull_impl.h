#pragma once

#include "base/database/pull_kept_bill_dao.h"
#include "base/sync/base_sync_pull.h"
#include "base/utils/json.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class AskedBy;
class BillSyncDao;
class Database;
class SyncResultPull;
struct UnreadPulledBill;
class UserSession;

// The bill puller: brings everything that changed on the server since the last pull, book by
// book and page by page, as the server leads (each answer names the next book, page offset and
// page sign, and whether more follows).
//
// The last pull times live in the per-user setting "syncbook_times_v3": a JSON object from book
// id texts (and "-1", the overall time in seconds) to the values the server gave, sent back
// unchanged with every request of a run. A run merges the times its pages bring and stores them
// at its end.
//
// Each page is stored before the next one is asked for, in one transaction (a page never
// overwrites a bill changed here and not yet pushed). A bill of the page that cannot be read does
// not hold the page back: its text is kept for the user in "pull_kept_bill" (PullKeptBillDao) in
// the page's transaction, logged once, and the run goes on; every later run first stores those
// that read by then (after an upgrade), and a page that brings or deletes such a bill supersedes
// what was kept of it. A user keeps at most `maxKeptBills` such bills, the oldest dropped
// (reported) when a page brings more. A deletion whose id is no integer is skipped (reported)
// and does not hold back the page either. When a page cannot be stored the run ends
// as failed and stores no new times, so the next run asks for that page again; so does a page
// answered after the user who started the run signed out (or another signed in): it is his no
// more to store. The times of the pages stored are written under the key of the user who started
// the run, and not at all when the times were reset or a book forgotten while the run went on
// (the run's times would bring back what was forgotten).
class DataSyncPullImpl : public BaseSyncPull
{
public:
    static constexpr auto kTimesKey = "syncbook_times_v3";
    static constexpr auto kOverallKey = "-1";

    struct Options
    {
        // Requests per run; the run that reaches it ends as failed ("request exception 101").
        int maxRequests = 200;
        // The pause between pages of a first download: min plus a random spread below
        // `pauseSpreadMs`.
        int pauseMinMs = 100;
        int pauseSpreadMs = 150;
        // Unread bills a user keeps at most; a page that brings more drops the oldest
        // (reported).
        int maxKeptBills = PullKeptBillDao::kMaxKeptPerUser;
    };

    // `session` tells at each answer whether its user is still signed in. `db` null: the
    // application's database.
    explicit DataSyncPullImpl(UserSession &session, Database *db = nullptr);
    DataSyncPullImpl(UserSession &session, Database *db, Options options);

    QCoro::Task<PullResult> start() override;

    // The overall last pull time in seconds, 0 when none is stored; read once and cached for
    // the signed-in user.
    qint64 getLastSyncTimeInSec();
    // Forgets every pull time of the signed-in user.
    void reset();
    // Forgets the signed-in user's pull time of one book.
    void deleteBook(qint64 bookId);
    // Forgets the pull time of one book of `userId`, signed in or not, so his next pull brings
    // that book from its beginning.
    void deleteBookOf(const QString &userId, qint64 bookId);

private:
    QCoro::Task<PullResult> run(QString userId, QString timesKey);
    // Stores one page with, in its transaction, the bills it brought that could not be read
    // (kept for `userId`, each logged once) and the forgetting of what it supersedes. The page's
    // bill rows are moved into the statements. A deletion of a bill whose row here is in a book
    // not `held` by him but by another user of this device is left out: the bill left his book
    // for one he does not pull, and the row is the other's, whose own pull brought it there.
    using BookHeld = std::function<bool(qint64 bookId)>;
    static void storePage(BillSyncDao &bills, const QString &userId, SyncResultPull &page,
        const BookHeld &held, int maxKeptBills);
    // Logs, in one report for the page, the bills it newly kept unread and those the cap on kept
    // bills dropped.
    static void reportKept(const QList<const UnreadPulledBill *> &newlyKept,
        const QList<std::optional<qint64>> &dropped, int maxKeptBills);
    // Logs the page's deletions that named no bill id (skipped), in one report.
    static void reportSkippedDeletes(const SyncResultPull &page);
    // Stores the bills kept unread for `userId` that read now and forgets them; the others stay.
    // One that reads now but is of a book he does not hold here (`booksHeldBy`) is forgotten
    // without being stored. True when bills were stored. A failure is logged and leaves them
    // kept.
    bool retryKeptBills(const QString &userId, const AskedBy &asker);
    // Whether a book is one of `userId`'s here: the initial book (-1), a book he holds, or any
    // book while he holds none (his book list not stored yet).
    BookHeld booksHeldBy(const QString &userId) const;
    void saveLastPullTimes(
        const QString &timesKey, Json sent, const Json &newTimes, quint64 timesEpoch);
    static Json loadTimes(const QString &timesKey);
    // Removes one book's entry from the times stored under `timesKey`.
    void removeBookTime(const QString &timesKey, qint64 bookId);

    UserSession &session_;
    Database *db_;
    Options options_;
    // The cached overall time and the settings key it belongs to; -1: read it at next use.
    qint64 cachedOverall_ = -1;
    QString cachedKey_;
    // Raised by every reset and forgotten book.
    quint64 timesEpoch_ = 0;
};
