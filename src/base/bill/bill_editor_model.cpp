/*
 * Holds the state behind the bill editor and turns it into a stored bill. The constructor fills
 * the holders from the opened bill or the start arguments, keypad and chips then change the
 * amount, fee and coupon texts, and each such change rescales the currency conversion. onSave
 * checks the input, builds the bill through handleBillData, and writes the row and the account
 * balances in one transaction. After the commit afterSaveBill starts a push, sends the event and
 * either clears the editor for another entry or closes the page.
 */
#include "base/bill/bill_editor_model.h"

#include "base/bill/bill_balance_service.h"
#include "base/billflag/bill_flag_state.h"
#include "base/book/user_session.h"
#include "base/category/base_presenter.h"
#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/database/db_error.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/kv/kv.h"
#include "base/records/built_in_categories.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/functions.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/money_input.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/money/money_text.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QDebug>
#include <QVariant>

#include <cmath>
#include <exception>

namespace {

bool isTransferType(int type)
{
    return type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay;
}

bool isSpendType(int type)
{
    return type == Bill::kTypeSpend || type == Bill::kTypeBaoxiao;
}

// The two-decimal money text without grouping that the editor puts into its amount texts.
QString moneyText(double value)
{
    return NXMoneyFormatter::format(value, false, false, 2);
}

// The source value of a conversion as an amount text: no decimals when whole.
QString keepIntText(double value)
{
    return NXMoneyFormatter::format(value, true, false, 2);
}

// An account with an empty currency counts as one in the base currency.
QString currencyOf(const Asset &asset, const QString &base)
{
    return asset.currency.isEmpty() ? base : asset.currency;
}

} // namespace

BillEditorEnv BillEditorEnv::of(const UserSession &session)
{
    BillEditorEnv env;
    env.signedIn = session.signedIn();
    // The owner the home and every other reader look for: "" while nobody is signed in, also
    // when a user is held without a token.
    env.userId = session.userId();
    env.currentBook = session.currentBook();
    const std::optional<User> user = session.user();
    env.couponOn = UserApiConfigs::isCouponOpen(user ? &*user : nullptr);
    env.billFlagOn = UserApiConfigs::isBillFlagOpen();
    env.billTimeOn = UserApiConfigs::isBillTimeOpen();
    env.tagOn = UserApiConfigs::isTagEnabled();
    // Accounts and images are offered only to a signed-in user, whatever the switches say. The
    // other switches hold for signed-out users too.
    if (env.signedIn) {
        env.assetOn = UserApiConfigs::isAssetOpen();
        env.imageOn = UserApiConfigs::isBillImageOpen();
    } else {
        env.assetOn = false;
        env.imageOn = false;
    }
    return env;
}

BillEditorModel::BillEditorModel(BillEditorArgs args, BillEditorEnv env, BillEditorDialogs *dialogs)
    : args_(std::move(args))
    , env_(std::move(env))
    , dialogs_(dialogs)
    , keypad_(
          0,
          [this](bool again, double value) {
              // The value of what the keypad edits: the amount unless the fee or the coupon.
              const bool amount = !feeCheck.get() && !couponCheck.get();
              return onSave(again, amount ? std::optional<double>(value) : std::nullopt);
          },
          [this](double, const QString &text) { onKeypadChanged(text); })
{
    keypad_.setClearedText(moneyText(0));
    if (!env_.startPush) {
        env_.startPush = [] {
            DataSyncerV2 &syncer = dataSyncerV2();
            whenDone(syncer.startPush(), &syncer, [](bool) {});
        };
    }
    // Has to run before the connections below. It sets the conversion first and the amount texts
    // after it, and with the handlers already connected each of those texts would rescale the
    // conversion of the bill being opened.
    openEditor();

    // A conversion given to `currencyValue` from outside the carry-over (confirmed, opened,
    // changed with the account, cleared) is the one the later changes start from.
    conversion_ = currencyValue.get();
    // The flag tells a conversion given from outside from one computed by syncConversion. Without
    // it each rescaled result would become the next starting point, and typing an amount digit by
    // digit would build on earlier results instead of on the values that were given.
    QObject::connect(&currencyValue, &StateHolderBase::changed, [this] {
        if (!syncingConversion_)
            conversion_ = currencyValue.get();
    });
    // The bill type belongs to these inputs because getFeeOrCoupon depends on it: switching to
    // income drops the coupon, which changes the converted amounts as well.
    for (StateHolderBase *input :
        std::initializer_list<StateHolderBase *> { &money, &feeValue, &couponValue, &billType })
        QObject::connect(input, &StateHolderBase::changed, [this] { syncConversion(); });
    // Taken last, so that what opening the bill has filled in does not count as unsaved work.
    opened_ = entry();
}

ChooseCategoryNotifier &BillEditorModel::chooseCategory(int type)
{
    // Expenses, reimbursable expenses and every other type that is not income share one category
    // choice, so switching between them keeps the chosen category.
    return type == Bill::kTypeIncome ? incomeCategory_ : expenseCategory_;
}

