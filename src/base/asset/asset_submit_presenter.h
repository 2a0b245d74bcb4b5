#pragma once

#include "base/asset/asset_diff_params.h"
#include "base/asset/asset_page_args.h"
#include "base/network/api/api_result.h"
#include "base/records/asset.h"
#include "base/records/asset_type.h"
#include "base/records/bank.h"
#include "base/records/user_log.h"
#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Database;
class SubmitAssetWrapper;
class UserSession;

// What the account editor asks of its screen; the screen answers with its dialogs and sheets,
// tests answer directly.
class AssetSubmitDialogs
{
public:
    virtual ~AssetSubmitDialogs() = default;
    // The balance adjustment page for the shown balances; `onResult` runs only when the user
    // answered it (parameters: a difference bill is wanted; none: no difference bill).
    virtual void showAssetDiff(double newValue, double oldValue,
        std::function<void(const std::optional<AssetDiffParams> &)> onResult)
        = 0;
    // The "unsynced bills" dialog that blocks a balance change.
    virtual void showUnsyncedBills() = 0;
    // A check of the name failed: the focus goes to the name field.
    virtual void focusName() = 0;
    // The balance could not be taken: the focus goes to the balance field.
    virtual void focusBalance() = 0;
    // The save succeeded: the editor closes.
    virtual void closePage() = 0;
};

// How the editor was opened: a new account of `assetType` (with `bank` for a bank-bound type),
// or `editAsset` to edit.
struct AssetSubmitArgs
{
    std::optional<AssetType> assetType {};
    std::optional<Bank> bank {};
    std::optional<Asset> editAsset {};
};

// The account editor without its screen: creates or edits an account of kind 1 to 4 (cash,
// credit card, stored value, investment) with its credit settings, and saves it through the
// server ("asset"/"submit"). Nothing is stored before the server accepted the save; then the
// bill it made (a difference or opening bill) is stored and announced ("bill.add"), the account
// stored, the user log written, the stored bills renamed when the name changed, "asset.submit"
// and "grace_period.refresh" sent, and the editor closes.
//
// The edited account is the presenter's own copy: the opener's record is never touched, and a
// refused or failed save leaves the copy as it was, so a second attempt starts from the stored
// values again.
//
// A card's balance field shows the whole debt, open installment plans included; the stored
// money leaves them out. So an edited card is not ready (its balance field and Save are
// disabled) until `loadDelayed` has read its installment total: a save before would store a
// wrong balance.
class AssetSubmitPresenter : public QObject
{
public:
    static constexpr int kNameMaxLength = 30;
    static constexpr int kRemarkMaxLength = 64;
    static constexpr int kMoneyMaxLength = 12;
    // The refusal of a card debt smaller than its open installments (a text of its own).
    static QString installDebtText();

    // The opening of the page by name (`SubmitAssetArgs`): "id" edits that stored account (none
    // when it is gone or is a debt or loan); else a new account of the kind "type" (1 to 4) and
    // sub-type "stype", taken from the cached type list when it is there (else named "name"),
    // with the bank named "bank" for a bank-bound type. None too when the arguments are refused.
    static std::optional<AssetSubmitArgs> argsFromLink(
        const PageArgs &link, Database *db = nullptr);
    static std::optional<AssetSubmitArgs> argsOf(
        const SubmitAssetArgs &link, Database *db = nullptr);

    // `userId`: the signed-in user; `db` null: the application's database. `dialogs` outlives
    // the presenter. `multiCurrencyOn`: the user's switch; `baseCurrency`: his base currency.
    AssetSubmitPresenter(AssetSubmitArgs args, AssetSubmitDialogs *dialogs, QString userId,
        UserSession &session, Database *db = nullptr, bool multiCurrencyOn = false,
        QString baseCurrency = QStringLiteral("CNY"), QObject *parent = nullptr);

    // Bumped after every change of what the screen shows but the text fields.
    StateHolder<qint64> revision { 0 };
    // The balance text to put into the field (set at the start and by the installment load).
    StateHolder<QString> balanceText;
    // False while an edited card's installment total is still being read.
    StateHolder<bool> ready { true };
    StateHolder<bool> busy { false };

    bool isEdit() const { return edit_.has_value(); }
    const std::optional<Asset> &editAsset() const { return edit_; }
    bool isCredit() const { return selectedType_.type.value_or(0) == Asset::kTypeCredit; }
    bool needBank() const;
    QString initialName() const { return edit_ ? edit_->name : QString(); }
    QString initialRemark() const { return edit_ ? edit_->remark : QString(); }

    // The loads after the first frame of an edited account: the type from the cached type list
    // (and its bank by the account's icon); for a card its installment total and whether other
    // cards share its limit. Then the editor is ready.
    void loadDelayed();

