/*
 * Runs the application's ledger service on the local machine, holding its data in memory and
 * mirroring it in one JSON file. start() opens the port, builds the area services on one shared
 * FakeService, registers the handlers and then restores the file or seeds the demo. The filter
 * checks the user's token, books what fell due, runs the handler, words refusals in Chinese where
 * needed and writes the file if the state text changed. Accounts keep an opening, to which the
 * effects of the bills in the sync service are added when a balance is asked for. Code that
 * changes bills or accounts must therefore settle whether the opening or the balance stays put.
 */
#include "local_service.h"

#include "demo_data.h"

#include "base/asset/asset_data_helper.h"
#include "base/intl/message_catalog.h"
#include "base/records/book_config.h"
#include "base/records/json_utils.h"
#include "base/utils/app_config.h"
#include "base/utils/clock.h"
#include "base/utils/functions.h"
#include "base/utils/json.h"
#include "base/utils/local_zone.h"

#include "support/fake_booking.h"
#include "support/fake_image_cloud.h"
#include "support/ledger_check.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <exception>

using Reply = FakeService::Reply;
using Request = FakeService::Request;

namespace {

// Written as "format" by state() and demanded by restore(): a file with another number is refused,
// and loadOrSeed() then moves it aside and seeds anew. Parts that came to the file later did not
// need a new number, because restore() gives them a default when their key is absent.
constexpr int kFormat = 1;
// Tokens kept per user: one per sign-in, the oldest dropped first.
constexpr qsizetype kTokensKept = 20;
// Accounts submitted without a currency get this one. billEffects() gives accounts held in it an
// empty currency text, so code that compares currencies there must treat empty as the base.
constexpr auto kBaseCurrency = "CNY";

// A message the application shows as the service words it, in English and in Chinese.
struct Text
{
    // Both pointers refer to string literals, which live as long as the program, so a Text can be
    // copied freely. say() decodes either one as UTF-8.
    const char *english;
    const char *chinese;
};

// The refusals a user meets. Answers to malformed requests, which only a faulty client sends,
// name the fault in English.
namespace text {
constexpr Text kWrongAccountOrPassword { "The account or the password is wrong.",
    "账号或密码错误" };
constexpr Text kWrongPassword { "The password is wrong.", "密码错误" };
constexpr Text kRegisteredAlready { "This account is registered already.", "该账号已注册" };
constexpr Text kNotRegistered { "No account is registered under this name.", "该账号尚未注册" };
constexpr Text kWrongCode { "The verification code is wrong or expired.", "验证码错误或已过期" };
constexpr Text kBoundToAnother { "This account is bound to another user.", "该账号已绑定其他用户" };
constexpr Text kBindAnotherFirst { "Bind another way of signing in first.",
    "请先绑定其他登录方式" };
constexpr Text kSignsInWithEmail { "This account signs in with its e-mail.",
    "该账号使用邮箱登录，不能解绑邮箱" };
constexpr Text kNoWeChat { "WeChat is not offered by the local service.",
    "本地服务不提供微信登录" };
constexpr Text kSignInAgain { "Please sign in again.", "请重新登录" };
constexpr Text kSignInFirst { "Please sign in first.", "请先登录" };
constexpr Text kNoSuchBook { "No such book", "账本不存在" };
constexpr Text kOnlyCreatorInvites { "Only the creator of a book can invite members",
    "只有账本的创建者才能邀请成员" };
constexpr Text kInviteCodeInvalid { "The invitation code is invalid or has expired",
    "邀请码无效或已过期" };
constexpr Text kOwnBook { "You created this book", "这是你创建的账本" };
constexpr Text kNoSuchUser { "No such user", "用户不存在" };
constexpr Text kCreatorCannotLeave { "The creator cannot leave the book; delete it instead",
    "创建者不能退出账本，可以删除账本" };
constexpr Text kOnlyCreatorRemoves { "Only the creator of a book can remove members",
    "只有账本的创建者才能移除成员" };
constexpr Text kNoSuchMember { "No such member", "成员不存在" };
constexpr Text kDefaultBookHidden { "The default book cannot be hidden", "默认账本不能隐藏" };
constexpr Text kOnlyCreatorHides { "Only the creator can hide or show the book",
    "只有创建者才能隐藏或显示账本" };
constexpr Text kDefaultBookDeleted { "The default book cannot be deleted", "默认账本不能删除" };
constexpr Text kOnlyCreatorDeletes { "Only the creator can delete the book",
    "只有创建者才能删除账本" };
constexpr Text kRangeInvalid { "The range of days is not valid", "日期范围无效" };
constexpr Text kOnlyCreatorClears { "Only the creator can clear the book",
    "只有创建者才能清空账本" };
constexpr Text kSameBooks { "The two books are the same", "两个账本是同一个账本" };
constexpr Text kOnlyCreatorMigrates { "Only the creator can migrate the book",
    "只有创建者才能迁移账本" };
constexpr Text kTargetNotYours { "The target book is not yours", "目标账本不属于你" };
constexpr Text kSharedIntoDefault { "A shared book cannot be merged into the default book",
    "共享账本不能迁移到默认账本" };
constexpr Text kBookWithoutName { "The book has no name", "请输入账本名称" };
constexpr Text kBookNameLength { "The name must have 1 to 24 characters",
    "账本名称须为1到24个字符" };
constexpr Text kOnlyCreatorEdits { "Only the creator can edit the book", "只有创建者才能修改账本" };
constexpr Text kNoSuchAccount { "No such account", "账户不存在" };
constexpr Text kSignInToUpload { "Please sign in to upload files.", "请登录后再上传文件" };
// The fallback handler fills %1 with the path asked for, so both wordings must keep the
// placeholder.
constexpr Text kNotOffered { "The local service does not offer \"%1\"", "本地服务不提供“%1”" };
constexpr Text kNameTaken { "A category of this name exists already.", "已存在同名分类" };
constexpr Text kNoSuchCategory { "No such category", "分类不存在" };
constexpr Text kHasSubCategories { "This category has sub-categories and cannot be deleted.",
    "此分类下有二级分类，所以不能删除" };
} // namespace text

// Whether the asking application starts in English: the language of its system ("Clang") when
// the application offers it, else Chinese, as its first start chooses.
bool asksInEnglish(const Request &request)
{
    const QString code = QString::fromLatin1(request.header("Clang"));
    // The header is expected to be a bare language code such as "en". codeToLanguage() gives
    // AnyLanguage for a code it does not know, so such a header leads to Chinese just as a missing
    // one does.
    return !code.isEmpty() && QLocale::codeToLanguage(code) == QLocale::English;
}

// `text` in the language the asking application starts in.
QString say(const Request &request, const Text &text)
{
    return QString::fromUtf8(asksInEnglish(request) ? text.english : text.chinese);
}

// The refusals of the tests' areas (tests/support) that a user meets, which word them in
// English: their Chinese, or `english` itself for any other message.
QString areaTextInChinese(const QString &english)
{
    // The English text is the key and is compared whole, full stop and letter case included. If an
    // area rewords its message, the entry here must follow, or Chinese users get the English text.
    static const Text plain[] = {
        { "The file is empty.", "文件是空的。" },
        { "The file needs the columns date and amount.", "文件需要日期和金额两列。" },
        { "No bills were found in the file.", "文件中没有找到账单。" },
        { "The uploaded file was not found.", "找不到上传的文件。" },
        { "Only CSV files can be read here.", "这里只能读取 CSV 文件。" },
        { "No such import.", "导入记录不存在。" },
        { "This file was imported already.", "此文件已经导入过。" },
        { "No such category", "分类不存在" },
        { "No parent", "请选择一级分类" },
        { "No such account", "账户不存在" },
        { "The password is wrong.", "密码错误" },
        { "no such card", "卡片不存在" },
        { "no such task", "周期记账不存在" },
        { "no such installment", "分期不存在" },
        { "only a running installment can be prepaid", "只有进行中的分期才能提前还款" },
        { "an installment cannot be changed", "分期不能修改" },
        { "fromid must be another account than the card", "还款账户不能是这张信用卡" },
        { "money and fee must not be negative", "金额和手续费不能为负数" },
        { "no such tag", "标签不存在" },
        { "no such group", "标签组不存在" },
    };
    for (const Text &text : plain) {
        if (english == QLatin1String(text.english))
            return QString::fromUtf8(text.chinese);
    }
    // Messages that carry an id or a name are matched from start to end, and the single captured
    // word goes into %1: "The bill 42 was not found." becomes the Chinese sentence with 42 in it.
    // \S+ stops at a blank, so a name made of two words does not match. The table is static, so
    // the expressions are built once.
    static const std::pair<QRegularExpression, const char *> patterns[] = {
        { QRegularExpression(QStringLiteral("^The account (\\S+) was not found\\.$")),
            "找不到账户 %1。" },
        { QRegularExpression(QStringLiteral("^The bill (\\S+) was not found\\.$")),
            "找不到账单 %1。" },
        { QRegularExpression(QStringLiteral("^The bill (\\S+) belongs to another user\\.$")),
            "账单 %1 属于其他用户。" },
        { QRegularExpression(QStringLiteral("^The refund (\\S+) was not found\\.$")),
            "找不到退款 %1。" },
    };
    for (const auto &[pattern, chinese] : patterns) {
        if (const QRegularExpressionMatch match = pattern.match(english); match.hasMatch())
            return QString::fromUtf8(chinese).arg(match.captured(1));
    }
    // A CSV file with rows it cannot read: "2 rows could not be read (rows 4, 6 and 3 more): ...".
    static const QRegularExpression unread(QStringLiteral(
        "^(\\d+) rows? could not be read \\(rows? ([\\d, ]+?)(?: and (\\d+) more)?\\): "));
    // For "5 rows could not be read (rows 4, 6 and 3 more): ..." the captures are 5, "4, 6" and 3.
    // The row numbers are joined with the Chinese list comma, and the count of further rows is
    // added when the third group took part. The text after the colon is dropped in favour of the
    // fixed advice below.
    if (const QRegularExpressionMatch match = unread.match(english); match.hasMatch()) {
        QString rows = match.captured(2).split(QStringLiteral(", ")).join(QStringLiteral("、"));
        if (match.hasCaptured(3))
            rows += QStringLiteral("等，另有 %1 行").arg(match.captured(3));
        return QStringLiteral("%1 行无法读取（第 %2 行）：每行需要日期（如 2026-03-01）、金额（如 "
                              "-12.50），有类型列时还需类型（如 支出）。未导入任何账单。")
            .arg(match.captured(1), rows);
    }
    // An unknown message comes back as it was, which wordInChinese() takes as the sign that there
    // is nothing to replace.
    return english;
}

// A refusal of the tests' areas in `reply` (the service's envelope, the sign-out's inner
// message too) worded for a Chinese application.
void wordInChinese(Reply &reply)
{
    // Refusals are small; a page of bills is never read again here.
    if (reply.status != 200 || reply.body.size() > 4096)
        return;
    // With exceptions switched off, a body that is not JSON, such as a picture, parses to a
    // discarded value. That is no object, so the next test leaves the reply alone.
    Json envelope = Json::parse(reply.body.toStdString(), nullptr, false);
    // An "ec" of 200 is success, and a missing one is taken as success too. Only an envelope with
    // another code and a text in "em" is worded anew.
    if (!envelope.is_object() || envelope.value("ec", 200) == 200
        || !envelope.value("em", Json()).is_string())
        return;
    const QString em = QString::fromStdString(envelope["em"].get<std::string>());
    QString worded;
    // Under this code "em" is itself a JSON text with "code" and "msg", in the form filter()
    // builds for a lost token. The inner object has to be parsed, its "msg" replaced and the whole
    // dumped again; comparing "em" directly with the table would find nothing.
    if (envelope["ec"] == 8888) {
        Json inner = Json::parse(em.toStdString(), nullptr, false);
        if (!inner.is_object() || !inner.value("msg", Json()).is_string())
            return;
        inner["msg"] = areaTextInChinese(QString::fromStdString(inner["msg"].get<std::string>()))
                           .toStdString();
        worded = QString::fromStdString(inner.dump());
    } else {
        worded = areaTextInChinese(em);
    }
    // Equal text means no translation took place, and the body then stays byte for byte as the
    // handler wrote it.
    if (worded == em)
        return;
    envelope["em"] = worded.toStdString();
    reply.body = QByteArray::fromStdString(envelope.dump());
}

QString fieldText(const Request &request, const char *name)
{
    return request.field(QString::fromLatin1(name));
}

// Text that is not valid JSON, an empty one included, gives a discarded value instead of an
// exception. Callers therefore test is_object() or is_array() before they read from the result.
Json parseField(const Request &request, const char *name)
{
    return Json::parse(fieldText(request, name).toStdString(), nullptr, false);
}

// SHA-256 as 64 hex digits. Sign-in tokens and the password digests sent by the application are
// stored in this form, so whatever is compared with a stored one must go through here first.
QString digestOf(const QByteArray &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex());
}

// The doubled braces make an object with one key, {"list": [...]}, rather than an array of two
// values.
Json listOf(Json items)
{
    return Json { { "list", std::move(items) } };
}

Reply badRequest(const QString &what)
{
    return Reply::error(400, what);
}

// The period of a budget call: the "flts" of a month ({"month": "2024,3"}) or a year ({"year":
// "2024"}) as the budget type and type text; none for any other filter.
std::optional<std::pair<int, QString>> budgetPeriod(const Request &request)
{
    const Json filter = parseField(request, "flts");
    if (!filter.is_object())
        return std::nullopt;
    // The month is looked at first, so a filter holding both keys counts as a month. {"month":
    // "2024,3"} gives kTypeMonth with "2024,3". The text is not normalised, and the budget
    // handlers compare it as it stands, so "2024,03" would be a different period.
    if (const auto month = filter.find("month"); month != filter.end() && month->is_string())
        return std::pair { int(UserBudget::kTypeMonth), QString::fromStdString(*month) };
    if (const auto year = filter.find("year"); year != filter.end() && year->is_string())
        return std::pair { int(UserBudget::kTypeYear), QString::fromStdString(*year) };
    return std::nullopt;
}

// Paths whose answers change nothing: no need to look for a change to write after them.
bool isReadOnly(const QString &path)
{
    // Only the part after the last slash counts: "book/list" and "budget/list" are both covered by
    // "list", and letter case matters. A handler that changes state must not end in one of these
    // names, or its change waits in memory until a later request leads to a save.
    static const QStringList actions { QStringLiteral("pull"), QStringLiteral("list"),
        QStringLiteral("listv2"), QStringLiteral("listloan"), QStringLiteral("members"),
        QStringLiteral("typelist"), QStringLiteral("typeList"), QStringLiteral("banklist"),
        QStringLiteral("iconlist"), QStringLiteral("deletecheck"), QStringLiteral("deletecheckv2"),
        QStringLiteral("headimages"), QStringLiteral("home"), QStringLiteral("log"),
        QStringLiteral("init") };
    return actions.contains(path.section(QLatin1Char('/'), -1));
}

} // namespace