void BillEditorModel::openEditor()
{
    editBill_ = args_.editBill;
    isCopy_ = args_.isCopy;
    int type = args_.initType;
    std::optional<QDateTime> billTime = args_.billTime;
    double total = 0;
    double feeOrCoupon = 0;
    if (editBill_) {
        type = editBill_->type;
        total = editBill_->getBillTotalMoney();
        feeOrCoupon = editBill_->extra ? editBill_->extra->transfee : 0;
        // A copy does not take over the source's time. It uses the time given in the arguments, or
        // the present moment when there is none.
        if (!isCopy_)
            billTime = QDateTime::fromSecsSinceEpoch(editBill_->time);
        startBookId_ = editBill_->bookId;
        if (editBill_->hasImages())
            images.set(*editBill_->images);
        if (editBill_->remark.size() > 0)
            remark.set(editBill_->remark);
        billFlag.update(editBill_->extra ? editBill_->extra->flag : 0, false, false);
    } else {
        startBookId_ = env_.currentBook.bookId;
    }
    // Stored without telling the watchers, as are the flag and the date, since the editor is still
    // being filled.
    billType.update(type, false, false);
    date.update(billTime.value_or(QDateTime::fromMSecsSinceEpoch(Clock::nowMs())), false, false);
    selectBook.set(env_.currentBook);
    // Saving and going on is offered only for a new bill, not while a bill is being edited or
    // copied.
    keypad_.setCanSaveAgain(!editBill_);

    // The account and the book are looked up after the type and startBookId_ are set, because both
    // lookups read them.
    if (env_.signedIn)
        onConfigOpenAsset();
    loadInitBook();

    // What the screen shows of the opened bill.
    if (editBill_) {
        currencyValue.refresh(CurrencyValues::fromBill(*editBill_));
        if (editBill_->tagList && !editBill_->tagList->isEmpty())
            billTags.set(*editBill_->tagList);
    }
    // The signed value is split over two texts that are never negative: 5 gives a fee of 5.00 and
    // a coupon of 0.00, while -5 gives a fee of 0.00 and a coupon of 5.00.
    feeValue.set(moneyText(feeOrCoupon > 0 ? feeOrCoupon : 0));
    couponValue.set(moneyText(feeOrCoupon < 0 ? std::abs(feeOrCoupon) : 0));
    // The amount text holds the total including the fee or coupon, not the stored money.
    // handleBillData subtracts the fee or coupon again on save, so showing the net amount here
    // would shrink the bill with each edit.
    money.set(moneyText(total));
    keypad_.setInputText(money.get());
}

void BillEditorModel::onConfigOpenAsset()
{
    std::optional<qint64> id;
    const int type = billType.value();
    // The account of the opened bill wins over the one in the arguments, and the latter is used
    // only for expenses, incomes and reimbursable expenses.
    if (editBill_ && editBill_->assetid > 0)
        id = editBill_->assetid;
    else if (args_.initAssetId && *args_.initAssetId > 0
        && (type == Bill::kTypeSpend || type == Bill::kTypeIncome || type == Bill::kTypeBaoxiao))
        id = args_.initAssetId;
    if (!id)
        return;
    const std::optional<Asset> asset = AssetDao(env_.db).findById(*id);
    if (!asset) {
        // Not stored here yet: the bill keeps it rather than losing it on save.
        keepUnknownAccount_ = editBill_ && editBill_->assetid == *id;
        return;
    }
    initAsset_ = asset;
    // Marks the account as settled, so that choosing a category later does not replace it with a
    // suggestion.
    assetChosen_ = true;
    onSetAsset(type, asset, true);
}

void BillEditorModel::loadInitBook()
{
    if (!env_.signedIn || startBookId_ == env_.currentBook.bookId)
        return;
    BookDao books(env_.db);
    // With fewer than two books there is nothing to switch to, so the current book stays. It also
    // stays when the bill's book is not found for this user.
    if (books.totalCount(env_.userId, 1) < 2)
        return;
    if (const std::optional<Book> book = books.findForUser(startBookId_, env_.userId))
        selectBook.set(*book);
}

void BillEditorModel::onSetAsset(int type, const std::optional<Asset> &asset, bool isInit)
{
    // An account of another user is refused before anything changes, so the slots and the
    // conversion stay as they were.
    if (asset && asset->userid != env_.userId) {
        toast(assetErrorText());
        return;
    }
    // The opening account goes into all three slots, so it is still there when the user switches
    // between expense, income and transfer. A later choice changes only the slot of its own type.
    if (isInit) {
        for (int slot : { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer })
            outAsset.change(slot, asset);
    } else {
        outAsset.change(type, asset);
    }
    // A transfer needs two different accounts. When the new out account is already the in account,
    // the in side is emptied and has to be chosen again.
    if (asset && inAsset.get() && inAsset.get()->assetId == asset->assetId)
        inAsset.set(std::nullopt);
    // Another account can change the conversion, which is refreshed only when onSrcAssetChange
    // reports a change. During opening this is skipped, as the bill's conversion is loaded later.
    if (!isInit) {
        std::optional<CurrencyValues> values = currencyValue.get();
        if (values && CurrencyValues::onSrcAssetChange(asset ? &*asset : nullptr, &*values))
            currencyValue.refresh(values);
    }
}

std::optional<QString> BillEditorModel::keptAccountName() const
{
    if (!keepUnknownAccount_ || !editBill_)
        return std::nullopt;
    return editBill_->descinfo;
}

