#pragma once

#include "base/pickers/date_picker_state.h"

#include <QWidget>

#include <functional>

class QCalendarWidget;
class QLabel;
class QStackedLayout;
class QToolButton;
class CompatTimePicker;
class NXChoiceChip;
class NXMonthPicker;

// The panel in which the user picks a day and, when `timeEnabled`, a time of day: a calendar
// limited to the earliest and latest dates under its month bar (the arrows, and the month titled
// as elsewhere, which opens a grid of the months of the allowed years), the time wheels in time
// mode, and a row of quick choices (today, yesterday, the day before, and the mode chip). It
// reports through its handlers; the opener closes its sheet in them.
class DatePickerWidget : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<QDateTime> initial {};
        bool timeEnabled = false;
        bool quickRow = true;
        std::optional<QDateTime> earliest {};
        std::optional<QDate> latest {};
        QString title {};
    };

    DatePickerWidget(Options options, std::function<void(const QDateTime &)> onConfirm,
        std::function<void()> onCancel, QWidget *parent = nullptr);

    const DatePickerState &state() const { return state_; }
    QCalendarWidget *calendar() const { return calendar_; }
    CompatTimePicker *timePicker() const { return timePicker_; }
    // The quick chip of `daysBack` (0 to 2), null when absent; the mode chip, null when absent.
    NXChoiceChip *quickChip(int daysBack) const;
    NXChoiceChip *modeChip() const { return modeChip_; }
    QString titleText() const;
    // The month bar: the month shown, its arrows, and the month grid while it is open (else null).
    QString monthTitleText() const;
    QToolButton *monthTitleButton() const { return monthTitle_; }
    QToolButton *previousMonthButton() const { return previousMonth_; }
    QToolButton *nextMonthButton() const { return nextMonth_; }
    QWidget *monthBar() const { return monthBar_; }
    NXMonthPicker *monthGrid() const { return monthGrid_; }

protected:
    void changeEvent(QEvent *event) override;
    // Return and Enter that no child took confirm the day (and time) shown (in the month grid:
    // pick the month or year that holds the keys); Escape in the month grid goes back to the
    // calendar.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void chooseQuick(int daysBack);
    void chooseCalendarDay(const QDate &day);
    void afterChoice(bool confirm);
    void rebuild();
    void retranslate();
    void styleCalendar();
    void markDaysOutOfRange();
    void showMonthTitle();
    void showMonthGrid();
    void closeMonthGrid();

    Options options_;
    DatePickerState state_;
    std::function<void(const QDateTime &)> onConfirm_;
    std::function<void()> onCancel_;
    QLabel *title_;
    QWidget *cancelButton_;
    QWidget *confirmButton_;
    QStackedLayout *body_;
    QWidget *calendarPage_;
    QWidget *monthBar_;
    QToolButton *previousMonth_;
    QToolButton *monthTitle_;
    QToolButton *nextMonth_;
    QCalendarWidget *calendar_;
    NXMonthPicker *monthGrid_ = nullptr;
    QWidget *timeHolder_;
    CompatTimePicker *timePicker_ = nullptr;
    QWidget *quickRow_ = nullptr;
    NXChoiceChip *quick_[3] = {};
    NXChoiceChip *modeChip_ = nullptr;
};