// Takes the options and nothing more. The port, the area services and the data come with start().
LocalService::LocalService(Options options)
    : options_(std::move(options))
{ }

LocalService::~LocalService() = default;

// Gives an empty URL before start() and after a start() that failed, since service_ is not set
// then.
QUrl LocalService::baseUrl() const
{
    return service_ ? service_->baseUrl() : QUrl();
}

QString LocalService::dataFile() const
{
    return QDir(options_.dataFolder).filePath(QString::fromLatin1(kDataFileName));
}

// Returns false with the reason in error_. The order matters: the area services are built before
// registerAreas() and loadOrSeed(), because both reach into them. The data comes last, so a port
// that is taken is reported before the data file is read or written.
bool LocalService::start()
{
    if (options_.dataFolder.isEmpty() || !QDir().mkpath(options_.dataFolder)) {
        error_ = QStringLiteral("cannot make the data folder %1").arg(options_.dataFolder);
        return false;
    }
    // Limits the folder to its owner, as the data file holds bills and the digests of passwords
    // and tokens. The result is not looked at, so a file system without such permissions does not
    // stop the start.
    QFile::setPermissions(options_.dataFolder,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    service_ = std::make_unique<FakeService>(options_.port);
    if (!service_->isListening()) {
        error_ = QStringLiteral("cannot listen on 127.0.0.1 port %1 (is it taken?)")
                     .arg(options_.port);
        service_.reset();
        return false;
    }
    // A program that runs for hours keeps no log of every request.
    service_->setRecordRequests(false);
    // sync_ and categories_ are made first because imports_, subBills_ and the booking further
    // down are handed pointers or references to them.
    sync_ = std::make_unique<FakeSyncService>(*service_);
    categories_ = std::make_unique<FakeCategoryService>(*service_);
    repeatTasks_ = std::make_unique<FakeRepeatTaskService>(*service_);
    installments_ = std::make_unique<FakeInstallmentService>(*service_);
    assetLines_ = std::make_unique<FakeAssetLineService>(*service_);
    accountArea_ = std::make_unique<FakeAccountService>(*service_);
    cards_ = std::make_unique<FakeCardService>(*service_);
    imports_ = std::make_unique<FakeImportService>(
        *service_, [this](const QString &key) { return storedFile(key); }, sync_.get(),
        categories_.get());
    // An import links its bills to the user's accounts by name, makes those he lacks, and moves
    // no balance.
    imports_->linkAccounts({
        .find = [this](const QString &userId,
                    const QString &name) { return accountNamed(userId, name); },
        .make = [this](const QString &userId, const QString &name,
                    FakeImportService::AccountKind kind) {
            return makeImportedAccount(userId, name, kind);
        },
        .keepBalances = [this](const QString &userId,
                            const std::function<void()> &change) { keepBalances(userId, change); },
    });
    // The callback describes an account the way assetList() does, with the balance worked out from
    // the bills at the moment of the call rather than the amount last stored in the asset. An id
    // the user does not hold gives nothing.
    subBills_ = std::make_unique<FakeSubBillService>(
        *service_, *sync_, [this](const QString &userId, qint64 assetId) -> std::optional<Json> {
            const AccountEntry *entry = findAccount(userId, assetId);
            if (!entry)
                return std::nullopt;
            return withBalance(*entry, billEffects(userId)).toJson(QLatin1String(kBaseCurrency));
        });
    // The plans' periods, the pre-payments and the repeat tasks' runs are booked here, as the
    // service books them, into the bills every device pulls.
    const FakeBooking booking { sync_.get(), [this](qint64 id) { return categories_->find(id); },
        [this](const QString &userId, qint64 assetId) -> std::optional<QString> {
            // An account that is gone or belongs to someone else has no name here, and an empty
            // currency in the callback after this one.
            const AccountEntry *entry = findAccount(userId, assetId);
            return entry ? std::optional<QString>(entry->asset.name) : std::nullopt;
        },
        [this](const QString &userId, qint64 assetId) {
            const AccountEntry *entry = findAccount(userId, assetId);
            return entry ? entry->asset.currency : QString();
        },
        [this](const QString &code) { return priceOf(code); }, QLatin1String(kBaseCurrency) };
    installments_->bookWith(booking);
    repeatTasks_->bookWith(booking);
    // A user pulls the books he owns or is a member of (and his default book), never another
    // book because it holds a bill of his (one moved there by a merge after he left its source).
    sync_->setMembership([this](const QString &userId) { return memberBooks(userId); });
    registerAreas();

    if (!loadOrSeed()) {
        service_.reset();
        return false;
    }
    return true;
}

// Three ways lead through here: a usable file is restored, an unusable one is renamed and replaced
// by fresh data, and without a file the fresh data is written at once. dataNote_ tells which one
// was taken; on false, error_ holds the reason.
bool LocalService::loadOrSeed()
{
    const QString path = dataFile();
    QFile file(path);
    if (file.exists()) {
        // A file that exists but cannot be opened ends the start. Falling through to the seeding
        // would put demo data in the place of the user's own.
        if (!file.open(QIODevice::ReadOnly)) {
            error_ = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
        // Broken JSON becomes a discarded value, which restore() refuses because it is no object,
        // so a syntax error and an unusable content take the same way.
        const Json stored = Json::parse(file.readAll().toStdString(), nullptr, false);
        file.close();
        if (restore(stored)) {
            // Taken from state() and not from the text just read: the file may lack keys that
            // restore() filled with defaults, and comparing with the old text would make
            // saveIfChanged() see a change where the user made none.
            savedText_ = QString::fromStdString(state().dump(1));
            dataNote_ = QStringLiteral("data read from %1").arg(path);
            // giveCategoryIcons() returns true when it filled something in, and only then is the
            // file written again. If that write fails, the start fails too.
            if (giveCategoryIcons() && !save())
                return false;
            return true;
        }
        // Kept for whoever wants to look at it; the demo starts again.
        const QString aside = path + QStringLiteral(".damaged");
        // QFile::rename() does not overwrite an existing file, so an older copy has to go first.
        // At most one damaged file is kept, the latest.
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) {
            error_ = QStringLiteral("%1 cannot be read and cannot be kept aside").arg(path);
            return false;
        }
        // Ends in "; " because the note about the seeding is appended to it further down.
        dataNote_
            = QStringLiteral("%1 could not be read and was kept aside as %2; ").arg(path, aside);
    }
    DemoData data = demo::make(options_.account, QDateTime::currentDateTime());
    // Without demo data only the currencies survive, next to an empty list of tag groups. There is
    // no user then, so the first one comes in through registerAccount().
    if (!options_.demoData) {
        DemoData empty;
        empty.currencies = data.currencies;
        empty.tagGroups = Json::array();
        data = std::move(empty);
    }
    seed(data);
    if (!save())
        return false;
    dataNote_ += QStringLiteral("demo data seeded in %1").arg(path);
    return true;
}

// Replaces the lists and the counters with those of `data`. Where an amount is concerned, the
// account takes its opening from the data, and the demo bills put afterwards move the balance from
// there.
void LocalService::seed(const DemoData &data)
{
    users_.clear();
    // The id is empty when the service runs without demo data; users_ then stays empty. The demo
    // user gets no password digest of his own, which makes passwordMatches() fall back on the
    // password from the options.
    if (!data.user.id.isEmpty())
        users_ = { DemoUser { data.user, options_.account, data.userConfigs, {}, {} } };
    otherMembers_ = data.otherMembers;
    books_.clear();
    for (const Book &book : data.books)
        books_.append({ book, data.members.value(book.bookId) });
    accounts_.clear();
    for (const DemoData::Account &account : data.accounts)
        accounts_.append({ account.asset, account.opening });
    budgets_.clear();
    for (const UserBudget &budget : data.budgets)
        budgets_.append({ budget, QString() });
    currencies_ = data.currencies;
    // Counters are raised before use, so the first new account and the first new budget get 1001.
    nextAccountId_ = 1000;
    lastBookId_ = 0;
    nextBudgetId_ = 1000;

    // Change versions and the tag clock start at the time of seeding: a device that synced
    // with an earlier copy of the data asks from a cursor below every version of this one.
    sync_->startVersionsAt(Clock::nowMs());
    for (const Bill &bill : data.bills)
        sync_->putBill(bill.toJson());
    for (const Book &book : data.books)
        sync_->shareBook(book.bookId, data.user.id);
    sync_->setTagGroups(data.tagGroups, Clock::nowMs());
    categories_->categories = data.categories;
}

// Fills in icons for categories that have none and returns whether bills and file need an update.
// A category that already has an icon is left alone, and one whose name is not among the demo
// names stays without. `given` maps a category id to its new JSON, so the walk over the bills
// needs one lookup per bill.
bool LocalService::giveCategoryIcons()
{
    QHash<qint64, Json> given;
    for (Category &category : categories_->categories) {
        if (!category.icon.isEmpty())
            continue;
        category.icon = demo::iconOfCategory(category.name);
        if (!category.icon.isEmpty() && category.id)
            given.insert(*category.id, category.toJson());
    }
    if (given.isEmpty())
        return false;
    // The bills carry their category, which a device stores with them when it pulls them.
    for (auto [id, bill] : sync_->liveBills()) {
        const Json category = bill.value("category", Json());
        if (!category.is_object() || !category.value("id", Json()).is_number_integer())
            continue;
        const auto icon = given.constFind(category["id"].get<qint64>());
        if (icon == given.constEnd())
            continue;
        // The category inside the bill is replaced whole by its present JSON, not just its icon,
        // so a name that had drifted is brought up to date with it.
        bill["category"] = *icon;
        sync_->putBill(bill);
    }
    return true;
}

// Everything that outlives a run must be written here and read in restore(). saveIfChanged()
// compares this very text, so a field left out here is neither stored nor noticed as changed.
// Verification codes, invitation codes, upload tokens and uploaded files are not part of it and
// end with the run.
Json LocalService::state() const
{
    Json users = Json::array();
    for (const DemoUser &user : users_) {
        Json tokens = Json::array();
        for (const QString &digest : user.tokenDigests)
            tokens.push_back(digest.toStdString());
        users.push_back({ { "user", user.user.toJson() }, { "account", user.account.toStdString() },
            { "configs", user.configs }, { "tokens", tokens },
            { "password", user.passwordDigest.toStdString() } });
    }
    Json members = Json::array();
    for (const User &member : otherMembers_)
        members.push_back(member.toJson());
    Json books = Json::array();
    for (const BookEntry &entry : books_) {
        Json list = Json::array();
        for (const BookMember &member : entry.members)
            list.push_back(member.toJson());
        books.push_back({ { "book", entry.book.toJson() }, { "members", list } });
    }
    Json accounts = Json::array();
    // The asset is stored next to its openings. Its own amount is no more than the last one
    // written into it; withBalance() works out the one that is shown from the opening and the
    // bills.
    for (const AccountEntry &entry : accounts_)
        accounts.push_back({ { "asset", entry.asset.toJson(QLatin1String(kBaseCurrency)) },
            { "opening", entry.opening }, { "openingPrincipal", entry.openingPrincipal },
            { "openingPaid", entry.openingPaid } });
    Json budgets = Json::array();
    for (const BudgetEntry &entry : budgets_)
        budgets.push_back(
            { { "budget", entry.budget.toJson() }, { "range", jsonText(entry.range) } });
    Json currencies = Json::array();
    for (const Currency &currency : currencies_)
        currencies.push_back(currency.toJson());
    return { { "format", kFormat }, { "users", users }, { "members", members }, { "books", books },
        { "accounts", accounts }, { "nextAccountId", nextAccountId_ },
        { "lastBookId", lastBookId_ }, { "budgets", budgets },
        { "nextBudgetId", nextBudgetId_ }, { "currencies", currencies }, { "sync", sync_->state() },
        { "categories", categories_->state() }, { "repeatTasks", repeatTasks_->state() },
        { "installments", installments_->state() }, { "assetline", assetLines_->state() },
        { "logins", accountArea_->state() }, { "cards", cards_->state() },
        { "imports", imports_->state() } };
}

// Reads the lists into locals first and then hands the areas their parts, so a broken user, book,
// account or budget is met before any area has been touched. A false makes loadOrSeed() set the
// file aside.
bool LocalService::restore(const Json &state)
{
    if (!state.is_object() || state.value("format", 0) != kFormat)
        return false;
    // at() throws for a missing key and get() for a value of the wrong type; the one handler at
    // the end turns both into a refusal, so the reading code need not test every step.
    try {
        QList<DemoUser> users;
        for (const Json &item : state.at("users")) {
            std::optional<User> user = User::fromJson(item.at("user"));
            if (!user)
                return false;
            DemoUser entry { *user, QString::fromStdString(item.at("account").get<std::string>()),
                item.value("configs", Json::object()), {}, {} };
            entry.passwordDigest = QString::fromStdString(item.value("password", std::string()));
            for (const Json &digest : item.value("tokens", Json::array()))
                entry.tokenDigests.append(QString::fromStdString(digest.get<std::string>()));
            users.append(entry);
        }
        QList<User> members;
        for (const Json &item : state.at("members")) {
            // A member that cannot be read is left out, and so are unreadable book members and
            // currencies below. An unreadable user, book, account or budget refuses the whole file
            // instead, since other data refers to it or money depends on it.
            if (std::optional<User> member = User::fromJson(item))
                members.append(*member);
        }
        QList<BookEntry> books;
        for (const Json &item : state.at("books")) {
            std::optional<Book> book = Book::fromJson(item.at("book"));
            if (!book)
                return false;
            // Data of earlier versions holds the covers of this service under the port of the
            // run that stored them.
            book->cover = storedCover(book->cover);
            BookEntry entry { *book, {} };
            for (const Json &member : item.at("members")) {
                if (std::optional<BookMember> read = BookMember::fromJson(member))
                    entry.members.append(*read);
            }
            books.append(entry);
        }
        QList<AccountEntry> accounts;
        for (const Json &item : state.at("accounts")) {
            std::optional<Asset> asset = Asset::fromJson(item.at("asset"));
            if (!asset)
                return false;
            // Files written before debts kept their openings have none: the debts made here
            // began with the bill of their principal, so theirs are 0.
            accounts.append({ *asset, item.at("opening").get<double>(),
                item.value("openingPrincipal", 0.0), item.value("openingPaid", 0.0) });
        }
        QList<BudgetEntry> budgets;
        for (const Json &item : state.at("budgets")) {
            std::optional<UserBudget> budget = UserBudget::fromJson(item.at("budget"));
            if (!budget)
                return false;
            // A range that is not a text is read as an empty one, the value seed() gives to demo
            // budgets as well.
            const Json range = item.value("range", Json());
            budgets.append({ *budget,
                range.is_string() ? QString::fromStdString(range.get<std::string>()) : QString() });
        }
        QList<Currency> currencies;
        for (const Json &item : state.at("currencies")) {
            if (std::optional<Currency> currency = Currency::fromJson(item))
                currencies.append(*currency);
        }
        const Json syncState = state.at("sync");
        const Json categoryState = state.at("categories");
        // The areas last, each all or nothing: a failure before here changed nothing.
        const Json syncBefore = sync_->state();
        const Json categoriesBefore = categories_->state();
        // When an area refuses its part, the areas restored before it are put back from the
        // snapshots taken here. The list grows with each step: refused installment plans put back
        // three areas, the bills, the categories and the repeat tasks. An area added to this chain
        // needs a snapshot and a line in each later branch.
        if (!sync_->restore(syncState))
            return false;
        if (!categories_->restore(categoryState)) {
            sync_->restore(syncBefore);
            return false;
        }
        // Files written before repeat tasks were served have none.
        const Json repeatState = state.value("repeatTasks", Json { { "tasks", Json::array() } });
        const Json repeatBefore = repeatTasks_->state();
        if (!repeatTasks_->restore(repeatState)) {
            sync_->restore(syncBefore);
            categories_->restore(categoriesBefore);
            return false;
        }
        // Files written before installment plans were served have none.
        const Json installmentState
            = state.value("installments", Json { { "plans", Json::array() } });
        const Json installmentsBefore = installments_->state();
        if (!installments_->restore(installmentState)) {
            sync_->restore(syncBefore);
            categories_->restore(categoriesBefore);
            repeatTasks_->restore(repeatBefore);
            return false;
        }
        // Absent in files written before the area was kept: no stored balances then.
        const Json assetLineState
            = state.value("assetline", Json { { "snapshots", Json::array() } });
        if (!assetLines_->restore(assetLineState)) {
            sync_->restore(syncBefore);
            categories_->restore(categoriesBefore);
            repeatTasks_->restore(repeatBefore);
            installments_->restore(installmentsBefore);
            return false;
        }
        // Absent in files written before login records were kept: none then.
        accountArea_->restore(state.value("logins", Json { { "logins", Json::array() } }));
        // Absent in files written before the card wallet was kept: no cards then.
        cards_->restore(state.value("cards", Json { { "cards", Json::array() } }));
        // Absent in files written before imports were kept: none then.
        if (state.contains("imports"))
            imports_->restore(state.at("imports"));
        // The lists read at the top take the place of the members only now that the areas above
        // have accepted their parts.
        users_ = std::move(users);
        otherMembers_ = std::move(members);
        books_ = std::move(books);
        accounts_ = std::move(accounts);
        budgets_ = std::move(budgets);
        currencies_ = std::move(currencies);
        nextAccountId_ = state.at("nextAccountId").get<qint64>();
        // Absent in files written before deleted books' ids were kept from reuse.
        lastBookId_ = state.value("lastBookId", qint64(0));
        nextBudgetId_ = state.at("nextBudgetId").get<qint64>();
        return true;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "nelvox-local-service: stored data not usable: %s\n", error.what());
        return false;
    }
}

