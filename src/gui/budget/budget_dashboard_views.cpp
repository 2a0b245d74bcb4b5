/*
 * Draws a set of budgets twice, as a table of labels and as a bar chart, and opens the bills
 * behind one category. Both views keep what showSet gives them and build their content anew in
 * rebuild, which theme and language changes run as well. In the table the cells carry texts,
 * clicks and keys, while the widget under them paints fills, lines and the focus outline, so a
 * cell that gains or loses focus has the table repaint. The chart sets the used amount beside the
 * limit and fits the bar width to the plot area.
 */
#include "gui/budget/budget_dashboard_views.h"

#include "base/budget/budget_figures.h"
#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/kit/tab_order.h"
#include "gui/kit/tappable.h"
#include "gui/navigation/navigator.h"
#include "gui/statistics/stat_bill_sheets.h"
#include "gui/theme/app_theme.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shared by the fills and the frame in paintEvent, so that their corners coincide.
constexpr int kBudgetTableRadius = 12;
// Name, count, limit, used and difference. addRow reads texts, alignments and colours by this
// index, and differenceColor takes the last one.
constexpr int kBudgetTableColumns = 5;
// Serves as the maximum height and as the hinted one, so the chart asks for all it may take.
constexpr int kBudgetChartMaxHeight = 220;

// A path of `r` whose top corners (or bottom corners) are rounded by `radius`.
QPainterPath budgetRoundedPath(const QRectF &r, double radius, bool top, bool bottom)
{
    QPainterPath path;
    // A radius of 0 makes a pair of corners square: the lines run into the corner itself and the
    // curves are skipped. For a rectangle from 0,0 to 100,40 with radius 12 and just the bottom
    // rounded, the path goes 0,0 to 100,0 to 100,28, curves to 88,40, runs to 12,40 and curves up
    // to 0,28.
    const double t = top ? radius : 0;
    const double b = bottom ? radius : 0;
    path.moveTo(r.left(), r.top() + t);
    if (t > 0)
        path.quadTo(r.topLeft(), QPointF(r.left() + t, r.top()));
    path.lineTo(r.right() - t, r.top());
    if (t > 0)
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + t));
    path.lineTo(r.right(), r.bottom() - b);
    if (b > 0)
        path.quadTo(r.bottomRight(), QPointF(r.right() - b, r.bottom()));
    path.lineTo(r.left() + b, r.bottom());
    if (b > 0)
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - b));
    path.closeSubpath();
    return path;
}

} // namespace

BudgetTableCell::BudgetTableCell(
    const QString &text, Qt::Alignment alignment, std::function<void()> onTap, QWidget *parent)
    : QLabel(text, parent)
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    // Callers give the horizontal side alone; the vertical centring is added here.
    setAlignment(alignment | Qt::AlignVCenter);
    setContentsMargins(12, 6, 12, 6);
    // Lets the header, total and card fills painted by the table show through the cell.
    setAttribute(Qt::WA_TranslucentBackground);
    // An empty function stands for a cell without action, as in the header and total rows.
    if (onTap_)
        setCursor(Qt::PointingHandCursor);
}

void BudgetTableCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap counts on release, and only with the pointer still inside the cell, so dragging off
    // before letting go cancels it.
    QLabel::mouseReleaseEvent(event);
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onTap_();
}

void BudgetTableCell::makeRowStop()
{
    // The focus policy set here is also how keyPressEvent recognises the row's first cell. addRow
    // calls this for column 0 of each row, and the tap action decides whether the cell becomes a
    // stop.
    tappable_keys::applyFocusPolicy(this, bool(onTap_));
}

void BudgetTableCell::keyPressEvent(QKeyEvent *event)
{
    // Other cells of the row carry the same action but pass an empty one here, so keys tap the row
    // from its Tab stop alone. A key that is not taken goes on to the label.
    const bool rowStop = focusPolicy() & Qt::TabFocus;
    if (!tappable_keys::tapByKey(event, rowStop ? onTap_ : std::function<void()>()))
        QLabel::keyPressEvent(event);
}

