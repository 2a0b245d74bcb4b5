/*
 * Holds the state behind the account editor, for a new or an existing account, and submits it. The
 * static readers turn link values into opening arguments, and the constructor fills the choices
 * from them. For an existing account `loadDelayed` then completes type, bank and installment total
 * from the database and sets `ready`, which `save` waits for. `opened_` is the snapshot of the
 * choices that `hasChanges` compares against. Saving passes through `save` (checks and the balance
 * dialog), `beforeSubmit` (fills the record) and `submitOnServer` (sends it and stores the
 * answer). A card's field shows its balance with installments included, while its record holds it
 * without them.
 */
#include "base/asset/asset_submit_presenter.h"

#include "base/asset/asset_data_helper.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/asset_type_dao.h"
#include "base/database/bank_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/database.h"
#include "base/database/installment_dao.h"
#include "base/database/transaction.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/asset_api.h"
#include "base/records/submit_asset_wrapper.h"
#include "base/records/user_log.h"
#include "base/texts/record_texts.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_input.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QPointer>

namespace {

// An edited account's balance as the field shows it: whole amounts without decimals, no
// thousands separators.
QString submitMoneyText(double money)
{
    return NXMoneyFormatter::format(money, true, false);
}

} // namespace

std::optional<AssetSubmitArgs> AssetSubmitPresenter::argsFromLink(
    const PageArgs &link, Database *db)
{
    const std::optional<SubmitAssetArgs> read = SubmitAssetArgs::fromArgs(link);
    return read ? argsOf(*read, db) : std::nullopt;
}

std::optional<AssetSubmitArgs> AssetSubmitPresenter::argsOf(
    const SubmitAssetArgs &link, Database *db)
{
    // An id wins: the link's kind, bank and name are then not read. An account that isn't found,
    // or whose kind lies outside kTypeMoney to kTypeInvest, gives no arguments.
    if (link.id) {
        std::optional<Asset> asset = AssetDao(db).findById(*link.id);
        if (!asset || asset->type < Asset::kTypeMoney || asset->type > Asset::kTypeInvest)
            return std::nullopt;
        return AssetSubmitArgs { .editAsset = std::move(asset) };
    }
    // A missing kind counts as 0 and has to pass the same range check.
    const int kind = link.type.value_or(0);
    if (kind < Asset::kTypeMoney || kind > Asset::kTypeInvest)
        return std::nullopt;
    const int stype = link.stype.value_or(0);
    AssetSubmitArgs args;
    for (const AssetTypeWrapper &row : AssetTypeDao(db).listAll()) {
        if (!row.isHeader() && row.type->type == kind && row.type->stype == stype) {
            args.assetType = *row.type;
            break;
        }
    }
    // A kind and sub-type pair without a row in the type table still opens the editor, with a type
    // made of the link's own values and name.
    if (!args.assetType) {
        AssetType type;
        type.type = kind;
        type.stype = stype;
        type.name = link.name.value_or(QString());
        args.assetType = type;
    }
    const QString bankName = link.bank.value_or(QString());
    if (!bankName.isEmpty()) {
        const std::vector<Bank> banks
            = BankDao(db).listAll(Where::equals({ "name" }, { bankName.toStdString() }));
        // Several banks of the same name: the first one is taken. An unknown bank is carried by
        // its name alone, without icon or colour.
        if (!banks.empty()) {
            args.bank = banks.front();
        } else {
            Bank bank;
            bank.name = bankName;
            args.bank = bank;
        }
    }
    return args;
}

AssetSubmitPresenter::AssetSubmitPresenter(AssetSubmitArgs args, AssetSubmitDialogs *dialogs,
    QString userId, UserSession &session, Database *db, bool multiCurrencyOn, QString baseCurrency,
    QObject *parent)
    : QObject(parent)
    , dialogs_(dialogs)
    , userId_(std::move(userId))
    , session_(session)
    , db_(db)
    , multiCurrencyOn_(multiCurrencyOn)
    , edit_(std::move(args.editAsset))
{
    // The default for both modes; an edited account that has a currency of its own replaces it
    // further down.
    currency_ = baseCurrency;
    if (!edit_) {
        selectedType_ = args.assetType.value_or(AssetType());
        bank_ = args.bank;
        opened_ = choices();
        return;
    }
    const Asset &asset = *edit_;
    incount_ = asset.incount == 1;
    startMoney_ = asset.money;
    if (asset.type != Asset::kTypeCredit)
        balanceText.set(submitMoneyText(asset.money));
    else
        ready.set(false); // the balance waits for the installment total
    // Until the cached type list names it: the account's own icon, colour, kind and sub-type.
    selectedType_.icon = asset.icon;
    selectedType_.c = asset.color;
    selectedType_.type = asset.type;
    selectedType_.stype = asset.stype;
    if (asset.creditInfo) {
        const CreditInfo &credit = *asset.creditInfo;
        // -1 stands for "no statement day stored".
        stateDate_ = credit.statedate.value_or(-1);
        payDate_ = credit.paydate2;
        limit_ = credit.limit;
        stateIn_ = credit.statein == 1;
        // Has to follow the assignment of `limit_`: when the main card is found, the card's own
        // limit is cleared again.
        loadShareLimitAsset(credit.shareid);
    }
    if (!asset.currency.isEmpty())
        currency_ = asset.currency;
    // Taken here as well as in `loadDelayed`, so that `hasChanges` has something to compare with
    // before the delayed part has run.
    opened_ = choices();
}

