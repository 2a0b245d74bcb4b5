/*
 * Shows a period's reimbursement figures on a painted card that opens the reimbursement page.
 * setFigures() stores the values, and refresh() turns them into label texts through titleText()
 * and valueText(). The background and the arrow are not child widgets but are drawn in
 * paintEvent(), so refresh() also asks for a repaint.
 */
#include "gui/home/baoxiao_entry_widget.h"

#include "base/home/home_layout_rules.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

BaoXiaoEntryWidget::BaoXiaoEntryWidget(QWidget *parent)
    : QWidget(parent)
    , title_(new QLabel)
    , value_(new QLabel)
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("baoxiaoEntry"));
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    // The wide right margin keeps the text clear of the painted arrow, which starts 32 from the
    // right edge: a gap of 4 remains.
    layout->setContentsMargins(16, 16, 36, 16);
    layout->setSpacing(8);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(title_);
    layout->addWidget(value_, 1);
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { refresh(); });
    refresh();
}

void BaoXiaoEntryWidget::setFigures(double total, double notYet, const DateFilter &period)
{
    total_ = total;
    notYet_ = notYet;
    period_ = period;
    refresh();
}

QString BaoXiaoEntryWidget::titleText() const
{
    return HomeLayoutRules::baoxiaoEntryTitle(period_);
}

QString BaoXiaoEntryWidget::valueText() const
{
    const S &s = S::current();
    const QString sign = CurrencySigns::getCommonCurrencySign();
    // Zero and negative remainders both read as settled. With a total of 100 and 30 open, the text
    // gives the 30 and then the 100; with 0 open, the settled wording and then the 100.
    const QString left = notYet_ > 0
        ? s.baoxiao_not_short() + s.common_label_colon() + formatMoney(notYet_, -1, sign)
        : s.baoxiao_has_done();
    return left + QLatin1Char(' ') + s.total() + s.common_label_colon()
        + formatMoney(total_, -1, sign);
}

void BaoXiaoEntryWidget::refresh()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle bold = theme.bodyMedium;
    bold.weight = QFont::Bold;
    styleText(title_, bold);
    styleText(value_, theme.bodySmall);
    title_->setText(titleText());
    value_->setText(valueText());
    update();
}

void BaoXiaoEntryWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.cardColor);
    painter.drawRoundedRect(QRectF(rect()), Dimens::kRadius, Dimens::kRadius);
    // In a card 300 by 50 the arrow spans 268 to 286 across and starts at (50 - 18) / 2 = 16 down.
    Icons::paint(&painter, QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
        Icons::kChevronRight, theme.hintColor);
}

void BaoXiaoEntryWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the card opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openPage(BxManagePageArgs { .index = 0 });
}

void BaoXiaoEntryWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}
