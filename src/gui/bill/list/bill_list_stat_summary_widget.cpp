/*
 * Builds the summary card above a bill list: a header row with title, count and sort button, a
 * divider, and a grid of title/value cells. Both `refresh` overloads turn their input into figures
 * and hand them to `showFigures`, which replaces the cells and has `layoutCells` place them. The
 * cells are kept in no member; `cells()` finds them as children of `body_`, so whatever is
 * parented there as a cell is part of the grid. The card starts hidden and shows only while there
 * are figures. A cell decides by whether it holds an action if it paints a background, reacts to
 * input or shows its glyph.
 */
#include "gui/bill/list/bill_list_stat_summary_widget.h"

#include "base/bill/bill_list_summary.h"
#include "base/intl/s.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/responsive.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

StatTopItemsCellWidget::StatTopItemsCellWidget(
    const QString &title, const QString &value, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , title_(new QLabel(title))
    , value_(new QLabel(value))
    , tapIcon_(
          new ThemedGlyph(Icons::kChevronRight, 12, [] { return AppTheme::current().hintColor; }))
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    column->addStretch(1);
    // The label with the tap glyph after it, the pair centred.
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    titleRow->addStretch(1);
    titleRow->addWidget(title_);
    titleRow->addWidget(tapIcon_);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    title_->setAlignment(Qt::AlignCenter);
    value_->setAlignment(Qt::AlignCenter);
    column->addWidget(value_);
    column->addStretch(1);
    value_->setFont(buildMoneyBoldText(16));
    applyTheme();
    // The colours follow a change of theme while the cell is shown.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { applyTheme(); });
    // Hidden explicitly, so that showing the cell does not bring the glyph up with the other
    // children; `setTapIcon` shows it when there is an action.
    tapIcon_->setVisible(false);
    setAccessibleName(title + QStringLiteral(" ") + value);
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // Reached by Tab, not taken by a click: the ring shows only for keyboard use.
        setFocusPolicy(Qt::TabFocus);
        setTapIcon(Icons::kChevronRight);
    }
}

void StatTopItemsCellWidget::setTapIcon(const QString &glyph)
{
    tapIcon_->setGlyph(glyph);
    // A cell without an action keeps the glyph hidden whatever name is passed.
    tapIcon_->setVisible(onTap_ && !glyph.isEmpty());
    styleTapIcon();
}

void StatTopItemsCellWidget::applyTheme()
{
    styleText(title_, AppTheme::current().bodySmall);
    // Starts from the label's own palette so that only the text colour changes; the font was set
    // once in the constructor.
    QPalette palette = value_->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().textMain);
    value_->setPalette(palette);
    styleTapIcon();
}

void StatTopItemsCellWidget::styleTapIcon()
{
    const TextStyle label = AppTheme::current().bodySmall;
    // Follows the label's text but not below 12: a label of 11 pixels gives 12, one of 14 gives
    // 14.
    const int size = qMax(12, label.pixelSize);
    tapIcon_->setFixedSize(size, size);
}

