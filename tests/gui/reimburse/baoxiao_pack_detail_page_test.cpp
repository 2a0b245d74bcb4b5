// The page of a reimbursement pack: its title counts from 6 records, a record deleted from the
// page's list reloads it (down to the hint alone), a pack row of a bill list opens it by name,
// and its screenshots in both themes and languages (reimburse_pack_*.png).

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/reimburse/baoxiao_pack_detail_presenter.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/reimburse/baoxiao_pack_detail_page.h"
#include "gui/shell/page_catalog.h"

#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include "gui/bill/editor/bill_gui_fixture.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stores the records of a pack, opens the page on a pack bill built from them and compares what it
// shows with the database. The page is given the records when it opens, but after a delete event
// it reads them again, so a test changes the stored rows first and sends the event second. The
// helpers build on each other: storeRecords fills the table, packOf wraps its result and openPage
// pushes the page and lets pending events run.
class BaoxiaoPackDetailPageTest : public EditorWindowTest
{
protected:
    // `count` records of pack 77 into account 1, reimbursing sources created a day apart.
    QList<Bill> storeRecords(int count, bool chinese = false)
    {
        QList<Bill> records;
        for (int i = 0; i < count; ++i) {
            // The ids always start at 500, so a second call replaces the earlier records instead
            // of adding to them.
            Bill b;
            b.id = 500 + i;
            b.userid = QStringLiteral("u1");
            b.bookId = kBook;
            b.type = Bill::kTypeBaoxiaoRecord;
            b.money = 20 + 10 * i;
            b.assetid = 1;
            b.packId = 77;
            b.remark = chinese ? QStringLiteral("报销 %1").arg(i + 1)
                               : QStringLiteral("Reimbursed %1").arg(i + 1);
            // The same time for all records, so their order in the list cannot come from it.
            b.time = localSeconds(2024, 3, 20, 10);
            b.status = Bill::kStatusSynced;
            BillExtra extra;
            // The source's creation time in milliseconds forms the leading digits of its id, and i
            // the last ones. For i = 5 that is March 6 at 9:00, which puts record 505 first. The
            // source bills themselves are not stored.
            extra.bxsid = (localSeconds(2024, 3, 1 + i, 9) * 1000) * 1000000 + i;
            b.extra = extra;
            BillDao(db.get()).insertOrReplace(b);
            records << b;
        }
        return records;
    }
    static Bill packOf(const QList<Bill> &records)
    {
        // The pack is modelled on the first record, so the list must not be empty.
        Bill pack = Bill::newPackBill(records.front());
        pack.assetid = 1;
        pack.packBills = records;
        return pack;
    }
    BaoxiaoPackDetailPage *openPage(const QList<Bill> &records)
    {
        auto *page = new BaoxiaoPackDetailPage(packOf(records), UserSession::app(), db.get());
        nav->push(page);
        QCoreApplication::processEvents();
        return page;
    }
    static int billRows(BaoxiaoPackDetailPage *page)
    {
        // A hidden list counts as no rows, whatever its model still holds.
        return page->listView()->isVisible() ? page->listView()->billModel()->rowCount() : 0;
    }
};

TEST_F(BaoxiaoPackDetailPageTest, TitleCountsAndADeletionReloads)
{
    const QList<Bill> records = storeRecords(6);
    BaoxiaoPackDetailPage *page = openPage(records);
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Reimb. records (6)"));
    EXPECT_EQ(billRows(page), 6);
    // Newest source first: the record of the source of March 6.
    EXPECT_EQ(page->listView()->billModel()->data(
                  page->listView()->billModel()->index(0), BillListModel::BillIdRole),
        QVariant(qint64(505)));
    EXPECT_TRUE(page->hintLabel()->text().startsWith(QStringLiteral("Note:")));

    // The record of the newest source, id 505. It is stored as deleted before the event goes out,
    // because the reload reads the table.
    Bill gone = records.at(5);
    gone.status = Bill::kStatusDeleted;
    BillDao(db.get()).insertOrReplace(gone);
    EventBus::eventBus().sendEvent(kEventBillDelete, QVariant::fromValue(gone));
    QCoreApplication::processEvents();
    // Five records are below the count's threshold of 6, so the title loses its number.
    EXPECT_EQ(page->appBar()->title(), QStringLiteral("Reimb. records"));
    EXPECT_EQ(billRows(page), 5);

    // Changes all rows behind the page's back, and the event then names a bill that was already
    // gone. Falling from 5 rows to 0 rather than to 4 shows that the page reloads instead of just
    // removing the bill named.
    db->exec("UPDATE user_bill SET status=0");
    EventBus::eventBus().sendEvent(kEventBillDelete, QVariant::fromValue(gone));
    QCoreApplication::processEvents();
    EXPECT_EQ(billRows(page), 0);
    EXPECT_TRUE(page->hintLabel()->isVisible());
}

TEST_F(BaoxiaoPackDetailPageTest, APackRowOpensThePageByName)
{
    // Opening by name finds the page through the catalog, so it has to be filled before openBill.
    PageCatalog::registerAll();
    const QList<Bill> records = storeRecords(2);
    BillListView::openBill(nav, packOf(records), true, UserSession::app());
    ASSERT_TRUE(spinUntil([this] { return top<BaoxiaoPackDetailPage>() != nullptr; }));
    EXPECT_EQ(top<BaoxiaoPackDetailPage>()->presenter()->pack().packId, 77);
}

TEST_F(BaoxiaoPackDetailPageTest, ScreenshotsInBothThemesAndLanguages)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // Each look stores the six records anew under the same ids, which switches their remarks
        // to its language.
        BaoxiaoPackDetailPage *page = openPage(storeRecords(6, look.chinese));
        nav->resize(480, 760);
        spinFor(50);
        const QImage image = renderWidget(nav);
        // The gap between 0.35 and 0.6 keeps the themes apart: a page drawn in the wrong one, or
        // halfway between, fails.
        if (look.dark)
            EXPECT_LT(meanLightness(image), 0.35);
        else
            EXPECT_GT(meanLightness(image), 0.6);
        EXPECT_TRUE(saveWidgetScreenshot(page,
            dir + QStringLiteral("/reimburse_pack_") + look.suffix() + QStringLiteral(".png")));
        // Back to the first page, with the old one deleted, so that the next look starts from the
        // same stack.
        nav->popToFirst();
        flushDeletes();
    });
}

} // namespace
