#pragma once

#include "support/fake_service.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

// A stateful stand-in for the service's synchronisation on top of FakeService: it keeps the bills
// of every book with a change version each, and answers
//
// - "syncv2/pull": the changes of one book after a cursor, in pages whose size the service
//   chooses, book after book. The answer's "pageoffset" is the cursor (the change version the
//   next page starts after), "pagesign" a token that must come back with the next request, and
//   "lasttimes" the cursor reached in the book by each page (so an interrupted first download
//   resumes where it stopped), plus "-1" (the service's time in seconds) on the last page; a
//   bill that moved to another book is a deletion in the book it left once it is deleted, and
//   for a user who held it there but does not pull its new book. The
//   cursor of book -1 (each user's initial book) travels under "book-1": "-1" is the time, and
//   a cursor read from it would skip (or bring again) what changed in that book since;
// - "bill/syncall": applies the changed and deleted bills of one push (a changed bill replaces
//   the one held, a key it leaves out keeping the value held) and answers with the verdicts:
//   "new_ids" for a bill it did not know, "update_ids" for one it replaced, "conf_ids" for an id
//   that belongs to another bill (reserved with `reserveId`; a change or a deletion of it), and
//   "del_ids" for every deletion and for an edit of a bill already deleted here (a deletion
//   wins: a deleted bill is never brought back by a late edit from another device);
// - "tag/list": the whole set of tag groups when it changed after "lasttime" (milliseconds),
//   an empty list otherwise;
// - the tag actions "tag/submittag", "submitgroup", "deletetag", "archivetag" (switches between
//   normal and archived), "deletegroup" (its tags lose their group), "reordertag" and
//   "reordergroup", which change that set and stamp each change one second after the last.
//   Tags without a group are kept in a group with the id "" (answered only while it holds tags).
//
// Any call can be made to fail (a server code, an HTTP error, a cut connection before or after
// the service applied it, a malformed answer) or to answer late. Two clients with two databases
// sync through one service and see each other's changes.
class FakeSyncService
{
public:
    using Json = FakeService::Json;

    static constexpr auto kPull = "syncv2/pull";
    static constexpr auto kPush = "bill/syncall";
    static constexpr auto kTags = "tag/list";
    static constexpr auto kSubmitTag = "tag/submittag";
    static constexpr auto kSubmitGroup = "tag/submitgroup";
    static constexpr auto kDeleteTag = "tag/deletetag";
    static constexpr auto kArchiveTag = "tag/archivetag";
    static constexpr auto kDeleteGroup = "tag/deletegroup";
    static constexpr auto kReorderTags = "tag/reordertag";
    static constexpr auto kReorderGroups = "tag/reordergroup";
    // The key of book -1's cursor in "lasttimes".
    static constexpr auto kLocalBookCursorKey = "book-1";

    enum class FaultKind {
        ServerError, // envelope with code `ec`, nothing applied
        HttpError, // HTTP 502 with a body that is not the envelope, nothing applied
        Cut, // nothing applied; the connection closes half way through the answer
        CutAfterApply, // applied, then the connection closes half way through the answer
        Late, // applied, answered after `delayMs`
        Malformed, // code 200 with data of the wrong form, nothing applied
    };
    struct Fault
    {
        FaultKind kind = FaultKind::ServerError;
        int ec = 500;
        int delayMs = 0;
    };

    // Registers the three paths on `service`, which must outlive this object.
    explicit FakeSyncService(FakeService &service);

    // -- What the service holds ------------------------------------------------------------------

    // Bills made elsewhere (another device, the server itself); each gets a new version. The
    // server form is kept as given, with status 1.
    void putBill(const Json &bill);
    void putBills(const QList<Json> &bills);
    // A deletion made elsewhere.
    void deleteBill(qint64 id);
    // An id that belongs to another bill: pushing a bill or a deletion with it gives a conflict.
    void reserveId(qint64 id) { reserved_.insert(id); }
    // Books of other members that `userId` sees besides those holding his own bills.
    void shareBook(qint64 bookId, const QString &userId);
    // `userId` left the book (or was removed): it is no longer his to pull or push to, his own
    // bills in it included, until it is shared with him again.
    void leaveBook(qint64 bookId, const QString &userId);
    // The books of `userId` as a service that keeps members knows them (his own and those he
    // joined): from then on a user pulls exactly these and his default book (-1), whatever bills
    // other books hold of his, and a bill he pushes into any other book is answered as deleted
    // ("del_ids") and not kept. Unset: the books holding his bills and those shared with him.
    void setMembership(std::function<QList<qint64>(const QString &userId)> booksOf)
    {
        membership_ = std::move(booksOf);
    }

    // The bills of the book that are not deleted, by id (server form).
    std::map<qint64, Json> liveBills(std::optional<qint64> bookId = std::nullopt) const;
    std::optional<Json> bill(qint64 id) const;
    bool isDeleted(qint64 id) const;
    // How many times a bill was created or replaced by pushes.
    int writesOf(qint64 id) const { return writes_.value(id); }

    // -- Paging and tags -------------------------------------------------------------------------

