#pragma once

#include "base/bill/bill_editor_model.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/asset.h"

#include "support/fake_api.h"
#include "support/fake_category_service.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/kit_fixture.h"

#include <QTemporaryDir>

#include <memory>

// A window-sized navigator (English, light theme) over a database of its own and the fake
// service with its category area, "u1" signed in, a cash account and a card, and the editor's
// environment over them (book 7).
class EditorWindowTest : public KitWindowTest
{
protected:
    static constexpr qint64 kBook = 7;

    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("bill.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        AssetDao(db.get()).insertOrReplace(account(1, 100));
        Asset card = account(2, -50);
        card.type = Asset::kTypeCredit;
        AssetDao(db.get()).insertOrReplace(card);
    }
    void TearDown() override
    {
        // The category tabs fetch their lists: those answers are taken before the test ends.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
        api.signOut();
    }

    static Asset account(qint64 id, double money)
    {
        Asset a(QStringLiteral("u1"));
        a.assetId = id;
        a.name = QStringLiteral("a%1").arg(id);
        a.money = money;
        return a;
    }
    static Category cat(qint64 id, int type, qint64 parent = -1)
    {
        return FakeCategoryService::category(
            id, QStringLiteral("c%1").arg(id), type, kBook, parent, QStringLiteral("u1"), id);
    }
    // Stored here and on the service alike.
    void storeCategories(const QList<Category> &rows)
    {
        CategoryDao(db.get()).saveAll(rows);
        for (const Category &row : rows)
            categories.add(row);
    }

    BillEditorEnv env(bool signedIn = true)
    {
        BillEditorEnv e;
        e.userId = signedIn ? QStringLiteral("u1") : QString();
        e.signedIn = signedIn;
        e.currentBook = Book(kBook, QStringLiteral("u1"), QStringLiteral("Daily"));
        e.db = db.get();
        e.startPush = [this] { ++pushes; };
        e.assetOn = signedIn;
        e.imageOn = signedIn;
        return e;
    }

    QList<Bill> storedBills()
    {
        std::vector<Bill> rows = BillDao(db.get()).queryBills(Where::sql({ "id>?" }, { 0 }));
        return QList<Bill>(rows.begin(), rows.end());
    }
    double balanceOf(qint64 id) { return AssetDao(db.get()).findById(id)->money; }

    FakeClock clock;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FakeApi api;
    FakeCategoryService categories { api.service };
    FakeMoneySettings money;
    int pushes = 0;
};
