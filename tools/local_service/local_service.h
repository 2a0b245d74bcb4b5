#pragma once

#include "base/records/asset.h"
#include "base/records/book.h"
#include "base/records/book_member.h"
#include "base/records/currency.h"
#include "base/records/user.h"
#include "base/records/user_budget.h"

#include "support/fake_account_service.h"
#include "support/fake_asset_line_service.h"
#include "support/fake_card_service.h"
#include "support/fake_category_service.h"
#include "support/fake_import_service.h"
#include "support/fake_installment_service.h"
#include "support/fake_repeat_task_service.h"
#include "support/fake_service.h"
#include "support/fake_sub_bill_service.h"
#include "support/fake_sync_service.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

struct DemoData;

// The service's stand-in of the tests (FakeService with its stateful areas) as a program on
// 127.0.0.1, so the application can be used signed in on a machine that reaches no service.
//
// It answers what the application's signed-in pages ask for: sign-in ("account/login",
// "logout"), the client configuration ("client/init", "client/log", "active/home"), the user's
// switches and profile ("user/updateconfig", "update"), books and members ("book/list",
// "members", "config", "copy", "invitecode", "infobycode", "addbycode", "typeList",
// "settings/headimages"; invitation codes live in memory for 5 minutes), changes to whole books
// ("book/quit", "visible", "delete", "data/clearbook", "mergebook": the service's bills are
// cleared, moved or deleted with them), accounts ("asset/list",
// "listloan", "submit", "delete", "deletecheck", "visible", "reorder", "finish", "banklist",
// "typelist"), budgets ("budget/list", "submitv2"), currencies ("currency/listv2"), categories
// (FakeCategoryService, with the icon library "iconlist" of glyph icons in the asker's language,
// demo::categoryIcons; a name another category of the same place holds is refused, and the delete
// check "deletecheckv2" counts the category's bills, which "deletev2" gives its replacement),
// repeat tasks ("repeat_task/list", "submit",
// "toggle", "delete": FakeRepeatTaskService), installment plans ("installment/list", "submit",
// "config", "prepay", "delete": FakeInstallmentService), bills and tags (FakeSyncService:
// "syncv2/pull", "bill/syncall", "tag/...") and month-end balances (FakeAssetLineService:
// "assetline/..."), the card wallet (FakeCardService: "usercard/..."), imports of bill files
// (FakeImportService: "import/platforms" with the sources named in the asker's language,
// "submitfile", "confirmresult", "packs", "deletepack"; a confirmed import's bills come with the
// next pull), refunds and reimbursements (FakeSubBillService: "bill/refund2", "baoxiao/baoxiao",
// "cancelbaoxiao", "upgradev2"; what they make comes with the next pull) and the object store that
// receives the files ("common/uploadtoken", then a multipart POST to "upload/"; a token serves its
// user for an hour, files up to 10 MB are kept in memory, the last 16). Any other path is refused
// with a message that names it.
//
// The messages a user meets (a wrong password or code, a refused change) are worded in the
// language the asking application starts in (see namesInEnglish): English or Chinese.
//
// Sign-in: one demo user, whose password is given for the run (never stored; the application
// sends its MD5 digest), and the users registered here. Verification codes ("getverifycode")
// are printed on the standard output, as the service would mail them; a code serves one
// registration ("register"), password reset ("setpwd") or binding ("bindaccount") within 10
// minutes. A password set here is kept only as the SHA-256 of the digest the application sent,
// and from then on replaces the run's password of that user. A sign-in hands out a fresh random
// token; only its SHA-256 digest is kept. A request that names a user ("uid") without one of his
// tokens in "utoken" is answered as a service that signed him out (code 8888, inner code 40005).
//
// The service books what it makes by itself (FakeBooking): the periods of installment plans on
// their days and the bills of a pre-payment (FakeInstallmentService), the runs of repeat tasks
// on their days (FakeRepeatTaskService). What fell due is booked before each request of its
// user is answered, so his next pull brings it and the balances count it.
//
// Accounts keep an opening balance; the balance answered is that opening plus what the user's
// bills held by the service move (the balance rules of the tests' LedgerCheck), so bills pushed
// from the application show in the next account list. An edited balance moves the opening.
// A debt or loan keeps the openings of its principal and of its repaid (or received) total the
// same way: what its borrowing or lending bills add (types 6, 7) and its repayments and receipts
// (types 9, 4) count in the record answered, which then agrees with its balance.
//
// Data: everything lives in memory and is written to `<data folder>/service.json` (0600, the
// folder 0700) after every request that changed it, atomically. A folder without the file is
// seeded with the demo data (DemoData). A file that cannot be read is kept aside as
// "service.json.damaged" and the demo data seeded again.
class LocalService
{
public:
    using Json = FakeService::Json;

    static constexpr auto kDataFileName = "service.json";

