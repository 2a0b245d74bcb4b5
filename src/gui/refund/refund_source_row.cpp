/*
 * Shows one bill as a card with two lines of text on the left and the amount on the right. The
 * constructor fills the labels once from the bill; applyTheme() styles them then and after each
 * palette change, so colours follow the theme while texts stay. The card background is painted
 * beneath the labels.
 */
#include "gui/refund/refund_source_row.h"

#include "base/intl/s.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

RefundSourceRow::RefundSourceRow(const Bill &bill, QWidget *parent)
    : QWidget(parent)
    , bill_(bill)
    , title_(new QLabel(this))
    , subTitle_(new QLabel(this))
    , money_(new QLabel(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    layout->addWidget(title_, 0, 0);
    layout->addWidget(subTitle_, 1, 0);
    // The amount spans both rows and is centred between the two lines; the stretch on column 0
    // keeps it at the right edge.
    layout->addWidget(money_, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    layout->setColumnStretch(0, 1);
    const QString category = bill.category ? bill.category->name : QString();
    title_->setText(!category.isEmpty() ? category
            : !bill.remark.isEmpty()    ? bill.remark
                                        : S::current().spend());
    QString sub = time2Date(bill.time);
    // Category "Food" with remark "Lunch" gives the title "Food" and a second line of "Lunch · "
    // and the date. Without a category the remark is already the title, so it is not repeated
    // here.
    if (!category.isEmpty() && !bill.remark.isEmpty())
        sub = bill.remark + QStringLiteral(" · ") + sub;
    subTitle_->setText(sub);
    money_->setText(formatMoney(bill.money, bill.type));
    applyTheme();
}

QString RefundSourceRow::titleText() const
{
    return title_->text();
}

QString RefundSourceRow::moneyText() const
{
    return money_->text();
}

void RefundSourceRow::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(title_, theme.bodyLarge);
    styleText(subTitle_, theme.bodySmall);
    TextStyle money = theme.bodyLarge;
    money.weight = QFont::Bold;
    money.color = getBillColor(bill_.type, theme.isDark());
    styleText(money_, money);
}

void RefundSourceRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&p, QRectF(rect()));
}

void RefundSourceRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
    QWidget::changeEvent(event);
}
