#include "base/user_info/login_completion.h"

#include "base/account/account_manager.h"
#include "base/book/book_list_presenter.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/category/base_presenter.h"
#include "base/config/user_api_configs.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"
#include "base/home/refresh_client_configs.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/book_api.h"
#include "base/network/api/category_api.h"
#include "base/network/parser/login_data.h"
#include "base/utils/toast.h"

#include <QDebug>

#include <exception>
#include <stdexcept>

namespace {

constexpr auto kLoginAccountKey = "login_account";
constexpr auto kLoginPlatformKey = "login_platform";

// Whether a sign-in (or a registration, which signs in too) is under way in this process.
bool signInRunning = false;

// The first data of a user, fetched whole before anything of it is stored.
struct InitData
{
    QList<Category> categories;
    std::optional<ClientConfigsAnswer> clientConfigs;
    QList<Book> books;
};

// Fetches the categories of the current book, the client configuration (when due) and the shown
// books; none when a request was refused or an answer could not be read.
QCoro::Task<std::optional<InitData>> fetchInitData(const UserSession &session, QString userId)
{
    InitData data;
    const qint64 bookId = BookManager::bookManager().getCurrentBookId();
    const ApiResult<QList<Category>> categories = co_await CategoryAPI::list(userId, bookId, -1);
    if (!categories.isSuccess())
        co_return std::nullopt;
    data.categories = categories.data.value_or(QList<Category>());
    data.clientConfigs = co_await fetchClientConfigs(session);
    const ApiResult<QList<Book>> books = co_await BookAPI::list(userId, 1);
    if (!books.isSuccess())
        co_return std::nullopt;
    data.books = books.data.value_or(QList<Book>());
    co_return data;
}

// Stores all of the first data and the sign-in in one step: the categories of both types and
// the shown books in one transaction, and, before it commits, one write of the settings that
// holds the client configuration, the switches of the sign-in answer (`userConfigs`, after the
// configuration's, as the newer), the stamps and, last, the user and his token. Throws when the
// database refuses, and KvWriteError when the settings file cannot be written; nothing of
// it is kept then, in the database, in the settings file or in the settings' memory.
void storeSignIn(UserSession &session, Database *db, const QString &userId, const InitData &data,
    const Json &userConfigs)
{
    QList<Category> expense;
    QList<Category> income;
    for (const Category &category : data.categories) {
        if (category.type == 0)
            expense.append(category);
        else if (category.type == 1)
            income.append(category);
    }
    Database &database = db ? *db : DBProvider::instance().database();
    Transaction tx(database);
    const BasePresenter categories(&database, userId);
    if (!expense.isEmpty())
        categories.saveList(expense, 0, true);
    if (!income.isEmpty())
        categories.saveList(income, 1, true);
    // Taken back whole unless committed: a throw below leaves the settings as they were, the
    // book list's own per-user settings included.
    KV::Batch batch(KV::Batch::Mode::Undoable);
    BookListPresenter::storeBookList(&database, userId, data.books, 1);
    if (data.clientConfigs)
        storeClientConfigs(session, *data.clientConfigs, /*notify=*/false);
    UserApiConfigs::saveConfigs(userConfigs);
    BookListPresenter::recordStamps(data.books, 1);
    if (!session.signInStore().storeLogin() || !batch.commit())
        throw KvWriteError("the settings file cannot be written");
    try {
        tx.commit();
    } catch (...) {
        batch.undo();
        throw;
    }
}

// Tells the user why he is not signed in although the service let him in.
void toastNotSaved()
{
    showToast({ .message = S::current().login_not_saved(),
        .durationMs = 4000,
        .gravity = std::nullopt,
        .error = true });
}

} // namespace

namespace LoginCompletion {

bool isRunning()
{
    return signInRunning;
}

SignInClaim::SignInClaim()
    : claimed_(!signInRunning)
{
    if (claimed_)
        signInRunning = true;
}

SignInClaim::~SignInClaim()
{
    if (claimed_)
        signInRunning = false;
}

QCoro::Task<bool> onPreLogin(
    UserSession &session, std::optional<User> user, QString token, Database *db, Json userConfigs)
{
    AccountManager &accounts = session.signInStore();
    const std::optional<User> previousUser = accounts.user();
    const std::optional<QString> previousToken = accounts.token();
    std::optional<QString> newToken;
    if (!token.isNull())
        newToken = token;
    if (!accounts.onPreLogin(user, newToken)) {
        accounts.onPreLogin(previousUser, previousToken);
        co_return false;
    }
    const AskedBy asker = session.asker();
    bool stored = false;
    bool settingsFailed = false;
    try {
        const std::optional<InitData> data = co_await fetchInitData(session, asker.userId());
        // Nobody else signs in meanwhile (one sign-in at a time); a sign-out drops it all.
        if (data && asker.mayStore("sign-in")) {
            storeSignIn(session, db, asker.userId(), *data, userConfigs);
            stored = true;
        }
    } catch (const KvWriteError &error) {
        qWarning() << "=====sign-in: the first data could not be stored:" << error.what();
        settingsFailed = true;
    } catch (const std::exception &error) {
        qWarning() << "=====sign-in: the first data could not be loaded:" << error.what();
    }
    if (!stored) {
        // Memory as it was, unless someone signed out meanwhile (that stays).
        if (asker.mayStore("sign-in failure"))
            accounts.onPreLogin(previousUser, previousToken);
        if (settingsFailed)
            toastNotSaved();
        co_return false;
    }
    accounts.announceLogin();
    co_return true;
}

QCoro::Task<> onLoginSuccess(UserSession &session, int platform, Json data,
    std::optional<QString> recordAccount, Database *db)
{
    try {
        if (recordAccount)
            KV::saveSysString(QLatin1String(kLoginAccountKey), *recordAccount);
        else
            KV::remove(QLatin1String(kLoginAccountKey));
        KV::saveSysInt(QLatin1String(kLoginPlatformKey), platform);
        const auto books = data.find("books");
        if (books == data.end() || !books->is_array())
            co_return;
        QList<Book> list;
        for (const Json &item : *books) {
            if (std::optional<Book> book = Book::fromJson(item))
                list.append(*book);
        }
        if (!list.isEmpty())
            BookListPresenter(session, db).saveNewBookList(list, -1);
    } catch (const std::exception &error) {
        // Signed in already; what is missing comes with the next refresh of each list.
        qWarning() << "=====sign-in: the answer's switches or books not stored:" << error.what();
    }
}

QCoro::Task<SignInOutcome> complete(UserSession &session, ApiResult<LoginData> answer, int platform,
    std::optional<QString> recordAccount, Database *db)
{
    // The caller holds the claim while the request and this completion run.
    if (!answer.isSuccess() || !answer.data)
        co_return SignInOutcome { false,
            answer.em.isEmpty() ? QStringLiteral("no answer from the service") : answer.em };
    const std::optional<User> user = answer.data->user;
    const QString token = answer.data->token;
    const Json data = answer.json.value_or(Json::object());
    const auto found = data.find("userconfigs");
    // A named value: a temporary made in the co_await's own expression would be destroyed by
    // both this frame and the called coroutine's parameter (GCC 12).
    const Json userConfigs = found != data.end() ? *found : Json();
    const bool signedIn = co_await onPreLogin(session, user, token, db, userConfigs);
    if (!signedIn)
        co_return SignInOutcome { false, QStringLiteral("the sign-in could not be completed") };
    co_await onLoginSuccess(session, platform, data, recordAccount, db);
    co_return SignInOutcome { true, QString() };
}

} // namespace LoginCompletion
