/*
 * Paints one collapsible card by hand around three child widgets: the icon, the "more" button and
 * the panel that holds the sub-category grid. Mouse and key input on the header strip ends in
 * tap(), which calls a handler and changes nothing in the card itself; the card opens or closes
 * when setExpanded() is called. The grid widget exists only while the card is expanded. The hover
 * and press flags are set by the event handlers and read by paintEvent().
 */
#include "gui/category/category_manage_row.h"

#include "gui/category/category_icon_view.h"
#include "gui/category/category_sub_list_view.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kInset = 16;
constexpr int kArrow = 20;
constexpr int kInnerMargin = 8;

} // namespace

CategoryManageRow::CategoryManageRow(
    const Category &category, bool expanded, CategoryManageRowHandlers handlers, QWidget *parent)
    : QWidget(parent)
    , category_(category)
    , expanded_(false)
    , handlers_(std::move(handlers))
    , icon_(new CategoryIconView(
          category.name, category.icon, { .withSub = category.getSubListCount() > 0 }, this))
    , more_(new IconButton(Icons::kMore, this))
    , inner_(new QWidget(this))
    , innerLayout_(new QVBoxLayout(inner_))
    , innerBox_(new QHBoxLayout)
{
    guardOwnDoubleClicks(this);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(category.name);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    more_->setIconSize(20);
    more_->setButtonSize(32);
    more_->setIconColor(AppTheme::current().hintColor);
    more_->setAccessibleName(category.name);
    connect(more_, &QAbstractButton::clicked, this, [this] {
        if (handlers_.onMore)
            handlers_.onMore(category_);
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The row: 56 high, the icon and the buttons centred; the name and the arrow are painted.
    auto *header = new QHBoxLayout;
    // The margins and the icon together make up kHeaderHeight, so the laid-out row matches the
    // strip that headerRect() paints and hit-tests. An odd difference would lose a pixel to the
    // integer division.
    const int vertical = (kHeaderHeight - CategoryPainter::kIconSize) / 2;
    header->setContentsMargins(kInset, vertical, kInset - 4, vertical);
    header->setSpacing(0);
    header->addWidget(icon_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(more_, 0, Qt::AlignVCenter);
    // Keeps the place of the painted arrow free: a gap of 4 and the arrow's 20, up to the right
    // margin of 12. paintEvent() puts the arrow at width() - 16 + 4 - 20 = width() - 32, so change
    // both together.
    header->addSpacing(4 + kArrow);
    column->addLayout(header);

    innerLayout_->setContentsMargins(kInnerMargin, kInnerMargin, kInnerMargin, kInnerMargin);
    innerBox_->setContentsMargins(0, 0, 0, 0);
    innerBox_->addWidget(inner_);
    column->addLayout(innerBox_);
    inner_->hide();
    // Runs last because it needs the layouts above. expanded_ starts false with no grid, so true
    // builds the grid here, while false returns at once and keeps the zero margins and the hidden
    // panel.
    setExpanded(expanded);
}

void CategoryManageRow::setExpanded(bool expanded)
{
    // Returns only when the flag and the existence of the grid both match the request.
    if (expanded_ == expanded && (subList_ != nullptr) == expanded)
        return;
    expanded_ = expanded;
    if (expanded_ && !subList_) {
        subList_ = new CategorySubListView(category_, handlers_.onSubTap, handlers_.onAddSub);
        innerLayout_->addWidget(subList_);
    } else if (!expanded_ && subList_) {
        // Deleted at once, so subList() is null as soon as the row is collapsed. A caller must
        // therefore not collapse the row from a callback that one of the grid's cells is still
        // running.
        delete subList_;
        subList_ = nullptr;
    }
    inner_->setVisible(expanded_);
    // The page-coloured grid sits 8 inside the card; a collapsed row is the row alone.
    const int margin = expanded_ ? kInnerMargin : 0;
    innerBox_->setContentsMargins(margin, 0, margin, margin);
    // The vertical size policy is Fixed, so the height follows the size hint, which has just
    // changed; the parent layout has to ask for it again.
    updateGeometry();
    update();
}

QRect CategoryManageRow::headerRect() const
{
    return { 0, 0, width(), kHeaderHeight };
}

// Paints from back to front: card, highlight, inner panel, then name and arrow. The child widgets
// draw themselves on top afterwards.
void CategoryManageRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), Dimens::kRadius, Dimens::kRadius);
    p.fillPath(card, theme.cardColor);
    if (hovered_ || pressed_ || hasKeyboardFocus(this)) {
        p.save();
        // The highlight is a plain rectangle, so the card's shape cuts it to the rounded corners;
        // restore() lifts the clip again for the painting below.
        p.setClipPath(card);
        p.fillRect(headerRect(), withOpacity(theme.hintColor, pressed_ ? 0.12 : 0.06));
        p.restore();
    }
    if (expanded_) {
        QPainterPath inner;
        inner.addRoundedRect(QRectF(inner_->geometry()), Dimens::kRadius, Dimens::kRadius);
        p.fillPath(inner, theme.canvasColor);
    }
    // The name between the icon and the "more" button.
    const int left = icon_->geometry().right() + 1 + 12;
    // QRect::right() is the last pixel inside, hence the + 1 for the left edge: an icon from x 16
    // that is 34 wide has right() 49, and the name starts at 62. In a very narrow row the
    // difference can turn negative, so the width stops at 0.
    const int right = more_->geometry().left() - 8;
    const QFont font = theme.bodyLarge.font();
    p.setFont(font);
    p.setPen(theme.bodyLarge.color);
    const QRect name(left, 0, std::max(0, right - left), kHeaderHeight);
    p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(category_.name, Qt::ElideRight, name.width()));
    const QRectF arrow(
        width() - kInset + 4 - kArrow, (kHeaderHeight - kArrow) / 2.0, kArrow, kArrow);
    Icons::paint(
        &p, arrow, expanded_ ? Icons::kChevronDown : Icons::kChevronRight, theme.hintColor);
}

