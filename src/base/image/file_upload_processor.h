#pragma once

#include "base/image/file_item.h"
#include "base/image/image_file_process.h"
#include "base/image/object_store_client.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class UserSession;
class Database;

// Uploads the file of one item for the user who added it.
class AbsFileUploader
{
public:
    // `userId`: the user signed in when the item was added ("" for nobody); its failure is his.
    AbsFileUploader(FileItemPtr item, QString userId)
        : item_(std::move(item))
        , userId_(std::move(userId))
    { }
    virtual ~AbsFileUploader() = default;

    const FileItemPtr &item() const { return item_; }
    const QString &userId() const { return userId_; }

    using Progress = std::function<void(const FileItemPtr &item, double fraction)>;
    // Uploads the file at the item's `path` under its `fileKey` with `token`; true on success.
    // A failure is written to the item's upload log and to the user log as a line
    // "ImageUploadError" of `userId()`, the user who added the item, whoever is signed in by
    // then; a token the store refused is dropped (`FileUploadProcessor::dropToken`). Never throws.
    virtual QCoro::Task<bool> startUpload(QString token, Progress onProgress) = 0;

private:
    FileItemPtr item_;
    QString userId_;
};

// The uploader of the cloud object store (`ObjectStoreClient`, one per token).
class QiniuFileUploader : public AbsFileUploader
{
public:
    using AbsFileUploader::AbsFileUploader;
    QCoro::Task<bool> startUpload(QString token, Progress onProgress) override;
};

// Puts a local file into the disk cache of the network pictures.
class LocalFileCacheManager
{
public:
    // Stores the bytes of `path` as the picture of `url`; false when the file cannot be read or
    // the cache refuses it.
    static bool cacheImage(const QString &path, const QString &url);
};

// What happens after a successful upload: the uploaded file goes into the disk cache under the
// image's full-size address, so showing it needs no download.
class ImageFileSuccessInterceptor
{
public:
    static void onUploadSuccess(const FileItemPtr &item);
};

// The one upload queue of the process (`imageUploadProcessor()`). Items are added by the image
// panels; at most 4 of them are uploading (status 2) at a time, the others wait in the order
// added. The queue belongs to the process, not to a page: uploads go on when the page that
// started them is closed; nothing is stored, so unfinished uploads are lost at exit.
//
// Each item's task: a new object key, a new upload log under it, the file prepared on a worker
// thread (`ImageFileProcess`), the upload with a token of the service, status 4 (done; the bytes
// go into the disk cache under the full-size address) or 3 (failed; the error goes to the upload
// log and to the user log as a line of the user who added the item), the temporary file deleted.
// Failed items are final: the user removes them and adds the picture again.
//
// Every item is its user's: a pass starts only the waiting items of the user signed in now
// (added while nobody was: nobody's), with a token asked in his sign-in. Another user's items
// wait in the queue, failing nothing, until he is signed in again (a sign-in runs a pass), so a
// picture never goes out with another user's token; an upload already under way, or one whose
// token was asked before he left, ends with his own token.
//
// A form that closes gives its pictures back (`dropWaiting`): those still waiting for their task
// have no key, so no record was saved with them (a form saves only once every picture has its
// key), and they leave the queue unsent. That covers a user's pictures held for him while another
// user was signed in: the change of user closed his unsaved form, so they are never sent for no
// record when he comes back. Pictures whose task has started (a saved record may hold their key)
// go on as before.
//
// Upload tokens (purpose 1, bill images) are kept per region in the system settings, encrypted:
// "qiniu_upload_token_1<mark>" and the time it was received in seconds,
// "qiniu_upload_tokentime_1<mark>"; a token is used for 3600 s, dropped when the store refuses it
// and at sign-out or a change of user, and never written to a log.
//
// Listeners hear about an item after each progress step, after its task has ended and when it
// failed before its task started; they are called over a snapshot of the listeners, and a
// listener whose context object is gone (or that was removed meanwhile) is skipped.
class FileUploadProcessor
{
public:
    static constexpr int kLimit = 4;
    static constexpr qint64 kTokenLifetimeSec = 3600;

    static FileUploadProcessor &instance();
    // Drops the stored tokens at every sign-out and change of user, and runs a pass at every
    // sign-in; start-up calls it once.
    static void install();

