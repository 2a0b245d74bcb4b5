/*
 * Answers the sync and tag paths of a FakeService from data held in memory. One counter,
 * `version_`, stamps each stored change; `changes_` keeps for each book a log from version to bill
 * id, and a device's cursor for a book is a version in that log. Requests enter through `handle`,
 * which leads to the path's hook, a planned fault if there is one, and then `pull`, `push`, `tags`
 * or `tagAction`. Tests and pushes both write bills through `store`, which keeps entry, log and
 * marks in step. Tags have no log: a change moves `tagsChangedMs_` on, and a device behind it gets
 * the full set.
 */
#include "support/fake_sync_service.h"

#include "base/utils/clock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Json = FakeSyncService::Json;
using Reply = FakeService::Reply;

// Takes an id as a number or as decimal text, so 12 and "12" both give 12. Anything else, null and
// "x" included, gives -1, which is also the id of the default book: a bill without a readable
// "bookid" therefore lands in the default book.
qint64 readId(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 id = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        return ok ? id : -1;
    }
    return -1;
}

// Null, a missing value or a number gives an empty string. The callers rely on this: an empty
// group id stands for the ungrouped tags, an empty owner for a tag open to any user.
QString readText(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

Reply badRequest(const char *what)
{
    return Reply::error(400, QString::fromLatin1(what));
}

Json idArray(const QList<qint64> &ids)
{
    Json out = Json::array();
    for (qint64 id : ids)
        out.push_back(id);
    return out;
}

} // namespace

// One lambda per path leads to `handle`. It holds `p` by value, as the loop variable is gone when
// a request comes, and `this`, so this object has to be alive whenever `service` answers one of
// these paths.
FakeSyncService::FakeSyncService(FakeService &service)
    : service_(service)
{
    for (const char *path : { kPull, kPush, kTags, kSubmitTag, kSubmitGroup, kDeleteTag,
             kArchiveTag, kDeleteGroup, kReorderTags, kReorderGroups }) {
        const QString p = QString::fromLatin1(path);
        service_.on(
            p, [this, p](const FakeService::Request &request) { return handle(p, request); });
    }
}

// Goes through `store` like a pushed bill, so the next pull brings it, but is not counted in
// `writes_`. Putting a bill under the id of a deleted one makes it live again.
void FakeSyncService::putBill(const Json &bill)
{
    store(readId(bill.value("id", Json())), bill, false);
}

void FakeSyncService::putBills(const QList<Json> &bills)
{
    for (const Json &bill : bills)
        putBill(bill);
}

// Does nothing for an unknown or already deleted bill, so a second call adds no new version. The
// entry stays in `bills_` with its content, because `pull` needs it to report the deletion.
void FakeSyncService::deleteBill(qint64 id)
{
    const auto it = bills_.constFind(id);
    if (it != bills_.constEnd() && !it->deleted)
        store(id, it->bill, true);
}

// A user is in at most one of `shared_` and `left_` for a book: each of the two calls enters him
// in one set and takes him out of the other.
void FakeSyncService::shareBook(qint64 bookId, const QString &userId)
{
    shared_[bookId].insert(userId);
    left_[bookId].remove(userId);
}

// The entry in `left_` is needed beside the removal from `shared_`: without it, `visibleBooks`
// would still find the book through the user's own bills in it.
void FakeSyncService::leaveBook(qint64 bookId, const QString &userId)
{
    shared_[bookId].remove(userId);
    left_[bookId].insert(userId);
}

// Without `bookId` the live bills of all books are given. The result is ordered by bill id, unlike
// the hash it is read from.
std::map<qint64, Json> FakeSyncService::liveBills(std::optional<qint64> bookId) const
{
    std::map<qint64, Json> out;
    for (auto it = bills_.constBegin(); it != bills_.constEnd(); ++it) {
        if (!it->deleted && (!bookId || it->bookId == *bookId))
            out.emplace(it.key(), it->bill);
    }
    return out;
}

std::optional<Json> FakeSyncService::bill(qint64 id) const
{
    const auto it = bills_.constFind(id);
    if (it == bills_.constEnd() || it->deleted)
        return std::nullopt;
    return it->bill;
}

bool FakeSyncService::isDeleted(qint64 id) const
{
    const auto it = bills_.constFind(id);
    return it != bills_.constEnd() && it->deleted;
}

