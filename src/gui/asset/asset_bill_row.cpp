/*
 * Turns a bill into display texts and paints them, in two separate steps. buildBillItemRow()
 * settles the title, subtitle, amount and direction; paintBillItemRow() works from the finished
 * row and never needs the bill. The direction is decided once and then drives both the sign and
 * the colour of the amount.
 */
#include "gui/asset/asset_bill_row.h"

#include "base/currency/currency_helper.h"
#include "base/intl/s.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/money/money_text.h"
#include "gui/theme/app_theme.h"

#include <QDateTime>
#include <QPainter>

namespace {

// With 8 taken off above and below, 56 leaves 40: 20 for the title and 20 for the subtitle.
constexpr int kBillRowHeight = 56;
constexpr int kBillRowPadding = 16;

// Whether the bill takes money out of `asset`.
bool isOutflowOf(const Bill &bill, const Asset *asset)
{
    switch (bill.type) {
    case Bill::kTypeIncome:
        return false;
    case Bill::kTypeTransfer:
        // A transfer is an outflow for the account it leaves and an inflow for any other. Without
        // an account there is no side to take, and it counts as an inflow.
        return asset ? bill.fromid == asset->assetId : false;
    case Bill::kTypeSpend:
        return true;
    default:
        return bill.money < 0;
    }
}

} // namespace

AssetBillRow buildBillItemRow(int index, const Bill &bill, bool showDate, const Asset *asset)
{
    AssetBillRow row;
    row.index = index;
    if (bill.category && !bill.category->name.isEmpty())
        row.title = bill.category->name;
    else if (!bill.remark.isEmpty())
        row.title = bill.remark;
    else
        row.title = bill.type == Bill::kTypeTransfer ? S::current().transfer_out()
                                                    : S::current().bill_type_other();
    QStringList parts;
    if (showDate)
        parts << DateTimeExtension::formattedMonthDate(
            QDateTime::fromSecsSinceEpoch(bill.time).date());
    // A remark that already serves as the title is not repeated below it.
    if (!bill.remark.isEmpty() && bill.remark != row.title)
        parts << bill.remark;
    row.subtitle = parts.join(QStringLiteral("  "));
    row.outflow = isOutflowOf(bill, asset);
    // The stored sign is dropped and the direction supplies a new one: a spend bill of 30 or of
    // -30 is formatted from -30 either way.
    const double magnitude = std::abs(bill.money);
    row.moneyText = formatMoney(row.outflow ? -magnitude : magnitude, -1,
        asset ? CurrencyHelper::getAssetSign(asset) : QString());
    // Zero gets no plus sign.
    if (!row.outflow && magnitude > 0)
        row.moneyText.prepend(QLatin1Char('+'));
    return row;
}

int billItemRowHeight()
{
    return kBillRowHeight;
}

void paintBillItemRow(QPainter *painter, const QRect &rect, const AssetBillRow &row)
{
    const ThemeData &theme = AppTheme::current();
    // Paired with restore() below, so the fonts and pens set here do not leak into the caller's
    // painting.
    painter->save();
    painter->fillRect(rect, theme.cardColor);
    const QRect inner = rect.adjusted(kBillRowPadding, 8, -kBillRowPadding, -8);
    painter->setFont(theme.bodyLarge.font());
    // Measured in the font the amount is painted in, so the amount must be drawn before the switch
    // to the small font. In a row 300 wide the inner width is 268; an amount 60 wide plus 8 of
    // space leaves 200 for the texts, which are elided to fit.
    const int moneyWidth = painter->fontMetrics().horizontalAdvance(row.moneyText) + 8;
    const QRect textRect = inner.adjusted(0, 0, -moneyWidth, 0);
    painter->setPen(theme.textMain);
    const int titleHeight = row.subtitle.isEmpty() ? inner.height() : inner.height() / 2;
    painter->drawText(QRect(textRect.left(), textRect.top(), textRect.width(), titleHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(row.title, Qt::ElideRight, textRect.width()));
    painter->setPen(row.outflow ? theme.colorScheme.error : theme.colorScheme.secondary);
    painter->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, row.moneyText);
    if (!row.subtitle.isEmpty()) {
        painter->setFont(theme.bodySmall.font());
        painter->setPen(theme.textCaption);
        painter->drawText(QRect(textRect.left(), textRect.top() + titleHeight, textRect.width(),
                              inner.height() - titleHeight),
            Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(row.subtitle, Qt::ElideRight, textRect.width()));
    }
    painter->restore();
}