    void setPageSize(int size) { pageSize_ = size; }
    // Sends "lasttimes" only on the last page of each book (as a service that does not let a
    // book's download resume half way).
    void setTimesPerPage(bool on) { timesPerPage_ = on; }
    // Replaces the tag groups (with their tags) and stamps the change at `changedMs`.
    void setTagGroups(const Json &groups, qint64 changedMs);
    // The tag groups as the service holds them (the ungrouped tags in a group with id "").
    const Json &tagGroups() const { return tagGroups_; }
    // A tag as the service holds it, by id.
    std::optional<Json> tag(const QString &id) const;
    // The time of the last change of the tag set (milliseconds).
    qint64 tagsChangedMs() const { return tagsChangedMs_; }
    // The id of the tag of `userId` (or of nobody) named `name`, a normal one before an archived
    // one; none when there is no such tag.
    std::optional<QString> tagNamed(const QString &userId, const QString &name) const;
    // Makes an ungrouped tag of `userId` named `name` as "tag/submittag" makes one (the tag set's
    // clock moves on, so the next "tag/list" brings it); its id.
    QString addTag(const QString &userId, const QString &name);
    // How the push's answer is wrapped: {"sync_result": {"bill": set}} (0), {"bill": set} (1),
    // the set itself (2).
    void setPushAnswerShape(int shape) { pushShape_ = shape; }
    // Answers the next push with "has_failed" after applying only its first `applied` bills.
    void failPushAfter(int applied) { failPushAfter_ = applied; }

    // -- Faults ----------------------------------------------------------------------------------

    // The next call of `path` (counting from now) meets `fault`; several queue up in order.
    void failNext(const QString &path, Fault fault);
    void failNext(const QString &path, FaultKind kind) { failNext(path, Fault { kind }); }
    // Every call of `path` meets `fault` until `clearFaults`.
    void failAlways(const QString &path, Fault fault);
    void clearFaults();
    // Runs `hook` when a call of `path` arrives, before the service looks at it (a test changes
    // a client's database "while the request travels").
    void onArrival(const QString &path, std::function<void(const FakeService::Request &)> hook);

    // Runs `hook` after a deletion pushed by `userId` was applied, with the deleted bill's server
    // form (what the service does in consequence: FakeSubBillService); none: nothing more.
    void onPushedDeletion(std::function<void(const Json &bill, const QString &userId)> hook)
    {
        pushedDeletion_ = std::move(hook);
    }

    int calls(const QString &path) const { return calls_.value(path); }
    // Time spent answering calls so far (what benchmarks subtract to see the client's share).
    qint64 busyNs() const { return busyNs_; }
    // Change versions handed out so far.
    qint64 version() const { return version_; }
    // Versions handed out from now on follow `version` (when it is above the last one), so a
    // service whose data is made anew keeps above the cursors a device took from an older copy.
    void startVersionsAt(qint64 version) { version_ = std::max(version_, version); }

    // -- Keeping the data between runs -----------------------------------------------------------

    // Everything the service holds (bills with their versions and deletions, shared books, the
    // tag set with its clock, the id counters), as one JSON object; faults, hooks and counters
    // are not part of it.
    Json state() const;
    // Replaces what the service holds with a `state()`; false (nothing replaced) when it is not
    // of that form.
    bool restore(const Json &state);

private:
    struct Entry
    {
        Json bill;
        qint64 bookId = -1;
        QString userId;
        qint64 version = 0;
        qint64 entered = 0; // the version at which it came into its book
        bool deleted = false;
    };
    // What a bill left in a book it moved out of: the mark's version in that book's changes and
    // the version at which the bill had come into that book.
    struct Mark
    {
        qint64 version = 0;
        qint64 entered = 0;
    };

    FakeService::Reply handle(const QString &path, const FakeService::Request &request);
    FakeService::Reply handleTimed(const QString &path, const FakeService::Request &request);
    FakeService::Reply pull(const FakeService::Request &request);
    FakeService::Reply push(const FakeService::Request &request);
    FakeService::Reply tags(const FakeService::Request &request) const;
    FakeService::Reply tagAction(const QString &path, const FakeService::Request &request);
    // Moves the tag-set clock on by a second and gives it (seconds).
    qint64 tickTags();
    Json *findTag(const QString &id, Json **group = nullptr);
    Json &groupOf(const QString &id); // the group (made when missing for "")
    // A new tag of `userId` made at `now` (seconds), without a name or group, under an id the
    // service does not hold yet.
    Json newTag(const QString &userId, qint64 now);
    std::optional<Fault> takeFault(const QString &path);

    void store(qint64 id, Json bill, bool deleted);
    QList<qint64> visibleBooks(const QString &userId) const;
    static QString pageSign(qint64 bookId, qint64 cursor);
    // The key of a book's cursor in "lasttimes".
    static std::string cursorKey(qint64 bookId);

    FakeService &service_;
    QHash<qint64, Entry> bills_;
    // Per book: version -> bill id, for paging in change order.
    std::map<qint64, std::map<qint64, qint64>> changes_;
    QHash<qint64, QSet<QString>> shared_;
    QHash<qint64, QSet<QString>> left_; // by book: the users who left it
    QSet<qint64> reserved_;
    QHash<qint64, int> writes_;
    qint64 version_ = 0;
    int pageSize_ = 50;
    bool timesPerPage_ = true;
    int pushShape_ = 0;
    std::optional<int> failPushAfter_;
    Json tagGroups_ = Json::array();
    qint64 tagsChangedMs_ = 0;
    int nextTagId_ = 0;

    QHash<QString, QList<Fault>> faults_;
    QHash<QString, Fault> always_;
    QHash<QString, std::function<void(const FakeService::Request &)>> arrival_;
    QHash<QString, int> calls_;
    std::function<void(const Json &, const QString &)> pushedDeletion_;
    std::function<QList<qint64>(const QString &)> membership_;
    // Per bill that left books: the book it left -> its mark there.
    QHash<qint64, QHash<qint64, Mark>> marks_;
    qint64 busyNs_ = 0;
};