// Gives what `restore` takes back. `changes_` is not written, as the versions in the bills and
// marks are enough to rebuild it; hooks, faults and the call and write counts are left out as
// well.
Json FakeSyncService::state() const
{
    Json bills = Json::array();
    for (auto it = bills_.constBegin(); it != bills_.constEnd(); ++it) {
        bills.push_back({ { "id", it.key() }, { "version", it->version },
            { "entered", it->entered }, { "deleted", it->deleted }, { "bill", it->bill } });
    }
    // In version order, so the file reads the same for the same data.
    std::sort(bills.begin(), bills.end(),
        [](const Json &a, const Json &b) { return a["version"] < b["version"]; });
    // The users of a book come from a set without a fixed order, so they are sorted to give the
    // same text for the same data. Book ids become text, as JSON object keys must be.
    const auto usersByBook = [](const QHash<qint64, QSet<QString>> &byBook) {
        Json out = Json::object();
        for (auto it = byBook.constBegin(); it != byBook.constEnd(); ++it) {
            QStringList users(it->begin(), it->end());
            users.sort();
            Json list = Json::array();
            for (const QString &user : users)
                list.push_back(user.toStdString());
            out[std::to_string(it.key())] = list;
        }
        return out;
    };
    // A mark is the row [bill, book it left, version, entered], for example [7, 1, 4, 1];
    // `restore` reads it by these positions, and the sort below uses position 2, the version.
    Json marks = Json::array();
    for (auto bill = marks_.constBegin(); bill != marks_.constEnd(); ++bill) {
        for (auto mark = bill->constBegin(); mark != bill->constEnd(); ++mark)
            marks.push_back({ bill.key(), mark.key(), mark->version, mark->entered });
    }
    std::sort(marks.begin(), marks.end(), [](const Json &a, const Json &b) { return a[2] < b[2]; });
    return { { "version", version_ }, { "bills", bills }, { "marks", marks },
        { "shared", usersByBook(shared_) }, { "left", usersByBook(left_) },
        { "tagGroups", tagGroups_ }, { "tagsChangedMs", tagsChangedMs_ },
        { "nextTagId", nextTagId_ } };
}

// Builds bills, log and marks in locals and assigns the members after the last check, so that a
// `false` answer leaves the service as it was. "bills", "version" and "tagGroups" must be there;
// "shared", "left" and "marks" may be absent but must have the right type when present.
bool FakeSyncService::restore(const Json &state)
{
    if (!state.is_object() || !state.value("bills", Json()).is_array()
        || !state.value("shared", Json::object()).is_object()
        || !state.value("left", Json::object()).is_object()
        || !state.value("marks", Json::array()).is_array()
        || !state.value("version", Json()).is_number_integer()
        || !state.value("tagGroups", Json()).is_array())
        return false;
    QHash<qint64, Entry> bills;
    std::map<qint64, std::map<qint64, qint64>> changes;
    for (const Json &item : state["bills"]) {
        if (!item.is_object() || !item.value("bill", Json()).is_object()
            || !item.value("version", Json()).is_number_integer())
            return false;
        const qint64 id = readId(item.value("id", Json()));
        Entry entry;
        entry.bill = item["bill"];
        // Book and owner are read from the bill itself, the same way `store` reads them, so the
        // saved data cannot name a different book beside the bill.
        entry.bookId = readId(entry.bill.value("bookid", Json()));
        entry.userId = readText(entry.bill.value("userid", Json()));
        entry.version = item["version"].get<qint64>();
        // Absent in data of earlier versions: the bill came into its book with its last change.
        entry.entered = item.value("entered", entry.version);
        entry.deleted = item.value("deleted", false);
        // The log is rebuilt here from the version of each bill and further down from that of each
        // mark. `emplace` keeps the first id for a version, so two rows of one book must not carry
        // the same version.
        changes[entry.bookId].emplace(entry.version, id);
        bills.insert(id, std::move(entry));
    }
    const auto usersByBook = [](const Json &byBook) {
        QHash<qint64, QSet<QString>> out;
        for (const auto &[book, users] : byBook.items()) {
            for (const Json &user : users)
                out[QString::fromStdString(book).toLongLong()].insert(readText(user));
        }
        return out;
    };
    // The marks of bills that left a book (absent in data of earlier versions: none).
    QHash<qint64, QHash<qint64, Mark>> marks;
    for (const Json &mark : state.value("marks", Json::array())) {
        if (!mark.is_array() || mark.size() != 4 || !mark[2].is_number_integer()
            || !mark[3].is_number_integer())
            return false;
        const qint64 billId = readId(mark[0]);
        const qint64 bookId = readId(mark[1]);
        marks[billId].insert(bookId, Mark { mark[2].get<qint64>(), mark[3].get<qint64>() });
        changes[bookId].emplace(mark[2].get<qint64>(), billId);
    }
    bills_ = std::move(bills);
    changes_ = std::move(changes);
    marks_ = std::move(marks);
    shared_ = usersByBook(state.value("shared", Json::object()));
    left_ = usersByBook(state.value("left", Json::object()));
    // The counter must go on from the saved value: starting lower would give new changes versions
    // that the devices' cursors have already passed, and `pull` would not send them.
    version_ = state["version"].get<qint64>();
    tagGroups_ = state["tagGroups"];
    tagsChangedMs_ = state.value("tagsChangedMs", qint64(0));
    nextTagId_ = state.value("nextTagId", 0);
    return true;
}

// `changedMs` is what `tags` compares with a device's "lasttime". It is taken as given, so a value
// not above a device's last time leaves the new groups unseen by that device.
void FakeSyncService::setTagGroups(const Json &groups, qint64 changedMs)
{
    tagGroups_ = groups;
    tagsChangedMs_ = changedMs;
}

// Faults of one path queue up: each request takes one, in the order they were added.
void FakeSyncService::failNext(const QString &path, Fault fault)
{
    faults_[path].append(fault);
}

// Holds one fault per path; a second call replaces it. Faults queued with `failNext` go first, and
// this one applies again once the queue is empty.
void FakeSyncService::failAlways(const QString &path, Fault fault)
{
    always_.insert(path, fault);
}