// The table draws the row's outline: it is told as the keys come and go.
void BudgetTableCell::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // The parent is the grid widget and its parent is the table that paints the outline, hence two
    // steps up.
    if (QWidget *grid = parentWidget(); grid && grid->parentWidget())
        grid->parentWidget()->update();
}

void BudgetTableCell::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    // Repaints again so that the outline of the row left behind disappears.
    if (QWidget *grid = parentWidget(); grid && grid->parentWidget())
        grid->parentWidget()->update();
}

BudgetCategoryListTableWidget::BudgetCategoryListTableWidget(
    std::function<void(const UserBudget &)> onTapRow, QWidget *parent)
    : QWidget(parent)
    , onTapRow_(std::move(onTapRow))
    , grid_(new QWidget(this))
    , layout_(new QGridLayout(grid_))
{
    auto *outer = new QVBoxLayout(this);
    // The margin is the strip of card colour around the framed grid; rowRect adds it back when
    // painting.
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addWidget(grid_);
    layout_->setContentsMargins(0, 0, 0, 0);
    // Cells must touch, since the lines are drawn where one cell's rectangle ends and the next
    // begins.
    layout_->setSpacing(0);
    // The name column takes 3 of 11 parts: at 1100 wide it gets about 300 and the others 200 each,
    // as long as the texts fit.
    layout_->setColumnStretch(0, 3);
    for (int c = 1; c < kBudgetTableColumns; ++c)
        layout_->setColumnStretch(c, 2);
    // The cells take their colours when they are made, so a new theme needs new cells.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { rebuild(); });
    rebuild();
}

void BudgetCategoryListTableWidget::showSet(const std::optional<BudgetSetV2> &set)
{
    // The kept copy lets a theme or language change rebuild the table without the caller.
    set_ = set;
    rebuild();
}

void BudgetCategoryListTableWidget::rebuild()
{
    // The row that held the keys (the budgets loaded again: a sync, a budget edited) gives them to
    // the new row of the same category, or to the nearest row when its budget went.
    const KeysOnRebuiltRow<qint64> keys(this, rowStops_);
    // The old stops have to be handed to `keys` before this point: once the cells are deleted
    // below, these pointers would dangle.
    rowStops_.clear();
    // Deleted at once, which also takes them out of the layout, so the grid can be filled again
    // from row 0.
    for (const auto &row : cells_)
        for (BudgetTableCell *cell : row)
            delete cell;
    cells_.clear();
    rows_ = set_ ? budgetTableRows(*set_) : QList<BudgetTableRow>();
    total_ = set_ ? budgetTableTotalRow(*set_) : std::nullopt;
    // Asks the set and not rows_, so a set whose budgets give no body row still shows its header.
    const bool empty = !set_ || set_->budgets().isEmpty();
    // Comes before the cells are made, because addRow looks at isVisible to decide whether to show
    // them at once.
    setVisible(!empty);
    if (empty) {
        keys.restore(rowStops_);
        return;
    }

    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    // Appends one grid row, numbered by the rows already in cells_: the header is 0, the first
    // budget 1 and the total comes last. rowTexts, clickCell and paintEvent rely on that order.
    const auto addRow = [this](const QStringList &texts, const QList<Qt::Alignment> &alignments,
                            int pixelSize, bool bold, const QList<QColor> &colours,
                            std::function<void()> onTap) {
        const int gridRow = int(cells_.size());
        QList<BudgetTableCell *> row;
        for (int c = 0; c < kBudgetTableColumns; ++c) {
            // value gives a default for a missing entry where at would fail. The five cells share
            // one action, so a click on any of them runs it.
            auto *cell = new BudgetTableCell(texts.value(c), alignments.value(c), onTap, grid_);
            if (c == 0)
                cell->makeRowStop();
            if (isVisible())
                cell->show(); // now, not on the layout's next turn: a row may take the keys
            TextStyle style;
            style.pixelSize = pixelSize;
            style.weight = bold ? QFont::Bold : QFont::Normal;
            style.color = colours.value(c);
            styleText(cell, style);
            layout_->addWidget(cell, gridRow, c);
            row.append(cell);
        }
        cells_.append(row);
    };
    const QList<Qt::Alignment> alignments
        = { Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight };
    const QColor main = theme.textMain;
    // Meant for the difference column when differenceAlert holds; the other columns keep the main
    // colour.
    const QColor alert = getBillColor(0, theme.isDark());
    addRow({ s.category(), s.bill_count(), s.budget_manage_title_short(), s.spend_real(),
               s.asset_money_diff_bill_value() },
        alignments, 14, true, { main, main, main, main, main }, {});
    // The name is passed apart from the row because the total shows a translated label in place of
    // a category.
    const auto texts = [](const BudgetTableRow &row, const QString &name) {
        return QStringList { name, QString::number(row.count), budgetMoneyText(row.limit),
            budgetMoneyText(row.used), budgetMoneyText(row.difference) };
    };
    for (const BudgetTableRow &row : rows_) {
        std::function<void()> onTap;
        if (onTapRow_ && row.budget) {
            // The action holds its own copy rather than a pointer into rows_, which the next
            // rebuild replaces.
            const UserBudget budget = *row.budget;
            onTap = [this, budget] { onTapRow_(budget); };
        }
        addRow(texts(row, row.category), alignments, 12, false,
            { main, main, main, main, row.differenceAlert() ? alert : main }, onTap);
        // addRow got a copy of onTap, so it can still be tested here. A budget without category id
        // goes under -1, and a later row with the same key replaces the earlier one.
        if (onTap)
            rowStops_.insert(row.budget->cateid.value_or(-1), cells_.last().first());
    }
    if (total_)
        addRow(texts(*total_, s.budget_total()), alignments, 12, true,
            { main, main, main, main, total_->differenceAlert() ? alert : main }, {});
    // The fills and lines depend on the number of rows and on total_, so the table itself has to
    // be painted again.
    update();
    // Comes last, when the new stops exist and have been shown.
    keys.restore(rowStops_);
}

