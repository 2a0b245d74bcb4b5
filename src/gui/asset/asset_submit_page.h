#pragma once

#include "base/asset/asset_submit_presenter.h"
#include "base/book/user_session.h"
#include "gui/kit/discard_leave_guard.h"
#include "gui/navigation/base_page.h"

class AssetIconWidget;
class Database;
class NXAppBar;
class NXSwitchWidget;
class OptionEditItem;
class OptionItem;
class ProcessButton;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class SetCreditLimitWidget;

// The account editor: a new account of kind 1 to 4, or an edited one, with its type and bank,
// name, remark, balance (for a card its whole debt and, when it has them, its open
// installments), limit or shared limit, statement and repayment days with the statement-day
// rule, currency and counted flag. The rules are AssetSubmitPresenter's; this page shows them,
// opens the pickers and dialogs it asks for, and closes after a save. The statement-day rule's
// switch changes by a tap on it or on its row; a tap on the row's title or help icon explains
// the rule instead. Leaving with changes unsaved (`AssetSubmitPresenter::hasChanges`) asks
// whether to discard them.
class AssetSubmitPage : public BasePage, public AssetSubmitDialogs, public DiscardLeaveGuard
{
    Q_OBJECT
public:
    // `userId` empty: the user signed in to `session`; `db` null: the application's database.
    explicit AssetSubmitPage(AssetSubmitArgs args, UserSession &session, Database *db = nullptr,
        QString userId = QString(), QWidget *parent = nullptr);
    ~AssetSubmitPage() override;

    // Opens the editor: a dialog on the desktop layout, else a page of its own.
    static AssetSubmitPage *show(QWidget *context, AssetSubmitArgs args, UserSession &session);

    AssetSubmitPresenter &presenter() { return *presenter_; }
    NXAppBar *appBar() const { return bar_; }
    OptionEditItem *nameItem() const { return name_; }
    OptionEditItem *remarkItem() const { return remark_; }
    OptionEditItem *balanceItem() const { return balance_; }
    OptionItem *typeRow() const { return typeRow_; }
    QLabel *typeLabel() const { return typeName_; }
    OptionItem *limitRow() const { return limitRow_; }
    SetCreditLimitWidget *limitWidget() const { return limit_; }
    OptionItem *installRow() const { return installRow_; }
    OptionItem *stateDateRow() const { return stateRow_; }
    QLabel *stateDateLabel() const { return stateValue_; }
    QAbstractButton *stateDateClearButton() const { return stateClear_; }
    OptionItem *payDateRow() const { return payRow_; }
    QLabel *payDateLabel() const { return payValue_; }
    OptionItem *stateInRow() const { return stateInRow_; }
    NXSwitchWidget *stateInSwitch() const { return stateIn_; }
    QAbstractButton *stateInHelpButton() const { return stateInHelp_; }
    OptionItem *currencyRow() const { return currencyRow_; }
    QLabel *currencyLabel() const { return currencyValue_; }
    NXSwitchWidget *countSwitch() const { return count_; }
    ProcessButton *saveButton() const { return save_; }

    void onSave();
    void openTypePicker();
    void openLimitOptions();
    void inputLimit();
    void chooseShareLimitAsset();
    void openStateDateSheet();
    void openPayDateSheet();
    void onClickCurrency();
    // The statement-day rule's explanation (its title or help icon tapped).
    void showStateInHelp();

    // AssetSubmitDialogs
    void showAssetDiff(double newValue, double oldValue,
        std::function<void(const std::optional<AssetDiffParams> &)> onResult) override;
    void showUnsyncedBills() override;
    void focusName() override;
    void focusBalance() override;
    void closePage() override;

    // LeaveGuard
    bool hasUnsavedWork() const override;

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void refresh();
    void chooseCurrency();
    // A trailing value with a clear button (shown while `clearable`) and an arrow.
    QWidget *buildDayTrailing(QLabel *value, QAbstractButton *clear);

    AssetSubmitPresenter *presenter_;
    Database *db_;
    UserSession &session_;
    QString userId_;
    NXAppBar *bar_;
    OptionItem *typeRow_;
    QHBoxLayout *typeIconBox_ = nullptr;
    AssetIconWidget *typeIcon_ = nullptr;
    QString shownIcon_;
    QLabel *typeName_;
    OptionEditItem *name_;
    OptionEditItem *remark_;
    OptionItem *limitRow_;
    SetCreditLimitWidget *limit_;
    OptionEditItem *balance_;
    OptionItem *installRow_;
    QLabel *installValue_;
    OptionItem *stateRow_;
    QLabel *stateValue_;
    QAbstractButton *stateClear_;
    OptionItem *payRow_;
    QLabel *payValue_;
    QAbstractButton *payClear_;
    OptionItem *stateInRow_;
    QAbstractButton *stateInHelp_;
    NXSwitchWidget *stateIn_;
    OptionItem *currencyRow_;
    QLabel *currencyValue_;
    OptionItem *countRow_;
    NXSwitchWidget *count_;
    ProcessButton *save_;
};
