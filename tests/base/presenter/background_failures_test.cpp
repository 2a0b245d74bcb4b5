// The pages' own loads are background refreshes: offline, they fail quietly but for one calm
// notice to the signed-in user that the application is offline. The same pages' refresh buttons
// and pulls are the user's: each failure is told as the failure it is.
#include "base/asset/asset_list_presenter.h"
#include "base/asset/debt_loan_home_presenter.h"
#include "base/asset/hide_asset_list_presenter.h"
#include "base/book/book_list_presenter.h"
#include "base/book/user_session.h"
#include "base/budget/budget_manage_presenter.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/records/asset.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(BackgroundFailures, PagesTellTheirOwnLoadsOnceAndEveryRefreshTheUserAsksFor)
{
    FakeClock clock;
    FakeApi api;
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<Database> db = DBProvider::openDatabase(
        dir.filePath(QStringLiteral("offline.db")), QStringLiteral("u1"));
    for (const char *path : { "asset/list", "asset/listloan", "budget/list", "book/list" }) {
        api.service.on(QString::fromLatin1(path),
            [](const FakeService::Request &) { return FakeService::Reply::cutConnection(); });
    }
    const QString failed = S::current().network_error_connection();
    const QString offline = S::current().network_offline_notice();

    AssetListPresenter assets(db.get(), UserSession::app(), QStringLiteral("u1"));
    HideAssetListPresenter hidden(db.get(), UserSession::app(), QStringLiteral("u1"));
    DebtLoanHomePresenter debts(
        Asset::kSubTypeDebt, 0, QStringLiteral("u1"), UserSession::app(), db.get());
    HomeLoadContext context;
    context.userId = QStringLiteral("u1");
    context.book = Book(7, QStringLiteral("u1"), QStringLiteral("Home"));
    BudgetManagePresenter budgets(
        std::nullopt, UserSession::app(), db.get(), [context] { return context; },
        [] { return false; });
    BookListPresenter books(UserSession::app(), db.get());

    struct Case
    {
        const char *name;
        std::function<void()> pageLoad;
        std::function<void()> userRefresh;
    };
    const Case cases[] = {
        { "accounts", [&] { assets.doRefresh(true); }, [&] { assets.doRefresh(true, true); } },
        { "hidden accounts", [&] { hidden.doRefresh(false); }, [&] { hidden.doRefresh(true); } },
        { "debts", [&] { debts.loadList(false); }, [&] { debts.loadList(true); } },
        { "budgets", [&] { budgets.refresh(); }, [&] { budgets.refresh({}, true); } },
        // The statistics' book filter loads the lists as it opens; the book list's pull forces.
        { "book lists", [&] { FakeApi::await(books.refresh(-1, false)); },
            [&] { FakeApi::await(books.refresh(-1, true)); } },
    };

    // The first page's load tells, calmly, that the application is offline.
    cases[0].pageLoad();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    ASSERT_EQ(api.toasts.messages(), QStringList { offline });
    api.toasts.clear();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.pageLoad();
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        EXPECT_TRUE(api.toasts.messages().isEmpty()) << "the page's own load says nothing new";
        c.userRefresh();
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        EXPECT_EQ(api.toasts.messages(), QStringList { failed }) << "the user's refresh is told";
        api.toasts.clear();
    }
}

} // namespace
