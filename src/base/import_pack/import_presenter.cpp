/*
 * Holds the choices for an import and runs one attempt at a time from them. Starting copies the
 * choices into a coroutine that fetches a token, uploads the file and submits the stored key, each
 * step needing the result of the one before. The coroutine reports only how it ended; the
 * callbacks in `startImport` turn that into toasts, cleared choices and page callbacks. Each of
 * those endings passes through `finish`, which releases the busy flag that blocks a second start.
 */
#include "base/import_pack/import_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/book_dao.h"
#include "base/intl/s.h"
#include "base/network/api/api_request_helper.h"
#include "base/network/api/common_api.h"
#include "base/network/api/import_api.h"
#include "base/network/api/request_user.h"
#include "base/utils/functions.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace {

// The code of a repeated file inside the server's 8888 answer.
constexpr qint64 kRepeatCode = 8001;

// How one attempt ended.
struct Attempt
{
    // Dropped: the user who asked signed out, or another user signed in, before the upload or
    // the submit was sent.
    enum class End { UploadFailed, Preview, Repeat, Refused, Dropped };
    // The default serves as the result when no token or no stored key was obtained, returned as
    // `Attempt {}`.
    End end = End::UploadFailed;
    // Set only together with `Preview`, whose handler dereferences it unchecked.
    std::optional<ImportPack> pack;
};

struct AttemptInput
{
    // Who asked, and his sign-in: every step is his, sent in his sign-in only.
    AskedBy asker;
    RequestUser sender;
    QString userId;
    qint64 bookId = -1;
    QString path;
    qint64 sourceId = 0;
    qint64 assetId = -1;
};

// Token, upload, submit; keeps nothing of the page, so it may outlive it.
QCoro::Task<Attempt> attempt(AttemptInput in, ImportPresenter::Uploader uploader)
{
    // `in` is a by-value parameter and lives in the coroutine frame, so the lambdas here may refer
    // to it across the awaits.
    QCoro::Task<ApiResult<QString>> tokenCall = sentFor(in.sender,
        [&in] { return CommonAPI::getUploadToken(in.userId, ImportPresenter::kUploadKind); });
    const ApiResult<QString> token = co_await std::move(tokenCall);
    if (!token.isSuccess() || !token.data || token.data->isEmpty())
        co_return Attempt {};
    // The file goes up for the user who asked only while he is still signed in.
    if (!in.asker.mayStore("import upload token"))
        co_return Attempt { Attempt::End::Dropped, std::nullopt };
    // Arguments are named locals: GCC 12 mishandles temporaries inside a co_await expression.
    auto uploadedToast = std::make_shared<bool>(false);
    // Copies of the callback share the flag through the pointer, so repeated reports of 1.0 give
    // one toast.
    std::function<void(double)> onProgress = [uploadedToast](double fraction) {
        if (fraction >= 1.0 && !*uploadedToast) {
            *uploadedToast = true;
            toast(S::current().import_upload_processing());
        }
    };
    const QString newKey = generateUploadFileKey(ImportPresenter::kKeyPrefix);
    const std::optional<QString> key
        = co_await uploader(*token.data, newKey, in.path, std::move(onProgress));
    if (!key || key->isEmpty())
        co_return Attempt {};
    // The sign-in may have changed during the upload, so it is checked again; the stored file is
    // then not submitted.
    if (!in.asker.mayStore("import upload"))
        co_return Attempt { Attempt::End::Dropped, std::nullopt };
    // The error callback can only leave a mark, read after the submit has ended: it separates a
    // repeated file from other refusals.
    auto repeated = std::make_shared<bool>(false);
    AbsRequest::ErrorCallback onError = buildOnRequestErrorWithExtraMsg(
        kRepeatCode, [repeated](const QString &) { *repeated = true; });
    const QString fileName = ImportPresenter::fileNameOf(in.path);
    QCoro::Task<ApiResult<ImportPack>> submit = sentFor(in.sender, [&] {
        return ImportAPI::submit(
            in.userId, in.bookId, *key, fileName, in.sourceId, in.assetId, std::move(onError));
    });
    const ApiResult<ImportPack> result = co_await std::move(submit);
    // A success without a pack does not count as a preview and falls through to the refusal below.
    if (result.isSuccess() && result.data)
        co_return Attempt { Attempt::End::Preview, result.data };
    co_return Attempt { *repeated ? Attempt::End::Repeat : Attempt::End::Refused, std::nullopt };
}

} // namespace