    struct Options
    {
        QString dataFolder;
        quint16 port = 0; // 0: a free port
        QString account; // the demo user's account (an e-mail address)
        QString password; // the demo user's password for this run
        bool verbose = false; // one line per request on the standard output
        // A folder without data is seeded with the demo data; false: with no user, book or bill
        // (the reference lists only: currencies, account and book types), for a test that
        // registers its own users.
        bool demoData = true;
        // Where a verification code goes, as the service would mail it (account, code); unset:
        // printed on the standard output.
        std::function<void(const QString &account, const QString &code)> mailCode;
    };

    explicit LocalService(Options options);
    ~LocalService();
    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;

    // Reads the data (or seeds it), then listens. False, with `errorText()`, when the folder
    // cannot be written or the port cannot be had.
    bool start();

    QUrl baseUrl() const;
    // The bills as the service holds them now, for a test that compares devices with it (or
    // makes bills elsewhere).
    FakeSyncService &bills() { return *sync_; }
    const FakeSyncService &bills() const { return *sync_; }
    // The books `userId` owns or is a member of, the default book left out.
    QList<qint64> memberBooks(const QString &userId) const;
    // Whether the book exists (the default book always does).
    bool holdsBook(qint64 bookId) const;
    QString dataFile() const;
    QString errorText() const { return error_; }
    // What `start` did with the data, for the log: read, seeded, or kept aside and seeded.
    QString dataNote() const { return dataNote_; }

private:
    struct DemoUser
    {
        User user;
        QString account;
        Json configs = Json::object();
        QStringList tokenDigests; // newest last
        // SHA-256 of the password digest the application sends, once the user set his own
        // password (registration, reset); empty: the run's password.
        QString passwordDigest;
    };
    // A verification code handed out: to whom, for what ("t") and when (ms).
    struct PendingCode
    {
        QString account;
        QString code;
        int type = 0;
        qint64 atMs = 0;
    };
    struct BookEntry
    {
        Book book;
        QList<BookMember> members;
    };
    // An invitation code handed out (kept in memory only): its book and when (ms).
    struct InviteCode
    {
        QString code;
        qint64 bookId = 0;
        qint64 atMs = 0;
    };
    struct AccountEntry
    {
        Asset asset;
        double opening = 0;
        // A debt's or loan's principal and repaid total before the bills the service holds.
        double openingPrincipal = 0;
        double openingPaid = 0;
    };
    // What the user's live bills move: each account's balance, and each debt's or loan's
    // principal and repaid total.
    struct BillMoves
    {
        std::map<qint64, double> money;
        std::map<qint64, double> principal;
        std::map<qint64, double> paid;
    };
    struct BudgetEntry
    {
        UserBudget budget;
        QString range;
    };

    bool loadOrSeed();
    void seed(const DemoData &data);
    // Data seeded before the categories had icons: every category without one that bears the
    // name of a demo category gets its icon, in the category area and in the bills that carry
    // it. True when any did.
    bool giveCategoryIcons();
    Json state() const;
    bool restore(const Json &state);
    bool save();
    void saveIfChanged();
    void registerAreas();

    FakeService::Reply filter(
        const FakeService::Request &request, const std::function<FakeService::Reply()> &answer);
    bool holdsToken(const QString &userId, const QByteArray &token) const;
    DemoUser *findUser(const QString &userId);