void BillEditorModel::onChooseAsset(int type, const std::optional<Asset> &asset)
{
    assetChosen_ = true;
    // Once the user has chosen, even "no account", the unknown account of the opened bill is given
    // up. With the flag left on, saveSpendOrIncome would keep the old account despite the choice.
    keepUnknownAccount_ = false;
    onSetAsset(type, asset);
}

bool BillEditorModel::onBillTypeChanged(int type)
{
    if (type != billType.value() && !canChangeType()) {
        toast(reimbursedTypeLockedText());
        return false;
    }
    // The type is set first because the visibility of both chips is worked out from it. A transfer
    // with the fee chip open that becomes an expense closes the chip, and the keypad goes back to
    // the amount.
    billType.setValue(type);
    const bool closeFee = feeCheck.get() && !feeChipVisible();
    const bool closeCoupon = couponCheck.get() && !couponChipVisible();
    if (closeFee)
        feeCheck.set(false);
    if (closeCoupon)
        couponCheck.set(false);
    if (closeFee || closeCoupon)
        keypad_.setInputText(money.get());
    return true;
}

void BillEditorModel::onCategoryChosen(const std::optional<Category> &category)
{
    // Suggests the account last used with this category, but only for a new bill whose account the
    // user has not chosen. assetChosen_ stays false here, so the next category can bring another
    // suggestion.
    if (!category || assetChosen_ || editBill_ || !showAsset())
        return;
    const qint64 id = BillDao(env_.db).findLastBillByCategory(env_.userId, *category);
    std::optional<Asset> asset = AssetDao(env_.db).findById(id);
    // A hidden account is not suggested. The slot is then emptied, so no account from an earlier
    // suggestion is left behind.
    if (asset && asset->status == Asset::kStatusHidden)
        asset.reset();
    onSetAsset(category->type, asset);
}

void BillEditorModel::onTagSwitchChanged()
{
    billTags.set({});
}

BillEditorModel::Entry BillEditorModel::entry() const
{
    // The snapshot that hasUnsavedWork compares. Amounts are kept as values and the remark is
    // trimmed, so "12" against "12.00" or an added trailing space is no change. Type, category,
    // account and book are not part of it.
    Entry now;
    now.money = valueOf(money);
    now.fee = valueOf(feeValue);
    now.coupon = valueOf(couponValue);
    now.remark = remark.get().trimmed();
    now.images = images.get();
    for (const Tag &tag : billTags.get())
        now.tagIds << tag.id;
    now.billFlag = billFlag.value();
    now.date = date.value();
    return now;
}

bool BillEditorModel::hasUnsavedWork() const
{
    // The bill has been stored and the page is closing, so there is nothing left to ask about.
    if (closing_)
        return false;
    if (entry() != opened_)
        return true;
    // Images picked in the open panel are the bill's only once the panel closes.
    if (!imageCheck.value() || !dialogs_)
        return false;
    const std::optional<BillEditorDialogs::ImagePanelItems> panel = dialogs_->imagePanelItems();
    // A panel still preparing its images counts as unsaved work, and so does one whose list
    // differs from the images at opening. A panel without a list is compared as an empty one.
    return panel && (!panel->prepared || panel->keys.value_or(QStringList()) != opened_.images);
}

// -- Saving ----------------------------------------------------------------------------------

double BillEditorModel::valueOf(const StateHolder<QString> &text) const
{
    return CalculatePanelState::calculateValue(text.get());
}

bool BillEditorModel::onSave(bool again, std::optional<double> amount)
{
    // After a save that closes the page a second tap must not write again: a new bill gets a fresh
    // id each time, so it would be stored twice.
    if (closing_)
        return false;
    // An open image panel is closed first, which takes its images over into the bill. If they are
    // still uploading the panel stays open and the save stops here.
    if (imageCheck.value() && !toggleImagePanel())
        return false;
    const int type = billType.value();
    // The keypad passes a value only while it edits the amount. With the fee or coupon chip open
    // its value is not the total, so the amount text is read instead.
    const double total = amount ? *amount : valueOf(money);
    // Written as a negation so that a value that is not a number is refused along with zero and
    // negative ones.
    if (!(total > 0)) {
        toastError(isTransferType(type) ? S::current().transfer_out_value_empty()
                                        : S::current().alert_no_money());
        return false;
    }
    // The keypad's sums can pass what one may type; an edited bill keeps its own total.
    if (total > MoneyInput::kMaxAmount
        && !(editBill_ && total == Decimal::round(editBill_->getBillTotalMoney(), 2))) {
        toast(S::current().bill_money_too_large());
        return false;
    }
    if (type == Bill::kTypeSpend || type == Bill::kTypeIncome || type == Bill::kTypeBaoxiao)
        return saveSpendOrIncome(type, again, total);
    if (isTransferType(type))
        return saveTransfer(type, again, total);
    toastError(unsupportedTypeText());
    return false;
}

double BillEditorModel::getFeeOrCoupon() const
{
    // Returns one signed number: a fee as positive, a coupon as negative, none as 0. A fee counts
    // only for transfers and repayments and comes before a coupon; income has neither. For an
    // expense a fee text of 3 left from an earlier type is ignored, and a coupon of 5 gives -5.
    const int type = billType.value();
    if (type == Bill::kTypeIncome)
        return 0;
    const double fee = valueOf(feeValue);
    if (isTransferType(type) && fee > 0)
        return fee;
    const double coupon = valueOf(couponValue);
    return coupon > 0 ? -coupon : 0;
}

