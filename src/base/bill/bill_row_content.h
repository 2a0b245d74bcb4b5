#pragma once

#include "base/records/bill.h"
#include "base/records/import_pack.h"

#include <QList>
#include <QString>

// How a bill row places its parts, by which of them exist: the icons line (flag label without
// tags, date, thumbnail, members icon with the member's name, remark) and the information run
// (account text and the explanations of the amount).
enum class BillRowArrangement : quint8 {
    // Title and amount on the first line; icons line, then the information run, on the second;
    // the tag line third.
    IconsAndInfo,
    // Title, icons line and tag line stacked at the left; the amount centred at the right.
    IconsOnly,
    // Title and tag line at the left; amount over the information run at the right.
    InfoOnly,
    // Title and tag line at the left; the amount at the right.
    Plain,
};

// What the row of a list shows besides its own flags.
struct BillRowOptions
{
    // The date on the icons line: the long form ("2024-05-01") with `fullDate`, else "05-01".
    bool showDate = false;
    bool fullDate = false;
    // Rows of an account's list show the book name chip.
    bool showBookName = false;
    // The signed-in user's id; empty while nobody is signed in (then every bill with a user id
    // shows the members icon, and none "[Not Synchronized]").
    QString signedInUserId;
    // "[Not Synchronized]" is left out during a network peak period.
    bool peakPeriod = false;
};

// The content of one bill row, worked out once when the list's rows are built and kept with
// them: a list paints from this without looking at the bill's extra data again.
struct BillRowContent
{
    // The bill the row stands for: a pack of one record is shown (and opened) as that record.
    Bill bill;
    QString title;
    bool struckThrough = false; // reimbursed
    bool notSynced = false; // "[Not Synchronized]" after the title
    int dotType = Bill::kTypeSpend; // the bill's own type: colour of the prefix dot
    // The amount run and the type whose colour it takes.
    QString moneyText;
    int displayType = Bill::kTypeSpend;
    // The information run: the account text directly followed by "(" + explanations + ")";
    // empty for none.
    QString infoText;
    // Flag label ("Exclude", "Exclude from I&E", "Exclude from Budget"); empty without flags.
    // It stands on the icons line when the bill has no tags, else first on the tag line.
    QString flagLabel;
    bool flagOnTagLine = false;
    QString dateText; // empty unless asked for
    QString imageKey; // the first image's name, empty without images
    bool otherMember = false; // the members icon
    // Beside the members icon: the name of the member who recorded the bill, when the bill
    // carries it; empty otherwise (and for the user's own bills).
    QString memberName;
    QString remark;
    QString bookName; // the book chip, empty for none
    QList<Tag> tags;

    bool hasIconsLine() const;
    bool hasTagLine() const;
    BillRowArrangement arrangement() const;
    // In the first arrangement: the information run takes the remaining width of the second
    // line (no remark, or a text of more than 10 UTF-16 units) instead of following the remark.
    bool infoTakesRest() const;
};

// The row of `bill` (pure: the bill, `options`, the money switches and the display language).
BillRowContent buildBillRowContent(const Bill &bill, const BillRowOptions &options = {});

// The information run alone: the account text followed by the explanations in parentheses.
QString billInfoText(const Bill &bill, const BillMoneyItems &items);

// The short flag label of a bill: both flags "Exclude", one of them its own text; empty for
// none.
QString billFlagShortLabel(const Bill &bill);

// The content of the two rows that are not tappable bill rows: a bill in the preview of an
// import, and a bill of an installment plan. Both show a marker at the left (the type dot, or
// the bill's number in the plan), the title over one line of thumbnail, flag label, date and
// remark, the tags below, and the amount over the account text at the right.
struct BillSideRowContent
{
    Bill bill;
    QString title;
    bool struckThrough = false; // reimbursed (import preview)
    int colorType = Bill::kTypeSpend; // the bill's type: colour of the dot and the amount
    QString moneyText;
    QString descinfo; // under the amount, empty for none
    // The second line: the first image's thumbnail, the flag label (import preview), then the
    // long date followed by " " and the remark when there is one.
    QString imageKey;
    int thumbnailSize = 12;
    QString flagLabel;
    QString dateText;
    QList<Tag> tags;
    // Installment plan: the bill's number in the plan (from 1), on a circle in the secondary
    // colour for a bill still to come, else in the hint colour. Empty in the import preview.
    QString number;
    bool future = false;
    // Space above and below the content.
    int paddingV = 12;
};

// The row of `bill` in the preview of an import: the title followed by "-" and the category
// name when there is one; the amount without type or currency sign; 12 above and below when the
// bill has no account text, no remark and is not waiting to be pushed, else 8.
BillSideRowContent buildImportBillRowContent(const ImportBill &bill);
// The row of the bill at `position` (from 0) of an installment plan; `isFuture` when its time lies
// after the present moment. The amount carries the type's sign, no currency sign.
BillSideRowContent buildInstallmentPlanRowContent(const Bill &bill, int position, bool isFuture);
