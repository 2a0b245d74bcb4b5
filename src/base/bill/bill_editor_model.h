#pragma once

#include "base/bill/bill_editor_holders.h"
#include "base/bill/calculate_panel_state.h"
#include "base/bill/choose_category_notifier.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/currency_values.h"
#include "base/records/tag.h"
#include "base/utils/state_holder.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;
class UserSession;

// How the bill editor is opened (new, edit or copy, and what to start from).
struct BillEditorArgs
{
    int initType = Bill::kTypeSpend; // the type to start with
    std::optional<Bill> editBill {}; // the bill to edit, or to copy when `isCopy`
    bool isCopy = false;
    std::optional<QDateTime> billTime {}; // the date and time to start from; none: now
    std::optional<qint64> initAssetId {}; // expense, income and transfer-out account to preselect
    std::optional<qint64> transferInAssetId {}; // transfer-in account (for the transfer tab)
};

// The facts of the running application the editor works with; `of(session)` reads them from the
// session's signed-in user and current book and the user's switches, tests give their own.
struct BillEditorEnv
{
    QString userId = QStringLiteral(""); // the signed-in user's id; "" while nobody is signed in
    bool signedIn = false; // a user and a login token are held
    Book currentBook { -1, QString() };
    Database *db = nullptr; // null: the application's database
    std::function<void()> startPush; // empty: the application's synchroniser, not awaited
    bool assetOn = true; // "asseton2" (read only for a signed-in user)
    bool imageOn = true; // "billimageon" (read only for a signed-in user)
    bool couponOn = true; // "couponon"
    bool billFlagOn = true; // "billflag"
    bool billTimeOn = false; // "billtimeon"
    bool tagOn = false; // tags switched on

    static BillEditorEnv of(const UserSession &session);
};

// What the editor asks of the screen: the dialogs and sheets it opens, and closing the page. The
// screen implements them with its sheets and resumes through whenDone; tests answer them.
class BillEditorDialogs
{
public:
    virtual ~BillEditorDialogs() = default;
    // The currency conversion dialog (with a cancel button; a tap outside does not close it)
    // for a bill of `billType` paid from `asset` (none: no account); `onConfirm` receives the
    // confirmed values. Cancelling calls nothing.
    virtual void showCurrencyConvert(int billType, const std::optional<Asset> &asset,
        const CurrencyValues &values, std::function<void(const CurrencyValues &)> onConfirm)
        = 0;
    // The list of common currencies ("Currency Management"); picking one calls `onPicked` with
    // its symbol (the screen closes the sheet).
    virtual void chooseCurrency(std::function<void(const QString &symbol)> onPicked) = 0;
    // The tips of the coupon (shown the first time a user taps the coupon chip).
    virtual void showCouponTips() = 0;
    // The tip that a transfer into a credit card counts as a repayment (once per installation).
    virtual void showHuanKuanTips() = 0;
    // The save closed the editor: the screen pops the page.
    virtual void closePage() = 0;

    // What the open image panel holds: whether every image is ready
    // (`ImagePanelState::isImagePrepared`) and the keys of its images.
    struct ImagePanelItems
    {
        bool prepared = true;
        std::optional<QStringList> keys;
    };
    // The image panel's items while the panel is open; none when the screen built no panel (the
    // bill's images then stand).
    virtual std::optional<ImagePanelItems> imagePanelItems() const { return std::nullopt; }
};

// The bill editor without its screen: it opens in new, edit or copy mode, holds the state the
// screen binds to (the holders below, which it owns, so every opening starts fresh), owns the
// keypad, and saves. Types: 0 expense, 1 income, 2 transfer, 3 credit-card repayment, 5
// reimbursable expense.
//
// One save is one chain on the UI thread: the checks (each refusal one toast, state unchanged);
// the bill row with status 2 and its balance changes (BillBalanceService) in one transaction;
// then the push starts (not awaited), "bill.add" or "bill.edit" is sent with the bill, and the
// editor resets for the next entry ("Saved") or closes. A failed write is reported
// ("Operation failed, please try again later."), keeps the typed amount and stores nothing.
class BillEditorModel
{
public:
    static QString assetErrorText();
    static QString unsupportedTypeText();
    static QString noCategoryText();
    static QString savedText();
    static QString reimbursedTypeLockedText();
    // The per-user setting that remembers that the coupon tips were shown.
    static constexpr auto kKeyCouponTipsShow = "coupon_tips_show";

    // Opens the editor: reads the accounts and the book it starts from at once, so the account
    // to preselect is known before the first key.
    BillEditorModel(BillEditorArgs args, BillEditorEnv env, BillEditorDialogs *dialogs);
    BillEditorModel(const BillEditorModel &) = delete;
    BillEditorModel &operator=(const BillEditorModel &) = delete;