bool BillEditorModel::feeOrCouponWithinTotal(double feeOrCoupon, double total)
{
    // The fee or coupon may equal the total but not pass it: 10 of 10 is accepted and leaves a
    // bill of 0, 10.01 of 10 is refused.
    if (feeOrCoupon > 0 && feeOrCoupon > total) {
        toast(S::current().bill_fee_can_not_than_total_money());
        return false;
    }
    if (feeOrCoupon < 0 && std::abs(feeOrCoupon) > total) {
        toast(S::current().bill_coupon_can_not_than_total_money());
        return false;
    }
    return true;
}

// When a conversion is still needed this opens the dialog and returns false, which ends the save.
// Confirming the dialog only fills in the values, so the user has to save once more. The in
// account takes part only for transfers and repayments.
bool BillEditorModel::checkCurrency(int type)
{
    const std::optional<Asset> account = outAsset.getAsset(type);
    const std::optional<Asset> in = inAsset.get();
    const std::optional<CurrencyValues> &values = currencyValue.get();
    if (!CurrencyValues::needConvert(type, account ? &*account : nullptr,
            isTransferType(type) && in ? &*in : nullptr, values ? &*values : nullptr))
        return true;
    const QString base = MoneySettings::current().getBaseCurrency();
    onChooseCurrency(account ? currencyOf(*account, base) : QString());
    return false;
}

std::optional<CurrencyExtra> BillEditorModel::getCurrencyExtra(int type) const
{
    const std::optional<Asset> account = outAsset.getAsset(type);
    const std::optional<CurrencyValues> &values = currencyValue.get();
    return CurrencyValues::getCurrencyExtra(
        type, account ? &*account : nullptr, values ? &*values : nullptr);
}

std::optional<Category> BillEditorModel::storedCategory(const Category &category) const
{
    // Only built-in categories can have been replaced while the editor was open, so others are
    // passed on unread. If the built-in one is gone and has no replacement, the result is empty
    // and the save is refused. A failed read keeps the chosen category and does not block the
    // save.
    if (!BuiltInCategories::isBuiltIn(category.id))
        return category;
    try {
        CategoryDao dao(env_.db);
        if (dao.findById(*category.id))
            return category;
        // The server's list replaced the built-in categories while the editor was open.
        return dao.builtInReplacement(BasePresenter::actingUserId(env_.userId), *category.id);
    } catch (const DbError &e) {
        qWarning() << "=====BillEditorModel: category not read:" << e.what();
        return category;
    }
}

bool BillEditorModel::saveSpendOrIncome(int type, bool again, double total)
{
    // Reimbursable expenses use the expense categories, so type 5 asks for category type 0 just as
    // type 0 does.
    const int categoryType = type == Bill::kTypeIncome ? 1 : 0;
    std::optional<Category> category
        = chooseCategory(type).getCategory(selectBook.get().bookId, categoryType);
    if (category)
        category = storedCategory(*category);
    if (!category) {
        toastError(noCategoryText());
        return false;
    }
    if (!checkCurrency(type))
        return false;
    // Taken from the bill as it was opened. The changes below go into a copy, so editBill_ still
    // holds the old amounts and account that the balance service has to reverse.
    const std::optional<EditedBillValues> edited = isEdit()
        ? std::optional<EditedBillValues>(EditedBillValues::of(*editBill_))
        : std::nullopt;
    const double feeOrCoupon = getFeeOrCoupon();
    if (!feeOrCouponWithinTotal(feeOrCoupon, total))
        return false;
    Bill bill = editBill_ ? *editBill_ : Bill();
    handleBillData(bill, feeOrCoupon, total, getCurrencyExtra(type), type);
    bill.cateid = category->id;
    bill.category = category;
    // Replaces the book that handleBillData has set: the bill goes into its category's book, or
    // gets -1 when the category names none. This line therefore has to stay after that call.
    bill.bookId = category->bookId.value_or(-1);
    const std::optional<Asset> account = outAsset.getAsset(type);
    // An account this device does not hold stays as the bill had it (id and name).
    if (account || !keepUnknownAccount_)
        bill.setAsset(account ? &*account : nullptr);
    bill.setTagList(billTags.get());
    // The balances are worked out from the same bill that was written to the row. On failure the
    // editor keeps its state, so the user can try again.
    if (!write(
            bill, [&] { BillBalanceService(env_.db).handleAssetForSpendOrIncome(bill, edited); }))
        return false;
    afterSaveBill(again, bill);
    return true;
}