void FakeSyncService::clearFaults()
{
    faults_.clear();
    always_.clear();
}

// One hook per path; an empty function removes it.
void FakeSyncService::onArrival(
    const QString &path, std::function<void(const FakeService::Request &)> hook)
{
    if (hook)
        arrival_.insert(path, std::move(hook));
    else
        arrival_.remove(path);
}

// A queued fault is used up by the request that takes it, a standing one is not.
std::optional<FakeSyncService::Fault> FakeSyncService::takeFault(const QString &path)
{
    QList<Fault> &queued = faults_[path];
    if (!queued.isEmpty())
        return queued.takeFirst();
    const auto it = always_.constFind(path);
    if (it != always_.constEnd())
        return *it;
    return std::nullopt;
}

// Adds the time spent on the request, hook included, to `busyNs_`. The delay of a late answer is
// not in it, since that is only noted in the reply.
FakeService::Reply FakeSyncService::handle(const QString &path, const FakeService::Request &request)
{
    QElapsedTimer busy;
    busy.start();
    const auto reply = handleTimed(path, request);
    busyNs_ += busy.nsecsElapsed();
    return reply;
}

// The call is counted even when a fault follows. The hook runs before the fault is taken and
// before the data is read, so a hook can change what this very request gets, or plan a fault for
// it.
FakeService::Reply FakeSyncService::handleTimed(
    const QString &path, const FakeService::Request &request)
{
    ++calls_[path];
    if (const auto hook = arrival_.constFind(path); hook != arrival_.constEnd())
        (*hook)(request);

    // Kept as a lambda so that each fault decides whether the request takes effect: it must not
    // run for a fault that stands for a request the service did not carry out.
    const auto answer = [this, &path, &request] {
        if (path == QLatin1String(kPull))
            return pull(request);
        if (path == QLatin1String(kPush))
            return push(request);
        if (path == QLatin1String(kTags))
            return tags(request);
        return tagAction(path, request);
    };

    const std::optional<Fault> fault = takeFault(path);
    if (!fault)
        return answer();
    switch (fault->kind) {
    case FaultKind::ServerError:
        return Reply::error(fault->ec, QStringLiteral("service unavailable"));
    case FaultKind::HttpError:
        return Reply::raw(502, "Bad Gateway");
    case FaultKind::Cut:
        return Reply::cutInTheAnswer();
    // The request is carried out and its answer lost, so the device cannot tell this from `Cut`,
    // but a repeated push meets its own bills as known ones.
    case FaultKind::CutAfterApply:
        answer();
        return Reply::cutInTheAnswer();
    // Carried out at once; only the answer waits. Requests arriving during the delay already see
    // the change.
    case FaultKind::Late: {
        Reply reply = answer();
        reply.delayMs = fault->delayMs;
        return reply;
    }
    // Valid JSON with values of the wrong type, such as a text for "bookid" in a pull. The request
    // is not carried out, so a push answered this way stores nothing.
    case FaultKind::Malformed:
        if (path == QLatin1String(kPull))
            return Reply::ok(Json { { "bookid", "x" }, { "hasmore", 0 } });
        if (path == QLatin1String(kPush))
            return Reply::ok(Json { { "bill", { { "new_ids", "all of them" } } } });
        return Reply::ok(Json { { "list", "none" } });
    }
    return answer();
}

// Writes one change of a bill and gives it a new version. Example: bill 7 is made in book 1
// (version 1, entered 1), changed (version 2, entered 1), then moved to book 2 (version 3, entered
// 3), which leaves a mark in book 1 with version 4 and entered 1. The logs then hold {4: 7} for
// book 1 and {3: 7} for book 2, and `version_` is 4. The bill comes by value because `deleteBill`
// passes the held entry's own one.
void FakeSyncService::store(qint64 id, Json bill, bool deleted)
{
    Entry &entry = bills_[id];
    const qint64 bookId = readId(bill.value("bookid", Json()));
    // A bill that moves to another book (a merge, a category's replacement) leaves a mark in the
    // book it left, with the version at which it had come into that book. The mark moves on with
    // every change of the bill, so that a device holding the bill under the old book and never
    // pulling its new one hears of it (see `pull`).
    QHash<qint64, Mark> &marks = marks_[id];
    // Compared before `entry.bookId` is overwritten below. Version 0 means an entry just made by
    // `bills_[id]`, which has no old book to leave.
    const bool moved = entry.version > 0 && entry.bookId != bookId;
    // The old log line goes, so a bill stands once in its book's log: a device that missed five
    // changes gets the bill once, in its last form. The new mark starts at version 0, meaning it
    // has no log line yet; the loop at the end gives it one.
    if (entry.version > 0) {
        changes_[entry.bookId].erase(entry.version);
        if (moved)
            marks.insert(entry.bookId, Mark { 0, entry.entered });
    }
    // A bill that comes back to a book it had left needs no mark there any more. Its log line must
    // go with it, or the book would list the bill twice.
    if (const auto back = marks.constFind(bookId); back != marks.constEnd()) {
        changes_[bookId].erase(back->version);
        marks.erase(back);
    }
    bill["status"] = 1;
    entry.bookId = bookId;
    entry.userId = readText(bill.value("userid", Json()));
    entry.bill = std::move(bill);
    entry.deleted = deleted;
    entry.version = ++version_;
    // `entered` changes when the bill is new or changes book and stays through other changes,
    // since a later mark needs the moment the bill came into the book.
    if (entry.entered == 0 || moved)
        entry.entered = entry.version;
    changes_[entry.bookId].emplace(entry.version, id);
    // Marks are stamped after the bill, each with a version of its own, because the versions are
    // the keys of the logs. The old line is erased first, so a mark too stands once in its book's
    // log.
    for (auto mark = marks.begin(); mark != marks.end(); ++mark) {
        if (mark->version > 0)
            changes_[mark.key()].erase(mark->version);
        mark->version = ++version_;
        changes_[mark.key()].emplace(mark->version, id);
    }
    // `marks_[id]` above made an empty entry for a bill without marks; it is dropped again.
    if (marks.isEmpty())
        marks_.remove(id);
}

