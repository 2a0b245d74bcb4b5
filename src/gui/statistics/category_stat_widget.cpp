#include "gui/statistics/category_stat_widget.h"

#include "base/statistics/stat_display.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/kit/linear_percent_view.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

CategoryStatWidget::CategoryStatWidget(CategoryStat entry, int kind, double value, double total,
    int index, bool last, TapAction onTap, const std::optional<CurrencyFilter> &currency,
    QWidget *parent)
    : QWidget(parent)
    , entry_(std::move(entry))
    , index_(index)
    , last_(last)
    , onTap_(std::move(onTap))
    , color_(stat_display::paletteColor(kind, index))
    , badge_(new QLabel(this))
    , title_(new QLabel(this))
    , amount_(new QLabel(this))
{
    const ThemeData &theme = AppTheme::current();
    const stat_display::RowShare share = stat_display::rowShare(value, total);
    const QString sign = CurrencySigns::getCurrencySign(currency ? currency->currency : QString());

    const QString name = entry_.title();
    badge_->setFixedSize(34, 34);
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setText(name.left(1));
    badge_->setStyleSheet(
        QStringLiteral("background:%1;color:%2;border-radius:17px;%3")
            .arg(color_.name(), readableTextColorOn(color_).name(),
                entry_.hasSubList()
                    ? QStringLiteral("border:2px solid %1;").arg(theme.textCaption.name())
                    : QString()));
    title_->setTextFormat(Qt::RichText);
    // A rich-text label takes the mouse for its links; a click on the name is the row's.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setWordWrap(true);
    title_->setText(QStringLiteral("<span style='color:%1;font-size:14px'>%2</span>"
                                   "<span style='color:%3;font-size:12px'>%4</span>")
                        .arg(theme.textMain.name(), name.toHtmlEscaped(), theme.textCaption.name(),
                            share.text.toHtmlEscaped()));
    title_->setMaximumHeight(2 * title_->fontMetrics().lineSpacing() + 4);
    amount_->setText(formatMoney(value, -1, sign));
    styleText(amount_, theme.bodyMedium);
    bar_ = new LinearPercentView(share.barRatio, color_, this);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(title_, 1);
    line->addWidget(amount_);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(line);
    column->addWidget(bar_);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    row->addLayout(column, 1);
    if (onTap_)
        setCursor(Qt::PointingHandCursor);
}

QString CategoryStatWidget::titleText() const
{
    return title_->text();
}

QString CategoryStatWidget::amountText() const
{
    return amount_->text();
}

double CategoryStatWidget::barRatio() const
{
    return bar_->fraction();
}

void CategoryStatWidget::paintEvent(QPaintEvent *)
{
    if (!paintsCard_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CardBackground bg = last_ ? buildCardBgRoundBottom()
                              : CardBackground { AppTheme::current().cardColor, {}, {} };
    bg.paint(&painter, rect());
}

void CategoryStatWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (onTap_ && rect().contains(event->position().toPoint()))
        onTap_(entry_, index_);
    QWidget::mouseReleaseEvent(event);
}
