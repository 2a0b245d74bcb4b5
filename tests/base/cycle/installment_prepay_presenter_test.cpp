// The pre-payment of an installment plan: the checks of "Next step" in their order, the two
// currency conversions (made, reused and dropped), the request and the preview bills, and what
// a save stores and announces.

#include "base/cycle/installment_prepay_presenter.h"

#include "base/book/user_session.h"
#include "base/cycle/installment_list_presenter.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/kv/refresh_stamp.h"
#include "base/utils/decimal.h"

#include "base/asset/asset_data_helper.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/reference_script.h"
#include "support/texts_language_scope.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Check = InstallmentPrePayPresenter::Check;

Asset prepayAccount(qint64 id, const QString &name, const QString &currency = QString())
{
    Asset a(QStringLiteral("u100"));
    a.assetId = id;
    a.name = name;
    a.currency = currency;
    return a;
}

Installment prepayPlan()
{
    Installment plan;
    plan.dataId = 41;
    plan.userid = QStringLiteral("u100");
    plan.assetid = 7;
    plan.totalCount = 12;
    plan.count = 3;
    plan.money = 900;
    plan.fee = 30;
    plan.status = 1;
    plan.packId = 9041;
    plan.data = InstallmentData();
    return plan;
}

CurrencyValues confirmedValues(double target, double base)
{
    CurrencyValues v;
    v.srcSymbol = QStringLiteral("USD");
    v.srcValue = 1010;
    v.srcFeeOrCoupon = 10; // the interest typed (locked in the dialog)
    v.targetSymbol = QStringLiteral("HKD");
    v.targetValue = target;
    v.baseSymbol = QStringLiteral("CNY");
    v.baseValue = base;
    return v;
}

class InstallmentPrePayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("prepay.db")), QString());
        api.signIn();
    }
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // A presenter over the plan whose card is `card`, amount 1000 and interest 10 typed.
    std::unique_ptr<InstallmentPrePayPresenter> presenterFor(const Asset &card)
    {
        AssetDao(db.get()).insertOrReplace(card);
        auto p = std::make_unique<InstallmentPrePayPresenter>(
            prepayPlan(), QStringLiteral("u100"), 3, QStringLiteral("CNY"), db.get());
        p->loadPlanAsset();
        p->setAmountText(QStringLiteral(" 1000 "));
        p->setFeeText(QStringLiteral("10"));
        return p;
    }

    TextsLanguageScope english { TextsLanguageScope::english() };
    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(InstallmentPrePayTest, BaseCurrencyAccountsNeedNoConversionAndBuildTheRequestAndPreview)
{
    auto p = presenterFor(prepayAccount(7, QStringLiteral("Visa")));
    EXPECT_EQ(p->check(), Check::NoFromAsset);
    p->setFromAsset(prepayAccount(8, QStringLiteral("Bank")));
    EXPECT_EQ(p->check(), Check::Ready);

    p->setRemark(QStringLiteral("  early  "));
    const Json v = p->requestValues();
    EXPECT_EQ(v.dump(),
        R"({"dataid":41,"bookid":3,"time":1715738400,"fee":10.0,"money":1000.0,)"
        R"("fromid":8,"remark":"early"})");

    const QList<Bill> bills = p->previewBills();
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills[0].type, 0);
    EXPECT_EQ(bills[0].money, 900); // the remaining principal closes the plan
    EXPECT_EQ(bills[0].assetid, 7);
    EXPECT_EQ(bills[0].descinfo, "Visa");
    EXPECT_EQ(bills[1].type, 3);
    EXPECT_EQ(bills[1].money, 1000);
    EXPECT_EQ(bills[1].extra->transfee, 10);
    EXPECT_EQ(bills[1].fromid, 8);
    EXPECT_EQ(bills[1].targetid, 7);
    EXPECT_EQ(bills[1].descinfo, "Bank->Visa");
    EXPECT_NE(bills[0].id, bills[1].id);
    EXPECT_TRUE(bills[1].isLastInGroup);
    EXPECT_EQ(bills[0].remark, "early");

    // The default remark is sent; an emptied remark and no images send neither key.
    p->setRemark(QStringLiteral(" "));
    EXPECT_FALSE(p->requestValues().contains("remark"));
    EXPECT_FALSE(p->requestValues().contains("images"));
}

