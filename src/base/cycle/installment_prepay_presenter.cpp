#include "base/cycle/installment_prepay_presenter.h"

#include "base/book/user_session.h"
#include "base/cycle/installment_service.h"
#include "base/database/asset_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/installment_api.h"
#include "base/network/api/request_user.h"
#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/functions.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/money_input.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace {

QString prepayCurrencyOf(const std::optional<Asset> &asset, const QString &baseCurrency)
{
    return asset && !asset->currency.isNull() ? asset->currency : baseCurrency;
}

bool prepayInBase(const std::optional<Asset> &asset)
{
    return !asset || asset->isBaseCurrency();
}

BillExtra prepayExtra(double transferFee, const std::optional<CurrencyValues> &conversion)
{
    BillExtra extra;
    extra.transfee = transferFee;
    if (conversion)
        extra.curr = conversion->toCurrencyExtra();
    return extra;
}

} // namespace

InstallmentPrePayPresenter::InstallmentPrePayPresenter(Installment plan, QString userId,
    qint64 bookId, QString baseCurrency, Database *db, QObject *parent)
    : QObject(parent)
    , time(Clock::nowSeconds())
    , plan_(std::move(plan))
    , userId_(std::move(userId))
    , bookId_(bookId)
    , baseCurrency_(std::move(baseCurrency))
    , db_(db)
    , remark_(S::current().installment_pre_pay_remark_default())
{ }

namespace {

// The fields take the system's decimal separator: read as every amount field is. A sign is
// taken, so that negative interest is refused by its own check, and any amount the field holds
// (its length is the bound).
MoneyInput::Reading readField(const QString &text)
{
    return MoneyInput::read(
        text, { .allowNegative = true, .max = std::numeric_limits<double>::max() });
}

} // namespace

double InstallmentPrePayPresenter::readNumber(const QString &text)
{
    const MoneyInput::Reading reading = readField(text);
    return reading.ok() ? reading.value : 0;
}

void InstallmentPrePayPresenter::loadPlanAsset()
{
    if (planAsset.get())
        return;
    try {
        planAsset.set(AssetDao(db_).findById(plan_.assetid));
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("installment prepayment: reading the card: ") + e.what());
    }
}

void InstallmentPrePayPresenter::dropConversions()
{
    transfer_.reset();
    spend_.reset();
}

void InstallmentPrePayPresenter::setFromAsset(const Asset &asset)
{
    if (fromAsset.get() && fromAsset.get()->assetId != asset.assetId)
        dropConversions();
    fromAsset.set(asset);
}

void InstallmentPrePayPresenter::setAmountText(const QString &text)
{
    const double value = readNumber(text);
    if (value != amount_)
        dropConversions();
    amount_ = value;
}

void InstallmentPrePayPresenter::setFeeText(const QString &text)
{
    const double value = readNumber(text);
    if (value != fee_)
        dropConversions();
    fee_ = value;
    // An empty field is no interest; any other text must read as an amount.
    feeUnreadable_ = readField(text).problem == MoneyInput::Problem::Malformed;
}

void InstallmentPrePayPresenter::setImages(QStringList keys, bool prepared)
{
    images_ = std::move(keys);
    imagesPrepared_ = prepared;
}

InstallmentPrePayPresenter::Check InstallmentPrePayPresenter::check() const
{
    if (!fromAsset.get())
        return Check::NoFromAsset;
    // Amount and interest are checked before the conversion dialog, which starts from them.
    if (amount_ <= 0)
        return Check::NoAmount;
    if (fee_ < 0 || feeUnreadable_)
        return Check::WrongFee;
    if (!prepayInBase(fromAsset.get()) && !transfer_)
        return Check::NeedTransferConversion;
    if (!prepayInBase(planAsset.get()) && !spend_)
        return Check::NeedSpendConversion;
    if (!imagesPrepared_)
        return Check::ImagesUploading;
    return Check::Ready;
}

CurrencyValues InstallmentPrePayPresenter::conversionDialogValues() const
{
    if (transfer_)
        return *transfer_;
    CurrencyValues values;
    values.srcSymbol = prepayCurrencyOf(fromAsset.get(), baseCurrency_);
    values.srcValue = Decimal::add(amount_, fee_);
    values.srcFeeOrCoupon = fee_;
    values.targetSymbol = prepayCurrencyOf(planAsset.get(), baseCurrency_);
    values.baseSymbol = baseCurrency_;
    values.srcEditable = false;
    values.feeEditable = false;
    return values;
}

