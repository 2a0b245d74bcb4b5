#include "base/asset/asset_detail_presenter.h"

#include "base/config/user_api_configs.h"
#include "base/currency/currency_helper.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/intl/s.h"
#include "base/records/bill_list/range_bill_list_credit.h"
#include "base/records/bill_list/range_bill_list_debt.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/money/money_text.h"
#include "base/utils/timers.h"

AssetDetailPresenter::AssetDetailPresenter(
    Database *db, QString userId, Asset asset, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
    , asset_(std::move(asset))
{
    if (asset_.type == Asset::kTypeCredit)
        billList_ = std::make_unique<RangeBillListCredit>(asset_);
    else if (asset_.isDebtLoan())
        billList_ = std::make_unique<RangeBillListDebt>(asset_);
    else
        billList_ = std::make_unique<RangeBillListMonth>(asset_);
    billList_->setCollapseParam();
}

AssetDetailPresenter::~AssetDetailPresenter() = default;

AssetDetailHeader AssetDetailPresenter::header() const
{
    const S &s = S::current();
    AssetDetailHeader h;
    const QString sign = CurrencyHelper::getAssetSign(&asset_);
    h.money = asset_.getMoneyWithInstalment();
    h.moneyText = formatMoney(h.money, -1, sign);
    if (const double install = asset_.getInstallMoney(); install > 0)
        h.installmentText = formatMoney(install, -1, sign);
    h.isCredit = isCredit();
    if (!h.isCredit) {
        h.label = AssetDetailHeader::Label::Balance;
        h.labelText = s.yue();
        return h;
    }
    if (h.money == 0) {
        h.label = AssetDetailHeader::Label::NoDebt;
        h.labelText = s.asset_credit_no_debt();
    } else if (h.money > 0) {
        h.label = AssetDetailHeader::Label::Surplus;
        h.labelText = s.asset_credit_over();
    } else {
        h.label = AssetDetailHeader::Label::CurrentDebt;
        h.labelText = s.account_credit_debt();
    }

    const CreditInfo credit = asset_.creditInfo.value_or(CreditInfo());
    // A shared limit is the main card's, but only a record that passed through the account list
    // knows its main card; any other record shows its own limit under "Limit".
    h.limitShared = credit.shareAsset || credit.shareMoney.has_value();
    double limit = credit.limit.value_or(-1);
    if (credit.shareAsset) {
        const auto &main = credit.shareAsset->creditInfo;
        limit = main ? main->limit.value_or(-1) : -1;
    }
    h.limitTitle = h.limitShared ? s.account_credit_limit_shared() : s.account_credit_limit_short();
    if (limit >= 0)
        h.limitText = formatMoney(limit, -1, sign);
    if (credit.statedate && *credit.statedate > 0)
        h.statementText = QStringLiteral("%1").arg(*credit.statedate, 2, 10, QLatin1Char('0'));
    h.payDateSet = !credit.paydate2.isEmpty();
    if (const std::optional<QDate> next = credit.getNextPayDate())
        h.payDateText = DateTimeExtension::formattedMonthDate(*next);
    return h;
}

QList<AssetDetailShortcut> AssetDetailPresenter::shortcuts()
{
    QList<AssetDetailShortcut> list;
    if (UserApiConfigs::isAssetRecordOpened())
        list << AssetDetailShortcut::Trend;
    list << AssetDetailShortcut::Statistics << AssetDetailShortcut::Edit;
    return list;
}

void AssetDetailPresenter::requestRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    Timers::singleShot(0, this, [this] {
        refreshQueued_ = false;
        doRefresh();
    });
}

void AssetDetailPresenter::doRefresh()
{
    ++loads_;
    billList_->refresh(BillDao(db_).listByAsset(userId_, asset_.assetId));
    bump();
}

bool AssetDetailPresenter::onChangeAsset(const std::optional<Asset> &asset)
{
    if (!asset || asset->assetId != asset_.assetId)
        return false;
    Asset next = *asset;
    next.installmentList = std::move(asset_.installmentList);
    asset_ = std::move(next);
    billList_->asset = asset_;
    bump();
    requestRefresh();
    return true;
}

void AssetDetailPresenter::toggleGroup(const AbsBillGroup &group)
{
    billList_->toggleGroupCollapse(group);
    bump();
}

QList<Asset> AssetDetailPresenter::sharedLimitCards() const
{
    return AssetDao(db_).loadSharedLimitAsset(asset_, userId_).value_or(QList<Asset> {});
}
