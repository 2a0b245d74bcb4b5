#pragma once

#include "gui/navigation/base_page.h"

#include <memory>
#include <optional>

class Asset;
class BillEditorModel;
class NXSwitchWidget;
class QAbstractButton;
class QLabel;
class TransferAssetCard;
class TransferState;
class UserSession;

// The transfer tab of the bill editor: the transfer-out account card, the swap button, the
// transfer-in account card and, while the transfer-in account is a credit card (or the edited
// bill is a repayment), the row "Mark as repayment" with its switch. A card opens the account
// picker for its side. TransferState holds the rules; the accounts live in the editor's
// holders, which the page watches, so they outlive tab changes.
class TransferPage : public BasePage
{
    Q_OBJECT
public:
    // `session`: whom the account picker lists accounts for.
    TransferPage(BillEditorModel &model, UserSession &session, QWidget *parent = nullptr);
    ~TransferPage() override;

    TransferState &state() const { return *state_; }
    TransferAssetCard *outCard() const { return outCard_; }
    TransferAssetCard *inCard() const { return inCard_; }
    QAbstractButton *swapButton() const { return swap_; }
    QWidget *repaymentRow() const { return repaymentRow_; }
    NXSwitchWidget *repaymentSwitch() const { return repaymentSwitch_; }

    // Opens the account picker for one side.
    void chooseAsset(bool transferOut);

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void refresh();

    BillEditorModel &model_;
    UserSession &session_;
    std::unique_ptr<TransferState> state_;
    TransferAssetCard *outCard_;
    QAbstractButton *swap_;
    TransferAssetCard *inCard_;
    QWidget *repaymentRow_;
    QLabel *repaymentTitle_;
    QLabel *repaymentHint_;
    NXSwitchWidget *repaymentSwitch_;
    bool preselected_ = false;
};
