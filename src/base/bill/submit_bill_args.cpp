/*
 * Carries the bill editor's arguments between a typed struct, the page's named-argument map and
 * the editor's own struct. `toArgs` and `fromArgs` must agree on each key and value type, and
 * absent optionals stay absent until `editorArgs` applies the defaults.
 */
#include "base/bill/submit_bill_args.h"

PageArgs SubmitBillArgs::toArgs() const
{
    PageArgs args;
    if (initType)
        args.insert(QStringLiteral("initType"), *initType);
    // The copy flag travels only with a bill; set without one, it is dropped and reads back as
    // false.
    if (editBill) {
        args.insert(QStringLiteral("editBill"), QVariant::fromValue(*editBill));
        args.insert(QStringLiteral("isCopy"), isCopy);
    }
    if (billTime)
        args.insert(QStringLiteral("billTime"), *billTime);
    if (initAssetId)
        args.insert(QStringLiteral("initAssetId"), *initAssetId);
    if (transferInAssetId)
        args.insert(QStringLiteral("transferInAssetId"), *transferInAssetId);
    return args;
}

std::optional<SubmitBillArgs> SubmitBillArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    SubmitBillArgs read;
    read.initType = reader.intArg(QStringLiteral("initType"));
    read.editBill = reader.recordArg<Bill>(QStringLiteral("editBill"));
    read.isCopy = reader.boolArg(QStringLiteral("isCopy")).value_or(false);
    read.billTime = reader.dateTimeArg(QStringLiteral("billTime"));
    read.initAssetId = reader.longArg(QStringLiteral("initAssetId"));
    read.transferInAssetId = reader.longArg(QStringLiteral("transferInAssetId"));
    // Asked once, after the last read: a refusal discards everything read, so callers never get
    // half-filled arguments.
    if (!reader.accept())
        return std::nullopt;
    return read;
}

BillEditorArgs SubmitBillArgs::editorArgs() const
{
    BillEditorArgs editor;
    editor.initType = initType.value_or(Bill::kTypeSpend);
    if (editBill) {
        editor.editBill = editBill;
        editor.isCopy = isCopy;
    }
    // An invalid time passes through `toArgs` unchecked and is dropped here, as if none was given.
    if (billTime && billTime->isValid())
        editor.billTime = billTime;
    editor.initAssetId = initAssetId;
    editor.transferInAssetId = transferInAssetId;
    return editor;
}