void InstallmentPrePayPresenter::convertCurrency(const CurrencyValues &values)
{
    transfer_ = values;
    if (prepayInBase(planAsset.get()))
        return;
    CurrencyValues spend;
    spend.srcSymbol = prepayCurrencyOf(planAsset.get(), baseCurrency_);
    spend.srcValue = plan_.money;
    spend.targetSymbol = baseCurrency_;
    spend.baseSymbol = baseCurrency_;
    // The card's currency in the base currency: what reached the card (the target amount) is
    // the source amount less the fee, while the base amount is that of the whole source amount,
    // fee included; the fee's share is taken out of the base amount first.
    const double net = Decimal::sub(values.srcValue, std::max(values.srcFeeOrCoupon, 0.0));
    const double ratio = values.targetValue > 0 && values.srcValue > 0
        ? values.baseValue * (net / values.srcValue) / values.targetValue
        : 0;
    spend.targetValue = spend.baseValue = Decimal::multiple(plan_.money, ratio);
    spend.srcEditable = false;
    spend.feeEditable = false;
    spend_ = spend;
}

Json InstallmentPrePayPresenter::requestValues() const
{
    Json v = Json::object();
    v["dataid"] = plan_.dataId.value_or(-1);
    v["bookid"] = bookId_;
    v["time"] = time.get();
    v["fee"] = fee_;
    v["money"] = amount_;
    v["fromid"] = fromAsset.get() ? fromAsset.get()->assetId : -1;
    const QString remark = remark_.trimmed();
    if (!remark.isEmpty())
        v["remark"] = remark.toStdString();
    if (!images_.isEmpty()) {
        Json images = Json::array();
        for (const QString &key : images_)
            images.push_back(key.toStdString());
        v["images"] = images;
    }
    if (spend_)
        v["spendCurrency"] = spend_->toCurrencyExtra().toJson();
    if (transfer_)
        v["transferCurrency"] = transfer_->toCurrencyExtra().toJson();
    return v;
}

QList<Bill> InstallmentPrePayPresenter::previewBills() const
{
    const QString remark = remark_.trimmed();
    const std::optional<QStringList> images
        = images_.isEmpty() ? std::nullopt : std::optional<QStringList>(images_);
    const QString cardName = planAsset.get() ? planAsset.get()->name : QString();
    const QString fromName = fromAsset.get() ? fromAsset.get()->name : QString();

    Bill spend = Bill::newInstance(userId_, Bill::kTypeSpend, remark,
        spend_ ? spend_->srcValue : plan_.money, time.get(), images);
    spend.status = 1;
    spend.extra = prepayExtra(0, spend_);
    spend.assetid = plan_.assetid.value_or(-1);
    spend.descinfo = cardName;

    // The repayment's money is the amount and its transfer fee the interest, converted or not:
    // the paying account gives money + fee, the conversion's source amount (amount + interest).
    Bill repay
        = Bill::newInstance(userId_, Bill::kTypeCreditRepay, remark, amount_, time.get(), images);
    while (repay.id == spend.id)
        repay.id = generateId();
    repay.status = 1;
    repay.extra = prepayExtra(fee_, transfer_);
    repay.fromid = fromAsset.get() ? fromAsset.get()->assetId : -1;
    repay.targetid = plan_.assetid.value_or(-1);
    repay.fromact = fromName;
    repay.targetact = cardName;
    repay.descinfo = fromName + QStringLiteral("->") + cardName;
    repay.isLastInGroup = true;
    return { spend, repay };
}

QCoro::Task<bool> InstallmentPrePayPresenter::save(
    UserSession &session, Database *db, QString userId, Json request)
{
    const AskedBy asker = session.askerFor(userId);
    // Sent only for the user who previewed it, with his own sign-in: never for him once he has
    // left, nor as whoever signed in after him.
    if (!asker.maySend("installment pre-payment"))
        co_return false;
    QCoro::Task<ApiResult<InstallmentSubmitBean>> prepay = sentFor(
        RequestUser::of(userId), [&] { return InstallmentAPI::prepayment(userId, request); });
    const ApiResult<InstallmentSubmitBean> result = co_await std::move(prepay);
    if (!result.isSuccess() || !asker.mayStore("installment pre-payment"))
        co_return false;
    const InstallmentSubmitBean answer = result.data.value_or(InstallmentSubmitBean());
    InstallmentService::storeAnswer(db, answer);
    if (answer.install)
        InstallmentEvents::sendDetailsRefreshed(*answer.install);
    else
        EventBus::eventBus().sendEvent(kEventInstallRefreshDetails);
    co_return true;
}