// QSaveFile writes to a temporary file and puts it in place on commit(), so a run cut short in the
// middle leaves the previous file whole. savedText_ moves on only after success; after a failure
// the texts still differ and the next changing request tries again.
bool LocalService::save()
{
    const QString text = QString::fromStdString(state().dump(1));
    QSaveFile file(dataFile());
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write %1: %2").arg(dataFile(), file.errorString());
        return false;
    }
    // Set before the text is written, so the content is not readable by others even while the file
    // is being filled.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text.toUtf8());
    // commit() also reports an error that happened during write(), which is why the result of
    // write() is not looked at.
    if (!file.commit()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(dataFile(), file.errorString());
        return false;
    }
    savedText_ = text;
    return true;
}

// Compares the whole state as text, so handlers need not report what they changed. The price is a
// full dump after each request that is not read-only. A failed write is printed and the user still
// gets his answer.
void LocalService::saveIfChanged()
{
    if (QString::fromStdString(state().dump(1)) == savedText_)
        return;
    if (!save())
        std::fprintf(stderr, "nelvox-local-service: %s\n", qPrintable(error_));
}

// Binds paths to handlers. The area services and categories_ must exist by now, since the name
// message is set on categories_ and the deletion of a category is answered here.
void LocalService::registerAreas()
{
    FakeService &s = *service_;
    const auto on = [&s, this](const char *path, Reply (LocalService::*handler)(const Request &)) {
        // The inner lambda takes the member pointer by value: it is called long after this
        // function and its helpers are gone, while the service object itself stays.
        s.on(QString::fromLatin1(path),
            [this, handler](const Request &r) { return (this->*handler)(r); });
    };
    // A pointer to a const member function is a type of its own and does not convert to the one
    // `on` takes, hence the second helper.
    const auto onConst
        = [&s, this](const char *path, Reply (LocalService::*handler)(const Request &) const) {
              s.on(QString::fromLatin1(path),
                  [this, handler](const Request &r) { return (this->*handler)(r); });
          };
    on("account/login", &LocalService::login);
    on("account/logout", &LocalService::logout);
    on("account/getverifycode", &LocalService::getVerifyCode);
    on("account/register", &LocalService::registerAccount);
    on("account/setpwd", &LocalService::setPassword);
    on("account/bindaccount", &LocalService::bindAccount);
    on("account/unbind", &LocalService::unbind);
    on("account/cancelaccount", &LocalService::cancelAccount);
    const auto noWeChat
        = [](const Request &request) { return Reply::error(400, say(request, text::kNoWeChat)); };
    s.on(QStringLiteral("account/bindwx"), noWeChat);
    s.on(QStringLiteral("import/platforms"),
        [this](const Request &request) { return importPlatforms(request); });
    s.on(QStringLiteral("account/cancelthirdaccount"), noWeChat);
    on("client/init", &LocalService::clientInit);
    s.onData(QStringLiteral("client/log"), Json::object());
    s.onData(QStringLiteral("active/home"), Json::object());
    on("user/updateconfig", &LocalService::updateConfig);
    on("user/update", &LocalService::updateUser);
    onConst("book/list", &LocalService::bookList);
    onConst("book/members", &LocalService::bookMembers);
    on("book/config", &LocalService::bookConfig);
    on("book/submit", &LocalService::bookSubmit);
    on("book/copy", &LocalService::bookCopy);
    on("book/invitecode", &LocalService::bookInviteCode);
    on("book/infobycode", &LocalService::bookInfoByCode);
    on("book/addbycode", &LocalService::bookJoinByCode);
    on("book/quit", &LocalService::bookQuit);
    on("book/visible", &LocalService::bookVisible);
    on("book/delete", &LocalService::bookDelete);
    on("data/clearbook", &LocalService::clearBook);
    on("data/mergebook", &LocalService::mergeBook);
    s.onData(QStringLiteral("book/typeList"), listOf(demo::bookTypeList()));
    // Built anew for each request because the names depend on the asker's language. The lists of
    // book, account and bank types carry no such choice and are fixed once at registration.
    s.on(QStringLiteral("category/iconlist"), [](const Request &request) {
        Json list = Json::array();
        for (const CategoryIcon &entry : demo::categoryIcons(namesInEnglish(request))) {
            Json item = entry.toJson();
            if (entry.isGroup()) {
                // The service names a group under "group".
                item.erase("groupname");
                item["group"] = entry.groupName.toStdString();
            }
            list.push_back(item);
        }
        return Reply::ok(listOf(list));
    });
    // The category area refuses the names a category of the same place holds, and counts the
    // bills of a category before it is deleted.
    categories_->takenNameMessage
        = [](const Request &request) { return say(request, text::kNameTaken); };
    onConst("category/deletecheckv2", &LocalService::categoryDeleteCheck);
    on("category/deletev2", &LocalService::categoryDelete);
    serveCovers();
    s.on(QStringLiteral("settings/headimages"),
        [this](const Request &) { return Reply::ok(listOf(coverList())); });
    s.on(QStringLiteral("asset/list"), [this](const Request &r) { return assetList(r, false); });
    s.on(QStringLiteral("asset/listloan"), [this](const Request &r) { return assetList(r, true); });
    on("asset/submit", &LocalService::assetSubmit);
    on("asset/delete", &LocalService::assetDelete);
    onConst("asset/deletecheck", &LocalService::assetDeleteCheck);
    on("asset/visible", &LocalService::assetVisible);
    on("asset/reorder", &LocalService::assetReorder);
    on("asset/finish", &LocalService::assetFinish);
    s.onData(QStringLiteral("asset/banklist"), listOf(demo::bankList()));
    s.onData(QStringLiteral("asset/typelist"), listOf(demo::assetTypeList()));
    onConst("budget/list", &LocalService::budgetList);
    on("budget/submitv2", &LocalService::budgetSubmit);
    s.on(QStringLiteral("currency/listv2"), [this](const Request &) { return currencyList(); });
    on("common/uploadtoken", &LocalService::uploadToken);
    on("upload/", &LocalService::upload);
    // What the proxy test of the labs page fetches (GET) through the proxy under test.
    s.serveFile(QStringLiteral("clientweb/currencylist"), currencyList().body);

    s.setFallback([](const Request &request) {
        return Reply::error(404, say(request, text::kNotOffered).arg(request.path));
    });
    s.setFilter([this](const Request &request, const std::function<Reply()> &answer) {
        return filter(request, answer);
    });
}

// Wraps the handlers: token check, due bookings, answer, wording, save, log line. A request
// without a uid skips the token check, as someone who signs in or registers has no token yet;
// login() works that way, while bookSubmit() and uploadToken() refuse an empty uid themselves.
Reply LocalService::filter(const Request &request, const std::function<Reply()> &answer)
{
    const QString userId = fieldText(request, "uid");
    Reply reply;
    bool booked = false;
    if (!userId.isEmpty() && !holdsToken(userId, request.header("utoken"))) {
        // As the service signs out a user whose token it no longer knows.
        const Json inner
            = { { "code", 40005 }, { "msg", say(request, text::kSignInAgain).toStdString() } };
        // The sign-out is an envelope whose message is again JSON, with a code and a text already
        // in the asker's language. It therefore does not pass through wordInChinese().
        reply = Reply::envelope(8888, QString::fromStdString(inner.dump()));
    } else {
        // What fell due since the user's last request is booked before he is answered, so the
        // pull or list he asks for holds it.
        if (!userId.isEmpty()) {
            // Two separate statements on purpose: joined directly with ||, the repeat tasks would
            // not be booked on a request that had already booked a plan's period.
            const bool periods = !installments_->bookDue(userId).isEmpty();
            const bool runs = !repeatTasks_->bookDue(userId).isEmpty();
            booked = periods || runs;
        }
        reply = answer();
        if (!asksInEnglish(request))
            wordInChinese(reply);
    }
    // A pull or a list changes nothing by itself, but what was booked just before it does, so
    // `booked` forces the check even for read-only paths.
    if (booked || !isReadOnly(request.path))
        saveIfChanged();
    if (options_.verbose) {
        const Json envelope = Json::parse(reply.body.toStdString(), nullptr, false);
        // Answers that are no envelope, such as pictures or the object store's JSON, show the code
        // -1 in the log.
        const int code = envelope.is_object() ? envelope.value("ec", -1) : -1;
        std::printf("%s %s -> HTTP %d, code %d\n", request.method.constData(),
            qPrintable(request.path), reply.status, code);
        std::fflush(stdout);
    }
    return reply;
}

// Hashes the token and looks for the digest in the user's list, as the token itself is not kept.
// An empty token, an unknown user and a user who cancelled his account all give false, and
// filter() then answers with the sign-out.
bool LocalService::holdsToken(const QString &userId, const QByteArray &token) const
{
    if (token.isEmpty())
        return false;
    const QString digest = digestOf(token);
    for (const DemoUser &user : users_) {
        if (user.user.id == userId)
            return user.tokenDigests.contains(digest);
    }
    return false;
}

// The pointer leads into users_ and holds until that list is changed: registerAccount() appends to
// it and cancelAccount() removes from it.
LocalService::DemoUser *LocalService::findUser(const QString &userId)
{
    for (DemoUser &user : users_) {
        if (user.user.id == userId)
            return &user;
    }
    return nullptr;
}

// ---- account, client, user ----------------------------------------------------------------

Reply LocalService::login(const Request &request)
{
    const QString account = fieldText(request, "v").trimmed();
    const QString digest = fieldText(request, "pwd");
    DemoUser *user = findAccount(account);
    // One refusal serves both cases, so this answer does not tell whether the account or the
    // password was wrong.
    if (!user || !passwordMatches(*user, digest))
        return Reply::error(1001, say(request, text::kWrongAccountOrPassword));
    recordLogin(*user, request);
    return Reply::ok(signInAnswer(*user, namesInEnglish(request)));
}

// `digest` is the MD5 of the typed password, as the application sends it. A user with a password
// of his own has the SHA-256 of that digest stored; one without, like the demo user, is compared
// with the password from the options. If that option is empty too, no digest matches and he cannot
// sign in.
bool LocalService::passwordMatches(const DemoUser &user, const QString &digest) const
{
    return user.passwordDigest.isEmpty()
        ? !options_.password.isEmpty() && digest == md5_encode(options_.password)
        : digestOf(digest.toUtf8()) == user.passwordDigest;
}

// Keeps one record per user and device: a second sign-in from a device already listed adds nothing
// and leaves the first time as it is. A request without a device id is not recorded.
void LocalService::recordLogin(const DemoUser &user, const Request &request)
{
    const QString device = QString::fromUtf8(request.header("devid"));
    if (device.isEmpty())
        return;
    for (const Json &login : accountArea_->loginsOf(user.user.id)) {
        if (login.value("deviceid", std::string()) == device.toStdString())
            return;
    }
    // The system name comes percent-encoded, since a header cannot carry every character. An empty
    // one is shown as "Desktop".
    QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(request.header("osvs")));
    accountArea_->recordLogin(user.user.id, device,
        name.isEmpty() ? QStringLiteral("Desktop") : name, QDateTime::currentSecsSinceEpoch());
}

