/*
 * Works out the texts and flags of bill rows as plain values, so that painting needs no further
 * lookups. `buildBillRowContent` fills the rows of bill lists, while the import and installment
 * rows start from `sideRowBase` and add their own parts. The layout queries of `BillRowContent`
 * read the filled fields alone, so their answers hold only once the row is built. Reimbursed
 * state, flags and images are read from the bill through its own methods.
 */
#include "base/bill/bill_row_content.h"

#include "base/bill/bill_data_helper.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/texts/record_texts.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"

bool BillRowContent::hasIconsLine() const
{
    // A flag label counts only while it stands on this line. A tagged bill with a flag but no
    // date, image, remark or other member therefore has no icons line.
    return (!flagLabel.isEmpty() && !flagOnTagLine) || !dateText.isEmpty() || !imageKey.isEmpty()
        || otherMember || !remark.isEmpty();
}

bool BillRowContent::hasTagLine() const
{
    return !bookName.isEmpty() || !tags.isEmpty();
}

BillRowArrangement BillRowContent::arrangement() const
{
    const bool icons = hasIconsLine();
    const bool info = !infoText.isEmpty();
    if (icons && info)
        return BillRowArrangement::IconsAndInfo;
    if (icons)
        return BillRowArrangement::IconsOnly;
    return info ? BillRowArrangement::InfoOnly : BillRowArrangement::Plain;
}

bool BillRowContent::infoTakesRest() const
{
    // With a remark, a text of 10 units still follows it, while one of 11 takes the remaining
    // width.
    return remark.isEmpty() || infoText.size() > 10;
}

QString billInfoText(const Bill &bill, const BillMoneyItems &items)
{
    const QString account = RecordTexts::accountText(bill.descinfo);
    // Returned early so that an amount without explanations does not bring empty parentheses.
    if (items.subItems.isEmpty())
        return account;
    return withParentheses(account, items.subItems.join(QStringLiteral(", ")));
}

QString billFlagShortLabel(const Bill &bill)
{
    const S &s = S::current();
    const bool notCount = bill.isNotCount();
    const bool notBudget = bill.isNotBudget();
    // Tested before the single flags, which would each match a bill carrying both.
    if (notCount && notBudget)
        return s.bill_flag_both_short();
    if (notCount)
        return s.bill_flag_not_count_short();
    if (notBudget)
        return s.bill_flag_not_budget_short();
    return {};
}

BillRowContent buildBillRowContent(const Bill &source, const BillRowOptions &options)
{
    BillRowContent row;
    // A pack whose records are not loaded, or that holds several, stays a pack.
    const bool packOfOne = source.type == Bill::kTypeBaoxiaoPack && source.packBills
        && source.packBills->size() == 1;
    row.bill = packOfOne ? source.packBills->first() : source;
    // Everything below reads this bill and not `source`. For a pack of one, the title, amount,
    // flags and tags are therefore those of the record inside.
    const Bill &bill = row.bill;

    row.title = RecordTexts::billTitle(bill);
    row.struckThrough = bill.hasBaoxiaoedCompat();
    // Signed out there is nothing to synchronise with: no bill is behind.
    row.notSynced = bill.status == Bill::kStatusChanged && !options.peakPeriod
        && !options.signedInUserId.isEmpty();
    // The dot keeps the bill's type, while the amount takes the display type worked out with its
    // text; the two may differ.
    row.dotType = bill.type;
    const BillMoneyItems money = BillDataHelper::getDisplayMoney(bill);
    row.moneyText = money.moneyStr;
    row.displayType = money.displayType;
    row.infoText = billInfoText(bill, money);

    const bool hasTags = bill.tagList && !bill.tagList->isEmpty();
    row.flagLabel = billFlagShortLabel(bill);
    // Set from the tags alone, even when there is no flag label, so readers must test the label as
    // well.
    row.flagOnTagLine = hasTags;
    if (options.showDate) {
        // The trailing space separates the date from what follows it on the line.
        row.dateText = (options.fullDate ? time2Date(bill.time) : time2ShortDate(bill.time))
            + QLatin1Char(' ');
    }
    if (bill.hasImages())
        row.imageKey = bill.images->first();
    row.otherMember = bill.userid != options.signedInUserId;
    // Trimming turns a name made only of spaces into an empty one. The name stays empty for the
    // user's own bills.
    if (row.otherMember)
        row.memberName = bill.userName.trimmed();
    row.remark = bill.remark;
    if (options.showBookName)
        row.bookName = bill.bookName;
    if (hasTags)
        row.tags = *bill.tagList;
    return row;
}

namespace {

// The parts both side rows share: title, amount colour, account text, second line, tags.
BillSideRowContent sideRowBase(const Bill &bill)
{
    // The amount text is left to the callers, because the import row shows it without a sign and
    // the plan row with the sign of the type.
    BillSideRowContent row;
    row.bill = bill;
    row.title = RecordTexts::billTitle(bill);
    row.colorType = bill.type;
    row.descinfo = RecordTexts::accountText(bill.descinfo);
    if (bill.hasImages())
        row.imageKey = bill.images->first();
    // Date and remark form one text here, unlike in list rows, which keep them in separate fields.
    row.dateText = time2Date(bill.time);
    if (!bill.remark.isEmpty())
        row.dateText += QLatin1Char(' ') + bill.remark;
    if (bill.tagList)
        row.tags = *bill.tagList;
    return row;
}

} // namespace

BillSideRowContent buildImportBillRowContent(const ImportBill &bill)
{
    BillSideRowContent row = sideRowBase(bill);
    // Appended after the shared part has set the title, so a bill without a category keeps it
    // unchanged.
    if (!bill.catename.isEmpty())
        row.title += QLatin1Char('-') + bill.catename;
    row.struckThrough = bill.hasBaoxiaoedCompat();
    row.moneyText = formatMoney(bill.money);
    row.thumbnailSize = 22;
    row.flagLabel = billFlagShortLabel(bill);
    // Changed status alone is enough for the smaller padding, even when both texts are empty.
    const bool quiet
        = bill.descinfo.isEmpty() && bill.remark.isEmpty() && bill.status != Bill::kStatusChanged;
    row.paddingV = quiet ? 12 : 8;
    return row;
}

BillSideRowContent buildInstallmentPlanRowContent(const Bill &bill, int position, bool isFuture)
{
    BillSideRowContent row = sideRowBase(bill);
    row.moneyText = formatMoney(bill.money, bill.type);
    // Positions count from 0 and shown numbers from 1, so position 0 shows "1".
    row.number = QString::number(position + 1);
    row.future = isFuture;
    return row;
}
