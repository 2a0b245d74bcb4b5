// The detail page of a debt or loan over a database of its own and the fake service: the header
// figures, the bottom buttons of an open and a finished account, the cleared-debt toast,
// finishing and reopening, and the screenshots of an open and a finished debt in both themes and
// languages (written to NELVOX_SCREENSHOTS_DIR when set, as docs/screenshots/debt_detail_*.png).

#include "base/asset/asset_detail_presenter.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "gui/asset/debt_asset_detail_page.h"
#include "gui/kit/buttons.h"
#include "gui/kit/process_button.h"
#include "gui/navigation/navigator.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/widget_screenshot.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the detail page of one debt, account 60 of user u100, and checks what it shows and does
// while open, finished, cleared or resized. sampleDebt() and debtBill() build the data, open()
// stores the account, pushes the page and waits for its first load, and the static helpers read
// the texts and columns back from the widgets. Bills must be saved before open(), since the page
// loads at that point. Changes of state go through the page and its presenter, so the tests spin
// the event loop before they look again.
Asset sampleDebt(double money, const QString &name = QStringLiteral("Li Lei"))
{
    Asset debt(QStringLiteral("u100"));
    debt.assetId = 60;
    debt.type = Asset::kTypeDebtLoan;
    debt.stype = Asset::kSubTypeDebt;
    debt.name = name;
    debt.money = money;
    debt.createtime = QDateTime(QDate(2024, 1, 5), QTime(10, 0)).toSecsSinceEpoch();
    LoanInfo loan;
    loan.money = -500;
    // Keeps the figures consistent with a principal of 500: money -200 gives 300 repaid and 200
    // left, and money 0 gives 500 repaid and nothing left.
    loan.totalpay = 500 + money;
    loan.startdate = QStringLiteral("2024-01-05");
    loan.enddate = QStringLiteral("2024-12-31");
    debt.loanInfo = loan;
    return debt;
}

Bill debtBill(qint64 id, int type, double money, int day, const QString &remark)
{
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("u100");
    b.type = type;
    b.money = money;
    b.remark = remark;
    b.status = Bill::kStatusSynced;
    b.time = b.createtime = b.updatetime
        = QDateTime(QDate(2024, 3, day), QTime(12, 0)).toSecsSinceEpoch();
    // Interest names the debt in fromid and another account, 2, in assetid. The other bill types
    // carry the debt itself in assetid, so the field to set depends on the type.
    if (type == Bill::kTypeInterestSpend) {
        b.fromid = 60;
        b.assetid = 2;
    } else {
        b.assetid = 60;
    }
    return b;
}

class DebtAssetDetailPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("debt.db")), QString());
        api.signIn();
        api.service.on(QStringLiteral("asset/finish"),
            [](const FakeService::Request &) { return FakeService::Reply::ok(Json()); });
    }
    // Waits for running requests before the base class takes the window down, while api and db
    // still exist.
    void TearDown() override
    {
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
    }

    DebtAssetDetailPage *open(const Asset &asset)
    {
        AssetDao(db.get()).insertOrReplace(asset);
        auto *page = new DebtAssetDetailPage(asset, UserSession::app(), db.get());
        nav->push(page);
        // Both conditions are needed: before the first load begins, loading() alone could already
        // be false and the page would be read too early.
        spinUntil(
            [page] { return page->presenter()->loadCount() > 0 && !page->presenter()->loading(); });
        return page;
    }
    // The values come in the order findChildren() yields them, so the tests compare the complete
    // list and take the last one for the figure that changes on finishing.
    static QStringList headerValues(DebtAssetDetailPage *page)
    {
        QStringList values;
        for (QLabel *label :
            page->headerWidget()->findChildren<QLabel *>(QStringLiteral("debtHeaderValue")))
            values << label->text();
        return values;
    }
    // The columns the header grid lays its figures out in.
    static int headerColumns(DebtAssetDetailPage *page)
    {
        auto *card = page->headerWidget()->findChild<QWidget *>(QStringLiteral("debtDetailHeader"));
        auto *grid = card ? qobject_cast<QGridLayout *>(card->layout()) : nullptr;
        // No card or no grid gives 0, which matches neither 2 nor 4, so a missing header fails the
        // comparison instead of crashing.
        if (!grid)
            return 0;
        int columns = 0;
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // The right edge of an item is its column plus its span: one at column 2 spanning 2
            // reaches 4. The largest edge is the number of columns in use.
            columns = std::max(columns, column + columnSpan);
        }
        return columns;
    }
    static QStringList bottomTexts(DebtAssetDetailPage *page)
    {
        QStringList texts;
        for (auto *button : page->findChildren<NXButtonCommon *>())
            if (button->objectName().startsWith(QStringLiteral("debtDetail")))
                texts << button->text();
        // The finish button has its own accessor and is appended last, so it ends the expected
        // lists; a page without one adds nothing.
        if (page->finishButton())
            texts << page->finishButton()->text();
        return texts;
    }

    FakeApi api;
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and the database is closed before its directory
    // is removed.
    std::unique_ptr<Database> db;
};