    // -- Shared state (the screen binds to these) ----------------------------------------------
    VNotifier<int> billType { Bill::kTypeSpend };
    StateHolder<QString> money { QStringLiteral("0") }; // the amount as typed
    ChooseAssetNotifier outAsset; // account per slot
    StateHolder<std::optional<Asset>> inAsset; // the transfer-in account
    StateHolder<Book> selectBook { Book(-1, QString()) };
    // The chosen tags. Emptied whenever the tags switch changes (`onTagSwitchChanged`).
    StateHolder<QList<Tag>> billTags;
    StateHolder<QString> feeValue { QStringLiteral("0") };
    StateHolder<QString> couponValue { QStringLiteral("0") };
    StateHolder<bool> feeCheck { false }; // the keypad edits the fee
    StateHolder<bool> couponCheck { false }; // the keypad edits the coupon
    CurrencyNotifier currencyValue;
    VNotifier<QDateTime> date;
    VNotifier<bool> imageCheck { false }; // the image panel is open
    VNotifier<qint64> billFlag { 0 };
    StateHolder<QString> remark;
    StateHolder<QStringList> images; // the image keys of the bill, in order

    // The category chosen per book for `type` (5 shares the expenses' notifier).
    ChooseCategoryNotifier &chooseCategory(int type);

    CalculatePanelState &keypad() { return keypad_; }

    // -- Mode and what the opening found -------------------------------------------------------
    bool isEdit() const { return editBill_.has_value() && !isCopy_; }
    bool isCopy() const { return editBill_.has_value() && isCopy_; }
    const std::optional<Bill> &editBill() const { return editBill_; }
    // The category the category tab selects first: the opened bill's, -1 for a new bill.
    qint64 firstCategoryId() const { return editBill_ ? editBill_->cateid.value_or(-1) : -1; }
    const std::optional<Asset> &initAsset() const { return initAsset_; }
    bool assetChosen() const { return assetChosen_; }
    // The name of the edited bill's account while that account is not stored on this device (a
    // device that has not listed its accounts yet): the bill keeps its account when saved unless
    // the user chooses another or none.
    std::optional<QString> keptAccountName() const;
    qint64 startBookId() const { return startBookId_; }
    const BillEditorArgs &args() const { return args_; }
    const BillEditorEnv &env() const { return env_; }
    // Accounts are shown: signed in and the account switch on.
    bool showAsset() const { return env_.signedIn && env_.assetOn; }
    bool couponOn() const { return env_.couponOn; }
    // The account of the bill may change: not for an edited bill that was reimbursed.
    bool canChangeAsset() const { return !isReimbursedEdit(); }
    // The type of the bill may change: not for an edited bill that was reimbursed, whose money
    // came back through its reimbursement (as a plain expense it would count whole and leave the
    // reimbursement list, where it is cancelled).
    bool canChangeType() const { return !isReimbursedEdit(); }
    // Whether closing the editor now would lose what the user entered: the amount, fee or coupon
    // (by value), the remark (without the blanks around it), the images (those kept and, while
    // the panel is open, those picked in it, an upload under way included), the tags, the bill
    // mark or the date differ from what the editor opened with, or what the last save and record
    // another left. The type, category, accounts and book are choices the editor also makes by
    // itself as it opens (the first category, the account last used with it), redone with a tap,
    // and do not count. False once a save closes the editor.
    bool hasUnsavedWork() const;
    BillEditorDialogs *dialogs() const { return dialogs_; }

    // -- Actions -------------------------------------------------------------------------------
    // A save key of the keypad (`again`: save and record another; Enter is the save key): true
    // when the bill was stored. Never after a save that closed the editor. An open image panel
    // is closed first, as its chip closes it (`toggleImagePanel`), so the bill gets the images
    // picked in it; while an image is still uploading the save is refused with the panel's
    // toast and the panel stays open. A total beyond the largest amount (`MoneyInput::kMaxAmount`,
    // which the keypad's sums can pass) is refused with "Entered amount is too large", unless it
    // is the total of the edited bill. `amount`: the total the keypad computed from the amount's
    // text, taken as it is; none: the amount's text is read.
    bool onSave(bool again, std::optional<double> amount = std::nullopt);
    // Sets the account of the slot of `type` (with `isInit`: of every slot). An account of
    // another user is refused ("资产错误!!!").
    void onSetAsset(int type, const std::optional<Asset> &asset, bool isInit = false);
    // An account chosen in the account picker: as onSetAsset, and no later preselection by
    // category.
    void onChooseAsset(int type, const std::optional<Asset> &asset);
    // The tabs, the reimbursement chip and the transfer tab change the type. Income closes the
    // fee and coupon inputs; expenses and reimbursable expenses close the fee input (neither
    // shows its chip). Another type for an edited bill that was reimbursed is refused with the
    // toast "The type of a reimbursed bill cannot be changed for now" (`canChangeType`); false
    // when refused.
    bool onBillTypeChanged(int type);
    // The category tab reports a choice: in a new bill the account of the category's type
    // becomes the one last used with it (none when it is hidden or gone), until an account is
    // chosen by hand.
    void onCategoryChosen(const std::optional<Category> &category);
    // The tags switch changed: the chosen tags start over.
    void onTagSwitchChanged();

