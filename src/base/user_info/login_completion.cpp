#include "base/user_info/login_completion.h"

#include "base/account/account_manager.h"
#include "base/book/book_list_presenter_impl.h"
#include "base/book/book_manager.h"
#include "base/category/base_presenter.h"
#include "base/config/user_api_configs.h"
#include "base/home/refresh_client_configs.h"
#include "base/network/api/category_api.h"
#include "base/network/parser/login_data.h"
#include "base/settings/kv.h"

#include <QDebug>

#include <exception>

namespace {

constexpr auto kLoginAccountKey = "login_account";
constexpr auto kLoginPlatformKey = "login_platform";

// The categories of the current book, stored for both types; false when the request failed.
QCoro::Task<bool> loadCategories(Database *db, QString userId)
{
    const qint64 bookId = BookManager::bookManager().getCurrentBookId();
    const ApiResult<QList<Category>> answer = co_await CategoryAPI::list(userId, bookId, -1);
    if (!answer.isSuccess())
        co_return false;
    QList<Category> expense;
    QList<Category> income;
    for (const Category &category : answer.data.value_or(QList<Category>())) {
        if (category.type == 0)
            expense.append(category);
        else if (category.type == 1)
            income.append(category);
    }
    const BasePresenter categories(db, userId);
    if (!expense.isEmpty())
        categories.saveList(expense, 0, true);
    if (!income.isEmpty())
        categories.saveList(income, 1, true);
    co_return true;
}

QCoro::Task<bool> loadInitData(Database *db, QString userId)
{
    try {
        if (!co_await loadCategories(db, userId))
            co_return false;
        co_await refreshClientConfigs(false);
        BookListPresenterImpl books(nullptr, db);
        co_await books.loadFromAPI(1);
        co_return true;
    } catch (const std::exception &error) {
        qWarning() << "=====sign-in: the first data could not be loaded:" << error.what();
        co_return false;
    }
}

} // namespace

namespace LoginCompletion {

QCoro::Task<bool> onPreLogin(std::optional<User> user, QString token, Database *db)
{
    AccountManager &accounts = AccountManager::accountManager();
    const std::optional<User> previousUser = accounts.user();
    const std::optional<QString> previousToken = accounts.token();
    std::optional<QString> newToken;
    if (!token.isNull())
        newToken = token;
    bool loaded = false;
    if (accounts.onPreLogin(user, newToken)) {
        const QString userId = accounts.getLoginUserId();
        loaded = co_await loadInitData(db, userId);
    }
    if (!loaded) {
        accounts.onPreLogin(previousUser, previousToken);
        co_return false;
    }
    accounts.afterLogin();
    co_return true;
}

QCoro::Task<> onLoginSuccess(
    int platform, Json data, std::optional<QString> recordAccount, Database *db)
{
    try {
        if (recordAccount)
            KV::saveSysString(QLatin1String(kLoginAccountKey), *recordAccount);
        else
            KV::remove(QLatin1String(kLoginAccountKey));
        KV::saveSysInt(QLatin1String(kLoginPlatformKey), platform);
        if (const auto configs = data.find("userconfigs"); configs != data.end())
            UserApiConfigs::saveConfigs(*configs);
        const auto books = data.find("books");
        if (books == data.end() || !books->is_array())
            co_return;
        QList<Book> list;
        for (const Json &item : *books) {
            if (std::optional<Book> book = Book::fromJson(item))
                list.append(*book);
        }
        if (!list.isEmpty())
            BookListPresenterImpl(nullptr, db).saveNewBookList(list, -1);
    } catch (const std::exception &error) {
        // Signed in already; what is missing comes with the next refresh of each list.
        qWarning() << "=====sign-in: the answer's switches or books not stored:" << error.what();
    }
}

QCoro::Task<SignInOutcome> complete(
    ApiResult<LoginData> answer, int platform, std::optional<QString> recordAccount, Database *db)
{
    if (!answer.isSuccess() || !answer.data)
        co_return SignInOutcome { false,
            answer.em.isEmpty() ? QStringLiteral("no answer from the service") : answer.em };
    const std::optional<User> user = answer.data->user;
    const QString token = answer.data->token;
    const bool signedIn = co_await onPreLogin(user, token, db);
    if (!signedIn)
        co_return SignInOutcome { false, QStringLiteral("the sign-in could not be completed") };
    const Json data = answer.json.value_or(Json::object());
    co_await onLoginSuccess(platform, data, recordAccount, db);
    co_return SignInOutcome { true, QString() };
}

} // namespace LoginCompletion
