#include "base/reimburse/bx_finish_presenter.h"

#include "base/database/asset_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/reimburse/bx_presenter.h"
#include "base/reimburse/select_bill_notifier.h"
#include "base/utils/clock.h"
#include "base/utils/money/money_input.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/toast.h"

#include <QPointer>

namespace {

QCoro::Task<bool> finishReimbursement(
    QPointer<BxFinishPresenter> self, QCoro::Task<bool> call, std::function<void()> onSuccess)
{
    const bool done = co_await std::move(call);
    if (!self)
        co_return done;
    self->busy.set(false);
    if (done)
        onSuccess();
    co_return done;
}

} // namespace

BxFinishPresenter::BxFinishPresenter(SelectBillNotifier &selection, QString userId,
    UserSession &session, bool accountsOn, bool billTimesOn, Database *db, QObject *parent)
    : QObject(parent)
    , selection_(selection)
    , userId_(std::move(userId))
    , session_(session)
    , accountsOn_(accountsOn)
    , billTimesOn_(billTimesOn)
    , db_(db)
{
    time.set(QDateTime::fromSecsSinceEpoch(Clock::nowSeconds()));
}

void BxFinishPresenter::loadLastInAsset()
{
    if (!accountsOn_)
        return;
    const qint64 id = KV::getUserInt(QString::fromLatin1(kLastAccountKey), -1);
    if (id <= 0)
        return;
    std::optional<Asset> found = AssetDao(db_).findById(id);
    if (found && found->userid == userId_)
        account.set(found);
}

double BxFinishPresenter::selectionTotal() const
{
    return selection_.totalMoney(MoneySettings::current().getBaseCurrency());
}

double BxFinishPresenter::finalMoney() const
{
    return customAmount.get() ? *customAmount.get() : selectionTotal();
}

QString BxFinishPresenter::sourceCurrency() const
{
    return selection_.firstSourceCurrency();
}

void BxFinishPresenter::setAccount(const std::optional<Asset> &value)
{
    const qint64 before = account.get() ? account.get()->assetId : -1;
    const qint64 after = value ? value->assetId : -1;
    account.set(value);
    // The conversion's target currency was that of the earlier account.
    if (before != after)
        conversion.set(std::nullopt);
}

bool BxFinishPresenter::setCustomAmountText(const QString &text)
{
    const MoneyInput::Reading read = MoneyInput::read(text, { .max = kMaxMoney });
    if (read.problem == MoneyInput::Problem::TooLarge) {
        toast(S::current().bill_money_too_large());
        return false;
    }
    if (read.problem == MoneyInput::Problem::Malformed
        || read.problem == MoneyInput::Problem::Negative) {
        toast(S::current().alert_no_money());
        return false;
    }
    customAmount.set(read.value);
    conversion.set(std::nullopt);
    return true;
}

BxFinishPresenter::Check BxFinishPresenter::check() const
{
    if (!(finalMoney() > 0)) {
        toast(S::current().alert_no_money());
        return Check::NoMoney;
    }
    if (selection_.currencyKeys().size() >= 2)
        return Check::MixedCurrencies;
    const bool billsInBase = selection_.firstSourceCurrency().isEmpty();
    const Asset *chosen = accountsOn_ && account.get() ? &*account.get() : nullptr;
    if (billsInBase && (!chosen || chosen->isBaseCurrency()))
        return Check::Ready;
    if (conversion.get())
        return Check::Ready;
    return Check::NeedConversion;
}

CurrencyValues BxFinishPresenter::conversionDialogValues() const
{
    const QString base = MoneySettings::current().getBaseCurrency();
    const QString source = selection_.firstSourceCurrency();
    CurrencyValues values;
    values.srcSymbol = source.isEmpty() ? base : source;
    values.srcValue = finalMoney();
    const Asset *chosen = accountsOn_ && account.get() ? &*account.get() : nullptr;
    values.targetSymbol = chosen && !chosen->currency.isEmpty() ? chosen->currency : base;
    values.baseSymbol = base;
    return values;
}

void BxFinishPresenter::onConversionConfirmed(const CurrencyValues &values)
{
    conversion.set(values);
    customAmount.set(values.srcValue);
}

QString BxFinishPresenter::confirmMessage() const
{
    return accountsOn_ && !account.get() ? S::current().baoxiao_finish_confirm_msg_without_asset()
                                         : S::current().baoxiao_finish_confirm_msg();
}

QCoro::Task<bool> BxFinishPresenter::complete()
{
    busy.set(true);
    const std::optional<Asset> chosen = accountsOn_ ? account.get() : std::nullopt;
    std::optional<CurrencyExtra> record;
    if (conversion.get())
        record = conversion.get()->toCurrencyExtra();
    auto call = BxPresenter(userId_, session_, db_)
                    .doBaoxiao(chosen, selection_.list(), finalMoney(),
                        time.get().toSecsSinceEpoch(), record);
    return finishReimbursement(
        QPointer<BxFinishPresenter>(this), std::move(call), [this] { onCompleted(); });
}

void BxFinishPresenter::onCompleted()
{
    customAmount.set(std::nullopt);
    conversion.set(std::nullopt);
    if (accountsOn_) {
        if (account.get())
            KV::saveUserInt(QString::fromLatin1(kLastAccountKey), account.get()->assetId);
        else
            KV::removeUser(QString::fromLatin1(kLastAccountKey));
    }
    selection_.clear();
}