bool BillEditorModel::saveTransfer(int type, bool again, double total)
{
    // Both accounts must be held here and differ. Unlike an expense, a transfer does not fall back
    // on an unknown account of the opened bill, because both balances have to change.
    const std::optional<Asset> out = outAsset.getAsset(type);
    if (!out) {
        toast(S::current().error_no_transfer_out_asset());
        return false;
    }
    const std::optional<Asset> in = inAsset.get();
    if (!in) {
        toast(S::current().error_no_transfer_in_asset());
        return false;
    }
    if (out->assetId == in->assetId) {
        toast(S::current().transfer_asset_can_not_same());
        return false;
    }
    if (!checkCurrency(type))
        return false;
    const double feeOrCoupon = getFeeOrCoupon();
    if (!feeOrCouponWithinTotal(feeOrCoupon, total))
        return false;
    const std::optional<EditedBillValues> edited = isEdit()
        ? std::optional<EditedBillValues>(EditedBillValues::of(*editBill_))
        : std::nullopt;
    Bill bill = editBill_ ? *editBill_ : Bill();
    handleBillData(bill, feeOrCoupon, total, getCurrencyExtra(type), type);
    // Comes after handleBillData, which for a copy resets the target account through
    // clearCopyData. In the other order the copied transfer would lose its in account.
    bill.setTransfer(*out, *in);
    bill.setTagList(billTags.get());
    if (!write(bill, [&] { BillBalanceService(env_.db).handleAssetForTransfer(bill, edited); }))
        return false;
    afterSaveBill(again, bill);
    return true;
}

void BillEditorModel::handleBillData(Bill &bill, double feeOrCoupon, double total,
    const std::optional<CurrencyExtra> &record, int type)
{
    // Fills the fields common to all types. The caller then adds the category, accounts and tags,
    // some of which overwrite what is set here. One time is read for the whole call, so a new bill
    // has equal creation and update times.
    const qint64 now = Clock::nowSeconds();
    if (!editBill_) {
        bill.id = generateId();
        // Signed out: the empty id (never null), which lists, the push and the bill's reader
        // take for a bill of nobody yet.
        bill.userid = env_.userId.isNull() ? QStringLiteral("") : env_.userId;
        bill.type = type;
        bill.createtime = now;
    } else {
        if (isCopy_) {
            // The new id makes the copy a row of its own. With the source's id, insertOrReplace
            // would overwrite the source.
            bill.id = generateId();
            clearCopyData(bill);
        }
        // A reimbursed bill keeps its type whatever the type of the moment says.
        if (((isSpendType(bill.type) && isSpendType(type)) || isTransferType(type))
            && !isReimbursedEdit())
            bill.type = type;
    }
    bill.updatetime = now;
    bill.bookId = selectBook.get().bookId;
    const QString text = remark.get().trimmed();
    bill.remark = text.isEmpty() ? QString() : text;
    // The stored money is the total less the fee or coupon, whichever it is: 100 with a coupon of
    // 20 stores 80, 100 with a fee of 2 stores 98.
    bill.money = feeOrCoupon == 0 ? total : Decimal::sub(total, std::abs(feeOrCoupon));
    const std::optional<Asset> account = outAsset.getAsset(type);
    // When the conversion ends in the account's own currency, the bill takes the converted value,
    // since balances move by bill.money. A source value of 10 converted to 72 stores 72.
    if (record && account
        && currencyOf(*account, MoneySettings::current().getBaseCurrency()) == record->targetSymbol)
        bill.money = record->targetValue;
    bill.setCurrencyExtra(record);
    bill.status = Bill::kStatusChanged;
    // An invalid date falls back to the time of saving.
    bill.time = date.value().isValid() ? date.value().toSecsSinceEpoch() : now;
    // No images are stored as an absent list, not as an empty one.
    bill.images = images.get().isEmpty() ? std::nullopt : std::optional<QStringList>(images.get());
    // Uses the bill's type and not the parameter, because a reimbursed bill may have kept its old
    // one. The type must therefore be settled before this line.
    bill.setFlag(BillFlagState::appliedBits(billFlag.value(), bill.type));
    bill.setFeeOrCoupon(feeOrCoupon);
}

void BillEditorModel::clearCopyData(Bill &bill)
{
    // A copy is a new bill entered by hand: it points at none of the bills, packs or accounts
    // the source was linked with. Left in place, deleting the copy would undo what only the
    // source had (its refund, the money its reimbursement brought in) and delete the source's
    // refund row.
    // The receiving account of a first-form reimbursement (a transfer sets its own).
    bill.targetid = -1;
    bill.packId = -1;
    bill.platform = Bill::kPlatformHand;
    bill.refundBills.reset();
    bill.baoxiaoBills.reset();
    bill.packBills.reset();
    if (!bill.extra)
        return;
    // Only the links and the refund and reimbursement figures are cleared here. The fee, flag and
    // currency record in the same structure are set anew by handleBillData after this call.
    BillExtra &extra = *bill.extra;
    extra.bxs.reset();
    extra.rfds.reset();
    extra.bxsid = -1;
    extra.refundsid = -1;
    extra.refundid = -1;
    extra.refundv = 0.0;
    extra.baoxiaoed = 0;
    extra.baoxiaotime = 0;
    extra.baoxiaov = -1;
}

bool BillEditorModel::write(Bill &bill, const std::function<void()> &balances)
{
    try {
        Database &db = env_.db ? *env_.db : DBProvider::instance().database();
        // The row and the balances succeed or fail together. The balance service opens its own
        // transaction inside this one, so its changes last only if the commit below is reached.
        Transaction tx(db);
        // Throwing turns a refused row into the same path as a database error: the transaction is
        // left without a commit, the error is reported and the user gets one message.
        if (!BillDao(&db).insertOrReplace(bill))
            throw std::runtime_error("the bill row was not written");
        balances();
        tx.commit();
        return true;
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("BillEditorModel: ") + QString::fromUtf8(e.what()));
        toastError(S::current().common_error_failed());
        return false;
    }
}