TEST_F(DebtAssetDetailPageTest, AnOpenDebtFinishesOnADayAndReopens)
{
    BillDao(db.get()).saveAll(
        { debtBill(1, Bill::kTypeInterestSpend, 12, 3, QStringLiteral("Interest")) });
    DebtAssetDetailPage *page = open(sampleDebt(-200));
    // 200.00 is what is left, 500.00 the principal, 300.00 what was repaid and 12.00 the interest
    // bill saved above. The last value is Yes while the debt is open and becomes the finish day
    // later.
    EXPECT_EQ(headerValues(page),
        (QStringList { "200.00", "500.00", "300.00", "12.00", "2024-01-05", "2024-12-31",
            "2024-01-05", "Yes" }));
    EXPECT_EQ(bottomTexts(page), (QStringList { "Repayment", "Append Loan", "Finish Debt/Loan" }));

    page->doFinish(QDate(2024, 3, 9));
    ASSERT_TRUE(spinUntil([page] { return page->presenter()->asset().isFinished(); }));
    // The presenter's state changes first; the page gets a little more time to rebuild its header
    // and buttons from it.
    spinFor(20);
    EXPECT_EQ(bottomTexts(page), (QStringList { "Finished" }));
    EXPECT_EQ(headerValues(page).last(), QStringLiteral("2024-03-09"));
    EXPECT_TRUE(
        page->headerWidget()->findChild<QLabel *>(QStringLiteral("debtDetailFinishedLabel")));
    // The new status must reach the database as well, not just the asset held by the page.
    EXPECT_EQ(AssetDao(db.get()).findById(60)->status, Asset::kStatusFinished);

    // A null date means reopening. The same endpoint is called, but the request then leaves out
    // the field v, as checked at the end.
    page->doFinish(QDate());
    ASSERT_TRUE(spinUntil([page] { return !page->presenter()->asset().isFinished(); }));
    spinFor(20);
    EXPECT_EQ(bottomTexts(page), (QStringList { "Repayment", "Append Loan", "Finish Debt/Loan" }));
    EXPECT_FALSE(
        page->headerWidget()->findChild<QLabel *>(QStringLiteral("debtDetailFinishedLabel")));
    EXPECT_FALSE(
        api.service.lastRequest(QStringLiteral("asset/finish"))->hasField(QStringLiteral("v")));
}