bool AssetSubmitPresenter::needBank() const
{
    const int stype = selectedType_.stype.value_or(0);
    return stype == Asset::kSubTypeBank || stype == Asset::kSubTypeBank2;
}

// Sets the main card whose limit this card shares. A missing or negative id means the card doesn't
// share. If the main card isn't found, `limit_` and `shareAsset_` stay as they were, so the card
// keeps its own limit.
void AssetSubmitPresenter::loadShareLimitAsset(std::optional<qint64> shareId)
{
    if (!shareId || *shareId < 0)
        return;
    if (std::optional<Asset> share = AssetDao(db_).findById(*shareId)) {
        shareAsset_ = std::move(share);
        limit_.reset();
    }
}

void AssetSubmitPresenter::loadDelayed()
{
    if (!edit_)
        return;
    // Runs before the installment total and the new snapshot, because it may replace the type and
    // the bank that the snapshot records.
    initAssetType();
    if (isCredit()) {
        loadTotalInstall();
        checkSharedByOthers();
    } else if (!ready.get()) {
        // No longer a card by the cached type (the kind was changed elsewhere): its stored
        // balance is what the field shows.
        balanceText.set(submitMoneyText(edit_->money));
    }
    ready.set(true);
    // The type list named the type and the bank: that is what the editor opened with.
    opened_ = choices();
    changed();
}

// Reduces the state to comparable values: the bank by its name, the shared main card by its id,
// and the limit through `limit()`, so that a negative stored limit equals none.
AssetSubmitPresenter::Choices AssetSubmitPresenter::choices() const
{
    Choices now;
    now.type = selectedType_.type;
    now.stype = selectedType_.stype;
    now.icon = selectedType_.icon;
    now.bank = bank_ ? bank_->name : QString();
    now.incount = incount_;
    now.stateDate = stateDate_;
    now.stateIn = stateIn_;
    now.payDate = payDate_;
    now.limit = limit();
    if (shareAsset_)
        now.shareId = shareAsset_->assetId;
    now.currency = currency_;
    return now;
}

bool AssetSubmitPresenter::hasChanges(
    const QString &nameText, const QString &remarkText, const QString &moneyText) const
{
    // While a submission runs there is nothing to ask the user about, so the edits on their way to
    // the server don't count as changes.
    if (busy.get())
        return false;
    if (nameText.trimmed() != initialName().trimmed()
        || remarkText.trimmed() != initialRemark().trimmed() || choices() != opened_)
        return true;
    // The balance as the field opened (or as the installment total set it), by amount: "100" and
    // "100.00" are the same balance.
    const auto amount = [](const QString &text) -> std::optional<double> {
        // Reads negative amounts too, as `save` does. An empty field counts with the value the
        // reader gives it instead of as unreadable.
        const MoneyInput::Reading read = MoneyInput::read(text, { .allowNegative = true });
        if (read.ok() || read.problem == MoneyInput::Problem::Empty)
            return read.value;
        return std::nullopt;
    };
    const std::optional<double> typed = amount(moneyText);
    const std::optional<double> shown = amount(balanceText.get());
    if (typed && shown)
        return *typed != *shown;
    // At least one of the two texts is no amount, so only the texts themselves can be compared:
    // "abc" against a shown "100" is a change.
    return moneyText.trimmed() != balanceText.get().trimmed();
}

