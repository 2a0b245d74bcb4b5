/*
 * Draws a card with a title, a bill count, a sort button and a grid of figures worked out from a
 * bill list. refresh() deletes the old cells, makes new ones under body_ and has layoutCells()
 * place them, which a resize runs again. No member stores the cells: cells() reads them back from
 * the children of body_, so the order of creation is the order on screen. The card starts hidden
 * and hides again when a refresh yields no figures.
 */
#include "gui/bill/bill_list_stat_summary_widget.h"

#include "base/bill/bill_list_summary.h"
#include "base/intl/s.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/utils/responsive.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

StatTopItemsCellWidget::StatTopItemsCellWidget(
    const QString &title, const QString &value, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , title_(new QLabel(title))
    , value_(new QLabel(value))
    , onTap_(std::move(onTap))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    // This stretch and the one after the labels share the spare height, which keeps the pair
    // centred in a tall cell.
    column->addStretch(1);
    for (QLabel *label : { title_, value_ }) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
    styleText(title_, AppTheme::current().bodySmall);
    value_->setFont(buildMoneyBoldText(16));
    QPalette palette = value_->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().textMain);
    value_->setPalette(palette);
    if (onTap_)
        setCursor(Qt::PointingHandCursor);
}

void StatTopItemsCellWidget::paintEvent(QPaintEvent *)
{
    // Without a callback the cell stays flat on the card: no background, no hand cursor, no
    // reaction to a tap.
    if (!onTap_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(rect(), buildOptionBg()), AppTheme::current().cardColor);
}

void StatTopItemsCellWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the cell is ignored, so dragging away cancels the tap. The base handler
    // still runs after the callback, so the callback must leave the cell alive.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onTap_();
    QWidget::mouseReleaseEvent(event);
}

BillListStatSummaryWidget::BillListStatSummaryWidget(
    QString title, bool showCounts, std::function<void()> onSortTap, QString sortIcon, QWidget *parent)
    : QWidget(parent)
    , title_(std::move(title))
    , showCounts_(showCounts)
    , titleLabel_(new QLabel(title_))
    , count_(new QLabel)
    , body_(new QWidget)
    , grid_(new QGridLayout(body_))
{
    const ThemeData &theme = AppTheme::current();
    auto *outer = new QVBoxLayout(this);
    // The top has 12 pixels outside the painted card, which paintEvent() leaves free, plus 12 of
    // padding inside it.
    outer->setContentsMargins(12, 12 + 12, 12, 12);
    outer->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    TextStyle bold = theme.bodyMedium;
    bold.weight = QFont::Bold;
    styleText(titleLabel_, bold);
    styleText(count_, theme.bodySmall);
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

QList<StatTopItemsCellWidget *> BillListStatSummaryWidget::cells() const
{
    return body_->findChildren<StatTopItemsCellWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void BillListStatSummaryWidget::refresh(const AbsRangeBillList *list)
{
    // Deleted at once rather than later: cells() searches the children, so a cell still waiting
    // for deletion would be laid out among the new ones.
    for (StatTopItemsCellWidget *cell : cells())
        delete cell;
    const QList<BillSummaryFigure> figures = billListSummaryFigures(list, showCounts_);
    // list is dereferenced only below this check, so passing null relies on it yielding no
    // figures.
    if (figures.isEmpty()) {
        hide();
        return;
    }
    count_->setText(billListCountText(*list));
    for (const BillSummaryFigure &figure : figures)
        new StatTopItemsCellWidget(figure.title, figure.value, {}, body_);
    layoutCells();
    show();
}

void BillListStatSummaryWidget::layoutCells()
{
    // The column count is kept at 1 or more because it divides below. With 4 columns in a body 336
    // wide a cell is 84 wide; a ratio of 2 makes it 42 high, a ratio of 3 would give 28 and is
    // raised to 40.
    const GridShape shape = ResponsiveExt::getGridItemColumnAndRatio(windowSizeOf(this));
    columns_ = qMax(1, shape.columns);
    const QList<StatTopItemsCellWidget *> all = cells();
    const int cellWidth = qMax(1, (body_->width() > 0 ? body_->width() : this->width() - 24) / columns_);
    const int height = qMax(40, int(cellWidth / shape.ratio));
    for (int i = 0; i < all.size(); ++i) {
        // Each cell leaves its old place first, as the column count may have changed. With 4
        // columns, cell 5 goes to row 1, column 1.
        grid_->removeWidget(all[i]);
        grid_->addWidget(all[i], i / columns_, i % columns_);
        all[i]->setFixedHeight(height);
        all[i]->show();
    }
}

void BillListStatSummaryWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCells();
}

void BillListStatSummaryWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, QRectF(rect()).adjusted(0, 12, 0, 0));
}