QStringList BudgetCategoryListTableWidget::rowTexts(int row) const
{
    QStringList texts;
    // `row` counts from 0 below the header, hence the + 1. An index past the end yields an empty
    // row and so an empty list.
    for (const BudgetTableCell *cell : cells_.value(row + 1))
        texts.append(cell->text());
    return texts;
}

QColor BudgetCategoryListTableWidget::differenceColor(int row) const
{
    // A missing row gives an empty list, whose size differs from the column count, and so an
    // invalid colour.
    const auto cells = cells_.value(row + 1);
    return cells.size() == kBudgetTableColumns
        ? cells.at(kBudgetTableColumns - 1)->palette().color(QPalette::WindowText)
        : QColor();
}

void BudgetCategoryListTableWidget::clickCell(int row, int column)
{
    const auto cells = cells_.value(row + 1);
    if (column < 0 || column >= cells.size())
        return;
    BudgetTableCell *cell = cells.at(column);
    // Press and release go through the event system, so they meet the event filters and
    // mouseReleaseEvent as a user's click does. The centre passes the check there that the pointer
    // is inside the cell.
    const QPointF centre = QRectF(cell->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, cell->mapToGlobal(centre), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    // A release reports the buttons still held after it, hence NoButton here and LeftButton for
    // the press.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, cell->mapToGlobal(centre),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cell, &press);
    QCoreApplication::sendEvent(cell, &release);
}

QRect BudgetCategoryListTableWidget::rowRect(int gridRow) const
{
    // Cell rectangles are in the grid's coordinates and paintEvent draws in the table's. With the
    // grid at 12,12 a row starting at 0,30 is returned as starting at 12,42.
    const QRect left = layout_->cellRect(gridRow, 0);
    const QRect right = layout_->cellRect(gridRow, kBudgetTableColumns - 1);
    return left.united(right).translated(grid_->pos());
}

void BudgetCategoryListTableWidget::paintEvent(QPaintEvent *)
{
    if (cells_.isEmpty())
        return;
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The container: the card colour with rounded bottom corners.
    painter.fillPath(budgetRoundedPath(rect(), kBudgetTableRadius, false, true), theme.cardColor);

    // Half a pixel inwards centres the 1 wide pen on whole pixels, which keeps the frame sharp and
    // within the grid.
    const QRectF table = QRectF(grid_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF header = rowRect(0);
    painter.fillPath(
        budgetRoundedPath(QRectF(table.left(), table.top(), table.width(), header.height()),
            kBudgetTableRadius, true, false),
        theme.dividerColor);
    // rebuild adds the total last, so it is the last entry of cells_. Its fill reaches down to the
    // frame, where the rounded corners must meet.
    if (total_) {
        const QRectF last = rowRect(int(cells_.size()) - 1);
        painter.fillPath(budgetRoundedPath(QRectF(table.left(), last.top(), table.width(),
                                               table.bottom() - last.top()),
                             kBudgetTableRadius, false, true),
            statChartAlpha(theme.dividerColor, 0.3));
    }
    // Frame and lines follow the fills, which would otherwise cover them.
    QPen line(theme.dividerColor, 1);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(table, kBudgetTableRadius, kBudgetTableRadius);
    // Starts at 1 because each line lies on a row's top edge, and the header's top edge is the
    // frame.
    for (int r = 1; r < cells_.size(); ++r) {
        const double y = rowRect(r).top() + 0.5;
        painter.drawLine(QPointF(table.left(), y), QPointF(table.right(), y));
    }
    for (int c = 1; c < kBudgetTableColumns; ++c) {
        // The header's cell gives the position for the whole column, as grid columns start at the
        // same x in each row.
        const double x = layout_->cellRect(0, c).left() + grid_->x() + 0.5;
        painter.drawLine(QPointF(x, table.top()), QPointF(x, table.bottom()));
    }
    // Drawn last to lie over the lines. Asking the first cell is enough, since it is the row's Tab
    // stop.
    for (int r = 1; r < cells_.size(); ++r) {
        if (!cells_.at(r).isEmpty() && hasKeyboardFocus(cells_.at(r).first()))
            paintFocusOutline(painter, QRectF(rowRect(r)).adjusted(1.5, 1.5, -1.5, -1.5), 4);
    }
}

void BudgetCategoryListTableWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Header, total label and amounts were turned into text when the cells were made, so they must
    // be made again.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

BudgetCategoryCompareChart::BudgetCategoryCompareChart(QWidget *parent)
    : StatHoverChartView(parent)
{
    setViewportMargins(12, 0, 12, 0);
    setMaximumHeight(kBudgetChartMaxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { rebuild(); });
    rebuild();
}

void BudgetCategoryCompareChart::showSet(const std::optional<BudgetSetV2> &set)
{
    budgets_ = set ? set->budgets() : QList<UserBudget>();
    model_ = set ? buildBudgetCompareChart(budgets_) : BudgetCompareChartModel();
    // An index kept from the previous set may lie past the end of the new one: with 3 groups left,
    // 3 becomes -1, which means no group.
    if (touched_ >= model_.groupCount())
        touched_ = -1;
    rebuild();
}

void BudgetCategoryCompareChart::rebuild()
{
    const ThemeData &theme = AppTheme::current();
    setVisible(!model_.isEmpty());
    setBackgroundBrush(theme.cardColor);
    auto *chart = new QChart;
    applyStatChartLook(chart);
    auto *bars = new QBarSeries;
    // A starting value until updateBarWidth knows how wide a column is.
    bars->setBarWidth(0.5);
    // These pointers belong to the chart built before; setTouched must find the new sets alone.
    sets_.clear();
    // Set 0 is the used amount and set 1 the limit. setTouched selects one index in both, so value
    // i of each must belong to group i.
    const QList<double> *columns[2] = { &model_.used, &model_.limits };
    for (int j = 0; j < 2; ++j) {
        QBarSet *set = statChartBarSet(QString::number(j), j == 0 ? 0 : 1);
        for (double value : *columns[j])
            set->append(value);
        bars->append(set);
        sets_.append(set);
    }
    chart->addSeries(bars);

    auto *x = new QBarCategoryAxis;
    QStringList labels;
    for (int i = 0; i < model_.labels.size(); ++i) {
        // Category labels must differ: an empty or repeated name gets invisible spaces.
        QString label = model_.labels.at(i).isEmpty() ? QStringLiteral(" ") : model_.labels.at(i);
        // Each pass adds one more space: three categories called Food become Food, Food with one
        // and Food with two.
        while (labels.contains(label))
            label += QChar(0x200B);
        labels.append(label);
    }
    x->append(labels);
    QFont bottomFont;
    bottomFont.setPixelSize(10);
    x->setLabelsFont(bottomFont);
    x->setLabelsColor(theme.bodyLarge.color);
    x->setGridLineVisible(false);
    x->setLinePen(QPen(statChartAlpha(theme.bodyLarge.color, 0.4), 0.4));

    // Keeps the axis from having no height: with both ends at 0 it runs from 0 to 1.
    const double top = model_.maxY > model_.minY ? model_.maxY : model_.minY + 1;
    QCategoryAxis *y = statChartValueAxis(model_.minY, top, model_.interval, true, true);
    // Grid and border lines in the large body text colour (the statistics charts' are hints).
    y->setGridLinePen(QPen(statChartAlpha(theme.bodyLarge.color, 0.4), 0.4));
    y->setLinePen(QPen(statChartAlpha(theme.bodyLarge.color, 0.4), 0.4));
    showChart(chart, bars, x, y, [this] { updateBarWidth(); });
}

void BudgetCategoryCompareChart::updateBarWidth()
{
    QChart *chart = this->chart();
    // Must come before the division, as an empty model has no groups to divide by.
    if (!chart || model_.isEmpty() || chart->series().isEmpty())
        return;
    // Two bars 8 wide and 2 apart in each group's column.
    const double column = chart->plotArea().width() / double(model_.groupCount());
    // Before it is laid out the plot area may have no width.
    if (column <= 0)
        return;
    // The cast holds because rebuild adds a QBarSeries as the first series.
    auto *bars = static_cast<QBarSeries *>(chart->series().first());
    // The width is the share of the column taken by the whole group, 18 being 8 + 2 + 8. A column
    // of 60 gives 0.3; one of 15 would give 1.2 and is held at 0.9, one of 600 would give 0.03 and
    // is raised to 0.05.
    bars->setBarWidth(std::clamp(18.0 / column, 0.05, 0.9));
}

void BudgetCategoryCompareChart::setTouched(int index)
{
    // Moving within one group repeats its index, and nothing has to change then.
    if (index == touched_)
        return;
    touched_ = index;
    for (QBarSet *set : sets_) {
        // Cleared first, or the group touched before would stay selected beside the new one.
        set->deselectAllBars();
        if (touched_ >= 0)
            set->selectBar(touched_);
    }
    // Both functions index by touched_ and so need it to be 0 or more when called. The taller bar
    // counts: used 120 against a limit of 100 gives 120.
    updateTooltip([this] { return model_.tooltip(touched_); },
        [this] { return std::max(model_.used.at(touched_), model_.limits.at(touched_)); });
}

int BudgetCategoryCompareChart::groupAt(QPoint viewPoint) const
{
    return statChartGroupAt(this, viewPoint, model_.groupCount());
}

QPoint BudgetCategoryCompareChart::groupCenter(int group) const
{
    // Aims at the middle of the axis, 250 for a range of 0 to 500, whatever the height of the
    // bars.
    return statChartGroupCenter(this, group, (model_.minY + model_.maxY) / 2);
}

QSize BudgetCategoryCompareChart::sizeHint() const
{
    return QSize(400, kBudgetChartMaxHeight);
}

void BudgetCategoryCompareChart::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The whole book's label is a text of the display language.
        if (!model_.isEmpty())
            model_ = buildBudgetCompareChart(budgets_);
        rebuild();
    }
}

void showBudgetCategoryBills(QWidget *context, const UserBudget &budget, const DateFilter &period,
    const Book &book, UserSession &session, Database *db)
{
    if (!budget.category)
        return;
    const Category &category = *budget.category;
    // A parent id of 0 or below counts the same as having no parent.
    const bool firstLevel = !category.parentId || *category.parentId <= 0;
    showSheet(context,
        new BillListByCategorySheet(
            { .title = category.name.isEmpty() ? S::current().bill_list_title() : category.name,
                .filters = { period, {}, {}, std::nullopt },
                .config = book.config,
                .category = category,
                .includeSubCategories = firstLevel },
            session, db));
}
