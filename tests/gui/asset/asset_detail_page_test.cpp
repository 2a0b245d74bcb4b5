// The detail page of a credit card over a database of its own: header, groups, the group
// breakdown, reloads on events, and the screenshots of the page in both themes and languages
// (written to NELVOX_SCREENSHOTS_DIR when set, as docs/screenshots/asset_detail_*.png).

#include "base/asset/asset_detail_presenter.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "gui/asset/asset_detail_page.h"
#include "gui/kit/header_item_widget.h"
#include "gui/navigation/navigator.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

qint64 atNoon(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0)).toSecsSinceEpoch();
}

Bill cardBill(qint64 id, qint64 time, int type, double money, const QString &remark,
    qint64 asset = 1, qint64 from = -1, qint64 target = -1)
{
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("u100");
    b.type = type;
    b.money = money;
    b.remark = remark;
    b.status = Bill::kStatusSynced;
    b.time = b.createtime = b.updatetime = time;
    b.assetid = asset;
    b.fromid = from;
    b.targetid = target;
    return b;
}

Asset sampleCard(const QString &name)
{
    Asset card(QStringLiteral("u100"));
    card.assetId = 1;
    card.type = Asset::kTypeCredit;
    card.stype = 22;
    card.name = name;
    card.money = -1280.5;
    CreditInfo credit;
    credit.statedate = 5;
    credit.paydate2 = QStringLiteral("20");
    credit.limit = 20000;
    card.creditInfo = credit;
    return card;
}

class AssetDetailPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("detail.db")), QString());
        api.signIn();
    }

    void storeBills()
    {
        BillDao(db.get()).saveAll({
            cardBill(1, atNoon(2024, 2, 20), Bill::kTypeSpend, 300, QStringLiteral("Groceries")),
            cardBill(2, atNoon(2024, 3, 2), Bill::kTypeSpend, 980.5, QStringLiteral("Flight")),
            cardBill(3, atNoon(2024, 3, 4), Bill::kTypeIncome, 20, QStringLiteral("Cash back")),
            cardBill(4, atNoon(2024, 3, 6), Bill::kTypeTransfer, 500, QStringLiteral("Repaid"), -1, 2, 1),
            cardBill(5, atNoon(2024, 3, 8), Bill::kTypeSpend, 520, QStringLiteral("Dinner")),
        });
    }

    AssetDetailPage *open(const Asset &asset)
    {
        auto *page = new AssetDetailPage(asset, db.get());
        nav->push(page);
        spinUntil([page] { return page->presenter()->loadCount() > 0; });
        return page;
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(AssetDetailPageTest, ShowsTheCardAndToggleAndBreakDownItsGroups)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    storeBills();
    AssetDetailPage *page = open(sampleCard(QStringLiteral("Card")));
    auto *label = page->headerWidget()->findChild<QLabel *>(QStringLiteral("assetDetailLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Current Debt"));
    EXPECT_EQ(page->headerWidget()->findChildren<HeaderItemWidget *>().size(), 3);
    EXPECT_NE(page->findChild<QWidget *>(QStringLiteral("assetDetailRepay")), nullptr);

    // The March cycle (after the 5th) open, the February one collapsed: header, 2 groups,
    // 2 bills, spacer.
    AssetDetailListModel *model = page->model();
    ASSERT_EQ(model->rowCount(), 6);
    EXPECT_EQ(model->kindAt(1), AssetDetailListModel::RowKind::Group);
    EXPECT_EQ(model->kindAt(4), AssetDetailListModel::RowKind::Group);
    EXPECT_EQ(page->tapGroupRow(4, QPoint(20, 20)), nullptr); // the title: opens the group
    EXPECT_EQ(model->rowCount(), 9);

    const int x = AssetDetailDelegate::totalsRect(QRect(0, 0, page->listView()->viewport()->width(), 56))
                      .center()
                      .x();
    QMenu *menu = page->tapGroupRow(4, QPoint(x, 30));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("Summary for This Period"), QStringLiteral("--"),
            QStringLiteral("Income: 20.00"), QStringLiteral("--"), QStringLiteral("Expense: 1280.50") }));
    menu->close();
}

TEST_F(AssetDetailPageTest, ReloadsOnBillEventsAndTakesOnlyItsOwnAccount)
{
    AssetDetailPage *page = open(sampleCard(QStringLiteral("Card")));
    EXPECT_EQ(page->model()->rowCount(), 2); // the header and the spacer
    const int loads = page->presenter()->loadCount();

    Asset other = sampleCard(QStringLiteral("Other"));
    other.assetId = 9;
    EventBus::eventBus().sendEvent(kEventAssetSubmit, QVariant::fromValue(other));
    spinFor(20);
    EXPECT_EQ(page->presenter()->loadCount(), loads);

    BillDao(db.get()).saveAll({ cardBill(7, atNoon(2024, 3, 8), Bill::kTypeSpend, 5, QString()) });
    EventBus::eventBus().sendEvent(kEventBillAdd);
    EventBus::eventBus().sendEvent(kEventBillOnSyncSuccess);
    EXPECT_TRUE(spinUntil([&] { return page->model()->rowCount() == 4; }));
    spinFor(20);
    EXPECT_EQ(page->presenter()->loadCount(), loads + 1);

    Asset renamed = sampleCard(QStringLiteral("Renamed"));
    renamed.money = 0;
    EventBus::eventBus().sendEvent(kEventAssetDetailChangeSingle, QVariant::fromValue(renamed));
    EXPECT_TRUE(spinUntil([&] {
        auto *label = page->headerWidget()->findChild<QLabel *>(QStringLiteral("assetDetailLabel"));
        return label && label->text() == QStringLiteral("No Debt");
    }));
}

TEST_F(AssetDetailPageTest, Screenshots)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    storeBills();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        AssetDetailPage *page
            = open(sampleCard(look.chinese ? QStringLiteral("招商信用卡") : QStringLiteral("Travel Card")));
        nav->resize(520, 900);
        spinFor(50);
        const QString name = QStringLiteral("asset_detail_credit_%1.png").arg(look.suffix());
        EXPECT_TRUE(saveWidgetScreenshot(page, QDir(outDir).filePath(name)));
        nav->pop();
        flushDeletes();
    });
}

} // namespace
