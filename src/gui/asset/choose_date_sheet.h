#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QGridLayout;

// A grid of the numbers 1 to `count`, seven to a row, under a title, the selected number filled
// with the theme's secondary colour (a number outside the grid marks nothing). A tap calls the
// choice callback with the number; the caller closes the sheet. Used for a card's statement day
// (1 to 31) and, with the repayment-day sheet, for its repayment day.
class ChooseDateSheet : public QWidget
{
    Q_OBJECT

public:
    ChooseDateSheet(std::function<void(int)> onChoose, const QString &title, int selected,
        int count = 31, QWidget *parent = nullptr);

    // The cell of number `n` (1 to count), for tests.
    QAbstractButton *cell(int n) const;
    // Marks `n` (outside the grid: nothing).
    void setSelected(int n);
    int selected() const { return selected_; }
    // Width to height of a cell: 1.8 on a wide window, 1.4 on a tall one, 1.0 on a phone.
    static double cellAspect(const QSizeF &window);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();

    std::function<void(int)> onChoose_;
    int selected_;
    QList<QAbstractButton *> cells_;
};
