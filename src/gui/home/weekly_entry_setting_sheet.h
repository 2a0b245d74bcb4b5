#pragma once

#include "base/home/weekly_entry_helper.h"
#include "gui/navigation/base_page.h"

#include <functional>

class NXSlidingSegmentedControl;
class QAbstractButton;
class QLabel;

// The weekly card's settings sheet: the title "Settings", the figure row (Expense, Income,
// Balance; only while a range is chosen), the range row (Do Not Display, This Week, Last 7 Days)
// and Confirm. Its state starts from the code in force; Confirm hands the chosen code to
// `onConfirm` (for -1 after the toast that says where to show the card again). Nothing is
// stored here.
class WeeklyEntrySettingSheet : public BasePage
{
    Q_OBJECT
public:
    WeeklyEntrySettingSheet(
        int code, std::function<void(int)> onConfirm, QWidget *parent = nullptr);

    const WeeklyEntrySettingState &state() const { return state_; }
    NXSlidingSegmentedControl *figureSwitch() const { return figure_; }
    NXSlidingSegmentedControl *rangeSwitch() const { return range_; }
    QWidget *figureRow() const { return figureRow_; }
    QAbstractButton *confirmButton() const { return confirm_; }

    void confirm();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void showState();

    WeeklyEntrySettingState state_;
    std::function<void(int)> onConfirm_;
    QLabel *title_;
    QWidget *figureRow_;
    QLabel *figureLabel_;
    NXSlidingSegmentedControl *figure_;
    QLabel *rangeLabel_;
    NXSlidingSegmentedControl *range_;
    QAbstractButton *confirm_;
};
