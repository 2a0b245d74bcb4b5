// The detail page of a credit card over a database of its own: header, groups, the group
// breakdown, reloads on events, and the screenshots of the page in both themes and languages
// (written to NELVOX_SCREENSHOTS_DIR when set, as docs/screenshots/asset_detail_*.png).

#include "base/asset/asset_detail_presenter.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "gui/asset/asset_detail_page.h"
#include "gui/asset/asset_item_widget.h"
#include "gui/asset/shared_limit_asset_list_sheet.h"
#include "gui/bill/list/bill_preview_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/header_item_widget.h"
#include "gui/navigation/navigator.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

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
            cardBill(4, atNoon(2024, 3, 6), Bill::kTypeTransfer, 500, QStringLiteral("Repaid"), -1,
                2, 1),
            cardBill(5, atNoon(2024, 3, 8), Bill::kTypeSpend, 520, QStringLiteral("Dinner")),
        });
    }

    AssetDetailPage *open(const Asset &asset)
    {
        auto *page = new AssetDetailPage(asset, UserSession::app(), db.get());
        nav->push(page);
        spinUntil(
            [page] { return page->presenter()->loadCount() > 0 && !page->presenter()->loading(); });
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
    EXPECT_TRUE(spinUntil([model] { return model->rowCount() == 9; })); // once its bills are in

    const int x
        = AssetDetailDelegate::totalsRect(QRect(0, 0, page->listView()->viewport()->width(), 56))
              .center()
              .x();
    QMenu *menu = page->tapGroupRow(4, QPoint(x, 30));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("Summary for This Period"), QStringLiteral("--"),
            QStringLiteral("Income: 20.00"), QStringLiteral("--"),
            QStringLiteral("Expense: 1280.50") }));
    menu->close();
}

TEST_F(AssetDetailPageTest, ReloadsOnBillEventsAndTakesOnlyItsOwnAccount)
{
    AssetDetailPage *page = open(sampleCard(QStringLiteral("Card")));
    QAbstractItemModelTester tester(
        page->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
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

TEST_F(AssetDetailPageTest, BillsAreTheSharedRowsOpenTheirSheetAndTheBarScrollsToTheTop)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    QList<Bill> bills;
    for (int i = 0; i < 30; ++i) // one long March cycle
        bills << cardBill(100 + i, atNoon(2024, 3, 6) + i * 60, Bill::kTypeSpend, 10 + i,
            QStringLiteral("Lunch %1").arg(i));
    bills[0].bookName = QStringLiteral("Travel");
    BillDao(db.get()).saveAll(bills);
    AssetDetailPage *page = open(sampleCard(QStringLiteral("Card")));
    AssetDetailListModel *model = page->model();
    ASSERT_EQ(model->rowCount(), 33); // header, group, 30 bills, spacer

    // The shared row: date and remark line, the account's book chip, the last bill rounded.
    const BillListRowData *first = model->billRowAt(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->content.bill.id, 129); // newest first
    EXPECT_TRUE(first->content.dateText.startsWith(QStringLiteral("03-06")))
        << first->content.dateText.toStdString();
    EXPECT_FALSE(first->roundBottom);
    EXPECT_TRUE(model->billRowAt(31)->roundBottom);
    EXPECT_EQ(model->billRowAt(31)->content.bookName, QStringLiteral("Travel"));
    EXPECT_EQ(model->billRowAt(1), nullptr); // the group header

    // A tap on a bill opens its detail sheet.
    page->tapRow(2, QPoint(40, 20));
    auto *sheet = top<BillPreviewSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->bill().id, 129);
    nav->pop();
    ASSERT_EQ(nav->top(), page);

    // A tap on the bar brings the list back to its top.
    nav->resize(520, 700);
    spinFor(20);
    QScrollBar *bar = page->listView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->value(), 0);
    QTest::mouseClick(page->appBar(), Qt::LeftButton, {}, QPoint(200, 28));
    EXPECT_TRUE(spinUntil([bar] { return bar->value() == 0; }));
}

