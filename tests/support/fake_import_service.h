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
//
// The account columns "账户1" and "账户2" (or "account1" / "account2", "account") name the bill's
// accounts as the application's export writes them (the bill's own account; the source and the
// destination of a transfer or repayment; the debt account and the money account of a debt by
// the side the bill's account text names them), and the tag column "标签" ("tags") its tags
// joined by "#". The bills carry those names ("fromact", "targetact", the account text
// "descinfo" and "tagstr"). With the user's accounts (`linkAccounts`), a name that is one of the
// user's accounts links the bill to it; a pack lists the names that are none under
// "new_accounts", and its confirm makes them (a debt or loan where the bill's debt account is
// named, else a money account) before linking. The accounts' balances stay as they were when
// the bills come in and when a deleted pack's bills go (the import only links bills to
// accounts). With `sync`, a confirm links the bills to the user's tags of those names, making
// the tags the user lacks (listed under "new_tags").
class FakeImportService
{
public:
    using Json = FakeService::Json;
    using FileSource = std::function<std::optional<QByteArray>(const QString &key)>;

    // What a missing account named in a file is made as.
    enum class AccountKind { Money, Debt, Loan };
    // The user's accounts, as the service that holds them answers.
    struct Accounts
    {
        // The id of the account of `userId` named `name`; none when he has none.
        std::function<std::optional<qint64>(const QString &userId, const QString &name)> find;
        // Makes an account of `userId` named `name` with a balance of 0; its id.
        std::function<qint64(const QString &userId, const QString &name, AccountKind kind)> make;
        // Runs `change`, which adds or removes bills of `userId`, leaving every balance of his
        // accounts as it was before.
        std::function<void(const QString &userId, const std::function<void()> &change)>
            keepBalances;
    };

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
    // Links the bills of the packs submitted from now on to the user's accounts.
    void linkAccounts(Accounts accounts) { accounts_ = std::move(accounts); }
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
    // The names of the bill's accounts that the user has no account of, in the bill's order,
    // added to `names` unless there.
    void addUnknownAccounts(const QString &userId, const Json &bill, QStringList &names) const;
    // Sets the bill's account ids from the names it carries, making the accounts the user lacks.
    void linkBillAccounts(const QString &userId, Json &bill) const;
    // Sets the bill's tag ids from its "tagstr", making the tags the user lacks.
    void linkBillTags(const QString &userId, Json &bill) const;
    // Runs `change` with the balances of `userId`'s accounts kept, when the accounts are linked.
    void keepingBalances(const QString &userId, const std::function<void()> &change) const;

    FileSource files_;
    FakeSyncService *sync_;
    FakeCategoryService *categories_;
    Accounts accounts_;
    QList<Pack> packs_;
};
