#include "base/sync/data_sync_pull_impl.h"

#include "base/book/user_session.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/database/pull_kept_bill_dao.h"
#include "base/database/remark_index_upkeep.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/sync_api.h"
#include "base/network/parser/sync_result_pull.h"
#include "base/sync/pull_result.h"
#include "base/sync/sync_state.h"
#include "base/utils/clock.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <exception>

DataSyncPullImpl::DataSyncPullImpl(UserSession &session, Database *db)
    : DataSyncPullImpl(session, db, Options())
{ }

DataSyncPullImpl::DataSyncPullImpl(UserSession &session, Database *db, Options options)
    : session_(session)
    , db_(db)
    , options_(options)
{ }

QCoro::Task<PullResult> DataSyncPullImpl::start()
{
    if (isActive() || !session_.signedIn())
        co_return PullResult::notRun();
    onStart();
    // Both are fixed for the run: a sign-out during the run must not send its times elsewhere.
    const QString userId = session_.userId();
    const QString timesKey = KV::userKey(QString::fromLatin1(kTimesKey));
    const PullResult result = co_await run(userId, timesKey);
    onEnd();
    co_return result;
}

QCoro::Task<PullResult> DataSyncPullImpl::run(QString userId, QString timesKey)
{
    const quint64 timesEpoch = timesEpoch_;
    const AskedBy asker = session_.askerFor(userId);
    try {
        const Json sent = loadTimes(timesKey);
        // A first, complete download goes gently on the server.
        const auto overall = sent.find(kOverallKey);
        const bool pacing
            = overall == sent.end() || !overall->is_number() || overall->get<double>() <= 0;

        Json newTimes = Json::object();
        qint64 bookId = -1;
        qint64 pageOffset = 0;
        QString pageSign;
        int requests = 0;
        int total = 0;
        bool limitReached = false;
        BillSyncDao bills(db_);
        // Bills kept unread by earlier pulls go first, so the pages of this run supersede them.
        bool stored = retryKeptBills(userId, asker);

        while (isRunning()) {
            ++requests;
            QCoro::Task<ApiResult<SyncResultPull>> request = asBackgroundRefresh(
                [&] { return SyncApi::pull(userId, bookId, sent, pageOffset, pageSign); },
                isBackground());
            ApiResult<SyncResultPull> result = co_await std::move(request);
            std::optional<SyncResultPull> &page = result.data;
            // A refused or failed request ends the run; the request layer told the user. A page
            // that comes after the user signed out (or another signed in) is not stored: the
            // run ends, and his next run asks for it again.
            if (!result.isSuccess() || !page || !asker.mayStore("bill pull page"))
                break;
            // Stored before anything of the page is taken: a failure throws and the run ends
            // without storing times, so that this page comes again.
            storePage(bills, userId, *page, booksHeldBy(userId), options_.maxKeptBills);
            stored = true;
            if (requests >= options_.maxRequests) {
                limitReached = true;
                break;
            }
            const SyncParams &params = page->params;
            total += int(params.count);
            bookId = params.bookid;
            pageOffset = params.pageoffset;
            pageSign = params.pagesign;
            if (isRunning())
                syncStateProvider().set(SyncState { true, total });
            if (params.lasttimes && params.lasttimes->is_object()) {
                for (const auto &[key, value] : params.lasttimes->items())
                    newTimes[key] = value;
            }
            if (!isRunning() || !params.hasmore)
                break;
            if (pacing) {
                const int spread = options_.pauseSpreadMs > 0
                    ? int(QRandomGenerator::global()->bounded(options_.pauseSpreadMs))
                    : 0;
                co_await QCoro::sleepFor(std::chrono::milliseconds(options_.pauseMinMs + spread));
                // The next page is asked for only while its user is still the one signed in: a
                // sign-out or another user's sign-in during the pause ends the run, and nothing
                // goes out for him under another's sign-in (or none).
                if (!asker.mayStore("bill pull request"))
                    break;
            }
        }
        // The stored bills' remark index entries are written in bulk once the pull is over.
        if (stored)
            RemarkIndexUpkeep::schedule(db_);
        if (limitReached)
            toast(S::current().sync_error_request_limit());
        saveLastPullTimes(timesKey, sent, newTimes, timesEpoch);
        co_return PullResult { total, limitReached };
    } catch (const std::exception &e) {
        qWarning().noquote() << "=======同步错误" << e.what();
        toast(S::current().sync_error_prefix() + QString::fromUtf8(e.what()));
    }
    co_return PullResult::fail();
}

