#pragma once

#include "base/budget/budget_figures.h"
#include "base/records/book.h"
#include "base/records/budget/budget_set_v2.h"
#include "base/records/filter/date_filter.h"
#include "base/records/user_budget.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class CategoryIconView;
class NXSlidableRow;

// The ring of a budget: the share of the limit still left, emptying as money is spent; full in
// the expense colour once overrun. In its centre: "Left" or "Exceeded" (or the texts given), on
// two lines when that needs less room, then the amount left or exceeded.
//
// The ring is `size` wide unless its texts need more: it grows until every line lies whole
// inside the ring, for the left and the exceeded text alike (so it keeps its size when the budget
// is overrun), and sizes itself again on a new amount, language or font.
class BudgetCircleProgressWidget : public QWidget
{
    Q_OBJECT
public:
    struct Texts
    {
        std::optional<QString> left {}; // none: "Left"
        std::optional<QString> overflow {}; // none: "Exceeded"
    };
    // One line of the centre and the rectangle it is drawn in.
    struct TextLine
    {
        QString text;
        QRectF rect;
    };

    BudgetCircleProgressWidget(double used, double limit, int size, int strokeWidth,
        std::function<Texts()> texts = {}, QWidget *parent = nullptr);

    void setValues(double used, double limit);
    // No budget to show: "Not Set" alone in an empty ring.
    void showNotSet(bool notSet);
    const BudgetProgress &progress() const { return progress_; }
    QString labelText() const;
    QString amountText() const;
    QColor ringColor() const;
    // The share of the ring the arc covers (0 to 1).
    double filledShare() const;
    // The centre's lines as drawn: the label's one or two lines, then the amount.
    QList<TextLine> textLines() const;
    // The room inside the ring's stroke, as a radius from the centre.
    double innerRadius() const;
    QFont textFont() const;
    QSize sizeHint() const override { return { side_, side_ }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitSize();
    // The label's lines that need the smallest ring with `amount` under them, and that ring's
    // inner radius.
    QStringList labelLines(const QString &label, const QString &amount, double *radius) const;

    BudgetProgress progress_;
    int size_;
    int side_;
    int strokeWidth_;
    std::function<Texts()> texts_;
    bool notSet_ = false;
};

// The month ring of the cards (`_buildCirclePercent`): "Remaining this month" and "Over budget
// this month" unless other texts are given.
BudgetCircleProgressWidget *buildCirclePercent(double used, double limit, int size = 96,
    int strokeWidth = 12, std::function<BudgetCircleProgressWidget::Texts()> texts = {});

// A bold section title at the medium body size plus 1.
class BudgetTitleWidget : public QLabel
{
    Q_OBJECT
public:
    explicit BudgetTitleWidget(const QString &text = QString(), QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();
};

// The total budget card of the editor: "Total Budget", the book, the custom month's dates, the
// total and the expenses within it, the expenses kept out of budgets, and the ring of the
// whole-book budget; without one, "Not Set" beside an empty ring. A tap calls `onTap`. `book` is
// the book whose budgets these are (named, and its custom month dated).
class FullBudgetWidget : public QWidget
{
    Q_OBJECT
public:
    FullBudgetWidget(const BudgetSetV2 &set, const DateFilter &period, std::function<void()> onTap,
        const Book &book, QWidget *parent = nullptr);

    QString summaryText() const;
    QLabel *bookLabel() const { return book_; }
    // A tap on the line of the expenses kept out of budgets calls `onTap` instead of the
    // card's action.
    void setOnExcludedTap(std::function<void()> onTap) { onExcluded_ = std::move(onTap); }
    QLabel *dateLabel() const { return date_; }
    QLabel *excludedLabel() const { return excluded_; }
    BudgetCircleProgressWidget *ring() const { return ring_; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> onTap_;
    std::function<void()> onExcluded_;
    QLabel *book_;
    QLabel *summary_;
    QLabel *date_;
    QLabel *excluded_;
    BudgetCircleProgressWidget *ring_;
};

// One category budget row: the category's icon and name, "Total:limit | n Transactions", and
// its ring. Sub-category rows sit under their parent's name. With `canEdit` the row slides to
// reveal its Edit and Delete actions (`extentRatio` of its width), also offered in a context
// menu (and by `edit()` / `remove()`), and a tap calls `onTap`; without, it ignores taps.
class BudgetCategoryWidget : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(const UserBudget &)> onDelete {};
        std::function<void(const UserBudget &, const Category &, double)> onEdit {};
        std::function<void(const UserBudget &)> onTap {};
    };

    BudgetCategoryWidget(const UserBudget &budget, bool canEdit, bool isLast, Callbacks callbacks,
        QWidget *parent = nullptr, double extentRatio = 0.3);

    static constexpr int kLeftMargin = 16;
    static constexpr int kSubLeftMargin = 62; // 16 + the icon (34) + 12
    static constexpr int kEditColor = 0xFF9138;

    const UserBudget &budget() const { return budget_; }
    bool isSub() const;
    QString nameText() const;
    QString detailText() const;
    BudgetCircleProgressWidget *ring() const { return ring_; }
    // The sliding row of an editable budget (null without `canEdit`).
    NXSlidableRow *slidable() const { return slidable_; }
    void edit();
    void remove();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Category category() const;

    UserBudget budget_;
    bool canEdit_;
    bool isLast_;
    Callbacks callbacks_;
    NXSlidableRow *slidable_ = nullptr;
    QLabel *name_;
    QLabel *detail_;
    BudgetCircleProgressWidget *ring_;
};
