#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class ChooseDateSheet;
class NXSlidingSegmentedControl;

// Sets a card's repayment day in one of two forms: a fixed day of the month ("5") or a number of
// days after the statement day ("10d"). Opens in the form of the current text with its number
// marked; switching the form clears the mark; a tap on a number closes the sheet and answers the
// new text.
class SetCreditPayDateSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFormFixed = 0;
    static constexpr int kFormDaysAfter = 1;

    SetCreditPayDateSheet(const QString &payDate, std::function<void(const QString &)> onAnswer,
        QWidget *parent = nullptr);

    int form() const { return form_; }
    NXSlidingSegmentedControl *formSwitch() const { return switch_; }
    ChooseDateSheet *grid() const { return grid_; }
    void setForm(int form);
    // What a tap on `n` does: marks it, closes the sheet, answers the text.
    void choose(int n);

    // The form and the marked number a text opens with (nothing marked: -1).
    static std::pair<int, int> startOf(const QString &payDate);

private:
    std::function<void(const QString &)> onAnswer_;
    int form_;
    NXSlidingSegmentedControl *switch_;
    ChooseDateSheet *grid_;
};
