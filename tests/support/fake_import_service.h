#pragma once

#include "support/fake_service.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class FakeCategoryService;
class FakeSyncService;

// The "import" area over a FakeService: the sources ("import/platforms"), reading an uploaded
// CSV file into a pack ("import/submitfile"), confirming or dropping it ("import/confirmresult"),
// and the kept packs ("import/packs", "import/deletepack").
//
// The file is read from the object store through `files` (by the key sent as "v"). Its first
// row names the columns; the columns "date" (or 日期 / 时间), "amount" (金额) and "remark"
// (备注) are read, "category" (分类) and "subcategory" (二级分类, the bill's own category when
// given) when present, and "type" (类型) when present: a type title as the application names
// types (its own CSV export writes them, in either language), the amount then its value. Without
// a type, an amount with a minus sign ("-12", "−12", "(12)", "-0" too) is an expense of its
// value, any other an income. Amounts may group thousands ("1,234.50") and carry a currency
// sign or code ("¥12", "12 元"); dates are "yyyy-MM-dd" (or with "/") with an optional
// " HH:mm[:ss]", in local time (a time a daylight-saving change skips moves on by the skip,
// a repeated one is its earlier instant). The apostrophe the export puts before a text a
// spreadsheet would run as a formula is dropped. Lines of separators only are skipped; a file with
// a row whose date, amount or type cannot be read is refused with a message that names how many
// rows and which (nothing is left out without a word), and so is a file with no bills or one that
// is not a CSV. The same records submitted again by the same user while their pack is kept (what
// the file's fields hold, whatever line ends, byte-order mark or quoting wrote them) are
// answered as the service answers a repeated file (8888 with inner 8001).
// A confirmed pack's bills (carrying the pack id) go to `sync` (when given), so the next pull
// brings them; deleting a pack deletes them there too. The answer of a confirm names the
// categories that the pack made ("cates"). With a category area (`categories`), a category name
// the user has already (same kind, same book) is not new, a confirm adds the new ones there, and
// the bills take their categories' ids.
class FakeImportService
{
public:
    using Json = FakeService::Json;
    using FileSource = std::function<std::optional<QByteArray>(const QString &key)>;

    static constexpr int kPreviewBills = 20; // bills sent along with a pack at most

    FakeImportService(FakeService &service, FileSource files, FakeSyncService *sync = nullptr,
        FakeCategoryService *categories = nullptr);

    // The sources "import/platforms" lists.
    QList<Json> platforms;
    qint64 nextPackId = 501;
    qint64 nextBillId = 8000001;
    qint64 nextCategoryId = 7001;

    struct Pack
    {
        QString userId;
        Json pack; // the server form, with every bill in "billlist"
        QByteArray digest; // of the file's records (contentDigest)
        bool confirmed = false;
    };
    const QList<Pack> &packs() const { return packs_; }
    // Adds a confirmed pack of `userId` with `bills` (their "packid" set to the pack's id).
    qint64 addConfirmed(const QString &userId, const QString &name, QList<Json> bills);

    // The pack read from a CSV text (the bills' ids and the pack id not yet given); none with a
    // reason when nothing could be read.
    static std::optional<Json> readCsv(
        const QByteArray &bytes, const QString &userId, qint64 bookId, QString *reason);

    // What tells a repeated file: a digest of the records of the CSV text `bytes`.
    static QByteArray contentDigest(const QByteArray &bytes);

    Json state() const;
    bool restore(const Json &state);

private:
    FakeService::Reply submit(const FakeService::Request &request);
    FakeService::Reply confirm(const FakeService::Request &request);
    FakeService::Reply list(const FakeService::Request &request) const;
    FakeService::Reply remove(const FakeService::Request &request);
    Pack *find(const QString &userId, qint64 packId);
    // The id of the user's category `name` of kind `type` in `bookId`, if the area has one.
    std::optional<qint64> categoryId(
        const QString &userId, const QString &name, int type, qint64 bookId) const;

    FileSource files_;
    FakeSyncService *sync_;
    FakeCategoryService *categories_;
    QList<Pack> packs_;
};
