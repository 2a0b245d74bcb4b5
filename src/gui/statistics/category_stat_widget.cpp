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
    , onTap_(std::move(onTap))
    , badge_(new QLabel(this))
    , title_(new QLabel(this))
    , amount_(new QLabel(this))
    , bar_(new LinearPercentView(0, QColor(), this))
{
    const ThemeData &theme = AppTheme::current();
    badge_->setFixedSize(34, 34);
    badge_->setAlignment(Qt::AlignCenter);
    title_->setTextFormat(Qt::RichText);
    // A rich-text label takes the mouse for its links; a click on the name is the row's.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setWordWrap(true);
    title_->setMaximumHeight(2 * title_->fontMetrics().lineSpacing() + 4);
    styleText(amount_, theme.bodyMedium);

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
    setEntry(std::move(entry), kind, value, total, index, last, currency);
}

// Each part is set only when it changed: a row kept across reloads of the same figures lays
// out and paints nothing again, and one that shows another category re-styles only its badge.
void CategoryStatWidget::setEntry(CategoryStat entry, int kind, double value, double total,
    int index, bool last, const std::optional<CurrencyFilter> &currency)
{
    const ThemeData &theme = AppTheme::current();
    entry_ = std::move(entry);
    index_ = index;
    const stat_display::RowShare share = stat_display::rowShare(value, total);
    const QString sign = CurrencySigns::getCurrencySign(currency ? currency->currency : QString());
    const QString name = entry_.title();
    color_ = stat_display::paletteColor(kind, index);

    const QString initial = name.left(1);
    if (badge_->text() != initial)
        badge_->setText(initial);
    const QString badgeStyle
        = QStringLiteral("background:%1;color:%2;border-radius:17px;%3")
              .arg(color_.name(), readableTextColorOn(color_).name(),
                  entry_.hasSubList()
                      ? QStringLiteral("border:2px solid %1;").arg(theme.textCaption.name())
                      : QString());
    if (badge_->styleSheet() != badgeStyle)
        badge_->setStyleSheet(badgeStyle);
    const QString title = QStringLiteral("<span style='color:%1;font-size:14px'>%2</span>"
                                         "<span style='color:%3;font-size:12px'>%4</span>")
                              .arg(theme.textMain.name(), name.toHtmlEscaped(),
                                  theme.textCaption.name(), share.text.toHtmlEscaped());
    if (title_->text() != title)
        title_->setText(title);
    const QString amount = formatMoney(value, -1, sign);
    if (amount_->text() != amount)
        amount_->setText(amount);
    bar_->setColor(color_);
    bar_->setFraction(share.barRatio);
    if (last_ != last) {
        last_ = last;
        update();
    }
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