TEST_F(AssetDetailPageTest, ALongCyclesBillsComeAsItsRowsAreScrolledToByKeysOrWheel)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    // More than the first part and the next one: three reads of the March cycle.
    constexpr int kBills
        = AssetDetailPresenter::kFirstBills + AssetDetailPresenter::kNextBills + 30;
    QList<Bill> bills;
    for (int i = 0; i < kBills; ++i)
        bills << cardBill(100 + i, atNoon(2024, 3, 6) + i * 60, Bill::kTypeSpend, 10, QString());
    bills << cardBill(1, atNoon(2024, 2, 20), Bill::kTypeSpend, 300, QString()); // February
    BillDao(db.get()).saveAll(bills);
    // Header, March, its bills, February, spacer.
    constexpr int kAllRows = 1 + 1 + kBills + 1 + 1;

    enum class Input { Keys, Wheel };
    for (const Input input : { Input::Keys, Input::Wheel }) {
        SCOPED_TRACE(input == Input::Keys ? "keys" : "wheel");
        AssetDetailPage *page = open(sampleCard(QStringLiteral("Card")));
        nav->resize(520, 700);
        spinFor(20);
        AssetDetailListModel *model = page->model();
        EXPECT_EQ(model->rowCount(), kAllRows - kBills + AssetDetailPresenter::kFirstBills);
        QListView *view = page->listView();
        QScrollBar *bar = view->verticalScrollBar();
        view->setFocus();
        // Moved on a screen at a time until the end, as a user would: the rows at the top never
        // go back (rows read meanwhile come in below them), and every bill comes in on the way.
        int top = 0;
        for (int step = 0; step < 2000; ++step) {
            if (model->rowCount() == kAllRows && bar->value() == bar->maximum()
                && !page->presenter()->loading())
                break;
            if (input == Input::Keys) {
                QTest::keyClick(view, Qt::Key_PageDown);
            } else {
                const QPointF at(50, 50);
                QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -360),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(view->viewport(), &wheel);
            }
            spinFor(5);
            const int now = view->indexAt(QPoint(1, 1)).row();
            EXPECT_GE(now, top);
            top = std::max(top, now);
        }
        EXPECT_EQ(model->rowCount(), kAllRows);
        EXPECT_EQ(bar->value(), bar->maximum());
        // The last bill of the cycle, its oldest, closes the group.
        const BillListRowData *last = model->billRowAt(kAllRows - 3);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->content.bill.id, 100);
        EXPECT_TRUE(last->roundBottom);
        EXPECT_FALSE(model->billRowAt(kAllRows - 4)->roundBottom);
        nav->pop();
        flushDeletes();
    }
}

TEST_F(AssetDetailPageTest, OnlyASharedLimitListsTheCardsSharingIt)
{
    Asset main = sampleCard(QStringLiteral("Main"));
    main.assetId = 2;
    main.money = -100;
    main.creditInfo->limit = 30000;
    Asset card = sampleCard(QStringLiteral("Second"));
    card.creditInfo->shareid = 2;
    card.creditInfo->limit = std::nullopt;
    Asset other = sampleCard(QStringLiteral("Third"));
    other.assetId = 3;
    other.creditInfo->shareid = 2;
    for (const Asset &a : { main, card, other })
        AssetDao(db.get()).insertOrReplace(a);

    // A card read back without the list's facts shows its own "Limit": no tap.
    AssetDetailPage *plain = open(card);
    auto *limit
        = plain->headerWidget()->findChild<HeaderItemWidget *>(QStringLiteral("assetDetailLimit"));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->titleLabel()->text(), QStringLiteral("Limit"));
    QTest::mouseClick(limit, Qt::LeftButton);
    EXPECT_EQ(nav->top(), plain);
    nav->pop();

    // Filled by the account list: "Limit(shared)" with the main card's limit, and a tap lists the
    // group, main card first.
    card.creditInfo->shareAsset = std::make_shared<const Asset>(main);
    AssetDetailPage *page = open(card);
    limit = page->headerWidget()->findChild<HeaderItemWidget *>(QStringLiteral("assetDetailLimit"));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->titleLabel()->text(), QStringLiteral("Limit(shared)"));
    EXPECT_EQ(limit->valueLabel()->text(), QStringLiteral("30000.00"));
    QTest::mouseClick(limit, Qt::LeftButton);
    auto *sheet = top<SharedLimitAssetListSheet>();
    ASSERT_NE(sheet, nullptr);
    QStringList names;
    for (const Asset &a : sheet->items())
        names << a.name;
    EXPECT_EQ(names, (QStringList { "Main", "Second", "Third" }));
    EXPECT_EQ(sheet->findChildren<AssetItemWidget *>().size(), 3);
    nav->pop();
}

TEST_F(AssetDetailPageTest, Screenshots)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    storeBills();
    // The window has its size before the page opens: resized just before a shot, the page's
    // cards were at times still laid out for the old width.
    nav->resize(520, 900);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        AssetDetailPage *page = open(sampleCard(
            look.chinese ? QStringLiteral("招商信用卡") : QStringLiteral("Travel Card")));
        spinFor(50);
        const QString name = QStringLiteral("asset_detail_credit_%1.png").arg(look.suffix());
        EXPECT_TRUE(saveWidgetScreenshot(page, QDir(outDir).filePath(name)));
        nav->pop();
        flushDeletes();
    });
}

} // namespace
