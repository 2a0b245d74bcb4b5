#include "base/image/file_upload_processor.h"

#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/image/file_upload_log.h"
#include "base/image/image_texts.h"
#include "base/image/network_image_fetcher.h"
#include "base/kv/kv.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/common_api.h"
#include "base/network/api/request_user.h"
#include "base/records/user_log.h"
#include "base/utils/clock.h"
#include "base/utils/functions.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

#include <QDebug>
#include <QFile>

#include <exception>

namespace {

const QString kTokenKey = QStringLiteral("qiniu_upload_token_");
const QString kTokenTimeKey = QStringLiteral("qiniu_upload_tokentime_");

QString regionMark()
{
    const QString mark = ImageHostConfig::getLocationConfig();
    return mark.isNull() ? QStringLiteral("") : mark;
}

// The suffix of the bill-image token keys: the purpose code 1 and the region mark.
QString tokenSuffix()
{
    return QString::number(static_cast<int>(CommonAPI::UploadKind::BillImage)) + regionMark();
}

// Stores the user-log line of a failed upload of `userId`; a line that cannot be stored is
// reported, the upload's own outcome stands.
void logUploadError(const QString &error, const QString &userId, Database *db)
{
    const UserLog line = UserLog::newImageUploadError(regionMark(), error, userId);
    try {
        UserLogDao(db).insertLog(line);
    } catch (const std::exception &e) {
        qWarning() << "=====image upload error not written to the user log:" << e.what();
        HandledErrors::report(
            QStringLiteral("ImageUploadError log failed: ") + QString::fromUtf8(e.what()));
    }
}

void removeFile(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace

// ---- uploader, cache ----

QCoro::Task<bool> QiniuFileUploader::startUpload(QString token, Progress onProgress)
{
    const FileItemPtr item = this->item();
    const QString owner = userId();
    const FileUploadLogPtr log = FileUploadLogManager::getLog(item->fileKey);
    const std::shared_ptr<ObjectStoreClient> client
        = FileUploadProcessor::instance().storeClient(token);
    // Named, not temporaries of the co_await expression (GCC 12 destroys those twice).
    ObjectStoreClient::Progress progress = [item, onProgress](double fraction) {
        if (onProgress)
            onProgress(item, fraction);
    };
    ObjectStoreClient::StatusListener status = [log](const QString &name) {
        if (log)
            log->addStep(QStringLiteral("上传状态变更：status=") + name);
    };
    QCoro::Task<StorePutResult> put
        = client->put(token, item->fileKey, item->path, std::move(progress), std::move(status));
    const StorePutResult result = co_await std::move(put);
    if (!result.ok && log)
        log->addStep(result.errorText());
    if (log)
        log->addStep(QStringLiteral("文件上传完毕，原始响应数据 ")
            + QString::fromStdString(result.raw.dump()));
    if (!result.ok) {
        if (result.tokenRefused)
            FileUploadProcessor::instance().dropToken(token);
        logUploadError(result.errorText(), owner, FileUploadProcessor::instance().database());
    }
    co_return result.ok;
}

bool LocalFileCacheManager::cacheImage(const QString &path, const QString &url)
{
    QFile file(path);
    if (url.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    return NetworkImageFetcher::storeInCache(url, file.readAll());
}

void ImageFileSuccessInterceptor::onUploadSuccess(const FileItemPtr &item)
{
    if (!LocalFileCacheManager::cacheImage(item->path, item->buildImageUrl(false)))
        qWarning() << "=====uploaded image not put into the picture cache";
}

// ---- the queue ----

FileUploadProcessor &FileUploadProcessor::instance()
{
    static FileUploadProcessor *processor = new FileUploadProcessor;
    return *processor;
}

void FileUploadProcessor::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The stored token is the user's who asked for it: it goes at a sign-out and at a change of
    // user (a sign-in that never passed through a sign-out). The one signed in now gets his
    // pictures that waited for him sent.
    auto [name, callback]
        = AccountEvents::onChanged([user = KV::userScope()](bool signedIn) mutable {
              const std::optional<QString> now = KV::userScope();
              if (!signedIn || now != user)
                  dropStoredTokens();
              user = now;
              if (signedIn)
                  instance().scheduleTask();
          });
    EventBus::eventBus().addListener(name, EventBus::makeListener(std::move(callback)));
}

bool FileUploadProcessor::addUploadFiles(
    const QList<FileItemPtr> &items, const UserSession &session)
{
    if (items.isEmpty())
        return false;
    session_ = &session;
    const QString userId = session.storedUserId();
    for (const FileItemPtr &item : items) {
        if (!item)
            continue;
        auto entry = std::make_shared<Entry>();
        entry->uploader = std::make_shared<QiniuFileUploader>(item, userId);
        uploaders_.append(entry);
    }
    scheduleTask();
    return true;
}

int FileUploadProcessor::dropWaiting(const QList<FileItemPtr> &items)
{
    // A pass waiting for its token checks that its entries are still queued before it starts
    // them, so a dropped one is never started.
    const qsizetype before = uploaders_.size();
    uploaders_.removeIf([&items](const EntryPtr &entry) {
        const FileItemPtr &item = entry->uploader->item();
        return !entry->underWay && item->status == FileItem::Status::Waiting
            && item->fileKey.isEmpty() && items.contains(item);
    });
    return static_cast<int>(before - uploaders_.size());
}

void FileUploadProcessor::scheduleTask()
{
    if (passRunning_) {
        passAgain_ = true;
        return;
    }
    runPasses();
}

QCoro::Task<> FileUploadProcessor::runPasses()
{
    const QueueRef queue = queue_;
    passRunning_ = true;
    do {
        passAgain_ = false;
        try {
            co_await runPass(queue);
        } catch (const std::exception &e) {
            HandledErrors::report(
                QStringLiteral("image upload pass failed: ") + QString::fromUtf8(e.what()));
        }
        if (isForgotten(queue))
            co_return; // reset meanwhile: the new queue has its own passes
    } while (passAgain_);
    passRunning_ = false;
}

int FileUploadProcessor::uploadingCount() const
{
    int count = 0;
    for (const EntryPtr &entry : uploaders_)
        if (entry->uploader->item()->status == FileItem::Status::Uploading)
            ++count;
    return count;
}

QString FileUploadProcessor::signedInUser() const
{
    return session_ ? session_->userId() : RequestUser::now().userId;
}

QCoro::Task<> FileUploadProcessor::runPass(QueueRef queue)
{
    // A pass works for the user signed in now: the pictures of another user wait in the queue
    // until he is signed in again, so none goes out with a token asked in another sign-in.
    const QString user = signedInUser();
    QList<EntryPtr> pending;
    int running = 0;
    for (const EntryPtr &entry : uploaders_) {
        const FileItem::Status status = entry->uploader->item()->status;
        if (status == FileItem::Status::Uploading) {
            if (++running >= kLimit)
                break;
        } else if (status == FileItem::Status::Waiting && !entry->underWay
            && entry->uploader->userId() == user) {
            pending.append(entry);
        }
    }
    if (pending.isEmpty())
        co_return;

    const std::optional<QString> token = co_await getUploadToken(user);
    if (isForgotten(queue))
        co_return;
    // Signed out (or another user signed in) while the token was asked for: a token asked in his
    // sign-in still serves his pictures; without one they wait for him, failing nothing and
    // telling the one signed in now nothing.
    if (!token && signedInUser() != user)
        co_return;
    const auto stillWaiting = [this](const EntryPtr &entry) {
        return uploaders_.contains(entry) && !entry->underWay
            && entry->uploader->item()->status == FileItem::Status::Waiting;
    };
    if (!token) {
        toast(ImageTexts::kUploadTokenError);
        for (const EntryPtr &entry : pending) {
            if (!stillWaiting(entry))
                continue;
            entry->uploader->item()->status = FileItem::Status::Failed;
            // Failed is final: nothing picks the uploader again.
            removeEntry(entry);
            notify(entry->uploader->item());
        }
        co_return;
    }
    // Tasks that were started while this pass waited for its token count too.
    int free = kLimit - uploadingCount();
    for (const EntryPtr &entry : pending) {
        if (free <= 0)
            break;
        if (!stillWaiting(entry))
            continue;
        runSingleTask(entry, *token, queue);
        --free;
    }
}

QCoro::Task<> FileUploadProcessor::runSingleTask(EntryPtr entry, QString token, QueueRef queue)
{
    const FileItemPtr item = entry->uploader->item();
    entry->underWay = true;
    item->fileKey = generateUploadFileKey();
    const auto log = std::make_shared<FileUploadLog>();
    FileUploadLogManager::updateLog(item->fileKey, log);

    const std::unique_ptr<AbsFileProcessor> processor = getFileProcessor(item);
    QCoro::Task<PreparedFile> preparing = processor->preProcessFile(item);
    const PreparedFile prepared = co_await std::move(preparing);
    if (isForgotten(queue)) {
        removeFile(prepared.path);
        co_return;
    }
    if (!prepared.ok()) {
        // The picked file cannot be read or compressed (removed since it was picked, ...): the
        // item fails for good, without a key, so a record is never saved with the key of a
        // picture that was never sent, and it is not tried again and again.
        log->addStep(QStringLiteral("预处理图片失败：") + prepared.error);
        item->status = FileItem::Status::Failed;
        item->fileKey = QString();
        item->path = QString();
        entry->underWay = false;
        removeEntry(entry);
        notify(item);
        logUploadError(prepared.error, entry->uploader->userId(), db_);
        scheduleTask();
        co_return;
    }

    const qint64 startMs = Clock::nowMs();
    item->path = prepared.path;
    item->status = FileItem::Status::Uploading;
    log->addStep(QStringLiteral("开始上传图片:uploadPath=") + prepared.path);

    AbsFileUploader::Progress progress
        = [this, queue, log](const FileItemPtr &progressed, double fraction) {
              progressed->percent = fraction;
              if (!isForgotten(queue))
                  notify(progressed);
              log->addStep(QStringLiteral("上传进度: ") + QString::number(fraction));
          };
    QCoro::Task<bool> upload = entry->uploader->startUpload(token, std::move(progress));
    const bool ok = co_await std::move(upload);
    const QString uploadedPath = item->path;
    if (isForgotten(queue)) {
        removeFile(uploadedPath);
        co_return;
    }
    item->status = ok ? FileItem::Status::Done : FileItem::Status::Failed;
    log->addStep(QStringLiteral("上传完成！result=%1,耗时=%2 file=%3")
                     .arg(ok ? QStringLiteral("true") : QStringLiteral("false"),
                         QString::number(Clock::nowMs() - startMs), item->toString()));
    entry->underWay = false;
    notify(item);
    removeEntry(entry);
    scheduleTask();

    if (ok)
        ImageFileSuccessInterceptor::onUploadSuccess(item);
    removeFile(uploadedPath);
    if (item->path == uploadedPath)
        item->path = QString();
}

void FileUploadProcessor::removeEntry(const EntryPtr &entry)
{
    uploaders_.removeOne(entry);
}

bool FileUploadProcessor::isUnderWay(const FileItemPtr &item) const
{
    for (const EntryPtr &entry : uploaders_)
        if (entry->uploader->item() == item)
            return entry->underWay;
    return false;
}

// ---- listeners ----

void FileUploadProcessor::addCallback(const QObject *context, Listener listener)
{
    if (!context || !listener)
        return;
    for (const auto &entry : callbacks_)
        if (!entry->removed && entry->context == context)
            return;
    auto entry = std::make_shared<ListenerEntry>();
    entry->context = context;
    entry->listener = std::move(listener);
    callbacks_.append(entry);
}

void FileUploadProcessor::removeCallback(const QObject *context)
{
    for (int i = 0; i < callbacks_.size(); ++i) {
        if (callbacks_.at(i)->context == context) {
            callbacks_.at(i)->removed = true;
            callbacks_.removeAt(i);
            return;
        }
    }
}

void FileUploadProcessor::notify(const FileItemPtr &item)
{
    // A listener may close its view (and so remove itself or others) while it is called.
    const QList<std::shared_ptr<ListenerEntry>> snapshot = callbacks_;
    for (const auto &entry : snapshot) {
        if (entry->removed || !entry->context)
            continue;
        entry->listener(item);
    }
    callbacks_.removeIf([](const auto &entry) { return !entry->context; });
}

// ---- tokens ----

std::pair<QString, QString> FileUploadProcessor::tokenKeys()
{
    const QString suffix = tokenSuffix();
    return { kTokenKey + suffix, kTokenTimeKey + suffix };
}

QCoro::Task<std::optional<QString>> FileUploadProcessor::getUploadToken(
    std::optional<QString> userId)
{
    const QString user = userId ? *userId : signedInUser();
    const auto [tokenKey, timeKey] = tokenKeys();
    qint64 stamp = 0;
    try {
        stamp = KV::getSysInt(timeKey, 0);
    } catch (const KvTypeError &) {
        stamp = 0;
    }
    const qint64 now = Clock::nowSeconds();
    // A stamp later than now (the clock was set back) counts as expired. The stored token is
    // the signed-in user's (dropped at every change of user): it serves no one else.
    if (user == signedInUser() && stamp <= now && stamp + kTokenLifetimeSec >= now) {
        QString stored;
        try {
            stored = KV::getSysString(tokenKey, QString(), /*decrypt=*/true);
        } catch (const std::exception &e) {
            qWarning() << "=====stored upload token unreadable, asking for a new one:" << e.what();
        }
        if (!stored.isEmpty())
            co_return stored;
    }
    std::optional<QString> token = co_await requestUploadToken(user);
    if (!token)
        token = co_await requestUploadToken(user);
    co_return token;
}

QCoro::Task<std::optional<QString>> FileUploadProcessor::requestUploadToken(
    std::optional<QString> forUser)
{
    // Uploads run in the background after the bill was saved here.
    const QString userId = forUser ? *forUser : signedInUser();
    const std::optional<AskedBy> asker
        = session_ ? std::optional(session_->askerFor(userId)) : std::nullopt;
    // In his sign-in only: not sent at all once he is no longer the one signed in.
    QCoro::Task<ApiResult<QString>> request = sentFor(RequestUser::of(userId), [&] {
        return asBackgroundRefresh([userId] {
            return CommonAPI::getUploadToken(
                userId, static_cast<int>(CommonAPI::UploadKind::BillImage));
        });
    });
    const ApiResult<QString> result = co_await std::move(request);
    if (!result.isSuccess() || !result.data || result.data->isEmpty())
        co_return std::nullopt;
    // The pass that asked uses it all the same; kept for later passes only while its user is
    // still the one signed in (the stored token is every upload's, whoever signs in next).
    if (asker && !asker->mayStore("upload token"))
        co_return *result.data;
    const auto [tokenKey, timeKey] = tokenKeys();
    KV::Batch batch;
    KV::saveSysString(tokenKey, *result.data, /*encrypt=*/true);
    KV::saveSysInt(timeKey, Clock::nowSeconds());
    co_return *result.data;
}

void FileUploadProcessor::dropStoredTokens()
{
    const QString kind = QString::number(static_cast<int>(CommonAPI::UploadKind::BillImage));
    KV::Batch batch;
    for (const QString &mark : { QStringLiteral(""), QStringLiteral("xp") }) {
        KV::remove(kTokenKey + kind + mark);
        KV::remove(kTokenTimeKey + kind + mark);
    }
    instance().cacheStorages_.clear();
}

void FileUploadProcessor::dropToken(const QString &token)
{
    cacheStorages_.remove(token);
    const auto [tokenKey, timeKey] = tokenKeys();
    QString stored;
    try {
        stored = KV::getSysString(tokenKey, QString(), /*decrypt=*/true);
    } catch (const std::exception &) {
        stored = token; // unreadable: drop it as well
    }
    if (stored != token)
        return;
    KV::Batch batch;
    KV::remove(tokenKey);
    KV::remove(timeKey);
}

std::shared_ptr<ObjectStoreClient> FileUploadProcessor::storeClient(const QString &token)
{
    auto it = cacheStorages_.find(token);
    if (it == cacheStorages_.end())
        it = cacheStorages_.insert(
            token, std::make_shared<ObjectStoreClient>(QUrl(ImageHostConfig::uploadHost())));
    return *it;
}

// ---- processors, reset ----

std::unique_ptr<AbsFileProcessor> FileUploadProcessor::getFileProcessor(
    const FileItemPtr &item) const
{
    if (processorFactory_)
        return processorFactory_(item);
    return std::make_unique<ImageFileProcess>();
}

void FileUploadProcessor::setFileProcessorFactory(ProcessorFactory factory)
{
    processorFactory_ = std::move(factory);
}

void FileUploadProcessor::resetCaches()
{
    FileUploadProcessor &p = instance();
    p.queue_ = std::make_shared<const Queue>();
    p.passRunning_ = false;
    p.passAgain_ = false;
    p.uploaders_.clear();
    for (const auto &entry : p.callbacks_)
        entry->removed = true;
    p.callbacks_.clear();
    p.cacheStorages_.clear();
    p.processorFactory_ = {};
    p.db_ = nullptr;
    FileUploadLogManager::reset();
}