void BillEditorModel::afterSaveBill(bool again, const Bill &bill)
{
    // Reached only after the commit, so the push and the receivers of the event find the stored
    // bill.
    env_.startPush();
    // Has to be asked before resetAllState, which drops editBill_ and would make an edit look like
    // a new bill.
    if (isEdit())
        BillEvents::sendEdited(bill);
    else
        BillEvents::sendAdded(bill);
    if (again) {
        resetAllState();
        toast(savedText());
    } else {
        // Set before the page is asked to close, so that hasUnsavedWork and onSave already treat
        // the bill as done.
        closing_ = true;
        if (dialogs_)
            dialogs_->closePage();
    }
}

void BillEditorModel::resetAllState()
{
    // Type, book, category, accounts and flag stay for the next entry, while the amounts, remark,
    // images, tags and conversion are cleared.
    reloadKeptAccounts();
    editBill_.reset();
    isCopy_ = false;
    keypad_.setCanSaveAgain(true);
    // The texts of a new editor (`openEditor`): the empty-amount hint.
    money.set(moneyText(0));
    feeValue.set(moneyText(0));
    couponValue.set(moneyText(0));
    const QDateTime current
        = date.value().isValid() ? date.value() : QDateTime::fromMSecsSinceEpoch(Clock::nowMs());
    // The next bill starts one second after the last, so two entered in a row do not share a time:
    // after 12:00:00 comes 12:00:01.
    date.setValue(current.addSecs(1));
    remark.set(QString());
    images.set({});
    imageCheck.update(false, true);
    // Ends the conversion for good: the handler connected in the constructor empties conversion_
    // too, so the next amount typed is not rescaled from the saved bill's values.
    currencyValue.refresh(std::nullopt);
    billTags.set({});
    // The emptied editor is the new starting point. Against the old snapshot the next entry would
    // count as unsaved before anything was typed.
    opened_ = entry();
}

// The accounts kept for the next entry are copies taken when they were chosen; the save has just
// changed their balances in the table, so they are read again (an account no longer stored, or a
// read that fails, keeps its copy).
void BillEditorModel::reloadKeptAccounts()
{
    const auto fresh = [this](const Asset &held) -> std::optional<Asset> {
        try {
            return AssetDao(env_.db).findById(held.assetId);
        } catch (const std::exception &e) {
            HandledErrors::report(QStringLiteral("BillEditorModel: reading an account: ")
                + QString::fromUtf8(e.what()));
            return std::nullopt;
        }
    };
    // Asset's == looks at the id alone, so the slots are changed in place (a `set` of a map
    // holding the same ids would be taken for no change).
    outAsset.updateIf([&](QMap<int, Asset> &bySlot) {
        // Reports whether any account was read again, so the watchers are told only when at least
        // one copy was replaced.
        bool changed = false;
        for (Asset &held : bySlot) {
            if (std::optional<Asset> row = fresh(held)) {
                held = *row;
                changed = true;
            }
        }
        return changed;
    });
    if (const std::optional<Asset> &in = inAsset.get()) {
        if (std::optional<Asset> row = fresh(*in))
            inAsset.set(row);
    }
}

// -- Keypad and chips ------------------------------------------------------------------------

void BillEditorModel::onKeypadChanged(const QString &text)
{
    // Each text that changes carries the conversion over (`syncConversion`).
    if (feeCheck.get()) {
        // A bill carries either a fee or a coupon, so typing one sets the other to 0. The open
        // chip decides which text the keypad edits, and without an open chip it is the amount.
        feeValue.set(text);
        couponValue.set(QStringLiteral("0"));
    } else if (couponCheck.get()) {
        couponValue.set(text);
        feeValue.set(QStringLiteral("0"));
    } else {
        money.set(text);
    }
}

void BillEditorModel::syncConversion()
{
    // Without a given conversion there is nothing to carry over, and typing an amount must not
    // create one.
    if (!conversion_)
        return;
    // Starts from conversion_, the values last given from outside, and not from the result held at
    // the moment, so passing through 0 or a half-typed amount leaves the starting values intact.
    const CurrencyValues values
        = CurrencyValues::rescaledTo(*conversion_, valueOf(money), getFeeOrCoupon());
    const std::optional<CurrencyValues> &held = currencyValue.get();
    // Equal values are not stored again, because refresh tells the watchers even when nothing
    // differs.
    if (held && held->sameValues(values))
        return;
    // Raised around the refresh so that the handler connected in the constructor leaves
    // conversion_ alone.
    syncingConversion_ = true;
    currencyValue.refresh(values);
    syncingConversion_ = false;
}

bool BillEditorModel::feeChipVisible() const
{
    return isTransferType(billType.value());
}

bool BillEditorModel::couponChipVisible() const
{
    return env_.couponOn && billType.value() != Bill::kTypeIncome;
}