void AssetSubmitPresenter::initAssetType()
{
    const Asset &asset = *edit_;
    for (const AssetTypeWrapper &row : AssetTypeDao(db_).listAll()) {
        if (row.isHeader() || row.type->type != selectedType_.type
            || row.type->stype != selectedType_.stype)
            continue;
        const AssetType &found = *row.type;
        if (found.needBank() && !asset.icon.isEmpty()) {
            const std::vector<Bank> banks
                = BankDao(db_).listAll(Where::equals({ "icon" }, { asset.icon.toStdString() }));
            if (!banks.empty()) {
                selectedType_ = found;
                bank_ = banks.front();
            }
        } else {
            selectedType_ = found;
        }
        return;
    }
}

// Sums the card's counted installments as a negative amount and puts it together with the stored
// balance into the field. With a stored balance of -200 and one plan of 300 plus a counted fee of
// 6, `installTotal_` is -306 and the field shows -506. `save` takes the same total off again.
void AssetSubmitPresenter::loadTotalInstall()
{
    double sum = 0;
    for (const Installment &plan : InstallmentDao(db_).listByAsset(userId_, edit_->assetId)) {
        // Plans that aren't marked as counted, and those with status -1, stay out of the total.
        if (plan.inCount.value_or(0) != 1 || plan.status == -1)
            continue;
        const double add = plan.isFeeInCount() ? Decimal::add(plan.money, plan.fee) : plan.money;
        sum = Decimal::round(Decimal::add(sum, add), 2);
    }
    // Zero is handled apart because negating 0.0 would give -0.0.
    installTotal_ = sum == 0 ? 0.0 : -sum;
    balanceText.set(submitMoneyText(Decimal::add(*installTotal_, edit_->money)));
}

// Looks through the user's credit cards for one that names this account as its main card; the
// first hit settles it.
void AssetSubmitPresenter::checkSharedByOthers()
{
    const std::vector<Asset> cards = AssetDao(db_).listAll(
        Where::equals({ "userid", "type" }, { userId_.toStdString(), Asset::kTypeCredit }));
    for (const Asset &card : cards) {
        if (card.creditInfo && card.creditInfo->shareid == edit_->assetId) {
            sharedByOthers_ = true;
            return;
        }
    }
}

// The bank is replaced even by none, so a bank chosen for an earlier type doesn't linger.
void AssetSubmitPresenter::setType(const AssetType &type, const std::optional<Bank> &bank)
{
    selectedType_ = type;
    bank_ = bank;
    changed();
}

// The bank's icon counts only for the bank sub-types. An edited account falls back to its stored
// icon when the choice has none.
QString AssetSubmitPresenter::typeIcon() const
{
    QString icon = needBank() && bank_ ? bank_->icon : selectedType_.icon;
    if (icon.isEmpty() && edit_)
        icon = edit_->icon;
    return icon;
}

QString AssetSubmitPresenter::typeName() const
{
    if (bank_ && !bank_->name.isEmpty())
        return bank_->name;
    if (!selectedType_.name.isEmpty())
        return selectedType_.name;
    return RecordTexts::assetTypeName(selectedType_.type.value_or(0));
}

QString AssetSubmitPresenter::title() const
{
    const S &s = S::current();
    if (edit_)
        return s.asset_submit_edit();
    // Here the type's name goes before the bank's, the reverse of `typeName`, which is used only
    // when the type has no name.
    const QString name = selectedType_.name.isEmpty() ? typeName() : selectedType_.name;
    return s.asset_submit_create() + QStringLiteral("-") + name;
}

void AssetSubmitPresenter::setIncount(bool on)
{
    incount_ = on;
    changed();
}

void AssetSubmitPresenter::setStateDate(int day)
{
    stateDate_ = day;
    changed();
}

void AssetSubmitPresenter::setStateIn(bool on)
{
    stateIn_ = on;
    changed();
}

void AssetSubmitPresenter::setPayDate(const QString &payDate)
{
    payDate_ = payDate;
    changed();
}

// A negative limit is treated as not set, here and in the check in `save`.
std::optional<double> AssetSubmitPresenter::limit() const
{
    if (limit_ && *limit_ >= 0)
        return limit_;
    return std::nullopt;
}

// Returns false after a toast, with limit and sharing untouched, when the text is too large or no
// amount. Empty text is accepted and stores the value the reader gives it.
bool AssetSubmitPresenter::setLimitText(const QString &text)
{
    const MoneyInput::Reading read = MoneyInput::read(text);
    if (read.problem == MoneyInput::Problem::TooLarge) {
        toast(S::current().bill_money_too_large());
        return false;
    }
    if (!read.ok() && read.problem != MoneyInput::Problem::Empty) {
        toast(S::current().money_input_invalid());
        return false;
    }
    limit_ = read.value;
    // An own limit and a shared one exclude each other: setting either clears the other.
    shareAsset_.reset();
    changed();
    return true;
}