    // Queues the items (one uploader each, in order, for the user of `session` now) and runs a
    // scheduling pass; false for an empty list. Upload tokens are asked for the user of the
    // session given last, which outlives the uploads (the application's does).
    bool addUploadFiles(const QList<FileItemPtr> &items, const UserSession &session);
    // The form that added `items` is gone: each of them still waiting for its task (no key, so
    // in no saved record) leaves the queue and is never uploaded; the picked files stay where
    // they are. Items under way, done or failed are left alone. Gives how many left.
    int dropWaiting(const QList<FileItemPtr> &items);
    // One scheduling pass: starts waiting items while fewer than 4 are uploading. A pass asked
    // for while another one waits for its token runs once that one ends.
    void scheduleTask();

    using Listener = std::function<void(const FileItemPtr &item)>;
    // Adds the listener of `context` (one per context; a second one is ignored). It is dropped
    // when `context` is destroyed.
    void addCallback(const QObject *context, Listener listener);
    void removeCallback(const QObject *context);

    // For `userId` (none: the user signed in now): the stored token when it is younger than an
    // hour, else a new one from the service (asked twice before giving up); none when there is
    // none.
    QCoro::Task<std::optional<QString>> getUploadToken(std::optional<QString> userId = {});
    // Asks the service once, in the sign-in of `userId` (none: the user signed in now; not sent
    // when he is not the one signed in); a token received is stored (encrypted) with the time
    // now, unless that user is no longer the one signed in (then it is only given back).
    QCoro::Task<std::optional<QString>> requestUploadToken(std::optional<QString> userId = {});
    // The setting keys of the token of the current region: {token key, time key}.
    static std::pair<QString, QString> tokenKeys();
    // Removes the stored tokens of both regions.
    static void dropStoredTokens();
    // The store refused `token`: it is removed from the settings (when it is the stored one)
    // and its store client dropped, so the next upload asks for a new one.
    void dropToken(const QString &token);

    // The processor that prepares the file of `item`; tests install their own maker.
    std::unique_ptr<AbsFileProcessor> getFileProcessor(const FileItemPtr &item) const;
    using ProcessorFactory = std::function<std::unique_ptr<AbsFileProcessor>(const FileItemPtr &)>;
    void setFileProcessorFactory(ProcessorFactory factory);
    // The database of the user-log lines; null: the application's.
    void setDatabase(Database *db) { db_ = db; }
    Database *database() const { return db_; }

    // The store client of `token`, made on first use and shared by its uploads.
    std::shared_ptr<ObjectStoreClient> storeClient(const QString &token);

    // What the queue holds now (tests).
    int queuedCount() const { return static_cast<int>(uploaders_.size()); }
    bool isUnderWay(const FileItemPtr &item) const;

    // Forgets the queue, the listeners, the store clients and the upload logs, and restores the
    // file processor and the database (tests; TempSettings calls it). Tasks under way stop
    // touching the queue.
    static void resetCaches();

private:
    struct Entry
    {
        std::shared_ptr<AbsFileUploader> uploader;
        bool underWay = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;
    struct ListenerEntry
    {
        QPointer<const QObject> context;
        Listener listener;
        bool removed = false;
    };

    // The queue a pass or an upload works for. `resetCaches` forgets the queue and starts a new
    // one, so work still under way for the forgotten queue can tell, when it resumes, that it
    // must not touch the new one (its entries, listeners and passes). Not a load: passes of the
    // same queue all go on, each picking what waits.
    struct Queue
    { };
    using QueueRef = std::shared_ptr<const Queue>;

    FileUploadProcessor() = default;

    bool isForgotten(const QueueRef &queue) const { return queue != queue_; }
    // The user signed in now ("" for nobody), as the session given last sees him.
    QString signedInUser() const;
    QCoro::Task<> runPasses();
    QCoro::Task<> runPass(QueueRef queue);
    QCoro::Task<> runSingleTask(EntryPtr entry, QString token, QueueRef queue);
    void notify(const FileItemPtr &item);
    void removeEntry(const EntryPtr &entry);
    int uploadingCount() const;

    QList<EntryPtr> uploaders_;
    QList<std::shared_ptr<ListenerEntry>> callbacks_;
    QHash<QString, std::shared_ptr<ObjectStoreClient>> cacheStorages_;
    ProcessorFactory processorFactory_;
    Database *db_ = nullptr;
    const UserSession *session_ = nullptr;
    QueueRef queue_ = std::make_shared<const Queue>();
    bool passRunning_ = false;
    bool passAgain_ = false;
};

inline FileUploadProcessor &imageUploadProcessor()
{
    return FileUploadProcessor::instance();
}
