#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"

#include <QRect>
#include <QString>

class QPainter;

// What a bill row of an account's list shows: the bill's title (its category, else its remark,
// else the kind of bill), a small line with the date and the remark, and the amount as seen from
// the account (money leaving it is negative).
//
// The least a bill row needs, kept to the call of the shared bill rows (`buildBillItemRow`
// with the account) so that the account pages move to those rows in one place.
struct AssetBillRow
{
    int index = 0;
    QString title;
    QString subtitle;
    QString moneyText;
    bool outflow = false; // painted in the expense colour, else the income colour
};

// The row of `bill` at `index`; `showDate` puts the bill's month and day before the remark;
// `asset` the account the list belongs to (none: the bill's own sign).
AssetBillRow buildBillItemRow(int index, const Bill &bill, bool showDate, const Asset *asset);

// Paints a row in `rect` in the theme's colours; the height rows ask for.
void paintBillItemRow(QPainter *painter, const QRect &rect, const AssetBillRow &row);
int billItemRowHeight();
