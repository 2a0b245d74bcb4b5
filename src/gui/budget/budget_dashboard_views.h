#pragma once

#include "base/book/user_session.h"
#include "base/budget/budget_compare.h"
#include "base/records/budget/budget_set_v2.h"
#include "gui/kit/stat_chart_views.h"

#include <QHash>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class Database;
class DateFilter;
class QBarSet;
class QGridLayout;

// A cell of the budget table (`BudgetTableCell`): its text with 12 of space left and right and 6
// above and below; the whole cell reacts to a click when it has a tap action. The first cell of
// a row with a tap is the row's Tab stop (`makeRowStop`: not taken by a click; Return, Enter or
// Space tap it; the table outlines the row while it holds the keys).
class BudgetTableCell : public QLabel
{
    Q_OBJECT
public:
    BudgetTableCell(const QString &text, Qt::Alignment alignment, std::function<void()> onTap,
        QWidget *parent = nullptr);

    void makeRowStop();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void()> onTap_;
};

// Opens the bills of a category budget's category in `period` as a sheet over `context`: its
// name as the title ("Bill List" when it has none), the configuration of `book` (the budget's),
// with the sub-categories' bills for a first-level category. Nothing for a budget without
// category. The budget editor's rows and the dashboard table's rows open it.
void showBudgetCategoryBills(QWidget *context, const UserBudget &budget, const DateFilter &period,
    const Book &book, UserSession &session, Database *db = nullptr);

// The desktop dashboard's per-category budget table (`BudgetCategoryListTableWidget`): a header
// row, one row per category budget of the set (a click on any cell runs the row action) and the
// whole-book budget as a bold total row. Empty (no height) when the set holds no budget.
class BudgetCategoryListTableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BudgetCategoryListTableWidget(
        std::function<void(const UserBudget &)> onTapRow = {}, QWidget *parent = nullptr);

    void showSet(const std::optional<BudgetSetV2> &set);

    // What the table shows, for tests: rows after the header (the total row last), as texts.
    int bodyRowCount() const { return int(rows_.size()) + (total_ ? 1 : 0); }
    QStringList rowTexts(int row) const;
    // The colour of a row's difference.
    QColor differenceColor(int row) const;
    // Clicks a cell of a body row.
    void clickCell(int row, int column);
    // The Tab stop of the row of the budget of `categoryId`, null for none.
    QWidget *rowStop(qint64 categoryId) const { return rowStops_.value(categoryId); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QRect rowRect(int gridRow) const;

    std::function<void(const UserBudget &)> onTapRow_;
    std::optional<BudgetSetV2> set_;
    QList<BudgetTableRow> rows_;
    std::optional<BudgetTableRow> total_;
    QWidget *grid_;
    QGridLayout *layout_;
    QList<QList<BudgetTableCell *>> cells_; // per grid row (the header first)
    QHash<qint64, QWidget *> rowStops_; // the first cells of the rows with a tap, by category id
};

// The budget-versus-expense bar chart of the dashboard (`BudgetCategoryCompareChart`): per budget
// a group of the amount used (expense colour) and the limit (income colour), the whole-book
// budget first ("Total Budget"); hovering a group darkens it and shows its tooltip. At most 220
// high; hidden when the set holds no budget.
class BudgetCategoryCompareChart : public StatHoverChartView
{
public:
    explicit BudgetCategoryCompareChart(QWidget *parent = nullptr);

    void showSet(const std::optional<BudgetSetV2> &set);
    const BudgetCompareChartModel &model() const { return model_; }

    int groupAt(QPoint viewPoint) const override;
    QPoint groupCenter(int group) const;

    QSize sizeHint() const override;

protected:
    void setTouched(int index) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void updateBarWidth();

    QList<UserBudget> budgets_; // the set's budgets, for a language change
    BudgetCompareChartModel model_;
    QList<QBarSet *> sets_;
};