namespace {

// Leaves out of a page's deletions the bills whose rows here are in a book that is not the
// pulling user's but another user's of this device: the service names a bill that left the
// user's book for one he does not pull, and the row, which the other's pull of his book moved
// there, is that other's. A row of a book no one here holds still goes.
void keepRowsOfOthersBooks(Database &db, const QString &userId,
    const std::function<bool(qint64)> &held, QList<qint64> &deletes)
{
    Statement bookOf = db.prepare("SELECT bookid FROM user_bill WHERE id=?");
    BookDao books(&db);
    deletes.removeIf([&](qint64 id) {
        bookOf.reset();
        bookOf.bind(1, id);
        if (!bookOf.step())
            return false;
        const qint64 bookId = bookOf.columnInt64(0);
        if (held(bookId) || books.holders(bookId, userId).isEmpty())
            return false;
        qInfo() << "pulled deletion of bill" << id << "left out: its row is in book" << bookId
                << "of another user here";
        return true;
    });
}

} // namespace

void DataSyncPullImpl::storePage(BillSyncDao &bills, const QString &userId, SyncResultPull &page,
    const BookHeld &held, int maxKeptBills)
{
    // What the page brings of a bill supersedes what was kept of it unread.
    QList<qint64> settled;
    if (page.changes) {
        settled.reserve(qsizetype(page.changes->size()));
        for (const PulledBill &bill : *page.changes)
            settled.append(bill.id);
    }
    if (page.deletes) {
        settled.append(*page.deletes);
        keepRowsOfOthersBooks(bills.database(), userId, held, *page.deletes);
    }
    QList<const UnreadPulledBill *> newlyKept;
    QList<std::optional<qint64>> dropped;
    const auto keepUnread = [&] {
        PullKeptBillDao kept(&bills.database());
        kept.forget(userId, settled);
        const qint64 now = Clock::nowSeconds();
        for (const UnreadPulledBill &unread : page.unreadBills) {
            if (kept.keep(userId, unread.id, unread.text, unread.error, now))
                newlyKept.append(&unread);
        }
        if (!newlyKept.isEmpty())
            dropped = kept.trim(userId, maxKeptBills);
    };
    // The bills' rows go into the statements: the page is not read again.
    bills.savePulledPage(page.changes ? std::move(*page.changes) : std::vector<PulledBill>(),
        page.deletes, page.categories, keepUnread);
    reportKept(newlyKept, dropped, maxKeptBills);
    reportSkippedDeletes(page);
}

namespace {

// Bills a report names at most; it gives the number of the others.
constexpr qsizetype kNamedInReport = 20;

QString billName(const std::optional<qint64> &id)
{
    return id ? QString::number(*id) : QStringLiteral("without id");
}

} // namespace

void DataSyncPullImpl::reportKept(const QList<const UnreadPulledBill *> &newlyKept,
    const QList<std::optional<qint64>> &dropped, int maxKeptBills)
{
    if (newlyKept.isEmpty())
        return;
    // One report a page, however many bills it kept: each report is an upload of its own.
    QStringList named;
    for (qsizetype i = 0; i < std::min(newlyKept.size(), kNamedInReport); ++i)
        named.append(
            QStringLiteral("bill %1: %2").arg(billName(newlyKept[i]->id), newlyKept[i]->error));
    QString text = QStringLiteral("PullBillUnread: %1 bills kept for a later pull: %2")
                       .arg(newlyKept.size())
                       .arg(named.join(QStringLiteral("; ")));
    if (newlyKept.size() > kNamedInReport)
        text += QStringLiteral("; %1 more").arg(newlyKept.size() - kNamedInReport);
    if (!dropped.isEmpty()) {
        QStringList ids;
        for (qsizetype i = 0; i < std::min(dropped.size(), kNamedInReport); ++i)
            ids.append(billName(dropped[i]));
        text
            += QStringLiteral(". %1 kept bills dropped, the oldest, beyond the %2 a user keeps: %3")
                   .arg(dropped.size())
                   .arg(maxKeptBills)
                   .arg(ids.join(QStringLiteral(", ")));
        if (dropped.size() > kNamedInReport)
            text += QStringLiteral(" and %1 more").arg(dropped.size() - kNamedInReport);
    }
    HandledErrors::report(text);
}

void DataSyncPullImpl::reportSkippedDeletes(const SyncResultPull &page)
{
    if (page.unreadDeletes.isEmpty())
        return;
    QStringList reasons = page.unreadDeletes;
    reasons.removeDuplicates();
    HandledErrors::report(QStringLiteral("PullDeleteUnread: %1 deletions skipped: %2")
                              .arg(page.unreadDeletes.size())
                              .arg(reasons.join(QStringLiteral("; "))));
}

