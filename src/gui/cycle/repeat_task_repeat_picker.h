#pragma once

#include "base/cycle/repeat_picker_state.h"

#include <QWidget>

#include <functional>
#include <optional>

class NXChoiceChip;
class NumberWheel;
class QLabel;
class QVBoxLayout;

// The sheet that chooses a repeat task's rule: the five kinds as chips, the hint of the chosen
// kind and its chooser (weekday chips, a grid of month days, year dates added from a month and
// a day wheel, a step wheel), in one scrolling column. Confirm hands the kind and its values to
// the callback and closes; closing otherwise calls nothing.
class RepeatTaskRepeatPicker : public QWidget
{
    Q_OBJECT
public:
    using OnResult = std::function<void(const QString &type, const std::optional<QStringList> &)>;

    RepeatTaskRepeatPicker(
        const std::optional<RepeatConfig> &rule, OnResult onResult, QWidget *parent = nullptr);

    const RepeatPickerState &state() const { return state_; }
    // The kind chips in the order of `RepeatPickerState::kinds()`.
    const QList<NXChoiceChip *> &kindChips() const { return kindChips_; }
    // The value chips of the chooser shown (weekdays, month days, year dates).
    const QList<NXChoiceChip *> &valueChips() const { return valueChips_; }
    NumberWheel *monthWheel() const { return monthWheel_; }
    NumberWheel *dayWheel() const { return dayWheel_; }
    NumberWheel *stepWheel() const { return stepWheel_; }
    QWidget *addButton() const { return add_; }

    void chooseKind(const QString &type);
    void onConfirm();
    void addYearDate();

    QSize sizeHint() const override;

private:
    void refresh();
    QWidget *buildChooser();
    QWidget *buildWeek();
    QWidget *buildMonth();
    QWidget *buildYear();
    QWidget *buildStep();

    RepeatPickerState state_;
    OnResult onResult_;
    QList<NXChoiceChip *> kindChips_;
    QList<NXChoiceChip *> valueChips_;
    QLabel *hint_;
    QLabel *hint2_;
    QVBoxLayout *chooserHolder_;
    QWidget *chooser_ = nullptr;
    NumberWheel *monthWheel_ = nullptr;
    NumberWheel *dayWheel_ = nullptr;
    NumberWheel *stepWheel_ = nullptr;
    QWidget *add_ = nullptr;
};