Reply LocalService::unbind(const Request &request)
{
    DemoUser *user = findUser(fieldText(request, "uid"));
    if (!user)
        return badRequest(QStringLiteral("uid is needed"));
    const int platform = user->user.platform.value_or(0);
    // The numbers are 2 for the phone, 6 for the e-mail and 7 for WeChat. The first two are also
    // the values registerAccount() stores as the user's platform, which is why they can be
    // compared with it here.
    switch (int(fakeFieldId(request, "pt"))) {
    case 2:
        // Someone who registered by phone may drop the number only while an e-mail or a WeChat id
        // remains on his record.
        if (platform == 2 && user->user.email.isEmpty() && user->user.weixinid.isEmpty())
            return Reply::error(1005, say(request, text::kBindAnotherFirst));
        user->user.phone.clear();
        break;
    case 6:
        // The way the account signs in with cannot go.
        if (platform == 6)
            return Reply::error(1005, say(request, text::kSignsInWithEmail));
        user->user.email.clear();
        break;
    case 7:
        user->user.weixinid.clear();
        break;
    default:
        return badRequest(QStringLiteral("pt must be 2, 6 or 7"));
    }
    Json data = Json::object();
    data["user"] = user->user.toJson();
    return Reply::ok(data);
}

Reply LocalService::cancelAccount(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    DemoUser *user = findUser(userId);
    // Besides the token checked by the filter, the password is asked for once more before anything
    // is removed.
    if (!user || !passwordMatches(*user, fieldText(request, "pwd")))
        return Reply::error(1001, say(request, text::kWrongPassword));
    // `user` points into this list and must not be used after the removal, so both passes compare
    // with the copied id.
    users_.removeIf([&userId](const DemoUser &entry) { return entry.user.id == userId; });
    books_.removeIf([&userId](const BookEntry &entry) { return entry.book.userid == userId; });
    return Reply::ok();
}

// Finds a user by the name he signs in with, without regard to letter case. Phone and e-mail on
// his record are not looked at. If two users matched, the later one would be returned;
// registerAccount() prevents that by refusing a name that is taken.
LocalService::DemoUser *LocalService::findAccount(const QString &account)
{
    DemoUser *user = nullptr;
    for (DemoUser &candidate : users_) {
        if (candidate.account.compare(account, Qt::CaseInsensitive) == 0)
            user = &candidate;
    }
    return user;
}

Json LocalService::signInAnswer(DemoUser &user, bool english)
{
    // 32 random bytes; only their digest is kept.
    QByteArray bytes(32, Qt::Uninitialized);
    // The generator fills 32-bit words, so the 32 bytes are handed over as 8 of them. In hex the
    // token has 64 characters.
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / int(sizeof(quint32)));
    const QByteArray token = bytes.toHex();
    user.tokenDigests.append(digestOf(token));
    // With 20 kept, the 21st sign-in drops the oldest digest, and the device holding that token is
    // signed out on its next request.
    while (user.tokenDigests.size() > kTokensKept)
        user.tokenDigests.removeFirst();

    Json data = Json::object();
    data["user"] = user.user.toJson();
    data["token"] = token.toStdString();
    data["userconfigs"] = user.configs;
    // The kind -1 selects no filter, so hidden books are sent as well.
    data["books"] = booksOf(user.user.id, -1, english);
    data["is_new"] = 0;
    return data;
}

// The type says what the code is for: 1 registering, 2 setting a new password, 3 binding a phone
// or an e-mail. Registering needs an unknown account and a new password a known one; both are
// refused before a code is made.
Reply LocalService::getVerifyCode(const Request &request)
{
    const QString account = fieldText(request, "v").trimmed();
    const int type = int(fakeFieldId(request, "t"));
    if (account.isEmpty() || type < 1 || type > 3)
        return badRequest(QStringLiteral("v must be an account and t 1, 2 or 3"));
    const bool known = findAccount(account) != nullptr;
    if (type == 1 && known)
        return Reply::error(1002, say(request, text::kRegisteredAlready));
    if (type == 2 && !known)
        return Reply::error(1003, say(request, text::kNotRegistered));
    // Padded to six digits: the number 42 goes out as "000042". takeCode() compares text, so the
    // zeros count.
    const QString code = QStringLiteral("%1").arg(
        QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    codes_.append({ account, code, type, QDateTime::currentMSecsSinceEpoch() });
    // Without a mailer the code is printed on the terminal of the service, and flushed at once,
    // since whoever waits for it has to read it there.
    if (options_.mailCode) {
        options_.mailCode(account, code);
    } else {
        std::printf("nelvox-local-service: verification code for %s: %s\n", qPrintable(account),
            qPrintable(code));
        std::fflush(stdout);
    }
    Json data = Json::object();
    // The answer holds a digest over account, salt and code, and not the code, which travels by
    // the mailer or the terminal alone.
    data["v"] = md5_encode(account + AppConfig::current().verifyCodeSalt + code).toStdString();
    return Reply::ok(data);
}

// Accepts a code made for one of `types` within the last 10 minutes (600,000 ms) and removes it,
// so it serves once. The search runs from the newest entry backwards. As success uses the code up,
// callers do their other checks first.
bool LocalService::takeCode(
    const QString &account, const QString &code, std::initializer_list<int> types)
{
    const qint64 oldest = QDateTime::currentMSecsSinceEpoch() - 10 * 60 * 1000;
    for (qsizetype i = codes_.size() - 1; i >= 0; --i) {
        const PendingCode &pending = codes_.at(i);
        if (pending.account.compare(account, Qt::CaseInsensitive) == 0 && pending.code == code
            && pending.atMs >= oldest
            && std::find(types.begin(), types.end(), pending.type) != types.end()) {
            codes_.removeAt(i);
            return true;
        }
    }
    return false;
}

Reply LocalService::registerAccount(const Request &request)
{
    const Json profile = parseField(request, "v");
    if (!profile.is_object())
        return badRequest(QStringLiteral("v must be the profile"));
    // A key that is missing or holds no text reads as empty, so the test below covers absent,
    // mistyped and empty values alike.
    const auto text = [&profile](const char *key) {
        const auto it = profile.find(key);
        return it != profile.end() && it->is_string() ? QString::fromStdString(*it) : QString();
    };
    const QString account = text("account").trimmed();
    // The password arrives as an MD5 in hex, which has 32 characters; another length means it was
    // not hashed.
    if (account.isEmpty() || text("name").isEmpty() || text("pwd").size() != 32)
        return badRequest(QStringLiteral("the profile needs account, name and pwd"));
    if (findAccount(account))
        return Reply::error(1002, say(request, text::kRegisteredAlready));
    // Comes after the other checks: a profile refused for a taken name leaves the code unused for
    // the next attempt.
    if (!takeCode(account, text("code"), { 1 }))
        return Reply::error(1004, say(request, text::kWrongCode));
    User user;
    // By the time of registration; two in the same millisecond get ids one apart.
    qint64 number = QDateTime::currentMSecsSinceEpoch();
    while (findUser(QStringLiteral("u") + QString::number(number)))
        ++number;
    user.id = QStringLiteral("u") + QString::number(number);
    user.name = text("name");
    user.avatar = text("avatar");
    user.time = QDateTime::currentSecsSinceEpoch();
    // An account with an @ counts as an e-mail (6), any other as a phone number (2), and is copied
    // into the matching field of the record. unbind() relies on this number to know which way in
    // must stay.
    user.platform = account.contains(QLatin1Char('@')) ? 6 : 2;
    (user.platform == 6 ? user.email : user.phone) = account;
    DemoUser entry { user, account, Json::object(), {}, digestOf(text("pwd").toUtf8()) };
    users_.append(entry);
    giveStarterCategories(user.id);
    // From here on the stored copy is used, not `entry`: signInAnswer() adds the token's digest to
    // the user it is given, and on the local copy that would be lost.
    recordLogin(users_.last(), request);
    return Reply::ok(signInAnswer(users_.last(), namesInEnglish(request)));
}

void LocalService::giveStarterCategories(const QString &userId)
{
    // The categories the service gives every new account, for its own default book.
    categories_->addCopies(demo::defaultCategories(), -1, userId);
}

Reply LocalService::setPassword(const Request &request)
{
    const QString account = fieldText(request, "account").trimmed();
    const QString digest = fieldText(request, "pwd");
    DemoUser *user = findAccount(account);
    if (!user || digest.size() != 32)
        return Reply::error(1003, say(request, text::kNotRegistered));
    // Accepts codes of type 2 alone; one sent for registering or binding does not open the way to
    // a new password.
    if (!takeCode(account, fieldText(request, "code"), { 2 }))
        return Reply::error(1004, say(request, text::kWrongCode));
    user->passwordDigest = digestOf(digest.toUtf8());
    // Every device signs in again with the new password.
    user->tokenDigests.clear();
    return Reply::ok();
}

Reply LocalService::bindAccount(const Request &request)
{
    DemoUser *user = findUser(fieldText(request, "uid"));
    const QString account = fieldText(request, "account").trimmed();
    if (!user || account.isEmpty())
        return badRequest(QStringLiteral("uid and account are needed"));
    if (DemoUser *other = findAccount(account); other && other != user)
        return Reply::error(1002, say(request, text::kBoundToAnother));
    if (!takeCode(account, fieldText(request, "code"), { 3 }))
        return Reply::error(1004, say(request, text::kWrongCode));
    if (account.contains(QLatin1Char('@')))
        user->user.email = account;
    else
        user->user.phone = account;
    // A user without a password of his own gets the one sent with the binding.
    const QString digest = fieldText(request, "pwd");
    // The digest of an empty text counts as no password sent, and the present one stays. Any other
    // digest of 32 characters becomes the password from now on.
    if (digest != md5_encode(QString()) && digest.size() == 32)
        user->passwordDigest = digestOf(digest.toUtf8());
    Json data = Json::object();
    data["user"] = user->user.toJson();
    return Reply::ok(data);
}

// Removes the token of the asking device and leaves the others signed in. Without a known user
// there is nothing to remove, and the answer is still a success.
Reply LocalService::logout(const Request &request)
{
    if (DemoUser *user = findUser(fieldText(request, "uid")))
        user->tokenDigests.removeAll(digestOf(request.header("utoken")));
    return Reply::ok();
}

Reply LocalService::clientInit(const Request &request)
{
    Json data = Json::object();
    data["configs"] = { { "version", 1 } };
    // The user's part is added only when the request names a known user, so the application can
    // call this before anyone has signed in.
    if (const DemoUser *user = findUser(fieldText(request, "uid"))) {
        data["userinfo"] = user->user.toJson();
        data["userconfigs"] = user->configs;
    }
    return Reply::ok(data);
}

Reply LocalService::updateConfig(const Request &request)
{
    DemoUser *user = findUser(fieldText(request, "uid"));
    const Json configs = parseField(request, "v");
    if (!user || !configs.is_object())
        return badRequest(QStringLiteral("v must be a map of switches"));
    // A switch arrives as 1 or 0 (the settings page) or as a boolean (the feature pages that
    // turn their own switch off), a choice ("basecur", "weekstart") as a text; anything else
    // refuses the whole map.
    for (const auto &[name, value] : configs.items()) {
        const bool flag = value.is_boolean()
            || (value.is_number_integer()
                && (value.get<qint64>() == 0 || value.get<qint64>() == 1));
        if (!flag && !value.is_string())
            return badRequest(QStringLiteral("a switch is 1, 0, true or false; a choice a text"));
    }
    // Runs after the whole map has passed the test above, so a refused map changes nothing. The
    // values are merged: switches not sent keep their state, and a value is kept in the type it
    // came in.
    for (const auto &[name, value] : configs.items())
        user->configs[name] = value;
    return Reply::ok();
}

Reply LocalService::updateUser(const Request &request)
{
    DemoUser *user = findUser(fieldText(request, "uid"));
    const Json info = parseField(request, "v");
    if (!user || !info.is_object())
        return badRequest(QStringLiteral("v must be a map"));
    // Name and avatar are the two fields that can be changed here; other keys of the map, and
    // values that are no text, are passed over.
    if (const auto name = info.find("name"); name != info.end() && name->is_string())
        user->user.name = QString::fromStdString(*name);
    if (const auto avatar = info.find("avatar"); avatar != info.end() && avatar->is_string())
        user->user.avatar = QString::fromStdString(*avatar);
    return Reply::ok();
}

// ---- books ----------------------------------------------------------------------------------

namespace {
// How long an invitation code serves.
constexpr qint64 kInviteCodeMs = 5 * 60 * 1000;
} // namespace

// The form in which books leave the service. A ready-made cover is stored as a bare path and
// becomes a URL with the port of this run; other covers pass unchanged. "members" and
// "membercount" both come from the entry's list, so they agree with each other.
Json LocalService::bookJson(const BookEntry &entry) const
{
    Json book = entry.book.toJson();
    if (const QString cover = servedCover(entry.book.cover); cover != entry.book.cover)
        book["cover"] = cover.toStdString();
    Json members = Json::array();
    for (const BookMember &member : entry.members)
        members.push_back(member.toJson());
    book["members"] = members;
    book["membercount"] = qsizetype(entry.members.size());
    return book;
}

Reply LocalService::importPlatforms(const Request &request) const
{
    // The sources of the import area, named in the asker's language as the service names them.
    static const QHash<qint64, const char *> chinese { { 66, "支付宝" }, { 102, "微信支付" },
        { 1, "CSV（日期、金额、备注）" } };
    const bool english = namesInEnglish(request);
    Json list = Json::array();
    // Each source is copied, so the Chinese name goes into the answer and not into the import
    // area's own list. A source without an entry in the table keeps the name it has.
    for (Json platform : imports_->platforms) {
        const char *name = chinese.value(platform.value("id", qint64(0)), nullptr);
        if (!english && name)
            platform["name"] = name;
        list.push_back(std::move(platform));
    }
    return Reply::ok(Json { { "list", std::move(list) } });
}

bool LocalService::namesInEnglish(const Request &request)
{
    return asksInEnglish(request);
}

// Makes the default book as a value and stores nothing. booksOf() and bookMembers() show it in
// this form, and bookSubmit() stores it when the user edits it for the first time.
LocalService::BookEntry LocalService::initialBookOf(const QString &userId, bool english) const
{
    // The name of the application's own catalogue, as its fresh start shows it.
    static const MessageRow &row
        = MessageCatalog::rows()[MessageCatalog::indexOf("book_default_name")];
    // A string_view need not end in a zero byte, so its size is passed along with the data below.
    const std::string_view name = english ? row.english : row.chinese;
    BookEntry entry { Book::newDefaultBook(userId, QString(),
                          QString::fromUtf8(name.data(), qsizetype(name.size()))),
        {} };
    entry.book.cover = QStringLiteral("covers/1.png");
    for (const DemoUser &owner : users_) {
        // The owner is the one member. For an id that is not among the users the list stays empty.
        if (owner.user.id == userId)
            entry.members = { BookMember(-1, userId, owner.user.name, owner.user.avatar) };
    }
    return entry;
}

Json LocalService::booksOf(const QString &userId, qint64 kind, bool english) const
{
    // The kinds of list: 1 the shown books, 0 the hidden ones, any other all of them.
    const auto listed = [kind](const Book &book) {
        // Kind 1 wants isVisible() to be true and kind 0 wants it false; comparing it with (kind
        // == 1) covers both. A hidden book under kind 0 gives false == false and is listed.
        return (kind != 1 && kind != 0) || book.isVisible() == (kind == 1);
    };
    Json list = Json::array();
    // Every user has his initial book (id -1), which the devices list among his books; it is
    // stored here only once he edits it.
    const bool initialStored
        = std::any_of(books_.begin(), books_.end(), [&userId](const BookEntry &entry) {
              return entry.book.bookId == -1 && entry.book.userid == userId;
          });
    if (!initialStored && !userId.isEmpty() && listed(initialBookOf(userId, english).book))
        list.push_back(bookJson(initialBookOf(userId, english)));
    for (const BookEntry &entry : books_) {
        const bool member = std::any_of(entry.members.begin(), entry.members.end(),
            [&userId](const BookMember &m) { return m.id == userId; });
        // Owned and joined books come from the same walk. A stored default book is found through
        // its owner, so one user's does not show up in another's list.
        if ((entry.book.userid == userId || member) && listed(entry.book)) {
            Json book = bookJson(entry);
            // A member's copy names him, so that his device lists the book as his.
            if (entry.book.userid != userId)
                book["memberid"] = userId.toStdString();
            list.push_back(book);
        }
    }
    return list;
}

Reply LocalService::bookList(const Request &request) const
{
    return Reply::ok(listOf(
        booksOf(fieldText(request, "uid"), fakeFieldId(request, "t"), namesInEnglish(request))));
}

Reply LocalService::bookMembers(const Request &request) const
{
    const qint64 bookId = fakeFieldId(request, "bookid");
    const QString userId = fieldText(request, "uid");
    const auto membersOf = [](const BookEntry &entry) {
        Json list = Json::array();
        for (const BookMember &member : entry.members)
            list.push_back(member.toJson());
        return Reply::ok(listOf(list));
    };
    for (const BookEntry &entry : books_) {
        // Every user has an initial book of id -1: the asker's own is meant.
        if (entry.book.bookId != bookId || (bookId == -1 && entry.book.userid != userId))
            continue;
        return membersOf(entry);
    }
    // The initial book as the lists give it until its owner edits it.
    if (bookId == -1 && !userId.isEmpty())
        return membersOf(initialBookOf(userId, namesInEnglish(request)));
    return Reply::error(404, say(request, text::kNoSuchBook));
}

Reply LocalService::bookCopy(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    const qint64 sourceId = fakeFieldId(request, "v");
    const auto source = std::find_if(books_.begin(), books_.end(),
        [&](const BookEntry &entry) { return entry.book.bookId == sourceId; });
    // A book the user may not use is answered like one that does not exist.
    if (source == books_.end() || !source->book.canUser(userId))
        return Reply::error(404, say(request, text::kNoSuchBook));
    const qint64 bookId = newBookId(5000);
    // Starts from the source's fields, name and cover included, and then replaces what ties the
    // book to its place and owner. The copier is the sole member, and the source's bills are not
    // copied.
    BookEntry copy { source->book, {} };
    copy.book.bookId = bookId;
    copy.book.userid = userId;
    copy.book.memberId.clear();
    copy.book.createtimeInSec = QDateTime::currentSecsSinceEpoch();
    copy.book.visible = 1;
    if (const DemoUser *owner = findUser(userId))
        copy.members = { BookMember(bookId, userId, owner->user.name, owner->user.avatar) };
    // The categories of the source book, under new ids; sub-categories follow their parents.
    qint64 nextId = 1;
    // New ids start one above the highest in use across every book, so copies cannot collide with
    // categories elsewhere.
    for (const Category &c : categories_->categories)
        nextId = std::max(nextId, c.id.value_or(0) + 1);
    QHash<qint64, qint64> newIds;
    QList<Category> copied;
    for (const Category &c : categories_->categories) {
        if (c.bookId.value_or(-2) != sourceId || !c.id)
            continue;
        Category category = c;
        newIds.insert(*c.id, nextId);
        category.id = nextId++;
        category.bookId = bookId;
        category.userid = userId;
        copied.append(category);
    }
    // A second pass, because a sub-category may stand before its parent in the list. With the
    // highest id at 40, category 7 becomes 41 and its child 9 becomes 42, whose parent 7 is then
    // looked up as 41. A parent that was not copied gives -1, which puts the category on the first
    // level.
    for (Category &category : copied) {
        if (category.parentId.value_or(-1) > 0)
            category.parentId = newIds.value(*category.parentId, -1);
        categories_->add(category);
    }
    books_.append(copy);
    sync_->shareBook(bookId, userId);
    return Reply::ok(Json { { "v", bookJson(copy) } });
}

Reply LocalService::bookInviteCode(const Request &request)
{
    const qint64 bookId = fakeFieldId(request, "bookid");
    const auto book = std::find_if(books_.begin(), books_.end(),
        [&](const BookEntry &entry) { return entry.book.bookId == bookId; });
    // The default book is refused here as well: its id -1 is shared by every user and names no
    // single book another person could join.
    if (bookId == -1 || book == books_.end() || book->book.userid != fieldText(request, "uid"))
        return Reply::error(403, say(request, text::kOnlyCreatorInvites));
    QString code;
    do {
        // The upper bound is exclusive, so codes run from 10000000 to 99999999: eight digits
        // without a leading zero. The draw is repeated while the code still leads to a book.
        code = QString::number(QRandomGenerator::system()->bounded(10000000, 100000000));
    } while (bookOfCode(code));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Expired codes are swept out whenever a new one is made; bookOfCode() checks the age itself
    // and does not depend on this.
    inviteCodes_.removeIf([now](const InviteCode &c) { return now - c.atMs > kInviteCodeMs; });
    inviteCodes_.append({ code, bookId, now });
    return Reply::ok(Json { { "v", code.toStdString() } });
}

// Looks a code up without using it up, so several people can join with the same one during its
// five minutes. An unknown or expired code, or one whose book is gone, gives null. The pointer
// leads into books_ and holds until that list changes.
LocalService::BookEntry *LocalService::bookOfCode(const QString &code)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const InviteCode &c : inviteCodes_) {
        if (c.code != code || now - c.atMs > kInviteCodeMs)
            continue;
        for (BookEntry &entry : books_) {
            if (entry.book.bookId == c.bookId)
                return &entry;
        }
    }
    return nullptr;
}