    const AssetType &selectedType() const { return selectedType_; }
    const std::optional<Bank> &bank() const { return bank_; }
    // The type picker answered.
    void setType(const AssetType &type, const std::optional<Bank> &bank);
    // The icon of the type row: the bank's for a bank-bound type with a bank, else the type's;
    // an edited account's own when that is empty.
    QString typeIcon() const;
    // The bank's name, else the type's, else the kind's built-in name.
    QString typeName() const;
    // "Edit Asset", or "Add Asset-<type name>".
    QString title() const;

    bool incount() const { return incount_; }
    void setIncount(bool on);
    int stateDate() const { return stateDate_; }
    void setStateDate(int day);
    bool stateIn() const { return stateIn_; }
    void setStateIn(bool on);
    const QString &payDate() const { return payDate_; }
    void setPayDate(const QString &payDate);

    // The limit, none when not set (a value below 0 counts as not set).
    std::optional<double> limit() const;
    const std::optional<Asset> &shareAsset() const { return shareAsset_; }
    bool sharedByOthers() const { return sharedByOthers_; }
    // "Set amount": the typed limit (empty: 0); the shared card is dropped. A text that is no
    // amount, a negative one or one beyond the largest amount is refused with a toast and
    // changes nothing; false then.
    bool setLimitText(const QString &text);
    // "Share limit" may open the picker; false while another card shares this card's limit.
    bool canShareLimit() const { return !sharedByOthers_; }
    // The picked card: its own main card when it shares one (none when that is gone: the limit
    // and the shared card are both cleared), else the card itself. The limit is cleared.
    void chooseShareAsset(const Asset &picked);

    // Minus the open installments of an edited card; none until read.
    const std::optional<double> &installTotal() const { return installTotal_; }

    const QString &currency() const { return currency_; }
    bool multiCurrencyOn() const { return multiCurrencyOn_; }
    void setCurrency(const QString &symbol);
    // What a tap on the currency row leads to.
    enum class CurrencyFlow { Guide, Choose, ConfirmThenChoose };
    CurrencyFlow currencyFlow() const;

    // Whether saving now would change what the editor opened with (once its loads were done):
    // the name or remark (without the blanks around them), the balance (by amount; a text that
    // is no amount differs from any), or a choice (type and bank, limit or shared card, statement
    // and repayment days, statement-day rule, currency, counted flag). False while a save runs.
    bool hasChanges(
        const QString &nameText, const QString &remarkText, const QString &moneyText) const;

    // The Save button with the texts of the three fields. The balance is a typed amount
    // (`MoneyInput`, a sign allowed; empty: 0): one that is no amount or beyond the largest
    // amount is refused with a toast and the focus on it, unless it is the balance the editor
    // opened with.
    void save(const QString &nameText, const QString &remarkText, const QString &moneyText);

    // The save itself, to its end whatever becomes of the editor: sends `record` (with the
    // balance adjustment's `params`) and, while the user who asked is still signed in, stores
    // in one transaction the bill the server made, the account, the log line `log` and, for a
    // renamed account (`oldName`), the account name of its bills; then "bill.add",
    // "asset.submit" and "grace_period_refresh". The stored account; none when refused or
    // answered without it.
    static QCoro::Task<std::optional<Asset>> submitOnServer(Database *db, AskedBy asker,
        Asset record, Json params, std::optional<QString> oldName, QString newName, UserLog log);

private:
    void loadShareLimitAsset(std::optional<qint64> shareId);
    void loadTotalInstall();
    void checkSharedByOthers();
    void initAssetType();
    void beforeSubmit(Asset record, const QString &name, double amount, const QString &remark,
        const std::optional<AssetDiffParams> &params);
    void changed() { revision.bump(); }

    // What the rows hold but the three text fields, as `hasChanges` compares it.
    struct Choices
    {
        std::optional<int> type;
        std::optional<int> stype;
        QString icon;
        QString bank;
        bool incount = true;
        int stateDate = -1;
        bool stateIn = false;
        QString payDate;
        std::optional<double> limit;
        std::optional<qint64> shareId;
        QString currency;

        bool operator==(const Choices &) const = default;
    };
    Choices choices() const;

    AssetSubmitDialogs *dialogs_;
    QString userId_;
    UserSession &session_;
    Database *db_;
    bool multiCurrencyOn_;
    std::optional<Asset> edit_;
    AssetType selectedType_;
    std::optional<Bank> bank_;
    double startMoney_ = 0;
    bool incount_ = true;
    int stateDate_ = -1;
    bool stateIn_ = false;
    QString payDate_;
    std::optional<double> limit_;
    std::optional<Asset> shareAsset_;
    bool sharedByOthers_ = false;
    std::optional<double> installTotal_;
    QString currency_;
    Choices opened_;
};
