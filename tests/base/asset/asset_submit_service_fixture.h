#pragma once

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/bill.h"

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
        api.service.on(QStringLiteral("asset/submit"), [this](const FakeService::Request &request) {
            if (refuse)
                return FakeService::Reply::error(500, QStringLiteral("busy"));
            Json asset = Json::parse(request.field(QStringLiteral("v")).toStdString());
            if (asset["id"] == -1)
                asset["id"] = 900;
            Json data = Json::object();
            data["asset"] = asset;
            if (returnBill)
                data["bill"] = returnBill->toJson();
            return FakeService::Reply::ok(data);
        });
    }
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    bool refuse = false;
    std::optional<Bill> returnBill;
};
