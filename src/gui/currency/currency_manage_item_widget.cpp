/*
 * Paints currency rows with a switch and turns taps on them into calls of a toggle handler. The
 * list view keeps the rows, the price function and the hovered and pressed indexes; its paint
 * event hands the rows to repaint, each with a State, to the static painter, which keeps nothing.
 * rowHeight feeds rowRect, rowAt and sizeHint, so drawing, hit testing and layout agree. A tap
 * only reports the row's index: the view changes no currency itself, and a switch shows its new
 * state once setRows is called again.
 */
#include "gui/currency/currency_manage_item_widget.h"

#include "gui/currency/currency_logo.h"
#include "gui/currency/currency_simple_item_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kSwitchWidth = 41;
constexpr double kSwitchHeight = 25;

} // namespace

QRectF CurrencyManageItemWidget::switchRect(const QRectF &rect)
{
    // In a row 400 wide and 68 high at the origin, the switch starts at x = 400 - 16 - 41 = 343
    // and y = 34 - 12.5 = 21.5.
    return QRectF(rect.right() - 16 - kSwitchWidth, rect.center().y() - kSwitchHeight / 2,
        kSwitchWidth, kSwitchHeight);
}

void CurrencyManageItemWidget::paintSwitch(QPainter *p, const QRectF &rect, bool on)
{
    const ThemeData &theme = AppTheme::current();
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(on ? theme.colorScheme.secondary : withOpacity(theme.hintColor, 0.35));
    p->drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // The inset track is 40 x 24, so the knob is 20 wide: its x is 2.5 from the left of rect when
    // off and 18.5 when on.
    const double d = r.height() - 4;
    const double x = on ? r.right() - 2 - d : r.left() + 2;
    p->setBrush(QColor(0, 0, 0, 30));
    p->drawEllipse(QRectF(x, r.top() + 2.6, d, d));
    p->setBrush(Qt::white);
    p->drawEllipse(QRectF(x, r.top() + 2, d, d));
    p->restore();
}