ImportPresenter::ImportPresenter(
    UserSession &session, bool assetOn, Uploader uploader, Database *db, QObject *parent)
    : QObject(parent)
    , session_(session)
    , assetOn_(assetOn)
    , db_(db)
    , uploader_(std::move(uploader))
{ }

void ImportPresenter::loadBookCount()
{
    bookCount_ = BookDao(db_).totalCount(session_.userId(), -1);
    changed();
}

void ImportPresenter::onFilePicked(const QStringList &files, const QString &error)
{
    if (!error.isEmpty()) {
        toast(S::current().import_file_pick_failed());
        return;
    }
    if (files.isEmpty())
        return;
    // Only the first path is used. The linked account may stay here, since a start needs a source
    // and choosing one clears the account.
    file_ = files.first();
    source_.reset();
    changed();
}

void ImportPresenter::chooseSource(const ImportPlatform &source)
{
    source_ = source;
    // The accounts on offer depend on the source: one of sub-type 13 picked for 66 must not go out
    // with 102.
    asset_.reset();
    changed();
}

void ImportPresenter::chooseBook(const Book &book)
{
    book_ = book;
    changed();
}

void ImportPresenter::chooseAsset(const Asset &asset)
{
    asset_ = asset;
    changed();
}

bool ImportPresenter::enableAssetEntry() const
{
    if (!source_ || !assetOn_)
        return false;
    // A source without an id counts as 0, which matches neither of the two.
    const qint64 id = source_->id.value_or(0);
    return id == kSourceAlipay || id == kSourceWeChat;
}

QList<Asset> ImportPresenter::bindableAssets() const
{
    if (!enableAssetEntry())
        return {};
    // The guard above leaves just two sources, so anything but 66 is 102 here.
    const int subType = source_->id == kSourceAlipay ? kAlipaySubType : kWeChatSubType;
    return AssetDao(db_).listBySType(session_.userId(), subType);
}

QString ImportPresenter::fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

bool ImportPresenter::startImport()
{
    // Being busy or having no file is refused silently; only a missing source gets a toast.
    if (busy_ || file_.isEmpty())
        return false;
    if (!source_) {
        toast(S::current().import_source_empty());
        return false;
    }
    // Set before the attempt is launched: a QCoro task starts running at once, and its end clears
    // the flag.
    busy_ = true;
    changed();
    const AskedBy asker = session_.asker();
    // These are copies, so a choice changed during the upload does not alter the running attempt.
    // Without a book or account -1 is sent, and 0 for a source without an id.
    AttemptInput in { .asker = asker,
        .sender = RequestUser::of(asker.userId()),
        .userId = asker.userId(),
        .bookId = book_ ? book_->bookId : -1,
        .path = file_,
        .sourceId = source_->id.value_or(0),
        .assetId = asset_ ? asset_->assetId : -1 };
    whenDone(
        attempt(std::move(in), uploader_), this,
        [this](const Attempt &result) {
            switch (result.end) {
            case Attempt::End::UploadFailed:
                toast(S::current().import_upload_failed());
                // The file and source stay, so start can be pressed again without choosing anew.
                finish(false);
                break;
            case Attempt::End::Refused:
            case Attempt::End::Dropped:
                finish(false);
                break;
            case Attempt::End::Repeat:
                finish(true);
                if (onRepeat)
                    onRepeat();
                break;
            case Attempt::End::Preview:
                // Cleared before `finish`, whose notification then shows file, source and busy
                // flag reset together. `onPreview` runs after that and meets a presenter ready for
                // another import.
                source_.reset();
                finish(true);
                if (onPreview)
                    onPreview(*result.pack);
                break;
            }
        },
        [this](const TaskFailure &failure) {
            toast(QStringLiteral("Upload Error: ") + failure.message);
            // A thrown error must release the busy flag too, or every later start would be
            // ignored.
            finish(false);
        });
    return true;
}

void ImportPresenter::finish(bool clearFile)
{
    busy_ = false;
    if (clearFile)
        file_.clear();
    changed();
}

void ImportPresenter::changed()
{
    // Calling an empty `std::function` throws, so an unset callback is skipped.
    if (onChanged)
        onChanged();
}