// Where the decimal separator is a comma, the fields take "1.000,00" and "10,50": the request
// that ends the plan carries them, not 0.
TEST_F(InstallmentPrePayTest, AmountsAreReadInTheLocalesSeparators)
{
    ScopedMoneySeparators comma(QStringLiteral(","), QStringLiteral("."));
    auto p = presenterFor(prepayAccount(7, QStringLiteral("Visa")));
    p->setFromAsset(prepayAccount(8, QStringLiteral("Bank")));
    p->setAmountText(QStringLiteral(" 1.000,00 "));
    p->setFeeText(QStringLiteral("10,50"));
    EXPECT_EQ(p->check(), Check::Ready);
    const Json v = p->requestValues();
    EXPECT_EQ(v["money"], 1000.0);
    EXPECT_EQ(v["fee"], 10.5);
    EXPECT_EQ(p->previewBills()[1].extra->transfee, 10.5);

    p->setFeeText(QStringLiteral("-1,5"));
    EXPECT_EQ(p->check(), Check::WrongFee);
    p->setFeeText(QStringLiteral("10.50")); // not a number in these separators
    EXPECT_EQ(p->requestValues()["fee"], 0.0);
    // ... and refused: the plan is not ended without the interest typed.
    EXPECT_EQ(p->check(), Check::WrongFee);
    p->setFeeText(QStringLiteral(" "));
    EXPECT_EQ(p->check(), Check::Ready);
}

// Where the decimal separator is a point, interest typed "10,50" is refused rather than sent as
// "fee": 0 in the request that ends the plan.
TEST_F(InstallmentPrePayTest, InterestInOtherSeparatorsIsRefused)
{
    ScopedMoneySeparators point(QStringLiteral("."), QStringLiteral(","));
    auto p = presenterFor(prepayAccount(7, QStringLiteral("Visa")));
    p->setFromAsset(prepayAccount(8, QStringLiteral("Bank")));
    p->setAmountText(QStringLiteral("3,300"));
    p->setFeeText(QStringLiteral("10,50"));
    EXPECT_EQ(p->check(), Check::WrongFee);
    p->setFeeText(QStringLiteral("1,010.50"));
    EXPECT_EQ(p->check(), Check::Ready);
    EXPECT_EQ(p->requestValues()["money"], 3300.0);
    EXPECT_EQ(p->requestValues()["fee"], 1010.5);
}

TEST_F(InstallmentPrePayTest, ChecksRunInOrderAndRefuseAnEmptyAmountAndNegativeInterest)
{
    auto p = presenterFor(prepayAccount(7, QStringLiteral("Visa")));
    p->setFromAsset(prepayAccount(8, QStringLiteral("Dollars"), QStringLiteral("USD")));
    const struct
    {
        const char *amount;
        const char *fee;
        Check check;
    } rows[] = {
        { "", "10", Check::NoAmount }, // an empty amount would end the plan for nothing
        { "abc", "10", Check::NoAmount },
        { "0", "0", Check::NoAmount },
        { "1000", "-1", Check::WrongFee },
        { "1000", "", Check::NeedTransferConversion },
    };
    for (const auto &row : rows) {
        p->setAmountText(QString::fromLatin1(row.amount));
        p->setFeeText(QString::fromLatin1(row.fee));
        EXPECT_EQ(p->check(), row.check) << row.amount << " " << row.fee;
    }
    p->convertCurrency(confirmedValues(1000, 7000));
    p->setImages({ QStringLiteral("k1") }, false);
    EXPECT_EQ(p->check(), Check::ImagesUploading);
    p->setImages({ QStringLiteral("k1") }, true);
    EXPECT_EQ(p->check(), Check::Ready);
    EXPECT_EQ(p->requestValues()["images"], Json::array({ "k1" }));
}