void AssetSubmitPresenter::chooseShareAsset(const Asset &picked)
{
    limit_.reset();
    // A card that itself shares a limit is replaced by its main card, which keeps sharing one
    // level deep. If card B shares with card A, picking B stores A.
    const std::optional<qint64> mainId
        = picked.creditInfo ? picked.creditInfo->shareid : std::nullopt;
    if (mainId && *mainId >= 0)
        shareAsset_ = AssetDao(db_).findById(*mainId); // none when the main card is gone
    else
        shareAsset_ = picked;
    changed();
}

void AssetSubmitPresenter::setCurrency(const QString &symbol)
{
    currency_ = symbol;
    changed();
}

AssetSubmitPresenter::CurrencyFlow AssetSubmitPresenter::currencyFlow() const
{
    if (!multiCurrencyOn_)
        return CurrencyFlow::Guide;
    return edit_ ? CurrencyFlow::ConfirmThenChoose : CurrencyFlow::Choose;
}

void AssetSubmitPresenter::save(
    const QString &nameText, const QString &remarkText, const QString &moneyText)
{
    // `ready` matters for cards: until the installment total is known, the typed balance couldn't
    // be split correctly.
    if (busy.get() || !ready.get())
        return;
    const S &s = S::current();
    const QString name = nameText.trimmed();
    if (name.isEmpty()) {
        dialogs_->focusName();
        toast(s.alert_no_name());
        return;
    }
    if (name.size() > kNameMaxLength) {
        dialogs_->focusName();
        toast(s.alert_name_to_large_x_prefix() + QString::number(kNameMaxLength)
            + s.alert_name_to_large_x_suffix());
        return;
    }
    const QString remark = remarkText.trimmed();
    const double install = installTotal_.value_or(0);
    // The balance the field opened with is taken again whatever its size.
    const std::optional<double> opened = edit_
        ? std::optional<double>(Decimal::round(Decimal::add(startMoney_, install), 2))
        : std::nullopt;
    const MoneyInput::Reading read
        = MoneyInput::read(moneyText, { .allowNegative = true, .stored = opened });
    if (!read.ok() && read.problem != MoneyInput::Problem::Empty) {
        dialogs_->focusBalance();
        toast(read.problem == MoneyInput::Problem::TooLarge ? s.bill_money_too_large()
                                                            : s.money_input_invalid());
        return;
    }
    double amount = read.value;
    if (isCredit()) {
        // A card needs a limit of its own or a main card to share with.
        if (!limit() && !shareAsset_) {
            toast(s.asset_limit_not_set());
            return;
        }
        // A negative balance has to cover at least the installments. With -300 of installments,
        // -100 is refused, since taking them off would leave +200 on a card in debt; -300 passes
        // and leaves 0. Zero and positive balances aren't held to this.
        if (installTotal_ && *installTotal_ != 0 && amount < 0 && amount > *installTotal_) {
            toast(installDebtText());
            return;
        }
        // Back from the shown balance to the stored one: -506 typed with -306 of installments
        // becomes -200.
        amount = Decimal::sub(amount, install);
    }

    // The record starts as a copy: the opener's account stays as stored until the server
    // accepted the change.
    Asset record = edit_ ? *edit_ : Asset(userId_);
    if (isCredit()) {
        CreditInfo credit = record.creditInfo.value_or(CreditInfo());
        credit.limit = limit_;
        credit.paydate2 = payDate_;
        credit.statedate = stateDate_;
        credit.statein = stateIn_ ? 1 : 0;
        credit.shareid = shareAsset_ ? std::optional<qint64>(shareAsset_->assetId) : std::nullopt;
        credit.shareAsset = shareAsset_ ? std::make_shared<const Asset>(*shareAsset_) : nullptr;
        record.creditInfo = credit;
    } else {
        // Card details are dropped when the chosen type is no card, even if the stored account had
        // them.
        record.creditInfo.reset();
    }

    if (!edit_) {
        beforeSubmit(std::move(record), name, amount, remark, std::nullopt);
        return;
    }
    const double oldShown = Decimal::add(startMoney_, install);
    const double newShown = Decimal::add(amount, install);
    // An unchanged balance needs no explanation, so changes to name, type or remark skip the
    // dialog and the check for unsynced bills.
    if (Decimal::sub(newShown, oldShown) == 0) {
        beforeSubmit(std::move(record), name, amount, remark, std::nullopt);
        return;
    }
    if (BillSyncDao(db_).getUnSyncCount(userId_) > 0) {
        dialogs_->showUnsyncedBills();
        return;
    }
    // The dialog may answer after the editor is gone; the guarded pointer then turns the answer
    // into nothing. The other values are captured as copies for the same reason.
    QPointer<AssetSubmitPresenter> self(this);
    dialogs_->showAssetDiff(newShown, oldShown,
        [self, record, name, amount, remark](const std::optional<AssetDiffParams> &params) {
            if (self)
                self->beforeSubmit(record, name, amount, remark, params);
        });
}