QString BillEditorModel::feeChipLabel() const
{
    const double fee = valueOf(feeValue);
    // The amount stands in the label only while the chip is closed and the fee is above 0. While
    // it is open the keypad shows the text already. The coupon label follows the same rule.
    if (feeCheck.get() || !(fee > 0))
        return S::current().fee();
    return withParentheses(S::current().fee(), moneyText(fee));
}

QString BillEditorModel::couponChipLabel() const
{
    const double coupon = valueOf(couponValue);
    if (couponCheck.get() || !(coupon > 0))
        return S::current().coupon();
    return withParentheses(S::current().coupon(), moneyText(coupon));
}

void BillEditorModel::onFeeChipClick()
{
    feeCheck.set(!feeCheck.get());
    switchTransfee();
}

void BillEditorModel::onCouponChipClick()
{
    // The tips are shown once per user. The mark is saved before the dialog opens, so they do not
    // come back on the next tap.
    if (!KV::getUserBool(QLatin1String(kKeyCouponTipsShow))) {
        KV::saveUserBool(QLatin1String(kKeyCouponTipsShow), true);
        if (dialogs_)
            dialogs_->showCouponTips();
    }
    couponCheck.set(!couponCheck.get());
    switchCoupon();
}

void BillEditorModel::switchTransfee()
{
    // Expects feeCheck to have been switched already. Opening the fee closes the coupon, as the
    // keypad can edit only one text at a time, and closing it returns the keypad to the amount.
    if (feeCheck.get()) {
        couponCheck.set(false);
        keypad_.setInputText(feeValue.get());
    } else {
        keypad_.setInputText(money.get());
    }
}

void BillEditorModel::switchCoupon()
{
    // The counterpart of switchTransfee, with the coupon closing the fee.
    if (couponCheck.get()) {
        feeCheck.set(false);
        keypad_.setInputText(couponValue.get());
    } else {
        keypad_.setInputText(money.get());
    }
}

QString BillEditorModel::getFeeOrCouponHint(
    bool isFee, const QString &inputText, int billType, const QString &moneyText)
{
    const double v = CalculatePanelState::calculateValue(inputText);
    const double t = CalculatePanelState::calculateValue(moneyText);
    const S &s = S::current();
    if (isTransferType(billType)) {
        if (!(t > 0) || !(v > 0))
            return isFee ? s.fee_for_transfer_hint() : s.coupon_hint_transfer();
        // The total is the larger side in both cases. For 100 with a fee of 2, 100 goes out and 98
        // comes in; with a coupon of 2, 98 goes out and 100 comes in.
        const double out = isFee ? t : Decimal::sub(t, v);
        const double in = isFee ? Decimal::sub(t, v) : t;
        return s.transfer_out_real() + formatMoney(out) + QStringLiteral(", ") + s.transfer_in()
            + formatMoney(in);
    }
    if (isFee || !(v > 0) || !(t > 0))
        return s.coupon_hint_spend();
    if (v > t)
        return s.bill_coupon_can_not_than_total_money();
    // An expense of 100 with a coupon of 20 shows 80 as really spent.
    return s.spend_real() + formatMoney(Decimal::sub(t, v));
}

QString BillEditorModel::feeOrCouponHint() const
{
    const bool isFee = feeCheck.get();
    return getFeeOrCouponHint(
        isFee, isFee ? feeValue.get() : couponValue.get(), billType.value(), money.get());
}

QString BillEditorModel::currencySymbol() const
{
    const std::optional<CurrencyValues> &values = currencyValue.get();
    return values && !values->srcSymbol.isEmpty() ? values->srcSymbol
                                                  : MoneySettings::current().getBaseCurrency();
}

void BillEditorModel::onCurrencyChipTap()
{
    const std::optional<CurrencyValues> &values = currencyValue.get();
    // An existing conversion is opened again with its own values, so that a rate the user has
    // confirmed is not replaced by a new proposal.
    if (values && !values->srcSymbol.isEmpty()) {
        showExistValues(*values);
        return;
    }
    const int type = billType.value();
    // Other types ask for the source currency first. A transfer takes its currencies from its two
    // accounts, so both must be chosen, and it needs no conversion when both are in the base
    // currency.
    if (!isTransferType(type)) {
        if (dialogs_)
            dialogs_->chooseCurrency([this](const QString &symbol) { onChooseCurrency(symbol); });
        return;
    }
    const std::optional<Asset> out = outAsset.getAsset(type);
    const std::optional<Asset> &in = inAsset.get();
    if (!out) {
        toast(S::current().error_no_transfer_out_asset());
        return;
    }
    if (!in) {
        toast(S::current().error_no_transfer_in_asset());
        return;
    }
    if (out->isBaseCurrency() && in->isBaseCurrency()) {
        toast(S::current().no_need_currency_convert());
        return;
    }
    onChooseCurrency(QString());
}

