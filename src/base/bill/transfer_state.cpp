/*
 * Holds the two accounts of a transfer in the editor model and derives from them whether the bill
 * is a repayment. Both setters take the same path: refuse the account of the other side, store the
 * account, show the one-time tip if repayment is on, then report the type through `callback`. The
 * repayment flags are derived in `onSetInAsset`, so a change of the transfer-out account reports
 * the type they already give.
 */
#include "base/bill/transfer_state.h"

#include "base/bill/bill_editor_model.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/toast.h"

TransferState::TransferState(BillEditorModel &model)
    : model_(model)
{ }

std::optional<Asset> TransferState::load(qint64 id) const
{
    // Ids of 0 or below mean no account, so the database is not asked.
    if (id <= 0)
        return std::nullopt;
    return AssetDao(model_.env().db).findById(id);
}

void TransferState::preselect()
{
    const BillEditorArgs &args = model_.args();
    // An edited bill ends the choice here: a side whose account is no longer stored is left alone
    // and does not take a new bill's defaults.
    if (const std::optional<Bill> &bill = model_.editBill()) {
        if (std::optional<Asset> out = load(bill->fromid))
            onSetOutAsset(out);
        if (std::optional<Asset> in = load(bill->targetid))
            onSetInAsset(in);
    } else if (args.transferInAssetId && *args.transferInAssetId >= 1) {
        if (std::optional<Asset> in = load(*args.transferInAssetId))
            onSetInAsset(in);
    } else if (args.initAssetId && *args.initAssetId >= 1) {
        if (std::optional<Asset> out = load(*args.initAssetId))
            onSetOutAsset(out);
    } else {
        const qint64 id
            = BillDao(model_.env().db)
                  .findLastBillOfTransfer(model_.env().userId, model_.env().currentBook.bookId);
        std::optional<Asset> out = load(id);
        if (out && out->status != Asset::kStatusHidden)
            onSetOutAsset(out);
    }
}

void TransferState::onSetOutAsset(const std::optional<Asset> &asset)
{
    const std::optional<Asset> &in = model_.inAsset.get();
    if (asset && in && in->assetId == asset->assetId) {
        toast(S::current().transfer_asset_can_not_same());
        return;
    }
    model_.outAsset.change(Bill::kTypeTransfer, asset);
    if (repaymentOn())
        showHuanKuanTips();
    callback();
}

void TransferState::onSetInAsset(const std::optional<Asset> &asset)
{
    const std::optional<Asset> out = model_.outAsset.getAsset(Bill::kTypeTransfer);
    if (asset && out && out->assetId == asset->assetId) {
        toast(S::current().transfer_asset_can_not_same());
        return;
    }
    model_.inAsset.set(asset);
    const bool credit = asset && asset->type == Asset::kTypeCredit;
    if (const std::optional<Bill> &bill = model_.editBill()) {
        repaymentAvailable_ = bill->type == Bill::kTypeCreditRepay || credit;
        // An edited bill starts from its stored type: a type 2 bill into a credit card gets the
        // row with the switch off, a new one gets it switched on.
        isRepayment_ = bill->type == Bill::kTypeCreditRepay;
    } else {
        repaymentAvailable_ = credit;
        isRepayment_ = credit;
    }
    if (repaymentOn())
        showHuanKuanTips();
    callback();
}

void TransferState::switchAsset()
{
    const std::optional<Asset> a = model_.outAsset.getAsset(Bill::kTypeTransfer);
    const std::optional<Asset> b = model_.inAsset.get();
    // Both sides are written directly first. With out 5 and in 9, `onSetOutAsset` for 9 alone
    // would find 9 still on the other side and refuse it.
    model_.outAsset.change(Bill::kTypeTransfer, b);
    model_.inAsset.set(a);
    onSetOutAsset(b);
    onSetInAsset(a);
}

void TransferState::toggleIsHuanKuan()
{
    isRepayment_ = !isRepayment_;
    callback();
}

void TransferState::showHuanKuanTips()
{
    // Editing a bill neither shows the tip nor uses it up.
    if (model_.editBill() || KV::getSysBool(QLatin1String(kKeyCreditHuanKuan)))
        return;
    KV::saveSysBool(QLatin1String(kKeyCreditHuanKuan), true);
    if (BillEditorDialogs *dialogs = model_.dialogs())
        dialogs->showHuanKuanTips();
}

void TransferState::callback()
{
    const int type = model_.billType.value();
    // Only while the transfer tab's types are current: the tab reports to them.
    if (type != Bill::kTypeTransfer && type != Bill::kTypeCreditRepay)
        return;
    model_.onBillTypeChanged(repaymentOn() ? Bill::kTypeCreditRepay : Bill::kTypeTransfer);
}