void StatTopItemsCellWidget::paintEvent(QPaintEvent *)
{
    // Without an action only the two labels show, on whatever lies behind the cell.
    if (!onTap_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    const QPainterPath shape = roundedPath(rect(), buildOptionBg());
    painter.fillPath(shape, theme.cardColor);
    // A press normally comes with a hover; the stronger pressed tint wins, and the two are not
    // added up.
    if (pressed_ || hovered_)
        painter.fillPath(shape, withOpacity(theme.hintColor, pressed_ ? 0.14 : 0.07));
    if (hasKeyboardFocus(this)) {
        painter.setPen(QPen(withOpacity(theme.colorScheme.secondary, 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the pen's 1.5, so the whole stroke falls inside the cell
        // instead of being clipped at its edge.
        painter.drawPath(
            roundedPath(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), buildOptionBg()));
    }
}

void StatTopItemsCellWidget::tap()
{
    // The handler may rebuild the grid and delete this cell: call a copy.
    const std::function<void()> onTap = onTap_;
    if (onTap)
        onTap();
}

void StatTopItemsCellWidget::mousePressEvent(QMouseEvent *event)
{
    if (onTap_ && event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void StatTopItemsCellWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (onTap_ && event->button() == Qt::LeftButton) {
        // A tap is a press and a release on the cell; leaving in between cancels it.
        const bool wasPressed = pressed_;
        // The state is reset and the repaint asked for before `tap()`, since the handler may
        // delete this cell; no member may be touched after that call.
        pressed_ = false;
        update();
        event->accept();
        if (wasPressed && rect().contains(event->position().toPoint()))
            tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void StatTopItemsCellWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (onTap_ && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StatTopItemsCellWidget::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void StatTopItemsCellWidget::leaveEvent(QEvent *event)
{
    hovered_ = false;
    pressed_ = false;
    update();
    QWidget::leaveEvent(event);
}

// The label reads the member `title_`, as the parameter has been moved from by then. `grid_` is
// installed on `body_`, so `body_` must stay declared before it in the class.
BillListStatSummaryWidget::BillListStatSummaryWidget(QString title, bool showCounts,
    std::function<void()> onSortTap, QString sortIcon, QWidget *parent)
    : QWidget(parent)
    , title_(std::move(title))
    , showCounts_(showCounts)
    , titleLabel_(new QLabel(title_))
    , count_(new QLabel)
    , body_(new QWidget)
    , grid_(new QGridLayout(body_))
{
    auto *outer = new QVBoxLayout(this);
    // The first 12 at the top is the strip that `paintEvent` leaves unpainted, the second the
    // padding inside the card. `layoutCells` counts on the side margins of 12 each.
    outer->setContentsMargins(12, 12 + 12, 12, 12);
    outer->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    // The title and the count follow a change of theme while the card is shown.
    bindTextStyle(titleLabel_, [] {
        TextStyle bold = AppTheme::current().bodyMedium;
        bold.weight = QFont::Bold;
        return bold;
    });
    bindTextStyle(count_, [] { return AppTheme::current().bodySmall; });
    top->addWidget(titleLabel_, 1);
    top->addWidget(count_);
    auto *sort = new IconButton(sortIcon);
    sort->setIconSize(20);
    sort->setButtonSize(24);
    connect(sort, &QAbstractButton::clicked, this, [tap = std::move(onSortTap)] {
        if (tap)
            tap();
    });
    sort->setAccessibleName(S::current().sort_by_time());
    sort->setContentsMargins(2, 2, 2, 2);
    sort_ = sort;
    top->addWidget(sort_);
    outer->addLayout(top);
    // A box of 24 around the line gives equal space above and below it.
    auto *divider = new QWidget;
    divider->setFixedHeight(24);
    auto *dividerLine = new QVBoxLayout(divider);
    dividerLine->setContentsMargins(0, 0, 0, 0);
    dividerLine->addWidget(new DividerLine, 0, Qt::AlignVCenter);
    outer->addWidget(divider);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);
    outer->addWidget(body_);
    hide();
}

void BillListStatSummaryWidget::setTitle(const QString &title)
{
    title_ = title;
    titleLabel_->setText(title_);
}

// Children come in the order they were created, which is the order of the figures; `layoutCells`
// relies on it for the positions.
QList<StatTopItemsCellWidget *> BillListStatSummaryWidget::cells() const
{
    return body_->findChildren<StatTopItemsCellWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void BillListStatSummaryWidget::refresh(const AbsRangeBillList *list)
{
    // A null list counts as 0 bills.
    showFigures(
        billListSummaryFigures(list, showCounts_, currencySign_), list ? list->bills().size() : 0);
}

void BillListStatSummaryWidget::refresh(
    const StatSet &total, const QHash<int, qint64> &typeCounts, qint64 count)
{
    showFigures(
        billListSummaryFigures(total, typeCounts, count, showCounts_, currencySign_), count);
}

void BillListStatSummaryWidget::showFigures(const QList<BillSummaryFigure> &figures, qint64 count)
{
    // Deleted at once rather than later: `layoutCells` looks the cells up again below and must
    // find only the new ones. Deleting a cell also takes it out of the grid.
    for (StatTopItemsCellWidget *cell : cells())
        delete cell;
    if (figures.isEmpty()) {
        hide();
        return;
    }
    count_->setText(billListCountText(count));
    // The empty action makes these cells plain figures; `body_` owns them.
    for (const BillSummaryFigure &figure : figures)
        new StatTopItemsCellWidget(figure.title, figure.value, {}, body_);
    layoutCells();
    show();
}

void BillListStatSummaryWidget::layoutCells()
{
    const GridShape shape = ResponsiveExt::getGridItemColumnAndRatio(windowSizeOf(this));
    // At least one column, as the count divides below.
    columns_ = qMax(1, shape.columns);
    const QList<StatTopItemsCellWidget *> all = cells();
    // While `body_` has no width, the card's own less its two side margins stands in: a card of
    // 360 with 2 columns gives (360 - 24) / 2 = 168.
    const int cellWidth
        = qMax(1, (body_->width() > 0 ? body_->width() : this->width() - 24) / columns_);
    // The ratio is width to height: 168 at a ratio of 3 gives 56, while at 6 the 28 is raised to
    // 40.
    const int height = qMax(40, int(cellWidth / shape.ratio));
    for (int i = 0; i < all.size(); ++i) {
        // Taken out first, since the number of columns may differ from the last layout. With 2
        // columns, cell 3 goes to row 1, column 1.
        grid_->removeWidget(all[i]);
        grid_->addWidget(all[i], i / columns_, i % columns_);
        all[i]->setFixedHeight(height);
        // A child added to a parent that is already visible stays hidden until shown.
        all[i]->show();
    }
}

void BillListStatSummaryWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can change both the columns and the cell height. The heights do not depend on
    // the card's own height, so the resize they cause settles on the same values.
    layoutCells();
}

void BillListStatSummaryWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, QRectF(rect()).adjusted(0, 12, 0, 0));
}