// The header lays its figures out again when the window's layout changes under the open page,
// on top or covered by another page, as if it had been opened at the new width.
TEST_F(DebtAssetDetailPageTest, TheHeaderFollowsTheWindowsLayout)
{
    const struct
    {
        QSize opened;
        QSize resized;
        bool covered;
    } cases[] = {
        { { 1200, 800 }, { 420, 800 }, false },
        { { 420, 800 }, { 1200, 800 }, false },
        { { 1200, 800 }, { 420, 800 }, true },
        { { 420, 800 }, { 1200, 800 }, true },
    };
    for (const auto &c : cases) {
        const std::string at = std::to_string(c.opened.width()) + " to "
            + std::to_string(c.resized.width()) + (c.covered ? " covered" : "");
        nav->resize(c.opened);
        DebtAssetDetailPage *page = open(sampleDebt(-200));
        const int openedColumns = headerColumns(page);
        // The boundary is a window width of 1100: 1200 gives 4 columns and 420 gives 2.
        EXPECT_EQ(openedColumns, c.opened.width() >= 1100 ? 4 : 2) << at;
        // Once pushed, the cover belongs to the navigator and goes with pop() and flushDeletes().
        // In the uncovered cases it is never pushed, so it is deleted by hand below.
        auto *cover = new BasePage;
        if (c.covered)
            nav->push(cover);
        nav->resize(c.resized);
        spinFor(20);
        if (c.covered) {
            nav->pop();
            flushDeletes();
            spinFor(20);
        } else {
            delete cover;
        }
        EXPECT_EQ(headerColumns(page), c.resized.width() >= 1100 ? 4 : 2) << at;
        // The column count alone would not show a header that is still too wide for the page, so
        // its preferred width is compared too.
        EXPECT_LE(page->headerWidget()->sizeHint().width(), page->width()) << at;
        nav->pop();
        flushDeletes();
    }
}

TEST_F(DebtAssetDetailPageTest, AClearedDebtIsNotRepaid)
{
    RecordingToasts toasts;
    DebtAssetDetailPage *page = open(sampleDebt(0));
    // With money 0 there is nothing to repay: the tap gives a toast and pushes no page, so this
    // page stays on top.
    page->onPay();
    EXPECT_EQ(toasts.messages(), QStringList { QStringLiteral("Debt has been cleared") });
    EXPECT_EQ(nav->top(), page);
}

TEST_F(DebtAssetDetailPageTest, Screenshots)
{
    // A fixed time keeps whatever depends on today the same from run to run.
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    // The bills agree with the account: 500 borrowed less 300 repaid leaves the 200 of
    // sampleDebt(-200).
    BillDao(db.get()).saveAll({
        debtBill(1, Bill::kTypeDebtBorrow, 500, 1, QStringLiteral("Borrowed")),
        debtBill(2, Bill::kTypeDebtRepay, 300, 5, QStringLiteral("Repaid")),
        debtBill(3, Bill::kTypeInterestSpend, 12, 5, QStringLiteral("Interest")),
    });
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        for (const bool finished : { false, true }) {
            Asset debt = sampleDebt(
                -200, look.chinese ? QStringLiteral("李雷") : QStringLiteral("Li Lei"));
            // The finished state is written into the asset before opening instead of going through
            // doFinish(), so no request is needed. open() replaces the row with id 60, so the
            // state of the previous round does not carry over.
            if (finished) {
                debt.status = Asset::kStatusFinished;
                AssetExtra extra;
                extra.ftime = QDateTime(QDate(2024, 3, 9), QTime(0, 0)).toSecsSinceEpoch();
                debt.extra = extra;
            }
            DebtAssetDetailPage *page = open(debt);
            nav->resize(520, 900);
            // The header is built again for the new width if its columns change, and the list lays
            // its rows out again at the new width: shot once both are done, never after a fixed
            // time a busy machine overruns. (Without the second, the header kept the width of the
            // window it was opened in.)
            const int columns = DebtAssetDetailPage::headerColumns(
                QSizeF(nav->window()->size()), headerValues(page).size());
            EXPECT_TRUE(spinUntil([&] {
                return headerColumns(page) == columns
                    && page->headerWidget()->geometry().right()
                    < page->headerWidget()->parentWidget()->width();
            })) << look.suffix().toStdString();
            settleAnimations(nav);
            const QString name = finished ? QStringLiteral("debt_detail_finished_%1.png")
                                          : QStringLiteral("debt_detail_%1.png");
            EXPECT_TRUE(saveWidgetScreenshot(page, QDir(outDir).filePath(name.arg(look.suffix()))));
            nav->pop();
            flushDeletes();
        }
    });
}

} // namespace
