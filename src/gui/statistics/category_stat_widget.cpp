#include "gui/statistics/category_stat_widget.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"

#include "base/statistics/stat_display.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/decoration.h"
#include "gui/kit/linear_percent_view.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

// The badge and the title are painted, not labels: a page of rows lays them out without a
// style sheet to polish per badge or a rich-text document to lay out per title (a word-wrapped
// rich-text label laid its text out again at every height-for-width question of the layout).
namespace category_row {

class Badge : public QWidget
{
public:
    explicit Badge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(34, 34);
    }
    void set(const QString &text, const QColor &color, bool ringed)
    {
        if (text == text_ && color == color_ && ringed == ringed_)
            return;
        text_ = text;
        color_ = color;
        ringed_ = ringed;
        update();
    }
    const QString &text() const { return text_; }
    bool ringed() const { return ringed_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setBrush(color_);
        if (ringed_)
            painter.setPen(QPen(AppTheme::current().textCaption, 2));
        else
            painter.setPen(Qt::NoPen);
        painter.drawEllipse(circle);
        painter.setPen(readableTextColorOn(color_));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QColor color_;
    bool ringed_ = false;
};

// The category's name (14 px, the main text colour) followed by its share (12 px, the caption
// colour) on one line; a name too long for the row is elided, the share always shows.
class Title : public QWidget
{
public:
    explicit Title(QWidget *parent)
        : QWidget(parent)
    {
        nameFont_.setPixelSize(14);
        shareFont_.setPixelSize(12);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // A click on the name is the row's.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(const QString &name, const QString &share)
    {
        if (name == name_ && share == share_)
            return;
        name_ = name;
        share_ = share;
        updateGeometry();
        update();
    }
    QString text() const { return name_ + share_; }
    QSize sizeHint() const override
    {
        const QFontMetrics names(nameFont_);
        const QFontMetrics shares(shareFont_);
        return { names.horizontalAdvance(name_) + shares.horizontalAdvance(share_),
            std::max(names.height(), shares.height()) };
    }
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange) {
            nameFont_ = font();
            nameFont_.setPixelSize(14);
            shareFont_ = font();
            shareFont_.setPixelSize(12);
            updateGeometry();
        }
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const ThemeData &theme = AppTheme::current();
        const QFontMetrics names(nameFont_);
        const QFontMetrics shares(shareFont_);
        const int shareWidth = shares.horizontalAdvance(share_);
        const int baseline = (height() + std::max(names.ascent(), shares.ascent())
                                 - std::max(names.descent(), shares.descent()))
            / 2;
        const QString name
            = names.elidedText(name_, Qt::ElideRight, std::max(0, width() - shareWidth));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int nameWidth = names.horizontalAdvance(name);
        painter.setFont(nameFont_);
        painter.setPen(theme.textMain);
        painter.drawText(rtl ? width() - nameWidth : 0, baseline, name);
        painter.setFont(shareFont_);
        painter.setPen(theme.textCaption);
        painter.drawText(rtl ? width() - nameWidth - shareWidth : nameWidth, baseline, share_);
    }

private:
    QFont nameFont_ { font() };
    QFont shareFont_ { font() };
    QString name_;
    QString share_;
};

} // namespace category_row

CategoryStatWidget::CategoryStatWidget(CategoryStat entry, int kind, double value, double total,
    int index, bool last, TapAction onTap, const std::optional<CurrencyFilter> &currency,
    QWidget *parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
    , badge_(new category_row::Badge(this))
    , title_(new category_row::Title(this))
    , amount_(new QLabel(this))
    , bar_(new LinearPercentView(0, QColor(), this))
{
    guardOwnDoubleClicks(this);
    bindTextStyle(amount_, [] { return AppTheme::current().bodyMedium; });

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
    // A row with a tap is a Tab stop, outlined while it holds the keys and tapped by Return,
    // Enter or Space, as the other lists' rows are.
    tappable_keys::applyFocusPolicy(this, bool(onTap_));
    setEntry(std::move(entry), kind, value, total, index, last, currency);
}

// Each part is set only when it changed: a row kept across reloads of the same figures lays
// out and paints nothing again.
void CategoryStatWidget::setEntry(CategoryStat entry, int kind, double value, double total,
    int index, bool last, const std::optional<CurrencyFilter> &currency)
{
    entry_ = std::move(entry);
    index_ = index;
    const stat_display::RowShare share = stat_display::rowShare(value, total);
    const QString sign = CurrencySigns::getCurrencySign(currency ? currency->currency : QString());
    const QString name = entry_.title();
    color_ = stat_display::paletteColor(kind, index);

    badge_->set(name.left(1), color_, entry_.hasSubList());
    title_->set(name, share.text);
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

QString CategoryStatWidget::badgeText() const
{
    return badge_->text();
}

bool CategoryStatWidget::badgeRinged() const
{
    return badge_->ringed();
}

double CategoryStatWidget::barRatio() const
{
    return bar_->fraction();
}

void CategoryStatWidget::paintEvent(QPaintEvent *)
{
    if (paintsCard_) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        CardBackground bg = last_ ? buildCardBgRoundBottom()
                                  : CardBackground { AppTheme::current().cardColor, {}, {} };
        bg.paint(&painter, rect());
    }
    tappable_keys::paintOutlineIfFocused(this, bool(onTap_), 8);
}

void CategoryStatWidget::keyPressEvent(QKeyEvent *event)
{
    // The tap may close the sheet of the row: it runs on copies.
    const auto tap = [onTap = onTap_, entry = entry_, index = index_] { onTap(entry, index); };
    if (!tappable_keys::tapByKey(event, onTap_ ? std::function<void()>(tap) : nullptr))
        QWidget::keyPressEvent(event);
}

void CategoryStatWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (onTap_ && rect().contains(event->position().toPoint()))
        onTap_(entry_, index_);
    QWidget::mouseReleaseEvent(event);
}