void CurrencyManageItemWidget::paint(QPainter *p, const QRectF &rect, const Currency &currency,
    double price, const QString &baseCurrency, const State &state)
{
    const ThemeData &theme = AppTheme::current();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const CornerRadii radii = state.roundedBottom ? buildOptionBgBottom() : CornerRadii {};
    const QPainterPath shape = roundedPath(rect, radii);
    p->fillPath(shape, theme.cardColor);
    if (state.hovered || state.pressed)
        p->fillPath(shape, withOpacity(theme.hintColor, state.pressed ? 0.12 : 0.06));

    const QRectF area = rect.adjusted(16, 0, -16, 0);
    const double mid = rect.center().y();
    const double half = rect.height() / 2;
    CurrencyLogo::paint(
        p, CurrencyLogo::box(area.left(), mid, state.logoWidth), currency, state.devicePixelRatio);

    const QRectF toggle = switchRect(rect);
    paintSwitch(p, toggle, currency.iscommon == Currency::kCommon);

    QFont bold = theme.bodyMedium.font();
    bold.setWeight(QFont::Bold);
    const QFont small = theme.bodySmall.font();
    const QString priceLine = CurrencySimpleItemWidget::priceText(price);
    const QString unitLine = CurrencySimpleItemWidget::unitText(currency.symbol, baseCurrency);
    // The column takes the width of the wider of its two lines, so neither is cut; the name and
    // code texts give way instead.
    const double priceWidth = std::max(QFontMetrics(bold).horizontalAdvance(priceLine),
        QFontMetrics(small).horizontalAdvance(unitLine));
    const QRectF priceColumn(
        toggle.left() - 12 - priceWidth, rect.top(), priceWidth, rect.height());
    p->setFont(bold);
    p->setPen(theme.bodyMedium.color);
    // The upper line ends 1 below the middle and the lower one starts 2 below it: at a height of
    // 68, at 35 and 36.
    p->drawText(
        priceColumn.adjusted(0, 0, 0, -half + 1), Qt::AlignRight | Qt::AlignBottom, priceLine);
    p->setFont(small);
    p->setPen(theme.bodySmall.color);
    p->drawText(priceColumn.adjusted(0, half + 2, 0, 0), Qt::AlignRight | Qt::AlignTop, unitLine);

    const double left = area.left() + state.logoWidth + 12;
    // What is left for the name: with a 64 wide logo, a row 400 wide and a price column of 100, it
    // runs from 92 to 231 - 12 = 219, thus 127. On a narrow row the difference can be negative,
    // hence the floor of 0.
    const QRectF texts(
        left, rect.top(), std::max(0.0, priceColumn.left() - 12 - left), rect.height());
    const QFont name = theme.bodyMedium.font();
    p->setFont(name);
    p->setPen(theme.bodyMedium.color);
    p->drawText(texts.adjusted(0, 0, 0, -half + 1), Qt::AlignLeft | Qt::AlignBottom,
        QFontMetrics(name).elidedText(currency.name, Qt::ElideRight, int(texts.width())));
    p->setFont(small);
    p->setPen(theme.bodySmall.color);
    p->drawText(texts.adjusted(0, half + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
        QFontMetrics(small).elidedText(
            CurrencySimpleItemWidget::codeText(currency), Qt::ElideRight, int(texts.width())));
    p->restore();
}

CurrencyManageListView::CurrencyManageListView(std::function<void(int)> onToggle, QWidget *parent)
    : QWidget(parent)
    , onToggle_(std::move(onToggle))
{
    guardOwnDoubleClicks(this);
    // Without tracking, Qt sends moves only while a button is held, and hovering would not show.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Pictures arrive after the first paint.
    connect(
        &NetworkImageCache::instance(), &NetworkImageCache::imageReady, this, [this] { update(); });
}

// The hovered and pressed indexes are dropped because they may mean other rows in the new list.
// The height hint depends on the row count, so the layout is asked again only when that changes.
void CurrencyManageListView::setRows(
    const QList<Currency> &currencies, PriceOf priceOf, const QString &baseCurrency)
{
    const bool resized = currencies.size() != rows_.size();
    rows_ = currencies;
    priceOf_ = std::move(priceOf);
    base_ = baseCurrency;
    hovered_ = pressed_ = -1;
    if (resized)
        updateGeometry();
    update();
}

int CurrencyManageListView::rowHeight() const
{
    return CurrencyLogo::boxWidth(this) < 64 ? 60 : 68;
}

QRect CurrencyManageListView::rowRect(int index) const
{
    return QRect(0, index * rowHeight(), width(), rowHeight());
}

int CurrencyManageListView::rowAt(const QPoint &point) const
{
    // A negative y is turned away here because integer division rounds towards zero: -5 / 60 would
    // give row 0.
    if (point.x() < 0 || point.x() >= width() || point.y() < 0)
        return -1;
    const int index = point.y() / rowHeight();
    return index < rows_.size() ? index : -1;
}

QString CurrencyManageListView::rowText(int index) const
{
    const Currency &c = rows_.at(index);
    return QStringList { c.name, CurrencySimpleItemWidget::codeText(c),
        CurrencySimpleItemWidget::priceText(priceOf_ ? priceOf_(c) : 0),
        CurrencySimpleItemWidget::unitText(c.symbol, base_),
        c.iscommon == Currency::kCommon ? QStringLiteral("on") : QStringLiteral("off") }
        .join(u' ');
}

QSize CurrencyManageListView::sizeHint() const
{
    return { 320, int(rows_.size()) * rowHeight() };
}

void CurrencyManageListView::paintEvent(QPaintEvent *event)
{
    if (rows_.isEmpty())
        return;
    QPainter p(this);
    const ThemeData &theme = AppTheme::current();
    const int h = rowHeight();
    // Only rows touching the area to repaint are painted: with a height of 68, an area from y =
    // 100 to 299 gives rows 1 to 4.
    const int first = std::max(0, event->rect().top() / h);
    const int last = std::min(int(rows_.size()) - 1, event->rect().bottom() / h);
    CurrencyManageItemWidget::State state;
    state.logoWidth = CurrencyLogo::boxWidth(this);
    state.devicePixelRatio = devicePixelRatioF();
    for (int i = first; i <= last; ++i) {
        const QRectF rect = rowRect(i);
        state.hovered = i == hovered_;
        state.pressed = i == pressed_;
        state.roundedBottom = i == rows_.size() - 1;
        CurrencyManageItemWidget::paint(
            &p, rect, rows_.at(i), priceOf_ ? priceOf_(rows_.at(i)) : 0, base_, state);
        // Drawn after the row itself, whose background would cover it; the first row has none.
        if (i > 0) {
            p.setPen(QPen(theme.dividerColor, 0));
            p.drawLine(QPointF(rect.left() + 16, rect.top() + 0.5),
                QPointF(rect.right() - 16, rect.top() + 0.5));
        }
    }
}

void CurrencyManageListView::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    if (row != hovered_) {
        hovered_ = row;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CurrencyManageListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = rowAt(event->position().toPoint());
        update();
    }
    QWidget::mousePressEvent(event);
}

void CurrencyManageListView::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Press and release must hit the same row; row >= 0 is checked too because both are -1 outside
    // the rows. pressed_ is cleared before the handler runs, as the handler may replace the rows
    // through setRows.
    const bool tapped = event->button() == Qt::LeftButton && row >= 0 && row == pressed_;
    pressed_ = -1;
    update();
    if (tapped && onToggle_)
        onToggle_(row);
    QWidget::mouseReleaseEvent(event);
}

void CurrencyManageListView::leaveEvent(QEvent *event)
{
    hovered_ = -1;
    update();
    QWidget::leaveEvent(event);
}

void CurrencyManageListView::resizeEvent(QResizeEvent *event)
{
    // The phone layout changes the row height.
    updateGeometry();
    QWidget::resizeEvent(event);
}
