#pragma once

#include <QFrame>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class AbsRangeBillList;
class StatSet;
struct BillSummaryFigure;
class QGridLayout;
class QLabel;
class ThemedGlyph;

// One cell of an overview card: its label in the small body colour over its value in the bold
// money style, each on one line and centred. With a tap action it is drawn on the card colour
// with the rounded option shape and reads as something to open: a small glyph after the label
// (`setTapIcon`; a right chevron unless told), a pointing hand, a highlight while hovered and a
// stronger one while pressed; Tab reaches it (a focus ring) and Enter, Return or Space taps it.
class StatTopItemsCellWidget : public QWidget
{
    Q_OBJECT
public:
    StatTopItemsCellWidget(const QString &title, const QString &value,
        std::function<void()> onTap = {}, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *valueLabel() const { return value_; }
    bool isTappable() const { return static_cast<bool>(onTap_); }
    // The glyph after the label of a tappable cell (an `Icons` name; empty: none).
    void setTapIcon(const QString &glyph);
    // The glyph after the label, in the hint colour, as large as the label's text.
    ThemedGlyph *tapIcon() const { return tapIcon_; }
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void tap();
    void applyTheme();
    void styleTapIcon();

    QLabel *title_;
    QLabel *value_;
    ThemedGlyph *tapIcon_;
    std::function<void()> onTap_;
    bool hovered_ = false;
    bool pressed_ = false;
};

// The card above a grouped bill list that sums it up: the title, the bill count ("12 txns"), the
// time-order icon (calls `onSortTap`), a divider and a grid of figures (billListSummaryFigures,
// base/bill) with the columns of the window's layout. Nothing (no size) for no list or a list
// without bills. `refresh` takes the list again after it changed. Its texts take the colours of
// the theme in use, also after a change of theme while it is shown.
class BillListStatSummaryWidget : public QWidget
{
    Q_OBJECT
public:
    BillListStatSummaryWidget(QString title, bool showCounts, std::function<void()> onSortTap,
        QString sortIcon, QWidget *parent = nullptr);

    // Shows the figures of `list` (none: the card goes).
    void refresh(const AbsRangeBillList *list);
    // Shows the figures of a list known by its totals, its bills by type and their number (a
    // list read page by page; no bill: the card goes).
    void refresh(const StatSet &total, const QHash<int, qint64> &typeCounts, qint64 count);

    // The sign before the amounts from the next refresh on, as the list's rows show amounts of
    // the base currency (empty, the default: none).
    void setCurrencySign(const QString &sign) { currencySign_ = sign; }
    // A new title (the page's, in a new display language).
    void setTitle(const QString &title);
    QLabel *titleLabel() const { return titleLabel_; }
    QLabel *countLabel() const { return count_; }
    QWidget *sortButton() const { return sort_; }
    // The figure cells, in order.
    QList<StatTopItemsCellWidget *> cells() const;
    // The grid's number of columns.
    int columnCount() const { return columns_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFigures(const QList<BillSummaryFigure> &figures, qint64 count);
    void layoutCells();

    QString title_;
    QString currencySign_;
    bool showCounts_;
    QLabel *titleLabel_;
    QLabel *count_;
    QWidget *sort_;
    QWidget *body_;
    QGridLayout *grid_;
    int columns_ = 2;
};
