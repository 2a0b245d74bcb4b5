/*
 * Prepares a new refund or an edit of one, sends it and stores the answer. The constructor and
 * loadDelayed fill the fields; check then decides whether the entry can be sent or first needs
 * currency values, which currencyDialogValues offers and onCurrencyConfirmed takes. buildRequest
 * turns the fields into JSON, and save sends it along with a snapshot of what the store needs.
 * From there sendRefund works without the page and passes the answer to storeResult. A set refund_
 * is what marks an edit throughout.
 */
#include "base/refund/refund_submit_presenter.h"

#include "base/asset/asset_data_helper.h"
#include "base/asset/asset_picker_loader.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/bill_api.h"
#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_input.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QPointer>
#include <QVariant>

namespace {

QString refundMoneyText(double value)
{
    return NXMoneyFormatter::format(value, false, false, 2);
}

// Sends the refund and stores its answer to the end whatever becomes of the page: the server
// has recorded it, so its bills and balances go here too; the page, while it is there, only
// ends its busy state.
QCoro::Task<bool> sendRefund(QPointer<RefundSubmitPresenter> self, Database *db, AskedBy asker,
    QCoro::Task<ApiResult<QList<Bill>>> call, RefundSubmitPresenter::Stored what)
{
    const ApiResult<QList<Bill>> result = co_await std::move(call);
    // An answer that failed or may not be stored gives false; busy ends in either case.
    const bool stored = result.isSuccess() && asker.mayStore("refund");
    // A success without data counts as an empty list: the accounts are still moved and the refresh
    // sent, but no bill is announced.
    if (stored)
        RefundSubmitPresenter::storeResult(db, result.data.value_or(QList<Bill>()), what);
    if (self)
        self->busy.set(false);
    co_return stored;
}

} // namespace