Reply LocalService::bookInfoByCode(const Request &request)
{
    const BookEntry *entry = bookOfCode(fieldText(request, "v"));
    if (!entry)
        return Reply::error(404, say(request, text::kInviteCodeInvalid));
    return Reply::ok(Json { { "v", bookJson(*entry) } });
}

Reply LocalService::bookJoinByCode(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    BookEntry *entry = bookOfCode(fieldText(request, "v"));
    if (!entry)
        return Reply::error(404, say(request, text::kInviteCodeInvalid));
    if (entry->book.userid == userId)
        return Reply::error(400, say(request, text::kOwnBook));
    const DemoUser *user = findUser(userId);
    if (!user)
        return Reply::error(404, say(request, text::kNoSuchUser));
    // Joining a second time is answered like the first, but adds no second entry to the members.
    const bool already = std::any_of(entry->members.begin(), entry->members.end(),
        [&userId](const BookMember &m) { return m.id == userId; });
    if (!already) {
        entry->members.append(
            BookMember(entry->book.bookId, userId, user->user.name, user->user.avatar));
        sync_->shareBook(entry->book.bookId, userId);
    }
    Json book = bookJson(*entry);
    book["memberid"] = userId.toStdString();
    return Reply::ok(Json { { "v", book } });
}

Reply LocalService::bookConfig(const Request &request)
{
    const qint64 bookId = fakeFieldId(request, "did");
    const Json value = parseField(request, "v");
    for (BookEntry &entry : books_) {
        if (entry.book.bookId != bookId || entry.book.userid != fieldText(request, "uid"))
            continue;
        // "range" must be a text for a configuration to be stored. An object without it, or a
        // value that is no object, clears the book's present configuration.
        const Json range = value.is_object() ? value.value("range", Json()) : Json();
        entry.book.config = range.is_string() ? BookConfig::fromJson(value) : std::nullopt;
        return Reply::ok();
    }
    return Reply::error(404, say(request, text::kNoSuchBook));
}

// ---- changes to a whole book ----------------------------------------------------------------

namespace {

// The time may be stored as a number or as a text of digits. A bill without a readable one gives
// 0, and clearBook() then removes it only if the range includes 0.
qint64 billTime(const Json &bill)
{
    const Json time = bill.value("time", Json());
    if (time.is_number_integer())
        return time.get<qint64>();
    if (time.is_string())
        return QString::fromStdString(time.get<std::string>()).toLongLong();
    return 0;
}

bool hasMember(const QList<BookMember> &members, const QString &userId)
{
    return std::any_of(
        members.begin(), members.end(), [&userId](const BookMember &m) { return m.id == userId; });
}

} // namespace

// Takes the smallest id that is at least `from` and above the last one handed out, the stored
// books and the books named by live bills. With books 20001 and 20002 and `from` 1000 the result
// is 20003; if that book is deleted, lastBookId_ still makes the next one 20004. Each call uses up
// an id, so call it once per book.
qint64 LocalService::newBookId(qint64 from)
{
    qint64 id = std::max(from, lastBookId_ + 1);
    for (const BookEntry &entry : books_)
        id = std::max(id, entry.book.bookId + 1);
    for (const auto &[billId, bill] : sync_->liveBills())
        id = std::max(id, bill.value("bookid", qint64(0)) + 1);
    lastBookId_ = id;
    return id;
}

// Leaves out the default book, as its id says nothing about whose it is. assetSubmit() therefore
// lets -1 pass before it asks here.
QList<qint64> LocalService::memberBooks(const QString &userId) const
{
    QList<qint64> books;
    for (const BookEntry &entry : books_) {
        if (entry.book.bookId != -1
            && (entry.book.userid == userId || hasMember(entry.members, userId)))
            books.append(entry.book.bookId);
    }
    return books;
}

bool LocalService::holdsBook(qint64 bookId) const
{
    return bookId == -1 || std::any_of(books_.begin(), books_.end(), [bookId](const BookEntry &e) {
        return e.book.bookId == bookId;
    });
}

// The id -1 stands for one book per user, and this would give the first one stored. bookDelete(),
// clearBook() and mergeBook() deal with -1 before they call it.
LocalService::BookEntry *LocalService::findBook(qint64 bookId)
{
    const auto it = std::find_if(books_.begin(), books_.end(),
        [bookId](const BookEntry &entry) { return entry.book.bookId == bookId; });
    return it == books_.end() ? nullptr : &*it;
}

// In the default book only the user's own bills count, since every user's carry the same book id;
// in any other book the bills of all members are returned. The list holds copies, so a caller may
// put or delete bills while walking it.
QList<Json> LocalService::billsOf(qint64 bookId, const QString &userId) const
{
    QList<Json> out;
    for (const auto &[id, bill] : sync_->liveBills(bookId)) {
        if (bookId != -1 || QString::fromStdString(bill.value("userid", std::string())) == userId)
            out.append(bill);
    }
    return out;
}

Reply LocalService::bookQuit(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    const QString memberId = fieldText(request, "v");
    if (userId.isEmpty())
        return Reply::error(403, say(request, text::kSignInFirst));
    BookEntry *entry = findBook(fakeFieldId(request, "bookid"));
    if (!entry || !(entry->book.userid == userId || hasMember(entry->members, userId)))
        return Reply::error(404, say(request, text::kNoSuchBook));
    if (memberId == entry->book.userid)
        return Reply::error(400, say(request, text::kCreatorCannotLeave));
    // One call serves both leaving and removing: "v" names who goes. The creator may name any
    // other member, everyone else only himself.
    if (entry->book.userid != userId && memberId != userId)
        return Reply::error(403, say(request, text::kOnlyCreatorRemoves));
    if (!hasMember(entry->members, memberId))
        return Reply::error(404, say(request, text::kNoSuchMember));
    entry->members.removeIf([&memberId](const BookMember &m) { return m.id == memberId; });
    // Ends the sharing of the book with this member. The bills he entered are not touched here and
    // stay in the book.
    sync_->leaveBook(entry->book.bookId, memberId);
    return Reply::ok();
}

Reply LocalService::bookVisible(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    if (userId.isEmpty())
        return Reply::error(403, say(request, text::kSignInFirst));
    const qint64 bookId = fakeFieldId(request, "bookid");
    if (bookId == -1)
        return Reply::error(400, say(request, text::kDefaultBookHidden));
    BookEntry *entry = findBook(bookId);
    if (!entry || entry->book.userid != userId)
        return Reply::error(403, say(request, text::kOnlyCreatorHides));
    // The request names no wanted state, so each call flips the present one, and sending it twice
    // restores the first.
    entry->book.visible = entry->book.isVisible() ? 0 : 1;
    return Reply::ok();
}

Reply LocalService::bookDelete(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    if (userId.isEmpty())
        return Reply::error(403, say(request, text::kSignInFirst));
    const qint64 bookId = fakeFieldId(request, "bookid");
    if (bookId == -1)
        return Reply::error(400, say(request, text::kDefaultBookDeleted));
    const BookEntry *entry = findBook(bookId);
    if (!entry)
        return Reply::error(404, say(request, text::kNoSuchBook));
    if (entry->book.userid != userId)
        return Reply::error(403, say(request, text::kOnlyCreatorDeletes));
    // Its bills go as deletions, so a device that still holds them learns it on its next pull.
    for (const Json &bill : billsOf(bookId, userId))
        sync_->deleteBill(bill.value("id", qint64(0)));
    // Has to run before books_.removeIf() below, because `entry` points into that list.
    for (const BookMember &member : entry->members)
        sync_->leaveBook(bookId, member.id);
    // A category without a book id is read as -2, which cannot be mistaken for the default book's
    // -1. The budgets in the next step follow the same rule.
    categories_->categories.removeIf(
        [bookId](const Category &c) { return c.bookId.value_or(-2) == bookId; });
    budgets_.removeIf(
        [bookId](const BudgetEntry &b) { return b.budget.bookId.value_or(-2) == bookId; });
    inviteCodes_.removeIf([bookId](const InviteCode &c) { return c.bookId == bookId; });
    books_.removeIf([bookId](const BookEntry &e) { return e.book.bookId == bookId; });
    return Reply::ok();
}