bool DataSyncPullImpl::retryKeptBills(const QString &userId, const AskedBy &asker)
{
    try {
        PullKeptBillDao kept(db_);
        const BookHeld held = booksHeldBy(userId);
        QList<Bill> readable;
        QList<qint64> settledRows;
        for (const PullKeptBillDao::Kept &row : kept.listFor(userId)) {
            try {
                const Json json = Json::parse(row.body.toStdString());
                if (!json.is_object())
                    continue;
                if (std::optional<Bill> bill = Bill::fromJson(json)) {
                    // Of a book its user no longer has here it would be stored as synchronised
                    // under a book the service does not list for him: it goes instead.
                    if (held(bill->bookId))
                        readable.append(std::move(*bill));
                    else
                        qInfo() << "pulled bill kept unread dropped: its book" << bill->bookId
                                << "is not the user's here";
                }
                settledRows.append(row.rowId);
            } catch (const JsonTypeError &) {
                continue; // still unreadable: kept, already logged
            } catch (const Json::exception &) {
                continue;
            }
        }
        if (settledRows.isEmpty() || !asker.mayStore("kept pulled bills"))
            return false;
        BillSyncDao bills(db_);
        bills.savePullResult(readable, std::nullopt, std::nullopt,
            [&] { PullKeptBillDao(&bills.database()).removeRows(settledRows); });
        qInfo() << "pulled bills kept unread are read now:" << readable.size();
        return !readable.isEmpty();
    } catch (const std::exception &e) {
        // They stay kept; the next pull tries again. The pages of this run go on.
        qWarning().noquote() << "kept pulled bills not stored:" << e.what();
        return false;
    }
}

DataSyncPullImpl::BookHeld DataSyncPullImpl::booksHeldBy(const QString &userId) const
{
    const QList<qint64> ids = BookDao(db_).heldBookIds(userId);
    // Before his book list is stored here (he holds no book yet), nothing tells.
    if (ids.isEmpty())
        return [](qint64) { return true; };
    const QSet<qint64> books(ids.begin(), ids.end());
    return [books](qint64 bookId) { return bookId == -1 || books.contains(bookId); };
}

Json DataSyncPullImpl::loadTimes(const QString &timesKey)
{
    const std::optional<QString> stored = KV::getString(timesKey);
    if (!stored || stored->isEmpty())
        return Json::object();
    Json times = Json::parse(stored->toStdString());
    if (!times.is_object())
        throw JsonTypeError("the stored pull times are not a JSON object");
    return times;
}

void DataSyncPullImpl::saveLastPullTimes(
    const QString &timesKey, Json sent, const Json &newTimes, quint64 timesEpoch)
{
    if (newTimes.empty())
        return;
    if (timesEpoch != timesEpoch_) {
        qDebug() << "pull times reset during the run; its times are not stored";
        return;
    }
    Json merged = sent.empty() ? newTimes : std::move(sent);
    if (merged != newTimes) {
        for (const auto &[key, value] : newTimes.items())
            merged[key] = value;
    }
    std::optional<qint64> overall;
    if (const auto it = merged.find(kOverallKey); it != merged.end()) {
        if (!it->is_number_integer())
            throw JsonTypeError("the overall pull time is not an integer");
        overall = it->get<qint64>();
    }
    KV::setString(timesKey, QString::fromStdString(merged.dump()));
    if (overall) {
        cachedOverall_ = *overall;
        cachedKey_ = timesKey;
    }
}

qint64 DataSyncPullImpl::getLastSyncTimeInSec()
{
    const QString timesKey = KV::userKey(QString::fromLatin1(kTimesKey));
    if (cachedOverall_ >= 0 && cachedKey_ == timesKey)
        return cachedOverall_;
    qint64 overall = 0;
    try {
        const Json times = loadTimes(timesKey);
        if (const auto it = times.find(kOverallKey); it != times.end()) {
            if (!it->is_number_integer())
                throw JsonTypeError("the overall pull time is not an integer");
            overall = it->get<qint64>();
        }
    } catch (const std::exception &e) {
        // The next successful pull writes the times anew; until then the pull counts as due.
        qWarning().noquote() << "unreadable pull times:" << e.what();
        overall = 0;
    }
    cachedOverall_ = overall;
    cachedKey_ = timesKey;
    return overall;
}

void DataSyncPullImpl::reset()
{
    cachedOverall_ = -1;
    ++timesEpoch_;
    KV::removeUser(QString::fromLatin1(kTimesKey));
}

void DataSyncPullImpl::deleteBook(qint64 bookId)
{
    removeBookTime(KV::userKey(QString::fromLatin1(kTimesKey)), bookId);
}

void DataSyncPullImpl::deleteBookOf(const QString &userId, qint64 bookId)
{
    removeBookTime(KV::userKey(QString::fromLatin1(kTimesKey), userId), bookId);
}

void DataSyncPullImpl::removeBookTime(const QString &timesKey, qint64 bookId)
{
    // A run of the signed-in user going on now must not store the times it started with back.
    if (timesKey == KV::userKey(QString::fromLatin1(kTimesKey))) {
        cachedOverall_ = -1;
        ++timesEpoch_;
    }
    if (!KV::getString(timesKey))
        return;
    try {
        Json times = loadTimes(timesKey);
        times.erase(std::to_string(bookId));
        KV::setString(timesKey, QString::fromStdString(times.dump()));
    } catch (const std::exception &e) {
        qWarning().noquote() << "unreadable pull times, book" << bookId
                             << "not removed:" << e.what();
    }
}
