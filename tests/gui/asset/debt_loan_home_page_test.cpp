// The debts and loans home over a database of its own and the fake service: the summary card,
// ring and rows of the open debts, the finished list, a finish moving a debt between the lists,
// and the screenshots of the open and the finished debts in both themes and languages (written to
// NELVOX_SCREENSHOTS_DIR when set, as docs/screenshots/debt_loan_home_*.png).

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "gui/asset/debt_loan_home_page.h"
#include "gui/kit/app_bar.h"
#include "gui/navigation/navigator.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the home page of debts over three stored rows and checks its summary, ring and lists, for
// the open and for the finished status. homeRow() builds a row, SetUp() stores the three and makes
// the list request fail, so what is shown comes from the database alone. open() pushes a page and
// waits until its refresh has ended. A change made directly in the database reaches an open page
// through a local refresh event, which the main test sends itself.
Asset homeRow(
    qint64 id, const QString &name, double money, double principal, int status = 0, int incount = 1)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = Asset::kTypeDebtLoan;
    asset.stype = Asset::kSubTypeDebt;
    asset.name = name;
    asset.icon = QStringLiteral("debt");
    asset.money = money;
    asset.status = status;
    asset.incount = incount;
    // Sorting by id fixes the order of the rows, on which the expected lists of amounts depend.
    asset.sort = int(id);
    LoanInfo loan;
    loan.money = principal;
    // The id becomes the month, 1 giving 2024-01-15, so this makes a valid date for ids 1 to 9
    // only.
    loan.startdate = QStringLiteral("2024-0%1-15").arg(id);
    asset.loanInfo = loan;
    return asset;
}

class DebtLoanHomePageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("home.db")), QString());
        api.signIn();
        // The server knows no more than the device.
        api.service.on(QStringLiteral("asset/listloan"), [](const FakeService::Request &) {
            return FakeService::Reply::error(500, QStringLiteral("busy"));
        });
        // Row 1 is open with 200 of 500 left, row 2 is open but not counted in totals (incount 0),
        // and row 3 is finished with nothing left.
        AssetDao(db.get()).saveAll(QList<Asset> { homeRow(1, QStringLiteral("Li Lei"), -200, -500),
            homeRow(2, QStringLiteral("Han Meimei"), -100, -100, 0, 0),
            homeRow(3, QStringLiteral("Old friend"), 0, -300, Asset::kStatusFinished) });
    }
    void TearDown() override
    {
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    DebtLoanHomePage *open(int status)
    {
        auto *page
            = new DebtLoanHomePage(Asset::kSubTypeDebt, status, UserSession::app(), db.get());
        nav->push(page);
        // The refresh also ends when the server answers with an error, as it does here.
        spinUntil([page] { return !page->presenter()->isRefreshing(); });
        return page;
    }
    static QStringList texts(DebtLoanHomePage *page, const QString &name)
    {
        QStringList out;
        for (QLabel *label : page->body()->findChildren<QLabel *>(name))
            out << label->text();
        return out;
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(DebtLoanHomePageTest, OpenDebtsShowTheSummaryAndAFinishMovesOneToTheFinishedList)
{
    DebtLoanHomePage *page = open(0);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Debt Management"));
    // Only row 1 counts: the 100 of row 2 is left out, although the line below still says 2 items.
    // Its total of 500.00 is the principal of row 1.
    EXPECT_EQ(texts(page, QStringLiteral("debtLoanLeft")), QStringList { "200.00" });
    EXPECT_EQ(texts(page, QStringLiteral("debtLoanSummaryLine")),
        QStringList { "Total 2 items, Total Debt 500.00" });
    // The repaid share of the counted debts: (500 - 200) / 500 = 60%.
    EXPECT_EQ(page->ring()->text(), QStringLiteral("60.00%"));
    EXPECT_EQ(texts(page, QStringLiteral("debtLoanMoney")), (QStringList { "200.00", "100.00" }));
    EXPECT_EQ(texts(page, QStringLiteral("debtLoanNotCounted")), QStringList { "Not Included" });

    // The detail page finished the first debt.
    Asset done = *AssetDao(db.get()).findById(1);
    done.status = Asset::kStatusFinished;
    AssetDao(db.get()).update(done);
    // Stands in for the detail page: the row is already changed in the database, and the event
    // makes the open home page load its list again.
    EventBus::eventBus().sendEvent(kEventAssetRefreshDebtLocal, Asset::kSubTypeDebt);
    spinUntil([page] { return page->presenter()->list.get().size() == 1; });
    EXPECT_EQ(texts(page, QStringLiteral("debtLoanMoney")), QStringList { "100.00" });

    DebtLoanHomePage *finished = open(1);
    EXPECT_EQ(finished->appBar()->title(), QStringLiteral("Finished Debt/Loan"));
    EXPECT_EQ(finished->ring(), nullptr);
    // The debt just finished keeps its remaining 200.00 in this list, ahead of Old friend with
    // 0.00.
    EXPECT_EQ(texts(finished, QStringLiteral("debtLoanMoney")), (QStringList { "200.00", "0.00" }));
    EXPECT_EQ(texts(finished, QStringLiteral("debtLoanFinishedLabel")),
        (QStringList { "Finished", "Finished" }));
    // The first page is still open beneath the finished list and must not have picked up its
    // labels.
    EXPECT_TRUE(texts(page, QStringLiteral("debtLoanFinishedLabel")).isEmpty());
}

TEST_F(DebtLoanHomePageTest, Screenshots)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // Status 0 gives the open debts and 1 the finished ones; the page is popped after each
        // shot, so they do not pile up.
        for (const int status : { 0, 1 }) {
            DebtLoanHomePage *page = open(status);
            nav->resize(520, 900);
            spinFor(50);
            const QString name = status == 0 ? QStringLiteral("debt_loan_home_%1.png")
                                             : QStringLiteral("debt_loan_home_finished_%1.png");
            EXPECT_TRUE(saveWidgetScreenshot(page, QDir(outDir).filePath(name.arg(look.suffix()))));
            nav->pop();
            flushDeletes();
        }
    });
}

} // namespace