Reply LocalService::clearBook(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    if (userId.isEmpty())
        return Reply::error(403, say(request, text::kSignInFirst));
    const qint64 bookId = fakeFieldId(request, "bookid");
    // toLongLong() gives 0 for text that is no number, so the flags are needed: without them a
    // missing start would silently mean a range beginning at 0.
    bool startOk = false;
    bool endOk = false;
    const qint64 start = fieldText(request, "start").toLongLong(&startOk);
    const qint64 end = fieldText(request, "end").toLongLong(&endOk);
    if (!startOk || !endOk || start > end)
        return Reply::error(400, say(request, text::kRangeInvalid));
    if (bookId != -1) {
        const BookEntry *entry = findBook(bookId);
        if (!entry)
            return Reply::error(404, say(request, text::kNoSuchBook));
        if (entry->book.userid != userId)
            return Reply::error(403, say(request, text::kOnlyCreatorClears));
    }
    // Both ends belong to the range: the end is the last second of the last day.
    for (const Json &bill : billsOf(bookId, userId)) {
        const qint64 time = billTime(bill);
        if (time >= start && time <= end)
            sync_->deleteBill(bill.value("id", qint64(0)));
    }
    return Reply::ok();
}

// Gives the target book a counterpart for each category of the source and returns the map from old
// id to new. A category of the same name, type and parent is reused, so merging into a book with
// the same starter set adds no doubles. The source keeps its own categories.
QHash<qint64, qint64> LocalService::copyCategories(
    qint64 sourceId, qint64 targetId, const QString &userId)
{
    // In the default book a category must also belong to the user, since other users' categories
    // carry the same -1.
    const auto inBook = [&userId](const Category &c, qint64 bookId) {
        return c.id && c.bookId.value_or(-2) == bookId && (bookId != -1 || c.userid == userId);
    };
    qint64 nextId = 1;
    for (const Category &c : categories_->categories)
        nextId = std::max(nextId, c.id.value_or(0) + 1);
    QHash<qint64, qint64> ids;
    // First the first level, then the sub-categories under their parents' new ids.
    for (const bool sub : { false, true }) {
        // A snapshot taken per pass: add() changes the list, which must not happen under the loop.
        // The second pass takes a new one, so it sees the parents the first pass created.
        const QList<Category> all = categories_->categories;
        for (const Category &c : all) {
            if (!inBook(c, sourceId) || (c.parentId.value_or(-1) > 0) != sub)
                continue;
            // With "Food" 30 in the source and "Food" 12 in the target, the first pass maps 30 to
            // 12. A sub-category "Lunch" under 30 is then looked for under 12, and created there
            // if it is missing.
            const qint64 parent = sub ? ids.value(*c.parentId, -1) : -1;
            const auto same = std::find_if(all.begin(), all.end(), [&](const Category &t) {
                return inBook(t, targetId) && t.name == c.name && t.type == c.type
                    && t.parentId.value_or(-1) == parent;
            });
            if (same != all.end()) {
                ids.insert(*c.id, *same->id);
                continue;
            }
            Category copy = c;
            copy.id = nextId++;
            copy.bookId = targetId;
            copy.userid = userId;
            copy.parentId = parent;
            ids.insert(*c.id, *copy.id);
            categories_->add(copy);
        }
    }
    return ids;
}

Reply LocalService::mergeBook(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    if (userId.isEmpty())
        return Reply::error(403, say(request, text::kSignInFirst));
    const qint64 sourceId = fakeFieldId(request, "bookid");
    const qint64 targetId = fakeFieldId(request, "did");
    if (sourceId == targetId)
        return Reply::error(400, say(request, text::kSameBooks));
    // A null pointer stands for the default book from here on. It needs no entry in books_, so
    // findBook() is not asked for it.
    const BookEntry *source = sourceId == -1 ? nullptr : findBook(sourceId);
    BookEntry *target = targetId == -1 ? nullptr : findBook(targetId);
    if ((sourceId != -1 && !source) || (targetId != -1 && !target))
        return Reply::error(404, say(request, text::kNoSuchBook));
    if (source && source->book.userid != userId)
        return Reply::error(403, say(request, text::kOnlyCreatorMigrates));
    if (target && target->book.userid != userId && !hasMember(target->members, userId))
        return Reply::error(403, say(request, text::kTargetNotYours));
    // The default book is each user's own: the bills and members of a shared book have no place
    // in it (another member's bills would land in his own default book).
    if (source && !target) {
        // Both halves are needed: another member may have no bills yet, and someone who left may
        // still have bills in the book.
        const bool othersBill = std::any_of(source->members.begin(), source->members.end(),
                                    [&userId](const BookMember &m) { return m.id != userId; })
            || std::ranges::any_of(billsOf(sourceId, userId), [&userId](const Json &bill) {
                   return QString::fromStdString(bill.value("userid", std::string())) != userId;
               });
        if (othersBill)
            return Reply::error(400, say(request, text::kSharedIntoDefault));
    }
    const QHash<qint64, qint64> categoryIds = copyCategories(sourceId, targetId, userId);
    // Each bill is a copy that is changed and put back under its own id. A bill whose category is
    // not among the copied ones keeps its category id and moves to the new book all the same. The
    // source book itself remains, without these bills.
    for (Json bill : billsOf(sourceId, userId)) {
        bill["bookid"] = targetId;
        const Json cateId = bill.value("cateid", Json());
        if (cateId.is_number_integer() && categoryIds.contains(cateId.get<qint64>())) {
            const qint64 moved = categoryIds.value(cateId.get<qint64>());
            bill["cateid"] = moved;
            if (bill.value("category", Json()).is_object()) {
                // The category inside the bill has to follow "cateid", or a device that pulls the
                // bill would read two different categories from it.
                bill["category"]["id"] = moved;
                bill["category"]["bookid"] = targetId;
            }
        }
        sync_->putBill(bill);
    }
    // The source's members join the target (a private default book has none to give or take).
    if (source && target) {
        for (const BookMember &member : source->members) {
            if (hasMember(target->members, member.id))
                continue;
            target->members.append(BookMember(targetId, member.id, member.name, member.avatar));
            sync_->shareBook(targetId, member.id);
        }
    }
    return Reply::ok();
}

