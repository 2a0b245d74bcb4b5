#pragma once

#include "base/pickers/period_switch_model.h"

#include <QWidget>

#include <functional>

class QLabel;
class IconButton;

// A title of years between two arrows that step through windows of `span` + 1 years inside
// optional limits (below 1: none). Reports (first, last) after every step, not at start. The
// title names the window, or, once its owner says which years it shows (`setShownYears`), those
// years inside the window; a step names the new window until its years are known.
class RangeYearSwitchWidget : public QWidget
{
    Q_OBJECT
public:
    RangeYearSwitchWidget(std::function<void(int first, int last)> onChanged, int span,
        int earliestYear = -1, int latestYear = -1, QWidget *parent = nullptr);

    const YearRangeWindow &window() const { return window_; }
    IconButton *leftButton() const { return left_; }
    IconButton *rightButton() const { return right_; }
    QString titleText() const;
    // The years the owner draws of the window (the first and the last month's); below 1: none.
    void setShownYears(int first, int last);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void stepped();

    std::function<void(int, int)> onChanged_;
    YearRangeWindow window_;
    int shownFirst_ = 0;
    int shownLast_ = 0;
    IconButton *left_;
    IconButton *right_;
    QLabel *title_;
};