    // The areas.
    FakeService::Reply login(const FakeService::Request &request);
    FakeService::Reply logout(const FakeService::Request &request);
    // The account page: unbinding a way ("account/unbind"), deleting the account behind its
    // password ("cancelaccount"); WeChat is not offered here ("bindwx", "cancelthirdaccount").
    FakeService::Reply unbind(const FakeService::Request &request);
    FakeService::Reply cancelAccount(const FakeService::Request &request);
    // Whether `digest` (what the application sends) is the user's password.
    bool passwordMatches(const DemoUser &user, const QString &digest) const;
    // Notes a sign-in of the requesting device in the user's login records.
    void recordLogin(const DemoUser &user, const FakeService::Request &request);
    FakeService::Reply getVerifyCode(const FakeService::Request &request);
    FakeService::Reply registerAccount(const FakeService::Request &request);
    // Gives a new account the default categories (demo::defaultCategories) for its own book
    // (book -1), under new ids, as the service starts every account with a default set.
    void giveStarterCategories(const QString &userId);
    FakeService::Reply setPassword(const FakeService::Request &request);
    FakeService::Reply bindAccount(const FakeService::Request &request);
    // Takes a pending code of `account` for one of `types` (it can be used once); false when none
    // matches or it is older than 10 minutes.
    bool takeCode(const QString &account, const QString &code, std::initializer_list<int> types);
    DemoUser *findAccount(const QString &account);
    // `english`: the initial book is named as a fresh start in English names it (else in
    // Chinese; see namesInEnglish).
    Json signInAnswer(DemoUser &user, bool english);
    FakeService::Reply clientInit(const FakeService::Request &request);
    FakeService::Reply updateConfig(const FakeService::Request &request);
    FakeService::Reply updateUser(const FakeService::Request &request);
    FakeService::Reply bookList(const FakeService::Request &request) const;
    FakeService::Reply bookMembers(const FakeService::Request &request) const;
    FakeService::Reply bookConfig(const FakeService::Request &request);
    // "book/submit": creates a book of the caller or changes name, cover and range of his own.
    FakeService::Reply bookSubmit(const FakeService::Request &request);
    // The ready-made covers: pictures the service draws and serves itself ("covers/<n>.png").
    void serveCovers();
    Json coverList() const;
    // A cover address as it is kept: one of the ready-made covers of a service on this machine,
    // whatever port it was handed out under, becomes its path ("covers/1.png"), so that books
    // keep their covers when the service starts again on another port; any other address stays
    // as it is. `servedCover` turns a kept path into this run's address.
    static QString storedCover(const QString &cover);
    QString servedCover(const QString &cover) const;
    // Copying a book (with its categories) and sharing it by invitation code.
    FakeService::Reply bookCopy(const FakeService::Request &request);
    FakeService::Reply bookInviteCode(const FakeService::Request &request);
    FakeService::Reply bookInfoByCode(const FakeService::Request &request);
    FakeService::Reply bookJoinByCode(const FakeService::Request &request);
    // The book of a valid invitation code (none when unknown or older than 5 minutes).
    BookEntry *bookOfCode(const QString &code);
    // What the owner and the members do to a whole book. Only the owner removes members, hides
    // and shows the book (for everyone), clears, merges (the source; the target must be one of
    // his books) and deletes; a member leaves; the default book (-1) is the user's own: it is
    // cleared and merged (his bills only) but never hidden, shared, left or deleted, and no book
    // with other members or other users' bills is merged into it.
    FakeService::Reply bookQuit(const FakeService::Request &request);
    FakeService::Reply bookVisible(const FakeService::Request &request);
    FakeService::Reply bookDelete(const FakeService::Request &request);
    FakeService::Reply clearBook(const FakeService::Request &request);
    FakeService::Reply mergeBook(const FakeService::Request &request);
    BookEntry *findBook(qint64 bookId);
    // An id for a new book from `from` on, never one a book had before (a device may still hold
    // what it knew of a deleted book).
    qint64 newBookId(qint64 from);
    // The live bills of the book (of the default book only `userId`'s), service form.
    QList<Json> billsOf(qint64 bookId, const QString &userId) const;
    // Gives `targetId` the categories of `sourceId` it lacks (same name, kind and parent),
    // under new ids; of the default book only `userId`'s. Source id -> target id, every one.
    QHash<qint64, qint64> copyCategories(qint64 sourceId, qint64 targetId, const QString &userId);
    // "asset/list" (`loans` false): every account of the asked status, its debts and loans too,
    // since a device replaces its stored accounts of that status with the answer; "asset/listloan"
    // (`loans`): the debts and loans alone, of the one kind "t" names (51 debts, 52 loans).
    FakeService::Reply assetList(const FakeService::Request &request, bool loans) const;
    // "import/platforms": the import area's sources, named in the asker's language.
    FakeService::Reply importPlatforms(const FakeService::Request &request) const;
    FakeService::Reply assetSubmit(const FakeService::Request &request);
    // Books the first bill of the new debt or loan `debt` (a borrowing into, or a lending out of,
    // the money account "accountId" of `extra`, in its book "bookid", with its "remark" and
    // "images") into the bills every device pulls; its server form.
    FakeService::Json bookFirstDebtBill(
        const QString &userId, const Asset &debt, const FakeService::Json &extra);
    // "asset/delete": the account goes with the bills that exist only through it, as the device
    // that deleted it drops them (AssetDataHelper::deleteAsset): of the user's bills, the
    // debt and loan bills of a debt or loan account, the interest bills of its debt, the
    // transfers and repayments from or to it are deleted; every other bill loses its link to it.
    // The other accounts keep their balances. The other devices pull the change.
    FakeService::Reply assetDelete(const FakeService::Request &request);
    void dropBillsOfAccount(const QString &userId, qint64 accountId);
    FakeService::Reply assetDeleteCheck(const FakeService::Request &request) const;
    // The category whose id is in `field` of the request, when it is the asker's to see (any of
    // a shared book, only his own of book -1).
    std::optional<Category> categoryOf(
        const FakeService::Request &request, const char *field) const;
    // The live bills of every user filed under the category, service form.
    QList<Json> billsOfCategory(qint64 categoryId) const;
    // "category/deletecheckv2": how many of the category's live bills are the asker's ("count")
    // and how many other members' ("other"); its sub-categories hold bills of their own.
    FakeService::Reply categoryDeleteCheck(const FakeService::Request &request) const;
    // "category/deletev2": a category without sub-categories goes; the bills of the replacement
    // "newcateid" take it over, as the device that deleted it moves its own (the other members'
    // stay when the replacement is of another book), and come with the next pull.
    FakeService::Reply categoryDelete(const FakeService::Request &request);
    FakeService::Reply assetVisible(const FakeService::Request &request);
    FakeService::Reply assetReorder(const FakeService::Request &request);
    FakeService::Reply assetFinish(const FakeService::Request &request);
    FakeService::Reply budgetList(const FakeService::Request &request) const;
    FakeService::Reply budgetSubmit(const FakeService::Request &request);
    FakeService::Reply currencyList() const;
    // The object store: tokens for signed-in users, and the files they upload with them.
    FakeService::Reply uploadToken(const FakeService::Request &request);
    FakeService::Reply upload(const FakeService::Request &request);
    std::optional<QByteArray> storedFile(const QString &key) const;

