#pragma once

#include "base/records/asset.h"
#include "base/records/book.h"
#include "base/records/import_pack.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Database;
class UserSession;

// The rules of the import page without the page: the chosen file, its source (the application
// it comes from), the receiving book and, for two sources, a linked account; then one attempt
// at a time of upload token, upload to the object store under "importfile/" + a fresh key and
// submit, whose answer is the pack to preview.
//
// Choosing a file clears the source; choosing a source (the same one too) clears the linked
// account. A successful submit clears the file, the source and the busy flag (book and account
// stay); a repeated file (the server's 8888 with inner code 8001) clears the file and asks for
// the repeat tips instead of a toast. Every step is sent for the user who pressed start, in his
// sign-in: when he signs out or another user signs in meanwhile, the steps left are not sent
// and the attempt ends without a word. Every continuation runs through `whenDone` on this object:
// an answer that arrives after the page (and so this presenter) is gone is dropped; the pack
// stays on the server and shows among the past imports.
class ImportPresenter : public QObject
{
public:
    static constexpr int kUploadKind = 3;
    static constexpr qint64 kSourceAlipay = 66;
    static constexpr qint64 kSourceWeChat = 102;
    static constexpr int kAlipaySubType = 13;
    static constexpr int kWeChatSubType = 14;
    static inline const QString kKeyPrefix = QStringLiteral("importfile/");
    // The extensions the file dialog offers.
    static inline const QString kFileFilter = QStringLiteral("*.csv *.xlsx *.xls");

    // Puts a file into the object store: the stored key, none on any failure. `onProgress`
    // gets the uploaded fraction.
    using Uploader = std::function<QCoro::Task<std::optional<QString>>(
        QString token, QString key, QString path, std::function<void(double)> onProgress)>;

    // `db` null: the application's database; `uploader`: the object store's client (the page
    // gives the application's). `assetOn`: the per-user switch "asseton2",
    // read once here.
    explicit ImportPresenter(UserSession &session, bool assetOn, Uploader uploader,
        Database *db = nullptr, QObject *parent = nullptr);

    // Runs after every change of the state below.
    std::function<void()> onChanged;
    // The submit's pack, to preview; the state is already cleared.
    std::function<void(const ImportPack &)> onPreview;
    // A repeated file: the file is already cleared.
    std::function<void()> onRepeat;

    const QString &file() const { return file_; }
    const std::optional<ImportPlatform> &source() const { return source_; }
    const std::optional<Asset> &asset() const { return asset_; }
    const std::optional<Book> &book() const { return book_; }
    bool busy() const { return busy_; }
    bool assetOn() const { return assetOn_; }
    // The user's books, owned or shared; -1 until `loadBookCount`.
    qint64 bookCount() const { return bookCount_; }

    void loadBookCount();
    // What the file dialog gave: a path, nothing (cancelled, no change) or an error (toast).
    void onFilePicked(const QStringList &files, const QString &error);
    void chooseSource(const ImportPlatform &source);
    void chooseBook(const Book &book);
    void chooseAsset(const Asset &asset);

    // The linked-account row shows: a source is chosen, the switch is on, and it is 66 or 102.
    bool enableAssetEntry() const;
    // The accounts the linked-account sheet lists (sub-type 13 for 66, 14 for 102).
    QList<Asset> bindableAssets() const;

    // The start button: false when busy (ignored) or refused here (no source: toast).
    bool startImport();
    // The submit's file name: the path's last part.
    static QString fileNameOf(const QString &path);

private:
    QCoro::Task<> run(QString path);
    void finish(bool clearFile);
    void changed();

    UserSession &session_;
    bool assetOn_;
    Database *db_;
    Uploader uploader_;
    QString file_;
    std::optional<ImportPlatform> source_;
    std::optional<Asset> asset_;
    std::optional<Book> book_;
    bool busy_ = false;
    qint64 bookCount_ = -1;
};