TEST_F(InstallmentPrePayTest, TransferOnlyAndBothSidesConversions)
{
    // Repayment in another currency, the card in the base currency: only "transferCurrency".
    auto p = presenterFor(prepayAccount(7, QStringLiteral("Visa")));
    p->setFromAsset(prepayAccount(8, QStringLiteral("Dollars"), QStringLiteral("USD")));
    EXPECT_EQ(p->check(), Check::NeedTransferConversion);
    const CurrencyValues start = p->conversionDialogValues();
    EXPECT_EQ(start.srcSymbol, "USD");
    EXPECT_EQ(start.srcValue, 1010);
    EXPECT_EQ(start.srcFeeOrCoupon, 10);
    EXPECT_EQ(start.targetSymbol, "CNY");
    EXPECT_FALSE(start.srcEditable);
    EXPECT_FALSE(start.feeEditable);
    p->convertCurrency(confirmedValues(7000, 7000));
    EXPECT_EQ(p->check(), Check::Ready);
    EXPECT_TRUE(p->requestValues().contains("transferCurrency"));
    EXPECT_FALSE(p->requestValues().contains("spendCurrency"));
    EXPECT_EQ(p->previewBills()[1].money, 1000); // the conversion's source amount less the fee
    EXPECT_EQ(p->conversionDialogValues().targetValue, 7000); // reused by the next dialog

    // The card in another currency: both; the expense's base amount is the remaining principal
    // scaled by the confirmed base-to-target ratio.
    auto q = presenterFor(prepayAccount(7, QStringLiteral("HK Card"), QStringLiteral("HKD")));
    q->setFromAsset(prepayAccount(8, QStringLiteral("Dollars"), QStringLiteral("USD")));
    q->convertCurrency(confirmedValues(8000, 7333.33));
    EXPECT_EQ(q->check(), Check::Ready);
    const Json v = q->requestValues();
    // 7333.33 is the base amount of 1010 with its fee of 10: 7260.72 of what reached the card.
    EXPECT_EQ(v["spendCurrency"].dump(),
        R"({"ss":"HKD","sv":900.0,"ts":"CNY","tv":816.83,"bs":"CNY","bv":816.83})");
    EXPECT_EQ(v["transferCurrency"]["ts"], "HKD");
    EXPECT_EQ(q->previewBills()[0].extra->curr->baseValue, 816.83);

    // A base-currency repayment account for a foreign card still needs the expense's conversion.
    auto r = presenterFor(prepayAccount(7, QStringLiteral("HK Card"), QStringLiteral("HKD")));
    r->setFromAsset(prepayAccount(9, QStringLiteral("Bank")));
    EXPECT_EQ(r->check(), Check::NeedSpendConversion);
}

TEST_F(InstallmentPrePayTest, AnotherAccountOrChangedAmountsDropBothConversions)
{
    auto p = presenterFor(prepayAccount(7, QStringLiteral("HK Card"), QStringLiteral("HKD")));
    const auto convert = [&] {
        p->convertCurrency(confirmedValues(8000, 7000));
        ASSERT_EQ(p->check(), Check::Ready);
    };
    p->setFromAsset(prepayAccount(8, QStringLiteral("Dollars"), QStringLiteral("USD")));
    convert();
    p->setFromAsset(
        prepayAccount(8, QStringLiteral("Dollars"), QStringLiteral("USD"))); // same account
    EXPECT_EQ(p->check(), Check::Ready);
    p->setFromAsset(prepayAccount(9, QStringLiteral("Euros"), QStringLiteral("EUR")));
    EXPECT_EQ(p->check(), Check::NeedTransferConversion);
    EXPECT_FALSE(p->spendConversion());

    convert();
    p->setAmountText(QStringLiteral("1000.00")); // the same value
    EXPECT_EQ(p->check(), Check::Ready);
    p->setAmountText(QStringLiteral("1200"));
    EXPECT_EQ(p->check(), Check::NeedTransferConversion);
    EXPECT_EQ(p->conversionDialogValues().srcValue, 1210); // the dialog starts from the new sum
    convert();
    p->setFeeText(QStringLiteral("12"));
    EXPECT_FALSE(p->transferConversion());
    EXPECT_FALSE(p->spendConversion());
}

TEST_F(InstallmentPrePayTest, ASaveStoresThePlanAndBillsThenAnnouncesInOrder)
{
    EventRecorder events { { kEventAssetRefreshForce, kEventBillMainRefreshLocal,
        kEventInstallRefreshLoc, kEventInstallRefreshDetails } };
    Installment ended = prepayPlan();
    ended.status = -1;
    ended.data->prepay = 1715738400;
    Bill made;
    made.id = 77;
    made.userid = QStringLiteral("u100");
    made.money = 900;
    made.status = Bill::kStatusSynced;
    made.time = made.createtime = made.updatetime = 1715738400;
    made.packId = 9041;
    FakeService::Json answer { { "install", ended.toJson() },
        { "bills", FakeService::Json::array({ made.toJson() }) } };
    api.service.onData(QStringLiteral("installment/prepay"), answer);

    const Json request { { "dataid", 41 }, { "money", 1000 } };
    EXPECT_TRUE(FakeApi::await(
        InstallmentPrePayPresenter::save(UserSession::app(), db.get(), "u100", request)));
    EXPECT_EQ(api.service.lastRequest("installment/prepay")->field("v"),
        QString::fromStdString(request.dump()));
    EXPECT_EQ(InstallmentDao(db.get()).findById(41)->status, -1);
    EXPECT_EQ(BillDao(db.get()).listByPackId("u100", 9041).size(), 1);
    EXPECT_EQ(events.names(),
        (QStringList { "asset.refresh_force", "bill.main_refresh_local", "install_refresh_loc",
            "install_refresh_details" }));
    const auto details = InstallmentEvents::detailsRefreshed(events.events().back().payload);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->status, -1);

    // Without bills only the two installment events; without the plan no empty row is stored
    // and the list's stamp is dropped so that it fetches.
    events.clear();
    recordExpire(kInstallmentRefTimeKey);
    InstallmentDao(db.get()).deleteById(41);
    api.service.onData(QStringLiteral("installment/prepay"), FakeService::Json::object());
    EXPECT_TRUE(FakeApi::await(
        InstallmentPrePayPresenter::save(UserSession::app(), db.get(), "u100", request)));
    EXPECT_TRUE(InstallmentDao(db.get()).listAll().empty());
    EXPECT_TRUE(isExpired(kInstallmentRefTimeKey, InstallmentListPresenter::kRefreshSpanMs));
    EXPECT_EQ(events.names(), (QStringList { "install_refresh_loc", "install_refresh_details" }));

    events.clear();
    api.service.on(QStringLiteral("installment/prepay"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("Busy"));
    });
    EXPECT_FALSE(FakeApi::await(
        InstallmentPrePayPresenter::save(UserSession::app(), db.get(), "u100", request)));
    EXPECT_TRUE(events.names().isEmpty());
}

