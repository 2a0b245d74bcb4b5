/*
 * Builds a currency's list row as plain text fields plus a paint closure, so no child widget is
 * made for it. The text helpers serve both halves: row() joins them into the texts for
 * accessibility tools, and the closure calls them again to draw. The closure captures the
 * currency, price and base code by value, so it stays usable after row() returns, while theme
 * fonts and colours are looked up at each paint. It lays out from the right: the price column is
 * measured first and the name gets what remains.
 */
#include "gui/currency/currency_simple_item_widget.h"

#include "base/intl/text_join.h"
#include "base/records/currency.h"
#include "base/utils/money/nx_money_formatter.h"
#include "gui/currency/currency_logo.h"
#include "gui/theme/app_theme.h"

#include <QPainter>

QString CurrencySimpleItemWidget::priceText(double price)
{
    return QStringLiteral("≈") + NXMoneyFormatter::format(price, false, false, 6);
}

QString CurrencySimpleItemWidget::unitText(const QString &code, const QString &baseCurrency)
{
    return QStringLiteral("1.0 ") + code + QLatin1Char('/') + baseCurrency;
}

QString CurrencySimpleItemWidget::codeText(const Currency &currency)
{
    return withParentheses(currency.symbol, currency.sign);
}

ListSheetRow CurrencySimpleItemWidget::row(const Currency &currency, std::optional<double> price,
    const QString &baseCurrency, const QWidget *context)
{
    // Resolved now and captured as a number, so the closure holds no pointer to `context`, which
    // may be gone when the row is painted.
    const int logoWidth = CurrencyLogo::boxWidth(context);
    ListSheetRow row;
    row.height = kHeight;
    row.title = currency.name;
    row.subtitle = codeText(currency);
    // Read by accessibility tools (the row paints itself).
    if (price)
        row.trailingText
            = priceText(*price) + QLatin1Char(' ') + unitText(currency.symbol, baseCurrency);
    row.paint = [currency, price, baseCurrency, logoWidth](
                    QPainter *p, const QRect &rect, const ListRowPaintState &state) {
        const ThemeData &theme = AppTheme::current();
        const QRectF area = QRectF(rect).adjusted(16, 0, -16, 0);
        const double mid = area.center().y();
        CurrencyLogo::paint(
            p, CurrencyLogo::box(area.left(), mid, logoWidth), currency, state.devicePixelRatio);
        double right = area.right();
        // This tests whether a price was given, not its value: a price of 0 is still drawn.
        // Without one, `right` stays at the edge and the name takes the whole width.
        if (price) {
            QFont bold = theme.bodyMedium.font();
            bold.setWeight(QFont::Bold);
            const QFont small = theme.bodySmall.font();
            const QString priceLine = priceText(*price);
            const QString unitLine = unitText(currency.symbol, baseCurrency);
            // The wider line sets the column, so neither line is cut and both end at the same
            // right edge.
            const double width = std::max(QFontMetrics(bold).horizontalAdvance(priceLine),
                QFontMetrics(small).horizontalAdvance(unitLine));
            const QRectF column(right - width, rect.top(), width, rect.height());
            p->setFont(bold);
            p->setPen(theme.bodyMedium.color);
            // In a 64 px row this box is 33 px tall and the unit line's box starts 34 px down, so
            // the two lines meet at the middle whatever their font heights.
            p->drawText(column.adjusted(0, 0, 0, -rect.height() / 2.0 + 1),
                Qt::AlignRight | Qt::AlignBottom, priceLine);
            p->setFont(small);
            p->setPen(theme.bodySmall.color);
            p->drawText(column.adjusted(0, rect.height() / 2.0 + 2, 0, 0),
                Qt::AlignRight | Qt::AlignTop, unitLine);
            right -= width + 12;
        }
        const double left = area.left() + logoWidth + 12;
        // In a row 360 px wide with a 32 px logo and a 90 px price, `left` is 60 and `right` is
        // 242, which leaves 182 px. The clamp keeps the width from going negative when the price
        // column is wider than the space.
        const QRectF texts(left, rect.top(), std::max(0.0, right - left), rect.height());
        const QFont nameFont = theme.bodyMedium.font();
        const QFont small = theme.bodySmall.font();
        p->setFont(nameFont);
        p->setPen(theme.bodyMedium.color);
        p->drawText(texts.adjusted(0, 0, 0, -rect.height() / 2.0 + 1),
            Qt::AlignLeft | Qt::AlignBottom,
            QFontMetrics(nameFont).elidedText(currency.name, Qt::ElideRight, int(texts.width())));
        p->setFont(small);
        p->setPen(theme.bodySmall.color);
        p->drawText(texts.adjusted(0, rect.height() / 2.0 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
            QFontMetrics(small).elidedText(codeText(currency), Qt::ElideRight, int(texts.width())));
        // The kit's divider along the bottom edge.
        p->setPen(QPen(theme.dividerColor, 0));
        // QRect::bottom() is the last pixel row inside the rect (63 for a 64 px row at 0), so
        // adding 0.5 centres the line on it; pen width 0 means one device pixel at any scale.
        p->drawLine(
            QPointF(rect.left(), rect.bottom() + 0.5), QPointF(rect.right(), rect.bottom() + 0.5));
    };
    return row;
}