RefundSubmitPresenter::RefundSubmitPresenter(std::optional<Bill> source, std::optional<Bill> refund,
    QString userId, UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , refund_(std::move(refund))
    , userId_(std::move(userId))
    , session_(session)
    , db_(db)
{
    // Copied, not moved, as source is read again below for the time and the tags.
    sourceBill.set(source);
    if (refund_) {
        time.set(QDateTime::fromSecsSinceEpoch(refund_->time));
    } else {
        const qint64 now = Clock::nowSeconds();
        // A new refund does not start before its purchase: with now at 1000 and a source at 1500
        // it starts at 1500.
        const qint64 at = source && source->time > now ? source->time : now;
        time.set(QDateTime::fromSecsSinceEpoch(at));
    }
    if (source && source->tagList)
        tags.set(*source->tagList);
}

QString RefundSubmitPresenter::initialAmountText() const
{
    // Empty for a new refund, which refundAmount reads as the whole amount still refundable.
    return refund_ ? refundMoneyText(refund_->money) : QString();
}

QStringList RefundSubmitPresenter::initialImages() const
{
    return refund_ && refund_->images ? *refund_->images : QStringList();
}

void RefundSubmitPresenter::loadDelayed()
{
    // An edit starts from the refund's own account, not the source's; -1 means none and skips the
    // lookup.
    const qint64 assetId = refund_ ? refund_->assetid
        : sourceBill.get()         ? sourceBill.get()->assetid
                                   : -1;
    if (assetId > 0) {
        if (std::optional<Asset> found = AssetDao(db_).findById(assetId))
            asset.set(found);
        else
            fetchAccount(assetId);
    }
    if (refund_ && !sourceBill.get() && refund_->extra && refund_->extra->refundsid > 0) {
        // With its category, as the source row names it (the preview opens an edit without it).
        if (std::optional<Bill> found = BillDao(db_).findById(refund_->extra->refundsid, true))
            sourceBill.set(found);
    }
}

void RefundSubmitPresenter::fetchAccount(qint64 assetId)
{
    // Without it a refund saved (an edit too) would leave the bill's account out. The account
    // picker's load lists, stores and stamps the user's accounts, for its asker only.
    const AssetPickerLoader loader(db_, userId_, session_, AssetPickerFilter {});
    whenDone(loader.loadRemote(), this,
        [this, assetId](const std::optional<QList<ChooseAssetItem>> &listed) {
            // The account may have been chosen while the load ran. accountChosen_ is needed beside
            // asset, since choosing no account leaves asset empty too.
            if (!listed || accountChosen_ || asset.get()
                || !session_.askerFor(userId_).mayStore("refund account"))
                return;
            // Read back from the database, where the load has stored the accounts, and taken only
            // if it belongs to this user.
            const std::optional<Asset> found = AssetDao(db_).findById(assetId);
            if (found && found->userid == userId_)
                asset.set(found);
        });
}

double RefundSubmitPresenter::refundableMoney() const
{
    const std::optional<Bill> &source = sourceBill.get();
    if (!source)
        return 0;
    // 100 with 30 refunded leaves 70; 100 with 120 refunded gives 0, not -20.
    const double left = Decimal::sub(source->money, source->getTotalRefundMoney());
    return left > 0 ? left : 0;
}

double RefundSubmitPresenter::refundAmount(const QString &amountText) const
{
    const MoneyInput::Reading read = MoneyInput::read(amountText);
    // An empty entry means a full refund. Other problems pass through as the value read, so check
    // tests for TooLarge itself.
    if (read.problem == MoneyInput::Problem::Empty)
        return refundableMoney();
    return read.value;
}

void RefundSubmitPresenter::setAsset(const std::optional<Asset> &account)
{
    accountChosen_ = true;
    // -1 stands for no account, so going from none to none keeps the currency values.
    const qint64 oldId = asset.get() ? asset.get()->assetId : -1;
    const qint64 newId = account ? account->assetId : -1;
    asset.set(account);
    // Values converted into the old account's currency do not hold for another account.
    if (oldId != newId && currency.get())
        currency.set(std::nullopt);
}

void RefundSubmitPresenter::onAmountChanged(const QString &amountText)
{
    if (!currency.get())
        return;
    CurrencyValues values = *currency.get();
    CurrencyValues::onSrcValueChange(&values, refundAmount(amountText));
    currency.set(values);
}

RefundSubmitPresenter::Check RefundSubmitPresenter::check(const QString &amountText) const
{
    const std::optional<Bill> &source = sourceBill.get();
    // Tested first: without a source an empty entry would count as 0 and be refused with the wrong
    // message.
    if (!source) {
        toast(S::current().refund_source_bill_not_found());
        return Check::Refused;
    }
    if (MoneyInput::read(amountText).problem == MoneyInput::Problem::TooLarge) {
        toast(S::current().bill_money_too_large());
        return Check::Refused;
    }
    // Written as a negation so that NaN is refused as well. An empty entry on a fully refunded
    // source is 0 and ends here too.
    if (!(refundAmount(amountText) > 0)) {
        toast(noAmountText());
        return Check::Refused;
    }
    const bool sourceInBase = !(source->extra && source->extra->curr);
    const bool accountInBase = !asset.get() || asset.get()->isBaseCurrency();
    // A missing account counts as base currency. A base-currency source with a foreign account
    // needs values, unless they have been confirmed already.
    if ((sourceInBase && accountInBase) || currency.get())
        return Check::Ready;
    return Check::NeedCurrency;
}

CurrencyValues RefundSubmitPresenter::currencyDialogValues(const QString &amountText) const
{
    // Confirmed values are offered again as they are, so reopening the dialog does not lose them.
    if (currency.get())
        return *currency.get();
    const QString base = MoneySettings::current().getBaseCurrency();
    const std::optional<Bill> &source = sourceBill.get();
    CurrencyValues values;
    values.srcSymbol = source && source->extra && source->extra->curr
            && !source->extra->curr->srcSymbol.isEmpty()
        ? source->extra->curr->srcSymbol
        : base;
    values.srcValue = refundAmount(amountText);
    if (asset.get())
        values.targetSymbol = asset.get()->currency.isEmpty() ? base : asset.get()->currency;
    values.baseSymbol = base;
    return values;
}

QString RefundSubmitPresenter::onCurrencyConfirmed(const CurrencyValues &values)
{
    currency.set(values);
    // The confirmed source value goes back as text, formatted as in initialAmountText.
    return refundMoneyText(values.srcValue);
}

Json RefundSubmitPresenter::buildRequest(
    double amount, const QString &remark, const std::optional<QStringList> &imageKeys) const
{
    Json request = Json::object();
    request["money"] = amount;
    request["time"] = time.get().toSecsSinceEpoch();
    const QString text = remark.trimmed();
    if (!text.isEmpty())
        request["remark"] = text.toStdString();
    // Present only in an edit, where it names the refund to change.
    if (refund_)
        request["billid"] = refund_->id;
    if (asset.get())
        request["assetid"] = asset.get()->assetId;
    if (imageKeys && !imageKeys->isEmpty()) {
        Json keys = Json::array();
        for (const QString &key : *imageKeys)
            keys.push_back(key.toStdString());
        request["images"] = keys;
    } else {
        // Images are sent as null when there are none, unlike the account, remark and tags, which
        // are left out.
        request["images"] = nullptr;
    }
    if (currency.get())
        request["currency"] = currency.get()->toCurrencyExtra().toJson();
    if (!tags.get().isEmpty()) {
        Json ids = Json::array();
        for (const Tag &tag : tags.get())
            ids.push_back(tag.id.toStdString());
        request["tags"] = ids;
    }
    return request;
}

QCoro::Task<bool> RefundSubmitPresenter::save(double amount, Json request)
{
    busy.set(true);
    // check refuses a missing source, so the -1 is not reached when it is called first.
    const qint64 sourceId = sourceBill.get() ? sourceBill.get()->id : -1;
    // What the store needs is taken now: the page may be gone when the answer comes.
    Stored what { .amount = amount,
        .accountId = asset.get() ? std::optional<qint64>(asset.get()->assetId) : std::nullopt,
        .conversion = currency.get()
            ? std::optional<CurrencyExtra>(currency.get()->toCurrencyExtra())
            : std::nullopt,
        .edited = refund_ };
    return sendRefund(QPointer<RefundSubmitPresenter>(this), db_, session_.askerFor(userId_),
        BillAPI::refund(userId_, sourceId, request), std::move(what));
}

void RefundSubmitPresenter::storeResult(
    Database *database, const QList<Bill> &bills, const Stored &what)
{
    BillDao dao(database);
    Database &db = dao.database();
    // Bills and balances are written in one transaction, so they are committed together. The
    // events wait until after the commit, so that listeners find the stored rows.
    Transaction tx(db);
    dao.saveAll(bills);
    AssetDataHelper(database).moveAccountsOfRefund(what.accountId, what.amount,
        what.conversion ? &*what.conversion : nullptr, what.edited ? &*what.edited : nullptr);
    tx.commit();
    // The second bill is the one announced; a shorter answer brings only the general refresh.
    if (bills.size() >= 2) {
        if (what.edited)
            BillEvents::sendEdited(bills.at(1));
        else
            BillEvents::sendAdded(bills.at(1));
    }
    EventBus::eventBus().sendEvent(QString(kEventBillMainRefreshLocal));
}

std::optional<Bill> RefundSubmitPresenter::latestRefundable(const QString &userId, Database *db)
{
    // The limit of 1 leaves at most one row, so front() is the whole result once the list is not
    // empty.
    const std::vector<Bill> bills = BillDao(db).queryBills(
        Where::sql({ "userid=?", "type IN (0,5)", "status<>0" }, { userId.toStdString() }),
        { OrderByCol { "time", false } }, 1);
    if (bills.empty())
        return std::nullopt;
    return bills.front();
}

QString RefundSubmitPresenter::noAmountText()
{
    return S::current().refund_money_empty();
}