// The books a pull goes through, in ascending order, so that the default book -1 comes first when
// it is there. With `membership_` set, it alone decides and the default book is always added;
// `shared_` and `left_` are not asked.
QList<qint64> FakeSyncService::visibleBooks(const QString &userId) const
{
    QSet<qint64> books;
    if (membership_) {
        books.insert(-1);
        for (const qint64 book : membership_(userId))
            books.insert(book);
        QList<qint64> out(books.begin(), books.end());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Deleted bills count as well: a user whose last bill in a book was deleted still has to pull
    // that book to hear of it.
    for (const Entry &entry : bills_) {
        if (entry.userId == userId)
            books.insert(entry.bookId);
    }
    for (auto it = shared_.constBegin(); it != shared_.constEnd(); ++it) {
        if (it->contains(userId))
            books.insert(it.key());
    }
    // Runs last, so that a book the user left is taken out even when he has bills of his own in
    // it.
    for (auto it = left_.constBegin(); it != left_.constEnd(); ++it) {
        if (it->contains(userId))
            books.remove(it.key());
    }
    QList<qint64> out(books.begin(), books.end());
    std::sort(out.begin(), out.end());
    return out;
}

// The default book has a key of its own in "lasttimes", since `pull` uses "-1" there for the time
// at which a run ended.
std::string FakeSyncService::cursorKey(qint64 bookId)
{
    return bookId == -1 ? std::string(kLocalBookCursorKey) : std::to_string(bookId);
}

// Ties a follow-up request to the page that announced it: book 4 at cursor 3 gives "s4.3". `pull`
// works it out again from the sent book and offset, so nothing is kept between pages.
QString FakeSyncService::pageSign(qint64 bookId, qint64 cursor)
{
    return QStringLiteral("s%1.%2").arg(bookId).arg(cursor);
}

// Gives one page of a run. A run goes through the visible books in order, each from the cursor
// sent for it, and a page holds changes of one book. The service keeps no state of a run:
// "bookid", "pageoffset" and "pagesign" of an answer are what the device sends back for the next
// page.
FakeService::Reply FakeSyncService::pull(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const Json sent
        = Json::parse(request.field(QStringLiteral("lasttimes")).toStdString(), nullptr, false);
    if (!sent.is_object())
        return badRequest("lasttimes is not an object");
    bool okBook = false;
    bool okOffset = false;
    const qint64 askedBook = request.field(QStringLiteral("bookid")).toLongLong(&okBook);
    const qint64 askedOffset = request.field(QStringLiteral("pageoffset")).toLongLong(&okOffset);
    if (!okBook || !okOffset)
        return badRequest("bookid and pageoffset must be integers");

    // A book without a cursor, or with one that is not an integer, starts at 0, which lies before
    // the first version and so brings the whole log.
    const auto sentCursor = [&sent](qint64 book) -> qint64 {
        const auto it = sent.find(cursorKey(book));
        return it != sent.end() && it->is_number_integer() ? it->get<qint64>() : 0;
    };

    const QList<qint64> books = visibleBooks(userId);
    qint64 book = -1;
    qint64 cursor = 0;
    bool haveBook = false;
    if (askedBook == -1 && !request.hasField(QStringLiteral("pagesign"))) {
        // The first request of a run.
        if (askedOffset != 0)
            return badRequest("a first request starts at offset 0");
        // A user without books skips the reading below and gets an empty last page.
        if (!books.isEmpty()) {
            book = books.first();
            cursor = sentCursor(book);
            haveBook = true;
        }
    } else {
        if (request.field(QStringLiteral("pagesign")) != pageSign(askedBook, askedOffset))
            return badRequest("page sign does not match");
        // Looked up for each page, so a book the user lost in the middle of a run is refused here.
        if (!books.contains(askedBook))
            return badRequest("unknown book");
        book = askedBook;
        cursor = askedOffset;
        haveBook = true;
    }

    Json changes = Json::array();
    Json deletes = Json::array();
    Json categories = Json::array();
    QSet<qint64> categoryIds;
    Json times = Json::object();
    int count = 0;
    qint64 last = cursor;
    bool moreInBook = false;
    if (haveBook) {
        const std::map<qint64, qint64> &log = changes_[book];
        // The cursor is the last version already passed, so reading starts after it: with versions
        // 1, 2 and 5 in the log, cursor 2 goes on at 5.
        auto it = log.upper_bound(cursor);
        for (; it != log.end() && count < pageSize_; ++it) {
            const Entry &entry = bills_[it->second];
            // Moved on before the skips below, so that rows not meant for this user are passed as
            // well; they do not count towards the page size.
            last = it->first;
            // The default book is each user's own: another user's bills in it are never sent.
            if (book == -1 && entry.userId != userId)
                continue;
            // The mark of a bill that left this book: a deletion once the bill is deleted, or for
            // a user who does not pull its new book and held it here (his cursor of this book at
            // the start of the run had passed its coming in); a live one otherwise comes with its
            // new book's pages, and one he never held stays unsaid, so that no row another user
            // of his device keeps is deleted for his pull.
            if (entry.bookId != book && !entry.deleted
                && (books.contains(entry.bookId)
                    || sentCursor(book) < marks_.value(it->second).value(book).entered))
                continue;
            // For marks the check above compares the cursor in "lasttimes", not the page offset. A
            // mark with `entered` 5 is skipped for a device that sent cursor 3 and, when the
            // bill's new book is not among the user's, counted as a deletion for one that sent 8.
            ++count;
            if (entry.deleted || entry.bookId != book) {
                deletes.push_back(it->second);
                continue;
            }
            changes.push_back(entry.bill);
            // A category goes out once per page, however many bills of the page use it.
            const Json category = entry.bill.value("category", Json());
            if (category.is_object() && category.contains("id")) {
                const qint64 categoryId = readId(category["id"]);
                if (!categoryIds.contains(categoryId)) {
                    categoryIds.insert(categoryId);
                    categories.push_back(category);
                }
            }
        }
        moreInBook = it != log.end();
        // The cursor is reported when the book is done, or with each page if `timesPerPage_` is
        // set. A page that sent nothing reports none, so the device keeps its old cursor for the
        // book.
        if (count > 0 && (timesPerPage_ || !moreInBook))
            times[cursorKey(book)] = last;
    }

    // The next page goes on in this book or starts the next one at the cursor sent for it.
    // Example: books -1 and 4, the default book finished, cursor 3 sent for book 4: the answer
    // says "bookid" 4, "pageoffset" 3 and "hasmore" 1.
    qint64 nextBook = book;
    qint64 nextCursor = last;
    bool hasMore = moreInBook;
    if (!moreInBook) {
        const qsizetype index = books.indexOf(book);
        if (index >= 0 && index + 1 < books.size()) {
            nextBook = books.at(index + 1);
            nextCursor = sentCursor(nextBook);
            hasMore = true;
        }
    }
    // Marks the end of the run with the time in seconds; the other entries of "lasttimes" are
    // versions.
    if (!hasMore)
        times["-1"] = Clock::nowSeconds();

    Json data = Json::object();
    data["changes"] = std::move(changes);
    data["deletes"] = std::move(deletes);
    data["categories"] = std::move(categories);
    data["bookid"] = nextBook;
    data["pageoffset"] = nextCursor;
    data["hasmore"] = hasMore ? 1 : 0;
    data["pagesign"] = hasMore ? Json(pageSign(nextBook, nextCursor).toStdString()) : Json();
    data["count"] = count;
    data["lasttimes"] = times.empty() ? Json() : times;
    return Reply::ok(data);
}

// Applies the changed bills, then the deletions, and sorts each id into one verdict: new, updated,
// deleted or in conflict. A refused bill does not stop the ones after it.
FakeService::Reply FakeSyncService::push(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const Json value
        = Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
    if (!value.is_object() || !value.contains("bills") || !value["bills"].is_object())
        return badRequest("v must hold the object \"bills\"");
    const Json &set = value["bills"];
    Json changed = Json::array();
    // "changelist" is a JSON array written as text inside the JSON, whereas "dellist" below is a
    // plain array. Either may be missing, which counts as empty.
    if (const auto it = set.find("changelist"); it != set.end()) {
        if (!it->is_string())
            return badRequest("changelist must be a JSON text");
        changed = Json::parse(it->get<std::string>(), nullptr, false);
        if (!changed.is_array())
            return badRequest("changelist must be a JSON array");
    }
    Json deleted = Json::array();
    if (const auto it = set.find("dellist"); it != set.end()) {
        if (!it->is_array())
            return badRequest("dellist must be an array");
        deleted = *it;
    }

    QList<qint64> newIds;
    QList<qint64> updateIds;
    QList<qint64> confIds;
    QList<qint64> delIds;
    int applied = 0;
    bool hasFailed = false;
    // Asked once per item, refused ones included. With `failPushAfter_` at 2 and three changed
    // bills, two are handled, the third sets `hasFailed`, and the deletions are not looked at.
    const auto canApply = [this, &applied, &hasFailed] {
        if (failPushAfter_ && applied >= *failPushAfter_) {
            hasFailed = true;
            return false;
        }
        ++applied;
        return true;
    };

    QList<qint64> writable;
    if (membership_) {
        writable = membership_(userId);
        writable.append(-1);
    }
    for (Json bill : changed) {
        if (!bill.is_object() || !bill.contains("id") || !bill["id"].is_number_integer())
            return badRequest("a changed bill without an integer id");
        if (!canApply())
            break;
        const qint64 id = bill["id"].get<qint64>();
        // Deleted bills are found too, as their entries stay in `bills_`; the checks below tell
        // them from unknown ids.
        const auto existing = bills_.constFind(id);
        const bool known = existing != bills_.constEnd();
        if (readText(bill.value("userid", Json())).isEmpty())
            bill["userid"] = userId.toStdString();
        // Another user's bill may be changed when the pusher shares the book the bill is held in
        // now, not the book the push names.
        const bool othersBill = known && existing->userId != userId
            && !shared_.value(existing->bookId).contains(userId);
        if (reserved_.contains(id) || othersBill) {
            confIds.append(id);
            continue;
        }
        // A deletion wins over a later change: the bill stays deleted, and the device learns of it
        // through "del_ids".
        if (known && existing->deleted) {
            delIds.append(id);
            continue;
        }
        // A key the push leaves out keeps what the service holds under it.
        if (known) {
            // Done before the book is checked and the bill stored, so a push without "bookid" is
            // judged by the held book and stays in it.
            for (const auto &[key, held] : existing->bill.items()) {
                if (!bill.contains(key))
                    bill[key] = held;
            }
        }
        // With members known, a bill goes only into a book of the pusher's (his default book,
        // one he owns or belongs to): into a book deleted meanwhile, or one he left or was
        // removed from, it is refused as a deletion, as the book's own bills went.
        if (membership_ && !writable.contains(readId(bill.value("bookid", Json())))) {
            delIds.append(id);
            continue;
        }
        store(id, std::move(bill), false);
        ++writes_[id];
        (known ? updateIds : newIds).append(id);
    }
    if (!hasFailed) {
        for (const Json &idValue : deleted) {
            if (!idValue.is_number_integer())
                return badRequest("dellist holds an id that is not an integer");
            if (!canApply())
                break;
            const qint64 id = idValue.get<qint64>();
            if (reserved_.contains(id)) {
                confIds.append(id);
                continue;
            }
            const auto existing = bills_.constFind(id);
            // Only a live bill of the pusher's own is deleted. An unknown, already deleted or
            // foreign one is left as it is, yet its id is still answered in "del_ids", so a
            // repeated deletion gets the same verdict as the first.
            if (existing != bills_.constEnd() && !existing->deleted && existing->userId == userId) {
                // A copy, because `store` replaces the held bill and the hook afterwards may store
                // other bills.
                const Json bill = existing->bill;
                store(id, bill, true);
                if (pushedDeletion_)
                    pushedDeletion_(bill, userId);
            }
            delIds.append(id);
        }
    }
    // Used up once it has struck, so the device's next push goes through. A push too short to
    // reach the limit leaves it set for a later one, which counts from 0 again.
    if (hasFailed)
        failPushAfter_.reset();

    Json verdicts = Json::object();
    verdicts["update_ids"] = idArray(updateIds);
    verdicts["new_ids"] = idArray(newIds);
    verdicts["del_ids"] = idArray(delIds);
    verdicts["conf_ids"] = idArray(confIds);
    verdicts["has_failed"] = hasFailed;
    // The same verdicts in one of three wrappings: under "bill", bare, or under "sync_result" and
    // "bill", which is the default.
    switch (pushShape_) {
    case 1:
        return Reply::ok(Json { { "bill", verdicts } });
    case 2:
        return Reply::ok(verdicts);
    default:
        return Reply::ok(Json { { "sync_result", { { "bill", verdicts } } } });
    }
}

// Gives the complete set or, when nothing changed since "lasttime" (in milliseconds), an empty
// list. The empty list looks the same as a user without tags.
FakeService::Reply FakeSyncService::tags(const FakeService::Request &request) const
{
    bool ok = false;
    const qint64 lastTime = request.field(QStringLiteral("lasttime")).toLongLong(&ok);
    if (!ok)
        return badRequest("lasttime must be an integer");
    // "lasttime" 0 always asks for the complete set.
    const bool changed = lastTime == 0 || tagsChangedMs_ > lastTime;
    Json list = Json::array();
    if (changed) {
        // As the service answers: groups and the tags of each by their order ("sort", stable, so
        // rows of one value keep the order they were made in), the ungrouped tags last. A tag
        // moved to another group or a reorder changes "sort", not where a row is held.
        const auto sortOf = [](const Json &row) {
            // A missing or null "sort" counts as 0.
            const auto it = row.find("sort");
            return it != row.end() && it->is_number() ? it->get<qint64>() : qint64(0);
        };
        std::vector<Json> groups;
        for (const Json &group : tagGroups_) {
            // The ungrouped tags are held as a group with an empty id; it is left out while it has
            // no tags.
            const bool ungrouped = readText(group.value("id", Json())).isEmpty();
            if (ungrouped && group.value("tags", Json::array()).empty())
                continue;
            // Sorting works on copies, so the order in which the rows are held stays as it is.
            Json sorted = group;
            if (sorted.contains("tags") && sorted["tags"].is_array()) {
                std::vector<Json> tags(sorted["tags"].begin(), sorted["tags"].end());
                std::stable_sort(tags.begin(), tags.end(),
                    [&](const Json &a, const Json &b) { return sortOf(a) < sortOf(b); });
                sorted["tags"] = Json(tags);
            }
            groups.push_back(std::move(sorted));
        }
        std::stable_sort(groups.begin(), groups.end(), [&](const Json &a, const Json &b) {
            const bool aLoose = readText(a.value("id", Json())).isEmpty();
            const bool bLoose = readText(b.value("id", Json())).isEmpty();
            if (aLoose != bLoose)
                return bLoose;
            return !aLoose && sortOf(a) < sortOf(b);
        });
        list = Json(groups);
    }
    return Reply::ok(Json { { "list", list } });
}

std::optional<Json> FakeSyncService::tag(const QString &id) const
{
    // `findTag` changes nothing itself; the cast serves to use it from a const method, and the tag
    // is copied before it leaves.
    Json *found = const_cast<FakeSyncService *>(this)->findTag(id);
    if (!found)
        return std::nullopt;
    return *found;
}

// Moves the change time to the next full second and returns that second for the "createtime" and
// "updatetime" fields: 5500 ms becomes 6000 ms and gives 6. Each call gives a later time, so two
// changes in a row are told apart without waiting for the clock.
qint64 FakeSyncService::tickTags()
{
    const qint64 second = tagsChangedMs_ / 1000 + 1;
    tagsChangedMs_ = second * 1000;
    return second;
}

// Gives the tag in place and, if asked, the group that holds it. Both pointers lead into
// `tagGroups_` and must not be used after a tag or group has been added or removed.
Json *FakeSyncService::findTag(const QString &id, Json **group)
{
    for (Json &g : tagGroups_) {
        if (!g.contains("tags") || !g["tags"].is_array())
            continue;
        for (Json &t : g["tags"]) {
            if (readText(t.value("id", Json())) == id) {
                if (group)
                    *group = &g;
                return &t;
            }
        }
    }
    return nullptr;
}

// Gives the group in place and makes it when there is none; an empty id means the ungrouped tags.
// "tags" is an array afterwards, so callers can append at once. The reference holds until
// `tagGroups_` next gains or loses a group.
Json &FakeSyncService::groupOf(const QString &id)
{
    for (Json &g : tagGroups_) {
        if (readText(g.value("id", Json())) == id) {
            if (!g.contains("tags") || !g["tags"].is_array())
                g["tags"] = Json::array();
            return g;
        }
    }
    tagGroups_.push_back({ { "id", id.toStdString() }, { "name", nullptr }, { "bookid", nullptr },
        { "userid", "" }, { "sort", 0 }, { "createtime", 0 }, { "tags", Json::array() } });
    return tagGroups_.back();
}

// Builds the tag without storing it; the caller puts it into a group. The counter is shared with
// the group ids, so a tag "t1" may be followed by a group "g2".
Json FakeSyncService::newTag(const QString &userId, qint64 now)
{
    // A new id, never one the service already holds (tests set their own "t1", ...).
    QString id;
    do
        id = QStringLiteral("t%1").arg(++nextTagId_);
    while (findTag(id, nullptr));
    return { { "id", id.toStdString() }, { "groupid", nullptr }, { "name", "" }, { "sort", 0 },
        { "bookid", nullptr }, { "userid", userId.toStdString() }, { "color", nullptr },
        { "createtime", now }, { "updatetime", now }, { "status", 1 } };
}

// Looks among the user's tags and those without an owner. The first active tag of the name wins,
// wherever it stands; an archived one (status 2) is given only when there is no active one. A
// missing status counts as active.
std::optional<QString> FakeSyncService::tagNamed(const QString &userId, const QString &name) const
{
    std::optional<QString> archived;
    for (const Json &group : tagGroups_) {
        const auto tags = group.find("tags");
        if (tags == group.end() || !tags->is_array())
            continue;
        for (const Json &tag : *tags) {
            const QString owner = readText(tag.value("userid", Json()));
            if (readText(tag.value("name", Json())) != name
                || (!owner.isEmpty() && owner != userId))
                continue;
            const QString id = readText(tag.value("id", Json()));
            if (tag.value("status", Json(1)) != Json(2))
                return id;
            if (!archived)
                archived = id;
        }
    }
    return archived;
}

// `tickTags` runs as for a tag made by a request, so devices get the new tag with their next tag
// request. It goes to the ungrouped tags.
QString FakeSyncService::addTag(const QString &userId, const QString &name)
{
    Json tag = newTag(userId, tickTags());
    tag["name"] = name.toStdString();
    const QString id = readText(tag["id"]);
    groupOf(QString())["tags"].push_back(std::move(tag));
    return id;
}

// Handles the tag paths that change something. For the two submit paths, the presence of "did"
// decides between editing and making a new one.
FakeService::Reply FakeSyncService::tagAction(
    const QString &path, const FakeService::Request &request)
{
    const QString uid = request.field(QStringLiteral("uid"));
    const QString did = request.field(QStringLiteral("did"));
    const bool hasDid = request.hasField(QStringLiteral("did"));
    const QString v = request.field(QStringLiteral("v"));
    // Entries of the array that are not text become empty strings and keep their place, so the
    // positions of the others stay right; a text that is no array gives an empty list.
    const auto idList = [&v]() {
        QStringList ids;
        const Json parsed = Json::parse(v.toStdString(), nullptr, false);
        if (parsed.is_array()) {
            for (const Json &id : parsed)
                ids << readText(id);
        }
        return ids;
    };

    if (path == QLatin1String(kSubmitTag)) {
        const Json value = Json::parse(v.toStdString(), nullptr, false);
        if (!value.is_object() || !value.contains("name"))
            return badRequest("v must be an object with a name");
        const QString groupId = readText(value.value("groupid", Json()));
        const qint64 now = tickTags();
        Json tag;
        if (hasDid) {
            Json *holder = nullptr;
            Json *found = findTag(did, &holder);
            if (!found)
                return Reply::error(404, QStringLiteral("no such tag"));
            // Copied before the erase, which makes `found` invalid. The tag is then put back at
            // the end of its new or old group; what a device sees is ordered by "sort", which the
            // edit keeps.
            tag = *found;
            holder->at("tags").erase(
                std::find(holder->at("tags").begin(), holder->at("tags").end(), *found));
        } else {
            tag = newTag(uid, now);
        }
        tag["name"] = value["name"];
        tag["color"] = value.value("color", Json());
        tag["groupid"] = groupId.isEmpty() ? Json() : Json(groupId.toStdString());
        tag["updatetime"] = now;
        groupOf(groupId)["tags"].push_back(tag);
        return Reply::ok(tag);
    }
    if (path == QLatin1String(kSubmitGroup)) {
        if (v.trimmed().isEmpty())
            return badRequest("v must be a name");
        const qint64 now = tickTags();
        if (hasDid) {
            for (Json &g : tagGroups_) {
                if (readText(g.value("id", Json())) == did) {
                    g["name"] = v.toStdString();
                    // The group is answered without its tags, as is a new one below.
                    Json answer = g;
                    answer.erase("tags");
                    return Reply::ok(answer);
                }
            }
            return Reply::error(404, QStringLiteral("no such group"));
        }
        QString id;
        const auto held = [this](const QString &candidate) {
            return std::any_of(tagGroups_.begin(), tagGroups_.end(),
                [&](const Json &g) { return readText(g.value("id", Json())) == candidate; });
        };
        do
            id = QStringLiteral("g%1").arg(++nextTagId_);
        while (held(id));
        // "sort" is the number of groups held so far, the ungrouped one included: with three held,
        // the new group gets 3.
        Json group = { { "id", id.toStdString() }, { "name", v.toStdString() },
            { "bookid", nullptr }, { "userid", uid.toStdString() },
            { "sort", qint64(tagGroups_.size()) }, { "createtime", now } };
        Json stored = group;
        stored["tags"] = Json::array();
        // New groups go before the ungrouped tags, as the list shows them.
        auto at = std::find_if(tagGroups_.begin(), tagGroups_.end(),
            [](const Json &g) { return readText(g.value("id", Json())).isEmpty(); });
        tagGroups_.insert(at, stored);
        return Reply::ok(group);
    }
    if (path == QLatin1String(kDeleteTag) || path == QLatin1String(kArchiveTag)) {
        // Archiving is a switch: a tag with status 2 goes back to 1, any other goes to 2. The tag
        // stays in its group, whereas a deletion takes it out.
        Json *holder = nullptr;
        Json *found = findTag(did, &holder);
        if (!found)
            return Reply::error(404, QStringLiteral("no such tag"));
        const qint64 now = tickTags();
        if (path == QLatin1String(kDeleteTag)) {
            holder->at("tags").erase(
                std::find(holder->at("tags").begin(), holder->at("tags").end(), *found));
            return Reply::ok(Json());
        }
        (*found)["status"] = found->value("status", 1) == 2 ? 1 : 2;
        (*found)["updatetime"] = now;
        return Reply::ok(*found);
    }
    if (path == QLatin1String(kDeleteGroup)) {
        const auto it = std::find_if(tagGroups_.begin(), tagGroups_.end(),
            [&did](const Json &g) { return readText(g.value("id", Json())) == did; });
        // An empty id would match the ungrouped tags, which cannot be deleted as a group.
        if (it == tagGroups_.end() || did.isEmpty())
            return Reply::error(404, QStringLiteral("no such group"));
        const qint64 now = tickTags();
        // The tags outlive their group: they are copied before the erase, then moved to the
        // ungrouped ones with "groupid" null.
        Json tags = it->value("tags", Json::array());
        tagGroups_.erase(it);
        Json &ungrouped = groupOf(QString());
        for (Json &t : tags) {
            t["groupid"] = nullptr;
            t["updatetime"] = now;
            ungrouped["tags"].push_back(t);
        }
        return Reply::ok(Json());
    }
    if (path == QLatin1String(kReorderTags)) {
        const QStringList ids = idList();
        tickTags();
        // The position in the sent list becomes "sort": ["t3", "t1"] gives t3 0 and t1 1. Unknown
        // ids are passed over, and tags not in the list keep their old value.
        for (int i = 0; i < ids.size(); ++i) {
            if (Json *t = findTag(ids.at(i)))
                (*t)["sort"] = i;
        }
        return Reply::ok(Json());
    }
    // kReorderGroups
    const QStringList ids = idList();
    tickTags();
    // As for tags, a group missing from the list keeps its "sort". The groups stay where they are
    // held; `tags` puts them in order when it answers.
    for (Json &g : tagGroups_) {
        const int at = int(ids.indexOf(readText(g.value("id", Json()))));
        if (at >= 0)
            g["sort"] = at;
    }
    return Reply::ok(Json());
}