namespace {

// The ready-made covers: two-colour gradients in the header card's proportion.
constexpr int kCoverCount = 4;

// `index` counts from 0 and must be below kCoverCount, as it picks from the table without a check.
QByteArray drawCover(int index)
{
    static const std::pair<QColor, QColor> colours[kCoverCount] = {
        { QColor(0x3B, 0x82, 0xF6), QColor(0x8B, 0x5C, 0xF6) },
        { QColor(0x10, 0xB9, 0x81), QColor(0x06, 0x5F, 0x46) },
        { QColor(0xF5, 0x9E, 0x0B), QColor(0xEF, 0x44, 0x44) },
        { QColor(0x33, 0x41, 0x55), QColor(0x0F, 0x17, 0x2A) },
    };
    QImage image(540, 218, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, colours[index].first);
    gradient.setColorAt(1, colours[index].second);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    // White at 40 of 255, so the gradient shines through. The circle is centred at (432, 43.6)
    // with a radius of 90, and the top edge cuts it off.
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawEllipse(QPointF(image.width() * 0.8, image.height() * 0.2), 90, 90);
    // The painter must be finished before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

void LocalService::serveCovers()
{
    // The files are numbered from 1 while the table counts from 0: covers/1.png is drawn from
    // entry 0.
    for (int i = 0; i < kCoverCount; ++i)
        service_->serveFile(QStringLiteral("covers/%1.png").arg(i + 1), drawCover(i), "image/png");
}

namespace {

// The path of one of the ready-made covers ("covers/<n>.png").
bool isCoverPath(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral("^covers/[0-9]+\\.png$"));
    return pattern.match(path).hasMatch();
}

} // namespace

// Turns the URL of a ready-made cover back into its path, so that it stays valid when a later run
// listens on another port. An http URL on a loopback host with the path /covers/2.png gives
// "covers/2.png", whatever its port. Other text, including a cover URL with a query or a fragment,
// is returned as it is. servedCover() is the way back.
QString LocalService::storedCover(const QString &cover)
{
    const QUrl url(cover, QUrl::StrictMode);
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return cover;
    const QHostAddress host(url.host());
    const bool loopback
        = url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
    const QString path = url.path().mid(1);
    if (!loopback || !isCoverPath(path) || url.hasQuery() || url.hasFragment())
        return cover;
    return path;
}

QString LocalService::servedCover(const QString &cover) const
{
    return isCoverPath(cover) ? service_->url(cover).toString() : cover;
}

Json LocalService::coverList() const
{
    Json list = Json::array();
    for (int i = 0; i < kCoverCount; ++i)
        list.push_back(
            service_->url(QStringLiteral("covers/%1.png").arg(i + 1)).toString().toStdString());
    return list;
}

Reply LocalService::bookSubmit(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    const Json value = parseField(request, "v");
    if (userId.isEmpty() || !findUser(userId))
        return Reply::error(40005, say(request, text::kSignInAgain));
    if (!value.is_object() || !value.contains("name") || !value["name"].is_string())
        return Reply::error(400, say(request, text::kBookWithoutName));
    const QString name = QString::fromStdString(value["name"].get<std::string>()).trimmed();
    // The length is that of a QString and counts UTF-16 units, so a character outside the basic
    // plane, such as many emoji, takes two of the 24.
    if (name.isEmpty() || name.size() > 24)
        return Reply::error(400, say(request, text::kBookNameLength));
    const Json cover = value.value("cover", Json());
    const Json range = value.value("range", Json());
    const std::optional<BookConfig> config
        = range.is_string() ? BookConfig::fromJson(Json { { "range", range } }) : std::nullopt;
    // Sets name, cover and configuration together, for new and edited books alike. A request that
    // leaves out the cover or the range therefore clears it, and an edit has to send all three.
    const auto apply = [&](Book &book) {
        book.name = name;
        book.cover = storedCover(
            cover.is_string() ? QString::fromStdString(cover.get<std::string>()) : QString());
        book.config = config;
    };
    // An integer "bookid" means an edit, and an unknown one is refused rather than created;
    // without one a new book is made.
    if (const auto id = value.find("bookid"); id != value.end() && id->is_number_integer()) {
        // The initial book (-1) is each user's own: edited, it is stored under his id.
        const bool initial = id->get<qint64>() == -1;
        // The first edit of the default book stores it, after which the loop below finds it like
        // any other.
        if (initial
            && std::none_of(books_.begin(), books_.end(), [&userId](const BookEntry &entry) {
                   return entry.book.bookId == -1 && entry.book.userid == userId;
               }))
            books_.append(initialBookOf(userId, namesInEnglish(request)));
        for (BookEntry &entry : books_) {
            if (entry.book.bookId != id->get<qint64>() || (initial && entry.book.userid != userId))
                continue;
            if (entry.book.userid != userId)
                return Reply::error(403, say(request, text::kOnlyCreatorEdits));
            apply(entry.book);
            return Reply::ok(Json { { "v", bookJson(entry) } });
        }
        return Reply::error(404, say(request, text::kNoSuchBook));
    }
    Book book(newBookId(1000), userId);
    apply(book);
    book.createtimeInSec = Clock::nowMs() / 1000;
    // The count of books stored so far, so the new one sorts after them as long as the others were
    // numbered the same way.
    book.sort = static_cast<int>(books_.size());
    // The type's name comes from the service's own list and not from the request. A number that is
    // not in the list is kept, without a name.
    if (const auto type = value.find("type"); type != value.end() && type->is_number_integer()) {
        book.type = type->get<int>();
        for (const Json &known : demo::bookTypeList()) {
            if (known.value("type", -1) == *book.type)
                book.typeName = QString::fromStdString(known.value("name", std::string()));
        }
    }
    const DemoUser *owner = findUser(userId);
    books_.append({ book, { BookMember(book.bookId, userId, owner->user.name) } });
    // A new book comes with the categories the service provides, as the service's does.
    categories_->addCopies(demo::defaultCategories(), book.bookId, userId);
    sync_->shareBook(book.bookId, userId);
    return Reply::ok(Json { { "v", bookJson(books_.last()) } });
}

// ---- accounts -------------------------------------------------------------------------------

LocalService::BillMoves LocalService::billEffects(const QString &userId) const
{
    // Sums, per account id, what the user's live bills did to balances, principals and repaid
    // totals. Borrowing 500 on a debt and paying back 200 give a principal of -500 and a paid
    // total of 200. Every bill is read on each call, so callers with several accounts ask once and
    // pass the result on.
    BillMoves moves;
    std::map<qint64, double> &total = moves.money;
    // Accounts in the base currency are entered with an empty text, and an id not in the table
    // gives an empty text too, so effectsOf() sees both alike.
    QHash<qint64, QString> currencies;
    for (const AccountEntry &entry : accounts_)
        currencies.insert(entry.asset.assetId,
            entry.asset.currency == QLatin1String(kBaseCurrency) ? QString()
                                                                 : entry.asset.currency);
    const auto currencyOf = [&currencies](qint64 id) { return currencies.value(id); };
    for (const auto &[id, json] : sync_->liveBills()) {
        try {
            const std::optional<Bill> bill = Bill::fromJson(json);
            if (!bill || bill->userid != userId)
                continue;
            const QHash<qint64, double> effects = LedgerCheck::effectsOf(*bill, currencyOf);
            for (auto it = effects.cbegin(); it != effects.cend(); ++it)
                total[it.key()] += it.value();
            // The debt or loan record: a borrowing adds to a debt's (negative) principal, a
            // lending to a loan's; a repayment or receipt adds to what came back.
            switch (bill->type) {
            case Bill::kTypeDebtBorrow:
                moves.principal[bill->assetid] -= bill->money;
                break;
            case Bill::kTypeDebtLend:
                moves.principal[bill->assetid] += bill->money;
                break;
            case Bill::kTypeDebtRepay:
            case Bill::kTypeDebtReceive:
                moves.paid[bill->assetid] += bill->money;
                break;
            default:
                break;
            }
        } catch (const std::exception &) {
            // A bill the application could not read moves no balance here either.
        }
    }
    return moves;
}

namespace {

// An account without bills has no entry and counts as 0. find() is used because operator[] would
// insert one and does not work on a const map.
double movedBy(const std::map<qint64, double> &moves, qint64 id)
{
    const auto it = moves.find(id);
    return it == moves.end() ? 0 : it->second;
}

// To the cent, as the balances are shown.
double toCents(double value)
{
    // Sums of doubles pick up small errors: 0.1 + 0.2 is slightly more than 0.3, and rounding to
    // whole cents brings it back.
    return std::round(value * 100) / 100;
}

} // namespace

// Returns a copy with the amounts as of now: an opening of 100 and bills that moved -30.50 show
// 69.50. For a debt or loan with its record, principal and repaid total are worked out the same
// way. The entry is not changed.
Asset LocalService::withBalance(const AccountEntry &entry, const BillMoves &moves) const
{
    Asset asset = entry.asset;
    asset.money = toCents(entry.opening + movedBy(moves.money, asset.assetId));
    if (asset.isDebtLoan() && asset.loanInfo) {
        asset.loanInfo->money
            = toCents(entry.openingPrincipal + movedBy(moves.principal, asset.assetId));
        asset.loanInfo->totalpay = toCents(entry.openingPaid + movedBy(moves.paid, asset.assetId));
    }
    return asset;
}

// The reverse of withBalance(): takes the amounts in the asset as the wanted ones and works out
// the openings. A wanted balance of 80 with bills that moved -30 gives an opening of 110. The
// asset must hold current amounts and `moves` must cover the same bills, or the next list shows a
// shifted balance.
void LocalService::setOpenings(AccountEntry &entry, const BillMoves &moves) const
{
    const Asset &asset = entry.asset;
    entry.opening = asset.money - movedBy(moves.money, asset.assetId);
    if (asset.isDebtLoan() && asset.loanInfo) {
        entry.openingPrincipal
            = asset.loanInfo->money.value_or(0) - movedBy(moves.principal, asset.assetId);
        entry.openingPaid
            = asset.loanInfo->totalpay.value_or(0) - movedBy(moves.paid, asset.assetId);
    }
}

// Runs `change` and lets the openings absorb what it did to the bills. If an account with an
// opening of 100 goes from -50 to -70 in moves, the difference of -20 raises the opening to 120,
// and the balance is 50 before and after. An account created inside `change` with an opening of 0
// ends at a balance of 0.
void LocalService::keepBalances(const QString &userId, const std::function<void()> &change)
{
    const BillMoves before = billEffects(userId);
    change();
    const BillMoves after = billEffects(userId);
    const auto delta = [](const std::map<qint64, double> &now, const std::map<qint64, double> &was,
                           qint64 id) { return movedBy(now, id) - movedBy(was, id); };
    for (AccountEntry &entry : accounts_) {
        if (entry.asset.userid != userId)
            continue;
        const qint64 id = entry.asset.assetId;
        entry.opening -= delta(after.money, before.money, id);
        entry.openingPrincipal -= delta(after.principal, before.principal, id);
        entry.openingPaid -= delta(after.paid, before.paid, id);
    }
}

// Compares names without surrounding blanks but with letter case. Among accounts of the same name
// a visible one wins over a hidden one, and otherwise the first stored.
std::optional<qint64> LocalService::accountNamed(const QString &userId, const QString &name) const
{
    const QString wanted = name.trimmed();
    const AccountEntry *found = nullptr;
    for (const AccountEntry &entry : accounts_) {
        if (entry.asset.userid != userId || entry.asset.name.trimmed() != wanted)
            continue;
        if (!found || (entry.asset.isVisible() && !found->asset.isVisible()))
            found = &entry;
    }
    return found ? std::optional<qint64>(found->asset.assetId) : std::nullopt;
}

qint64 LocalService::makeImportedAccount(
    const QString &userId, const QString &name, FakeImportService::AccountKind kind)
{
    Asset asset(userId);
    // The counter is raised before it is used, so it holds the last id given. assetSubmit() draws
    // from the same one, which keeps the ids apart.
    asset.assetId = ++nextAccountId_;
    asset.name = name.trimmed();
    asset.icon = QStringLiteral("");
    asset.currency = QLatin1String(kBaseCurrency);
    asset.createtime = Clock::nowSeconds();
    asset.sort = int(accounts_.size());
    if (kind == FakeImportService::AccountKind::Money) {
        asset.type = Asset::kTypeMoney;
        asset.stype = demo::kCashSubType;
    } else {
        asset.type = Asset::kTypeDebtLoan;
        asset.stype
            = kind == FakeImportService::AccountKind::Debt ? Asset::kSubTypeDebt : Asset::kSubTypeLoan;
        // The record is needed even though it starts at 0: withBalance() fills in principal and
        // repaid total only for accounts that have one.
        LoanInfo loan;
        loan.money = 0;
        loan.totalpay = 0;
        asset.loanInfo = loan;
    }
    accounts_.append({ asset, 0 });
    return asset.assetId;
}

// An unknown currency code gives 0, which stands for no price, so a caller must not divide by the
// result unchecked.
double LocalService::priceOf(const QString &code) const
{
    for (const Currency &currency : currencies_) {
        if (currency.symbol == code)
            return currency.baseprice;
    }
    return 0.0;
}

// Id and owner must both match, so a request cannot reach another user's account by guessing an
// id. The pointer holds until accounts_ grows or shrinks.
LocalService::AccountEntry *LocalService::findAccount(const QString &userId, qint64 id)
{
    for (AccountEntry &entry : accounts_) {
        if (entry.asset.assetId == id && entry.asset.userid == userId)
            return &entry;
    }
    return nullptr;
}

Reply LocalService::assetList(const Request &request, bool loans) const
{
    const QString userId = fieldText(request, "uid");
    const qint64 status = fakeFieldId(request, "status", Asset::kStatusShown);
    // The debt and loan pages ask for one kind ("t" 51 or 52) and store the answer as the
    // accounts of that kind: the other kind would show among them. Any other "t" gives both.
    const qint64 kind = loans ? fakeFieldId(request, "t", -1) : -1;
    const bool oneKind = kind == Asset::kSubTypeDebt || kind == Asset::kSubTypeLoan;
    QList<const AccountEntry *> chosen;
    for (const AccountEntry &entry : accounts_) {
        if (entry.asset.userid == userId && entry.asset.status == status
            && (!loans || entry.asset.isDebtLoan()) && (!oneKind || entry.asset.stype == kind))
            chosen.append(&entry);
    }
    // A stable sort keeps accounts with the same position in stored order, so the list does not
    // change between two requests.
    std::stable_sort(chosen.begin(), chosen.end(),
        [](const AccountEntry *a, const AccountEntry *b) { return a->asset.sort < b->asset.sort; });
    const BillMoves moves = billEffects(userId);
    Json list = Json::array();
    for (const AccountEntry *entry : chosen)
        list.push_back(withBalance(*entry, moves).toJson(QLatin1String(kBaseCurrency)));
    return Reply::ok(listOf(list));
}

Reply LocalService::assetSubmit(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    std::optional<Asset> asset;
    try {
        asset = Asset::fromJson(parseField(request, "v"));
    } catch (const std::exception &error) {
        return badRequest(
            QStringLiteral("v is not an account: %1").arg(QString::fromUtf8(error.what())));
    }
    if (!asset)
        return badRequest(QStringLiteral("v is not an account"));
    // The owner is the asking user, whatever the submitted JSON says.
    asset->userid = userId;
    if (asset->currency.isEmpty())
        asset->currency = QLatin1String(kBaseCurrency);
    // An id the user does not hold gives null and is handled as a new account, which gets a fresh
    // id below instead of the submitted one.
    AccountEntry *entry = asset->assetId > 0 ? findAccount(userId, asset->assetId) : nullptr;
    // The first bill of a new debt or loan goes into a book of the user's only (a device may
    // still list one deleted, or left, elsewhere).
    if (!entry && asset->isDebtLoan() && asset->money != 0) {
        // Checked before an id is drawn or the account stored, so a refusal leaves nothing behind.
        // An extra part without a book means the default book and passes.
        const Json extra = parseField(request, "extra");
        const Json book = extra.is_object() ? extra.value("bookid", Json()) : Json();
        if (book.is_number_integer() && book.get<qint64>() != -1
            && !memberBooks(userId).contains(book.get<qint64>()))
            return Reply::error(404, say(request, text::kNoSuchBook));
    }
    std::optional<Json> firstBill;
    if (!entry) {
        asset->assetId = ++nextAccountId_;
        asset->createtime = Clock::nowSeconds();
        asset->sort = int(accounts_.size());
        accounts_.append({ *asset, 0 });
        entry = &accounts_.last();
        // A new debt or loan starts with the bill of its principal, which moves the chosen money
        // account; the device stores it from this answer, every other device from its next pull.
        if (asset->isDebtLoan() && asset->money != 0)
            firstBill = bookFirstDebtBill(userId, *asset, parseField(request, "extra"));
    } else {
        // On an edit the submitted asset replaces the stored one, apart from the time of creation.
        asset->createtime = entry->asset.createtime;
        entry->asset = *asset;
    }
    // The balance given is the balance from now on: the opening takes up the difference (and
    // the principal and the repaid total given, for a debt or loan).
    const BillMoves moves = billEffects(userId);
    // The first bill of a new debt is already among the bills here. Its effect is part of `moves`
    // and is taken off the opening, so the principal does not count twice in the balance.
    setOpenings(*entry, moves);
    Json data { { "asset", withBalance(*entry, moves).toJson(QLatin1String(kBaseCurrency)) } };
    if (firstBill)
        data["bill"] = std::move(*firstBill);
    return Reply::ok(std::move(data));
}

// Books the opening bill of a new debt or loan and returns it as stored. `extra` may hold a
// remark, a money account, a book and pictures; what is missing falls back to an empty remark, no
// money account, the default book and no pictures.
Json LocalService::bookFirstDebtBill(const QString &userId, const Asset &debt, const Json &extra)
{
    const Json given = extra.is_object() ? extra : Json::object();
    const auto textOf = [&given](const char *key) {
        const auto it = given.find(key);
        return it != given.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                    : QString();
    };
    const auto idOf = [&given](const char *key) {
        const auto it = given.find(key);
        return it != given.end() && it->is_number_integer() ? it->get<qint64>() : qint64(-1);
    };
    std::optional<QStringList> images;
    // The picture keys come as a JSON list written inside a text, so they need a parse of their
    // own. If that gives no list, `images` stays unset, which differs from an empty list.
    const Json keys = Json::parse(textOf("images").toStdString(), nullptr, false);
    if (keys.is_array()) {
        QStringList list;
        for (const Json &key : keys) {
            if (key.is_string())
                list << QString::fromStdString(key.get<std::string>());
        }
        images = list;
    }
    // On the loan's date at the time of day it was made.
    const qint64 now = Clock::nowSeconds();
    const QDate date = debt.loanInfo
        ? QDate::fromString(debt.loanInfo->startdate, QStringLiteral("yyyy-MM-dd"))
        : QDate();
    // A loan dated 2026-03-01 and entered at 14:05 is booked on that day at 14:05 local time.
    // Without a readable date the present moment is taken.
    const qint64 time
        = date.isValid() ? LocalZone::secondsOfWall(date, LocalZone::wallOf(now).secondOfDay) : now;
    // The sign tells the direction: a negative amount is owed by the user, so it was borrowed. The
    // bill itself carries the amount without a sign.
    const bool borrowing = debt.money < 0;
    const AccountEntry *money = findAccount(userId, idOf("accountId"));
    // The principal moves in the currency of the money account, else of the debt or loan itself;
    // in another currency than the base it carries its value in the base at the day's price.
    const QString currency = money ? money->asset.currency : debt.currency;
    // A booking for this one bill. Its currency callback ignores the account it is asked about and
    // gives the currency chosen above, which is why conversionOf() can be called with the account
    // id 0. Category and account-name lookups are left empty, so only calls that do without them
    // belong here.
    const FakeBooking booking { sync_.get(), {}, {},
        [&currency](const QString &, qint64) { return currency; },
        [this](const QString &code) { return priceOf(code); }, QLatin1String(kBaseCurrency) };
    Bill bill = Bill::newInstance(userId, borrowing ? Bill::kTypeDebtBorrow : Bill::kTypeDebtLend,
        textOf("remark"), std::abs(debt.money), time, images);
    bill.id = booking.freshId();
    bill.createtime = now;
    bill.updatetime = now;
    bill.bookId = idOf("bookid");
    bill.setDebtCurrentAsset(&debt);
    bill.setDebtAboutAsset(money ? &money->asset : nullptr);
    AssetDataHelper::handleDebtBillDesc(bill, &debt, money ? &money->asset : nullptr);
    bill.setCurrencyExtra(booking.conversionOf(userId, 0, bill.money));
    return booking.put(bill);
}

Reply LocalService::assetDelete(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    const qint64 id = fakeFieldId(request, "did");
    if (!findAccount(userId, id))
        return Reply::error(404, say(request, text::kNoSuchAccount));
    // The other accounts keep their balances (and debts their principal and repaid total): what
    // the bills that go with this one moved stays in their openings.
    const BillMoves before = billEffects(userId);
    // Writes the present balances into the assets while the bills still exist. Once the bills are
    // dropped, these amounts are what setOpenings() works back from.
    for (AccountEntry &entry : accounts_) {
        if (entry.asset.userid == userId)
            entry.asset = withBalance(entry, before);
    }
    accounts_.removeIf([&](const AccountEntry &entry) {
        return entry.asset.assetId == id && entry.asset.userid == userId;
    });
    dropBillsOfAccount(userId, id);
    const BillMoves after = billEffects(userId);
    // If cash opened at 400 and a transfer of 100 went to the deleted account, its balance is 300.
    // With that bill gone the moves are 0, so the opening becomes 300 and the shown balance does
    // not change.
    for (AccountEntry &entry : accounts_) {
        if (entry.asset.userid == userId)
            setOpenings(entry, after);
    }
    return Reply::ok();
}

// Decides for each of the user's bills that name the account whether it goes with the account or
// merely loses the link. Other users' bills are passed over.
void LocalService::dropBillsOfAccount(const QString &userId, qint64 accountId)
{
    const auto linkOf = [](const Json &bill, const char *key) {
        const auto it = bill.find(key);
        return it != bill.end() && it->is_number_integer() ? it->get<qint64>() : qint64(-1);
    };
    for (const auto &[billId, held] : sync_->liveBills()) {
        if (QString::fromStdString(held.value("userid", std::string())) != userId)
            continue;
        const int type = held.value("type", Json()).is_number_integer() ? held["type"].get<int>() : -1;
        const bool onAsset = linkOf(held, "assetid") == accountId;
        const bool onFrom = linkOf(held, "fromid") == accountId;
        const bool onTarget = linkOf(held, "targetid") == accountId;
        if (!onAsset && !onFrom && !onTarget)
            continue;
        const bool debt = type == Bill::kTypeDebtReceive || type == Bill::kTypeDebtBorrow
            || type == Bill::kTypeDebtLend || type == Bill::kTypeDebtRepay;
        const bool interest
            = type == Bill::kTypeInterestSpend || type == Bill::kTypeInterestIncome;
        const bool transfer = type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay;
        // A bill goes when it has no meaning without the account: a debt bill on its own debt or
        // loan, a transfer or card repayment at either end, and interest whose "fromid" is the
        // account. The same debt bill seen from the money account's side is kept.
        if ((onAsset && debt) || (onFrom && (transfer || interest)) || (onTarget && transfer)) {
            sync_->deleteBill(billId);
            continue;
        }
        Json unlinked = held;
        for (const char *key : { "assetid", "fromid", "targetid" }) {
            // -1 means no account. A bill of another type paid from the deleted account stays in
            // its book this way, with its amount and category unchanged.
            if (linkOf(unlinked, key) == accountId)
                unlinked[key] = -1;
        }
        sync_->putBill(unlinked);
    }
}

Reply LocalService::assetDeleteCheck(const Request &request) const
{
    // Repeat tasks name no single account here; installment plans do.
    return Reply::ok(Json {
        { "installcount",
            installments_->countOnAsset(fieldText(request, "uid"), fakeFieldId(request, "did")) },
        { "repeatcount", 0 } });
}

std::optional<Category> LocalService::categoryOf(const Request &request, const char *field) const
{
    // An unknown category and one that is not the asker's both give nothing, so the handlers
    // answer them alike. A category without a book counts as part of a default book here.
    const std::optional<Category> category = categories_->find(fakeFieldId(request, field));
    // A category of another user's own book is not the asker's.
    if (category && category->bookId.value_or(-1) == -1
        && category->userid != fieldText(request, "uid"))
        return std::nullopt;
    return category;
}

// The category id of a bill may be a number or a text: 12 and "12" both match category 12. Text
// that is no number reads as 0, so the id asked for has to be a real one. The result holds copies,
// which categoryDelete() changes and puts back.
QList<Json> LocalService::billsOfCategory(qint64 categoryId) const
{
    QList<Json> out;
    for (const auto &[id, bill] : sync_->liveBills()) {
        const Json cateId = bill.value("cateid", Json());
        const qint64 of = cateId.is_number_integer() ? cateId.get<qint64>()
            : cateId.is_string() ? QString::fromStdString(cateId.get<std::string>()).toLongLong()
                                 : 0;
        if (of == categoryId)
            out.append(bill);
    }
    return out;
}

Reply LocalService::categoryDeleteCheck(const Request &request) const
{
    const std::optional<Category> category = categoryOf(request, "did");
    if (!category)
        return Reply::error(404, say(request, text::kNoSuchCategory));
    const std::string userId = fieldText(request, "uid").toStdString();
    int mine = 0;
    int others = 0;
    // The conditional yields the counter itself and not its value, so ++ raises either `mine` or
    // `others`.
    for (const Json &bill : billsOfCategory(*category->id))
        ++(bill.value("userid", std::string()) == userId ? mine : others);
    return Reply::ok(Json { { "count", mine }, { "other", others } });
}

Reply LocalService::categoryDelete(const Request &request)
{
    const std::optional<Category> category = categoryOf(request, "did");
    if (!category)
        return Reply::error(404, say(request, text::kNoSuchCategory));
    const qint64 id = *category->id;
    // Sub-categories would be left pointing to a parent that no longer exists, so they have to be
    // moved or deleted first.
    if (std::any_of(categories_->categories.begin(), categories_->categories.end(),
            [id](const Category &c) { return c.parentId.value_or(-1) == id; }))
        return Reply::error(400, say(request, text::kHasSubCategories));
    std::optional<Category> replacement;
    // A replacement is optional. Without one the bills are not touched; with one it must be a
    // category the asker may use, and another than the one being deleted.
    if (fakeFieldId(request, "newcateid") > 0) {
        replacement = categoryOf(request, "newcateid");
        if (!replacement || *replacement->id == id)
            return Reply::error(404, say(request, text::kNoSuchCategory));
    }
    if (replacement) {
        // Within the book every bill of the category takes the replacement; into another book
        // only the asker's go, with their category, and the other members' stay where they are.
        const qint64 book = replacement->bookId.value_or(-1);
        const bool sameBook = book == category->bookId.value_or(-1);
        const std::string userId = fieldText(request, "uid").toStdString();
        for (Json bill : billsOfCategory(id)) {
            if (!sameBook && bill.value("userid", std::string()) != userId)
                continue;
            bill["cateid"] = *replacement->id;
            // The whole replacement goes into the bill along with its id, because a device stores
            // the category it finds there. "bookid" is set as well, which matters when the
            // replacement lies in another book.
            bill["category"] = replacement->toJson();
            bill["bookid"] = book;
            sync_->putBill(bill);
        }
    }
    categories_->categories.removeIf([id](const Category &c) { return c.id == id; });
    return Reply::ok(Json { { "v", 1 } });
}

Reply LocalService::assetVisible(const Request &request)
{
    AccountEntry *entry = findAccount(fieldText(request, "uid"), fakeFieldId(request, "did"));
    if (!entry)
        return Reply::error(404, say(request, text::kNoSuchAccount));
    entry->asset.toggleVisible();
    return Reply::ok();
}

Reply LocalService::assetReorder(const Request &request)
{
    const Json ids = parseField(request, "v");
    if (!ids.is_array())
        return badRequest(QStringLiteral("v must be a list of account ids"));
    // The position advances for every entry, also for one that is no id or not the user's. The
    // list [7, "x", 9] gives account 7 the position 0 and account 9 the position 2: a gap, but the
    // right order for assetList().
    int position = 0;
    for (const Json &id : ids) {
        if (id.is_number_integer()) {
            if (AccountEntry *entry = findAccount(fieldText(request, "uid"), id.get<qint64>()))
                entry->asset.sort = position;
        }
        ++position;
    }
    return Reply::ok();
}

Reply LocalService::assetFinish(const Request &request)
{
    AccountEntry *entry = findAccount(fieldText(request, "uid"), fakeFieldId(request, "did"));
    if (!entry)
        return Reply::error(404, say(request, text::kNoSuchAccount));
    // A finished account leaves the list assetList() gives by default, which asks for the shown
    // status, and appears when the finished status is asked for. Bills and openings stay as they
    // are.
    entry->asset.status = Asset::kStatusFinished;
    return Reply::ok();
}

// ---- budgets, currencies --------------------------------------------------------------------

Json LocalService::budgetJson(const UserBudget &budget) const
{
    // The category is looked up when the answer is made, so a renamed one shows its new name. If
    // it has been deleted, the budget is sent without this addition.
    Json json = budget.toJson();
    if (budget.flag == UserBudget::kFlagCategory && budget.cateid) {
        if (const std::optional<Category> category = categories_->find(*budget.cateid))
            json["category"] = category->toJson();
    }
    return json;
}

Reply LocalService::budgetList(const Request &request) const
{
    const QString userId = fieldText(request, "uid");
    const qint64 bookId = fakeFieldId(request, "bookid");
    const auto period = budgetPeriod(request);
    Json list = Json::array();
    // A filter that is neither a month nor a year gives an empty list here, while budgetSubmit()
    // refuses it.
    if (period) {
        for (const BudgetEntry &entry : budgets_) {
            const UserBudget &b = entry.budget;
            // In the default book budgets are the user's own; in another book they are common to
            // its members, whoever set them. budgetSubmit() removes by the same condition, so the
            // two must stay alike.
            if (b.bookId == bookId && (bookId != -1 || b.userid == userId)
                && b.type == period->first && b.typeinfo == period->second)
                list.push_back(budgetJson(b));
        }
    }
    return Reply::ok(listOf(list));
}

Reply LocalService::budgetSubmit(const Request &request)
{
    const QString userId = fieldText(request, "uid");
    const qint64 bookId = fakeFieldId(request, "bookid");
    const auto period = budgetPeriod(request);
    const Json changes = parseField(request, "changelist");
    if (!period || !changes.is_array())
        return badRequest(QStringLiteral("a month or a year and a list of budgets are needed"));
    QList<UserBudget> submitted;
    // Every entry is read and checked before the stored budgets are touched, so one bad entry
    // refuses the whole list and leaves the old budgets in place. An empty list is valid and
    // clears the period.
    try {
        for (const Json &item : changes) {
            std::optional<UserBudget> budget = UserBudget::fromJson(item);
            if (!budget
                || (budget->flag != UserBudget::kFlagFull
                    && budget->flag != UserBudget::kFlagCategory))
                return badRequest(QStringLiteral("changelist holds an entry that is no budget"));
            submitted.append(*budget);
        }
    } catch (const std::exception &error) {
        return badRequest(QString::fromUtf8(error.what()));
    }
    // The period's budgets become the submitted ones.
    budgets_.removeIf([&](const BudgetEntry &entry) {
        const UserBudget &b = entry.budget;
        return b.bookId == bookId && (bookId != -1 || b.userid == userId) && b.type == period->first
            && b.typeinfo == period->second;
    });
    const QString range = fieldText(request, "range");
    Json list = Json::array();
    for (UserBudget budget : submitted) {
        // A budget sent back with its id keeps it, so an edit does not look like a new budget to
        // the devices. Without a positive id it gets the next one.
        if (!budget.budgetId || *budget.budgetId <= 0)
            budget.budgetId = ++nextBudgetId_;
        if (!budget.createtimeInSec || *budget.createtimeInSec <= 0)
            budget.createtimeInSec = Clock::nowSeconds();
        // Owner, book and period come from the request and overwrite what the entry says, so that
        // budgetList() finds it under the same filter.
        budget.userid = userId;
        budget.bookId = bookId;
        budget.type = period->first;
        budget.typeinfo = period->second;
        budgets_.append({ budget, range });
        list.push_back(budgetJson(budget));
    }
    return Reply::ok(listOf(list));
}

Reply LocalService::currencyList() const
{
    Json list = Json::array();
    for (const Currency &currency : currencies_)
        list.push_back(currency.toJson());
    return Reply::ok(listOf(list));
}

// ---- the object store ------------------------------------------------------------------------

namespace {

// One hour, that is 3,600,000 ms.
constexpr qint64 kUploadTokenMs = 60 * 60 * 1000;
constexpr qsizetype kMaxStoredFile = 10 * 1024 * 1024;
// Uploaded files are held in memory. With 10 MiB for each at most, 16 of them take up to 160 MiB.
constexpr qsizetype kMaxStoredFiles = 16;

// The object store answers in JSON of its own, not in the service's envelope.
QByteArray storeBody(const Json &body)
{
    return QByteArray::fromStdString(body.dump());
}

} // namespace

Reply LocalService::uploadToken(const Request &request)
{
    // The filter has checked the user's token; a request without a user gets none.
    const QString userId = fieldText(request, "uid");
    if (userId.isEmpty() || !findUser(userId))
        return Reply::error(1001, say(request, text::kSignInToUpload));
    const qint64 now = Clock::nowMs();
    // Tokens that have run out are cleared away whenever a new one is made. upload() checks the
    // time itself, so one still in the list after its hour is refused there.
    uploadTokens_.removeIf([now](const UploadToken &t) { return t.untilMs < now; });
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    uploadTokens_.append({ token, userId, now + kUploadTokenMs });
    return Reply::ok(Json { { "v", token.toStdString() } });
}

// Stands in for an object store: the permission is the "token" field of the form, made by
// uploadToken(), and not the user's sign-in token. The token is not used up, so it serves for
// several files within its hour.
Reply LocalService::upload(const Request &request)
{
    QString token;
    QString key;
    std::optional<QByteArray> bytes;
    // Fields may come in any order, and those with other names are passed over. If a name occurs
    // twice, the later value counts.
    for (const MultipartField &field :
        decodeMultipart(request.header("Content-Type"), request.body)) {
        if (field.name == QLatin1String("token"))
            token = QString::fromUtf8(field.body);
        else if (field.name == QLatin1String("key"))
            key = QString::fromUtf8(field.body);
        else if (field.name == QLatin1String("file"))
            bytes = field.body;
    }
    // Refusals use the HTTP status itself, with {"error": ...} as the body, instead of the
    // envelope with its "ec" code.
    const auto refuse = [](int status, const char *error) {
        return Reply::raw(status, storeBody(Json { { "error", error } }), "application/json");
    };
    const qint64 now = Clock::nowMs();
    const bool known = std::any_of(uploadTokens_.cbegin(), uploadTokens_.cend(),
        [&token, now](const UploadToken &t) { return t.token == token && t.untilMs >= now; });
    if (token.isEmpty() || !known)
        return refuse(401, "expired token");
    // `bytes` tells a missing file from an empty one: the first is refused here, the second is
    // stored.
    if (key.isEmpty() || key.size() > 200 || !bytes)
        return refuse(400, "key and file are needed");
    if (bytes->size() > kMaxStoredFile)
        return refuse(413, "file too large");
    // An upload under a known key replaces the old file and moves to the end of the list. When
    // more than 16 are held, the one uploaded longest ago goes first.
    storedFiles_.removeIf([&key](const QPair<QString, QByteArray> &f) { return f.first == key; });
    storedFiles_.append({ key, *bytes });
    while (storedFiles_.size() > kMaxStoredFiles)
        storedFiles_.removeFirst();
    // The "hash" is made from the length alone: 1200 bytes give "Fh1200". It fills the field of
    // the answer and does not identify the content.
    const Json answer
        = { { "hash", "Fh" + std::to_string(bytes->size()) }, { "key", key.toStdString() } };
    return Reply::raw(200, storeBody(answer), "application/json");
}

// The import area reads uploads through this. A key gives nothing once its file has been pushed
// out by newer ones or the service has been restarted.
std::optional<QByteArray> LocalService::storedFile(const QString &key) const
{
    for (const auto &[stored, bytes] : storedFiles_) {
        if (stored == key)
            return bytes;
    }
    return std::nullopt;
}