// "prepay NAME FROM CARD AMOUNT INTEREST PRINCIPAL TARGET BASE OUT IN SPEND" of
// prepay_currency_reference.py (Python's decimal): the dialog's confirmed conversion of each case
// given, the request keeps the typed amount and interest with the conversion as confirmed, the
// paying account gives OUT, the card gets IN, and the closing expense is worth SPEND in the base
// currency.
TEST_F(InstallmentPrePayTest, ConvertedPrepaymentsMoveWhatTheReferenceWorksOut)
{
    const std::optional<QStringList> lines
        = runReferenceScript(QStringLiteral("tests/base/cycle/prepay_currency_reference.py"));
    ASSERT_TRUE(lines && !lines->isEmpty());
    for (const QString &line : *lines) {
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 12) << line.toStdString();
        SCOPED_TRACE(line.toStdString());
        const auto number = [&](int i) { return f[i].toDouble(); };
        Installment plan = prepayPlan();
        plan.money = number(6);
        const QString base = QStringLiteral("CNY");
        const Asset card
            = prepayAccount(7, QStringLiteral("Card"), f[3] == base ? QString() : f[3]);
        AssetDao(db.get()).insertOrReplace(card);
        InstallmentPrePayPresenter p(plan, QStringLiteral("u100"), 3, base, db.get());
        p.loadPlanAsset();
        p.setFromAsset(prepayAccount(8, QStringLiteral("Pays"), f[2] == base ? QString() : f[2]));
        p.setAmountText(f[4]);
        p.setFeeText(f[5]);
        ASSERT_NE(p.check(), Check::Ready);
        CurrencyValues values = p.conversionDialogValues();
        EXPECT_EQ(values.srcValue, Decimal::add(number(4), number(5)));
        values.targetValue = number(7);
        values.baseValue = number(8);
        p.convertCurrency(values);
        ASSERT_EQ(p.check(), Check::Ready);

        const Json v = p.requestValues();
        EXPECT_EQ(v["money"], number(4));
        EXPECT_EQ(v["fee"], number(5));
        EXPECT_EQ(v["transferCurrency"]["sv"], values.srcValue);
        EXPECT_EQ(v["transferCurrency"]["tv"], number(7));

        const QList<Bill> bills = p.previewBills();
        ASSERT_EQ(bills.size(), 2);
        const Bill &repay = bills[1];
        const double fee = repay.extra->transfee;
        EXPECT_DOUBLE_EQ(
            AssetDataHelper::get_transfer_from_asset_money(repay.money, fee), number(9));
        EXPECT_DOUBLE_EQ(AssetDataHelper::get_transfer_target_asset_money(
                             repay.getCurrencyExtra(), repay.money, fee),
            number(10));
        if (f[11] == u"-") {
            EXPECT_FALSE(v.contains("spendCurrency"));
        } else {
            ASSERT_TRUE(bills[0].extra && bills[0].extra->curr);
            EXPECT_DOUBLE_EQ(bills[0].money, plan.money);
            EXPECT_DOUBLE_EQ(bills[0].extra->curr->baseValue, number(11));
            EXPECT_EQ(v["spendCurrency"]["bv"], number(11));
        }
    }
}
