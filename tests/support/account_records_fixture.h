/*
 * Builds in-memory records with fixed defaults, so a test names just the values it cares about.
 * The builders are static and never touch the database; a test has to save what they return. Cards
 * are built on top of the plain account builder and so share its defaults.
 */
#pragma once

#include "base/records/asset.h"
#include "base/records/installment.h"
#include "support/dao_fixture.h"

// The database fixture with builders of the account-side records.
class DaoOtherTest : public DaoTest
{
protected:
    static Asset makeAsset(
        qint64 id, const QString &userId, int type, int stype, const QString &name = QString())
    {
        Asset asset(userId);
        asset.assetId = id;
        asset.type = type;
        asset.stype = stype;
        // Only a null name is replaced, so id 7 gives "a7"; an empty but non-null string is kept,
        // which lets a test build a nameless account.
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

    // `money` and `totalMoney` both get the one amount: passing 120 sets each to 120. A test that
    // needs them to differ must change the returned plan.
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
};
