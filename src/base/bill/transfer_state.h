#pragma once

#include "base/records/asset.h"

#include <functional>
#include <optional>

class BillEditorModel;

// The transfer tab of the bill editor without its view: it fills the two sides of a transfer
// (the transfer-out account in the editor's transfer slot, the transfer-in account in its
// `inAsset`), swaps them, and decides whether a transfer into a credit card is a repayment
// (type 3) or a plain transfer (type 2), which it reports to the editor's type.
class TransferState
{
public:
    // The device-wide setting that remembers the repayment tip was shown.
    static constexpr auto kKeyCreditHuanKuan = "sys_credit_huankuan";

    explicit TransferState(BillEditorModel &model);

    // Once, after the tab is first shown: the edited bill's accounts; else the transfer-in
    // account to open with; else the transfer-out account to open with; else the transfer-out
    // account of the user's last transfer in the current book unless it is hidden. Accounts
    // that are not stored are left out.
    void preselect();

    // An account chosen for one side. The account of the other side is refused ("Transfer in
    // and transfer out assets cannot be the same") and changes nothing.
    void onSetOutAsset(const std::optional<Asset> &asset);
    void onSetInAsset(const std::optional<Asset> &asset);
    // Exchanges the two sides; the repayment flags follow the new transfer-in account.
    void switchAsset();
    // The repayment switch.
    void toggleIsHuanKuan();

    bool repaymentAvailable() const { return repaymentAvailable_; }
    bool isRepayment() const { return isRepayment_; }
    // The repayment row is on.
    bool repaymentOn() const { return repaymentAvailable_ && isRepayment_; }

private:
    std::optional<Asset> load(qint64 id) const;
    void showHuanKuanTips();
    void callback();

    BillEditorModel &model_;
    bool repaymentAvailable_ = false;
    bool isRepayment_ = false;
};