    Json bookJson(const BookEntry &entry) const;
    // The user's initial book as the service first lists it, named as the application names it
    // on a fresh start in English (`english`) or in Chinese.
    BookEntry initialBookOf(const QString &userId, bool english) const;
    // Whether the asking application starts in English: the language of its system ("Clang")
    // when the application offers it, else Chinese, as its first start chooses.
    static bool namesInEnglish(const FakeService::Request &request);
    // The books `userId` owns or shares, of list `kind` ("t"): 1 the shown ones, 0 the hidden
    // ones, any other all; the initial book named as `initialBookOf` does.
    Json booksOf(const QString &userId, qint64 kind, bool english) const;
    // An account with its balance: the opening plus what the user's live bills move
    // (`moves`, from billEffects); a debt or loan with its principal and repaid total likewise.
    Asset withBalance(const AccountEntry &entry, const BillMoves &moves) const;
    BillMoves billEffects(const QString &userId) const;
    // Takes the account as given (a new or edited one) as its state from now on: its openings
    // take up what the bills held now move.
    void setOpenings(AccountEntry &entry, const BillMoves &moves) const;
    // Runs `change`, which adds or removes bills of `userId`, and moves the openings of his
    // accounts so that no balance, principal or repaid total changes by it.
    void keepBalances(const QString &userId, const std::function<void()> &change);
    // The account of `userId` named `name` (trimmed; a shown one before the others), if any.
    std::optional<qint64> accountNamed(const QString &userId, const QString &name) const;
    // A new account of `userId` named `name` with a balance of 0, as an import makes one for a
    // name its file gives and the user has no account of; its id.
    qint64 makeImportedAccount(
        const QString &userId, const QString &name, FakeImportService::AccountKind kind);
    Json budgetJson(const UserBudget &budget) const;
    AccountEntry *findAccount(const QString &userId, qint64 id);
    // The service's price of the currency `code` over the base; 0 when it has none.
    double priceOf(const QString &code) const;

    Options options_;
    QString error_;
    QString dataNote_;
    QString savedText_;

    QList<DemoUser> users_;
    QList<PendingCode> codes_;
    QList<User> otherMembers_;
    QList<BookEntry> books_;
    QList<InviteCode> inviteCodes_;
    QList<AccountEntry> accounts_;
    qint64 nextAccountId_ = 1000;
    qint64 lastBookId_ = 0; // the last id given to a book
    QList<BudgetEntry> budgets_;
    qint64 nextBudgetId_ = 1000;
    QList<Currency> currencies_;

    std::unique_ptr<FakeService> service_;
    std::unique_ptr<FakeSyncService> sync_;
    std::unique_ptr<FakeCategoryService> categories_;
    std::unique_ptr<FakeRepeatTaskService> repeatTasks_;
    std::unique_ptr<FakeInstallmentService> installments_;
    std::unique_ptr<FakeAssetLineService> assetLines_;
    // Login records ("account/loginrecords2", "removelogin").
    std::unique_ptr<FakeAccountService> accountArea_;
    // The card wallet ("usercard/mycards", "submit", "delete", "reorder").
    std::unique_ptr<FakeCardService> cards_;
    std::unique_ptr<FakeImportService> imports_;
    // Refunds and reimbursements: bills made from the user's bills held by `sync_`.
    std::unique_ptr<FakeSubBillService> subBills_;
    // Upload tokens handed out (memory only): the token, its user and until when (ms).
    struct UploadToken
    {
        QString token;
        QString userId;
        qint64 untilMs = 0;
    };
    QList<UploadToken> uploadTokens_;
    // Files in the object store (memory only), oldest first.
    QList<QPair<QString, QByteArray>> storedFiles_;
};
