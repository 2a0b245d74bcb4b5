#pragma once

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/bill.h"

#include "support/asset_submit_service.h"
#include "support/fake_api.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A signed-in fake service whose "asset/submit" stores what it gets, and a database in a
// temporary folder: the editors of accounts and of debts and loans save through both. A new
// account comes back with id 900, and with `returnBill` when one is set; `refuse` answers with a
// server error instead.
class AssetSubmitServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("submit.db")), QString());
        api.signIn();
        serveAssetSubmit(api.service, refuse, [this](const Json &) { return returnBill; });
    }
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    bool refuse = false;
    std::optional<Bill> returnBill;
};