    // The fee and coupon chips (tap: input on or off). The coupon's first tap of a user shows
    // its tips.
    void onFeeChipClick();
    void onCouponChipClick();
    // Whether the chips are shown for the current type.
    bool feeChipVisible() const;
    bool couponChipVisible() const;
    // The label of the fee chip: "Fee", or "Fee(5.00)" while closed with a fee.
    QString feeChipLabel() const;
    // "Coupon", or with a coupon set and its panel closed "Coupon(<amount>)", written as the fee.
    QString couponChipLabel() const;

    // The signed fee (> 0) or coupon (< 0) of the entry: the fee only for transfers and
    // repayments, the coupon for every type but income; the fee wins when both are set.
    double getFeeOrCoupon() const;
    // The hint line of the fee and coupon panel.
    static QString getFeeOrCouponHint(
        bool isFee, const QString &inputText, int billType, const QString &moneyText);
    QString feeOrCouponHint() const;

    // The date chip's text: "Today", "Yesterday" or "2 Days Ago" for a date on today's calendar day
    // or one or two calendar days before (days, not 24-hour spans, so a day of a daylight-saving
    // change counts as one); else month and day ("05-01") in the current year, or year, month and
    // day. With `billTimeOn` a blank and the time ("08:05") follow.
    static QString printDate(const QDateTime &date, bool billTimeOn, const QDateTime &now);
    QString dateText() const;

    // The image chip and its check mark. Closing the panel (`panelOpen` true) is refused with
    // the toast "Image is still uploading" while `panelPrepared` is false; otherwise the bill's
    // images become `panelKeys`. Opening it closes the fee and coupon inputs. False when refused.
    bool switchImage(bool panelPrepared, const std::optional<QStringList> &panelKeys);
    // The image chip, its check mark and every save while the panel is open: `switchImage` with
    // what the screen's panel holds (`BillEditorDialogs::imagePanelItems`).
    bool toggleImagePanel();
    // Closes the fee and coupon inputs (the keypad edits the amount again).
    void hideTransfeeLayout();

    // The currency chip: the symbol it shows, and its tap.
    QString currencySymbol() const;
    void onCurrencyChipTap();
    // Opens the conversion dialog for the entry in `symbol` (none: the accounts' currencies).
    void onChooseCurrency(const QString &symbol);
    // Confirmed values: the amount (and fee or coupon) take their source values.
    void onSetCurrency(const CurrencyValues &values);

private:
    // What the user entered, as `hasUnsavedWork` compares it.
    struct Entry
    {
        double money = 0;
        double fee = 0;
        double coupon = 0;
        QString remark;
        QStringList images;
        QStringList tagIds;
        qint64 billFlag = 0;
        QDateTime date;

        bool operator==(const Entry &) const = default;
    };
    Entry entry() const;

    bool isReimbursedEdit() const { return isEdit() && editBill_->hasBaoxiaoedCompat(); }
    void openEditor();
    void onConfigOpenAsset();
    void loadInitBook();
    // The chosen category as stored: a built-in one that the server's list has replaced since
    // it was chosen gives the category that took it over (none when there is none).
    std::optional<Category> storedCategory(const Category &category) const;
    // The saves of the two kinds, with the total checked by `onSave`.
    bool saveSpendOrIncome(int type, bool again, double total);
    bool saveTransfer(int type, bool again, double total);
    bool checkCurrency(int type);
    // False, with the toast that says which, when the fee (> 0) or the coupon (< 0) is more
    // than the total.
    static bool feeOrCouponWithinTotal(double feeOrCoupon, double total);
    std::optional<CurrencyExtra> getCurrencyExtra(int type) const;
    void handleBillData(Bill &bill, double feeOrCoupon, double total,
        const std::optional<CurrencyExtra> &record, int type);
    static void clearCopyData(Bill &bill);
    bool write(Bill &bill, const std::function<void()> &balances);
    void afterSaveBill(bool again, const Bill &bill);
    void resetAllState();
    void reloadKeptAccounts();
    void onKeypadChanged(const QString &text);
    void syncConversion();
    void switchTransfee();
    void switchCoupon();
    void showExistValues(const CurrencyValues &values);
    double valueOf(const StateHolder<QString> &text) const;

    BillEditorArgs args_;
    BillEditorEnv env_;
    BillEditorDialogs *dialogs_;
    std::optional<Bill> editBill_;
    bool isCopy_ = false;
    qint64 startBookId_ = -1;
    std::optional<Asset> initAsset_;
    bool assetChosen_ = false;
    // The edited bill names an account this device does not hold: see `keptAccountName`.
    bool keepUnknownAccount_ = false;
    bool closing_ = false;
    // The entry as opened, or as the last save and record another left it.
    Entry opened_;
    // The conversion as last confirmed in the currency dialog, read from the opened bill or left
    // by a change of account. `currencyValue` holds it carried over to the amount, fee or coupon
    // and type of the moment (`CurrencyValues::rescaledTo`), so that the stored money, the
    // currency record and the balances follow what was typed last.
    std::optional<CurrencyValues> conversion_;
    bool syncingConversion_ = false;
    ChooseCategoryNotifier expenseCategory_;
    ChooseCategoryNotifier incomeCategory_;
    CalculatePanelState keypad_;
};