void AssetSubmitPresenter::beforeSubmit(Asset record, const QString &name, double amount,
    const QString &remark, const std::optional<AssetDiffParams> &params)
{
    // Checked again because the dialog's answer arrives later than the check in `save`.
    if (busy.get())
        return;
    // The old name and balance are read before the record is overwritten below; the log line and
    // the renaming of bills need them.
    const bool nameChanged = edit_ && name != record.name;
    const QString oldName = record.name;
    const double oldMoney = record.money;

    record.name = name;
    record.money = amount;
    record.incount = incount_ ? 1 : 0;
    // With multiple currencies switched off, the account is sent without a currency.
    record.currency = multiCurrencyOn_ ? currency_ : QString();
    const bool bankIcon = needBank() && bank_;
    record.icon = bankIcon ? bank_->icon : selectedType_.icon;
    record.color = bankIcon ? bank_->c : selectedType_.c;
    AssetExtra extra = record.extra.value_or(AssetExtra());
    if (bankIcon)
        extra.bank = bank_->name;
    record.extra = extra;
    // A choice without kind or sub-type leaves the record's own values in place.
    record.type = selectedType_.type.value_or(record.type);
    record.stype = selectedType_.stype.value_or(record.stype);
    record.remark = remark;

    const UserLog log
        = UserLog::newAssetDiffLog(record, oldMoney, amount, params.has_value(), userId_);
    // Set before the request starts, so a second save is ignored. It is cleared on failure to
    // allow another attempt, and stays set after success, when the page closes.
    busy.set(true);
    // What the server stored is stored here too, even when the editor closed before the answer.
    whenDone(
        submitOnServer(db_, session_.askerFor(userId_), record, params ? params->toJson() : Json(),
            nameChanged ? std::optional<QString>(oldName) : std::nullopt, name, log),
        this,
        [this](const std::optional<Asset> &stored) {
            if (!stored) {
                busy.set(false);
                return;
            }
            edit_ = stored;
            dialogs_->closePage();
        },
        [this](const TaskFailure &) { busy.set(false); });
}

// Works only on its arguments, held by value across the wait, and touches no member, so it can
// finish after the presenter is gone. `db` is a plain pointer and must outlive the request.
// Returns the account as the server stored it, or none when nothing was stored.
QCoro::Task<std::optional<Asset>> AssetSubmitPresenter::submitOnServer(Database *db, AskedBy asker,
    Asset record, Json params, std::optional<QString> oldName, QString newName, UserLog log)
{
    const ApiResult<SubmitAssetWrapper> result
        = co_await AssetAPI::submit(asker.userId(), record, Json(), params);
    // Asked after the wait, since whether this user's data may still be stored can change while
    // the request is running.
    if (!result.isSuccess() || !asker.mayStore("account submit"))
        co_return std::nullopt;
    const std::optional<Asset> stored = result.data ? result.data->asset : std::nullopt;
    if (!stored) {
        // Nothing to store without the saved account: the page stays for another attempt.
        toastError(S::current().common_error_failed());
        co_return std::nullopt;
    }
    // The answer is stored as one: the bill, the account, the log line and the renamed bills.
    const std::optional<Bill> &bill = result.data->bindBill;
    {
        BillDao bills(db);
        Transaction tx(bills.database());
        if (bill)
            bills.insertOrReplace(*bill);
        // The server's account is stored, not the record that was sent, so its id is also the one
        // used for renaming the bills.
        AssetDataHelper(db).storeServerAccount(*stored);
        UserLogDao(db).insertOrReplace(log);
        // `oldName` is set only when an existing account got a new name.
        if (oldName)
            bills.changeAssetName(asker.userId(), stored->assetId, *oldName, newName);
        tx.commit();
    }
    // Events go out after the commit, so listeners that read the database find the new rows.
    EventBus &bus = EventBus::eventBus();
    if (bill)
        BillEvents::sendAdded(*bill);
    AssetEvents::sendSubmitted(*stored);
    bus.sendEvent(kEventGracePeriodRefresh);
    co_return stored;
}

QString AssetSubmitPresenter::installDebtText()
{
    return S::current().asset_install_debt_too_small();
}