// Shared by mouse and keyboard. An unset handler is allowed, and the test is needed because
// calling an empty std::function throws.
void CategoryManageRow::tap()
{
    if (handlers_.onTap)
        handlers_.onTap(category_);
}

void CategoryManageRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && headerRect().contains(event->position().toPoint())) {
        pressed_ = true;
        update();
        return;
    }
    QWidget::mousePressEvent(event);
}

// A tap needs both the press and the release on the header, so sliding off before letting go
// cancels it. The flag is cleared before tap(), as the handler may change the row.
void CategoryManageRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    if (event->button() == Qt::LeftButton && wasPressed
        && headerRect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Enter and leave events cover the whole card, but only the header highlights, so moves have to be
// followed as well. This relies on mouse tracking; it repaints only when the pointer crosses the
// header's edge.
void CategoryManageRow::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = headerRect().contains(event->position().toPoint());
    if (over != hovered_) {
        hovered_ = over;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CategoryManageRow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Accepted before tap(), so nothing here touches the event or the row after the handler
        // has run.
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CategoryManageRow::enterEvent(QEnterEvent *event)
{
    hovered_ = headerRect().contains(event->position().toPoint());
    update();
    QWidget::enterEvent(event);
}

// Clearing pressed_ as well means that a later release no longer counts as a tap.
void CategoryManageRow::leaveEvent(QEvent *event)
{
    hovered_ = false;
    pressed_ = false;
    update();
    QWidget::leaveEvent(event);
}

void CategoryManageRow::changeEvent(QEvent *event)
{
    // Painting reads the theme afresh each time, but the button keeps the colour it was given and
    // needs the new one.
    if (event->type() == QEvent::PaletteChange)
        more_->setIconColor(AppTheme::current().hintColor);
    QWidget::changeEvent(event);
}