void BillEditorModel::onChooseCurrency(const QString &symbol)
{
    const int type = billType.value();
    const std::optional<Asset> account = outAsset.getAsset(type);
    // A fee or coupon counts only while its chip is visible for the current type, so text left
    // over from another type does not enter the conversion.
    const double fee = feeChipVisible() ? valueOf(feeValue) : 0;
    const double coupon = couponChipVisible() ? valueOf(couponValue) : 0;
    const double amount = valueOf(money);
    CurrencyValues values;
    if (isTransferType(type)) {
        const std::optional<Asset> &in = inAsset.get();
        if (!account || !in)
            return;
        values = CurrencyValues::fromTransfer(&*account, &*in, amount, fee, coupon);
    } else {
        values = CurrencyValues::fromNonTransfer(
            symbol, account ? &*account : nullptr, amount, fee, coupon);
    }
    // A coupon is handed on as a negative value, the sign that onSetCurrency and the bill itself
    // use.
    if (coupon != 0)
        values.srcFeeOrCoupon = -coupon;
    if (!dialogs_)
        return;
    dialogs_->showCurrencyConvert(type, account, values, [this](const CurrencyValues &confirmed) {
        // The confirmed values are stored before the texts change. Each changed text calls
        // syncConversion, which must then start from these values and not from the conversion they
        // replace.
        currencyValue.refresh(confirmed);
        onSetCurrency(confirmed);
    });
}

void BillEditorModel::showExistValues(const CurrencyValues &values)
{
    if (!dialogs_)
        return;
    const int type = billType.value();
    dialogs_->showCurrencyConvert(
        type, outAsset.getAsset(type), values, [this](const CurrencyValues &confirmed) {
            currencyValue.refresh(confirmed);
            onSetCurrency(confirmed);
        });
}

void BillEditorModel::onSetCurrency(const CurrencyValues &values)
{
    // Brings the source amounts of the conversion back into the editor's texts. A value of -5 goes
    // into the coupon text as 5, and a fee or coupon of 0 leaves both texts as they are.
    money.set(keepIntText(values.srcValue));
    if (values.srcFeeOrCoupon > 0)
        feeValue.set(keepIntText(values.srcFeeOrCoupon));
    else if (values.srcFeeOrCoupon < 0)
        couponValue.set(keepIntText(std::abs(values.srcFeeOrCoupon)));
    // The keypad shows the text it edits.
    keypad_.setInputText(feeCheck.get() ? feeValue.get()
            : couponCheck.get()         ? couponValue.get()
                                        : money.get());
}

// -- Date and image chips --------------------------------------------------------------------

QString BillEditorModel::printDate(const QDateTime &date, bool billTimeOn, const QDateTime &now)
{
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    // Counts calendar days in local time, not spans of 24 hours: a bill of 23:50 seen at 00:10 is
    // already yesterday's. Future dates give a negative number and are printed as a date, as are
    // those three or more days back.
    const qint64 daysBack = day.daysTo(today);
    QString text;
    if (daysBack == 0)
        text = S::current().bill_editor_date_today();
    else if (daysBack == 1)
        text = S::current().bill_editor_date_yesterday();
    else if (daysBack == 2)
        text = S::current().bill_editor_date_day_before();
    else if (day.year() == today.year())
        text = twoDigits(day.month()) + QLatin1Char('-') + twoDigits(day.day());
    else
        text = format2Date(local);
    // Hours and minutes are padded to two digits, so 9:05 is added as " 09:05".
    if (billTimeOn)
        text += QLatin1Char(' ') + twoDigits(local.time().hour()) + QLatin1Char(':')
            + twoDigits(local.time().minute());
    return text;
}

QString BillEditorModel::dateText() const
{
    return printDate(date.value(), env_.billTimeOn, Clock::now());
}

bool BillEditorModel::toggleImagePanel()
{
    const std::optional<BillEditorDialogs::ImagePanelItems> panel
        = imageCheck.value() && dialogs_ ? dialogs_->imagePanelItems() : std::nullopt;
    // With no panel to read, the bill's own images are passed on as ready, so the switch changes
    // only the panel's state. The result is false when the panel could not be closed, which onSave
    // relies on.
    return panel ? switchImage(panel->prepared, panel->keys) : switchImage(true, images.get());
}

bool BillEditorModel::switchImage(bool panelPrepared, const std::optional<QStringList> &panelKeys)
{
    // Closing takes over the panel's list as the bill's images, and a panel without a list leaves
    // the bill with none. While images are uploading, closing is refused and the switch stays on.
    if (imageCheck.value()) {
        if (!panelPrepared) {
            toast(S::current().bill_image_is_uploading());
            return false;
        }
        images.set(panelKeys.value_or(QStringList()));
    }
    imageCheck.setValue(!imageCheck.value());
    // Opening the image panel closes the fee and coupon input, so the keypad edits the amount
    // again.
    if (imageCheck.value())
        hideTransfeeLayout();
    return true;
}

void BillEditorModel::hideTransfeeLayout()
{
    // Asked before the checks are cleared, since afterwards nothing tells that the keypad was
    // showing a fee or a coupon.
    if (couponCheck.get() || feeCheck.get())
        keypad_.setInputText(money.get());
    couponCheck.set(false);
    feeCheck.set(false);
}

QString BillEditorModel::assetErrorText()
{
    return S::current().bill_editor_asset_error();
}

QString BillEditorModel::unsupportedTypeText()
{
    return S::current().bill_editor_unsupported_type();
}

QString BillEditorModel::noCategoryText()
{
    return S::current().bill_editor_no_category();
}

QString BillEditorModel::savedText()
{
    return S::current().bill_editor_saved();
}

QString BillEditorModel::reimbursedTypeLockedText()
{
    return S::current().bill_edit_bx_type_locked();
}
