/*
 * Gives each test a database in a temporary directory of its own, and builders for the assets and
 * installments to put there. SetUp opens the one connection that db(), dbp(), countRows and
 * failInsertsWhen share. The builders are static and write nothing, so a test has to save what
 * they return.
 */
#pragma once

#include "bean/asset.h"
#include "bean/installment.h"
#include "database/database.h"
#include "database/db_provider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A fresh database file with the current schema for each test.
class DaoOtherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        db_ = DBProvider::openDatabase(dir_.filePath(QStringLiteral("dao.db")), QString());
    }

    Database &db() { return *db_; }
    Database *dbp() { return db_.get(); }

    qint64 countRows(const std::string &sql, const SqlArgs &args = {})
    {
        return db_->queryValue(sql, args).get<qint64>();
    }

    // Makes every INSERT into `table` whose new row meets `condition` (on NEW) fail, so a test
    // can break a write half way.
    void failInsertsWhen(const std::string &table, const std::string &condition)
    {
        // RAISE(ABORT) undoes the refused statement alone and leaves an open transaction open, so
        // undoing earlier writes is up to the code under test. The trigger lasts as long as this
        // connection, and its name allows one per table.
        db_->exec("CREATE TEMP TRIGGER fail_" + table + " BEFORE INSERT ON " + table + " WHEN "
            + condition + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    }

    static Asset makeAsset(
        qint64 id, const QString &userId, int type, int stype, const QString &name = QString())
    {
        Asset asset(userId);
        asset.assetId = id;
        asset.type = type;
        asset.stype = stype;
        // Only a null name gets the default, such as a7 for id 7; an empty string that is not null
        // stays empty.
        asset.name = name.isNull() ? QStringLiteral("a%1").arg(id) : name;
        asset.icon = QStringLiteral("icon");
        return asset;
    }

    // A credit card with statement day `stateDay` and repayment-day text `payDate`.
    static Asset makeCard(qint64 id, const QString &userId, int stateDay = 5,
        const QString &payDate = QStringLiteral("20"), std::optional<qint64> shareid = {})
    {
        Asset card = makeAsset(id, userId, Asset::kTypeCredit, 22);
        CreditInfo credit;
        credit.statedate = stateDay;
        credit.paydate2 = payDate;
        credit.limit = 10000;
        credit.shareid = shareid;
        card.creditInfo = credit;
        return card;
    }

    static Installment makePlan(
        qint64 id, const QString &userId, qint64 assetId, double money, qint64 startInSec = 0)
    {
        Installment plan;
        plan.dataId = id;
        plan.userid = userId;
        plan.assetid = assetId;
        plan.money = money;
        plan.totalMoney = money;
        plan.startInSec = startInSec;
        plan.status = 1;
        plan.inCount = 1;
        return plan;
    }

    QTemporaryDir dir_;
    // Declared after dir_ so that it is destroyed first: the database closes before its directory
    // is removed.
    std::unique_ptr<Database> db_;
};
