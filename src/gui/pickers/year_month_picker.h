#pragma once

#include "base/book/user_session.h"
#include "base/pickers/year_month_picker_state.h"
#include "base/records/book_config.h"
#include "base/records/filter/date_filter.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class NXMonthPicker;
class NXYearPicker;

// The display-mode section of the year-month chooser: the current book's
// display mode (a tap steps it: monthly, annual, all time, monthly ...) and,
// while monthly, its month start day (a tap closes the sheet and opens the book
// editor). Each step hands the new configuration on.
class MonthPickerRangeLayout : public QWidget
{
    Q_OBJECT
public:
    // `session` gives the current book.
    MonthPickerRangeLayout(UserSession &session, std::function<void(const BookConfig &)> onChanged,
        QWidget *parent = nullptr);

    const std::optional<BookConfig> &config() const { return config_; }
    QWidget *modeRow() const { return modeRow_; }
    QWidget *startDayRow() const { return startDayRow_; }
    QString modeText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void step();
    void refresh();

    UserSession &session_;
    std::function<void(const BookConfig &)> onChanged_;
    std::optional<BookConfig> config_;
    QWidget *modeRow_;
    QLabel *modeTitle_;
    QLabel *modeValue_;
    QWidget *startDayRow_;
    QLabel *startDayTitle_;
    QLabel *startDayValue_;
    QWidget *startDayHolder_;
};

// The chooser of a period: a month (year list and month grid), a year (year
// grid) or all time, with the display-mode section on top when asked. A choice
// closes the sheet that holds the chooser, then calls the handler; a display
// mode changed in the section is saved with it.
class NXYearMonthPicker : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        // The last year offered; the current year + 10 when below 1.
        int maxYear = -1;
        bool showRangeConfig = false;
    };

    // `session` gives the display-mode section its book.
    NXYearMonthPicker(const DateFilter &current, std::function<void(const DateFilter &)> onChoice,
        Options options, UserSession &session, QWidget *parent = nullptr);

    const YearMonthPickerState &state() const { return state_; }
    int maxYear() const { return maxYear_; }
    MonthPickerRangeLayout *rangeLayout() const { return range_; }
    NXMonthPicker *monthPicker() const { return monthPicker_; }
    NXYearPicker *yearPicker() const { return yearPicker_; }
    QWidget *allConfirmButton() const { return allConfirm_; }

private:
    void rebuildBody();
    void report(const DateFilter &filter);

    YearMonthPickerState state_;
    std::function<void(const DateFilter &)> onChoice_;
    UserSession &session_;
    int maxYear_;
    MonthPickerRangeLayout *range_ = nullptr;
    QVBoxLayout *bodyLayout_;
    QWidget *body_ = nullptr;
    NXMonthPicker *monthPicker_ = nullptr;
    NXYearPicker *yearPicker_ = nullptr;
    QWidget *allConfirm_ = nullptr;
};

// The chooser for a caller that opens it in a sheet (`showSheet(this,
// picker)`).
NXYearMonthPicker *buildChooseYearMonthPicker(const DateFilter &current,
    std::function<void(const DateFilter &)> onChoice, UserSession &session, int maxYear = -1,
    bool showRangeConfig = false);
