#pragma once

#include "base/pickers/date_filter_drawer_state.h"
#include "base/records/filter/date_filter.h"

#include <QWidget>

#include <functional>

class NXAppBar;
class NXChoiceChip;
class QLabel;
class UserSession;

// The side drawer in which a page narrows its period: this year, last year, the
// last two years, all time, or a custom range of months (chosen in the month
// chooser, confirmed with a chip). Every choice is reported at once; the drawer
// stays open until its close button.
class DateFilterDrawer : public QWidget
{
    Q_OBJECT
public:
    DateFilterDrawer(const DateFilter &current, std::function<void(const DateFilter &)> onChanged,
        UserSession &session, QWidget *parent = nullptr);

    const DateFilterDrawerState &state() const { return state_; }
    NXChoiceChip *choiceChip(DateFilterDrawerState::Choice choice) const;
    NXChoiceChip *startChip() const { return start_; }
    NXChoiceChip *endChip() const { return end_; }
    NXChoiceChip *confirmChip() const { return confirm_; }

    // The month chooser of the start (end) chip, as its chip opens it; a choice
    // sets the month.
    void openStartChooser();
    void openEndChooser();
    // What a chooser's choice does (for the chips' handlers and tests).
    void setCustomStart(const DateFilter &month);
    void setCustomEnd(const DateFilter &month);

protected:
    void changeEvent(QEvent *event) override;

private:
    void choose(DateFilterDrawerState::Choice choice);
    void report(const DateFilter &filter);
    void refresh();

    DateFilterDrawerState state_;
    std::function<void(const DateFilter &)> onChanged_;
    UserSession &session_;
    NXAppBar *bar_;
    QLabel *rangeTitle_;
    QLabel *customTitle_;
    NXChoiceChip *choices_[4] = {};
    NXChoiceChip *start_;
    NXChoiceChip *end_;
    NXChoiceChip *confirm_;
};
