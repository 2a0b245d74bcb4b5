#pragma once

#include "base/pickers/time_picker_input.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

class NumberWheel;

// The hour and minute wheels, driven by mouse or keyboard (digits, arrows, Tab, Enter, Page
// Up/Down; see TimePickerInput). Reports the whole date and time after every change and calls
// the submit handler on Enter. 210 high; the hour column asks for the focus when shown.
class CompatTimePicker : public QWidget
{
    Q_OBJECT
public:
    CompatTimePicker(const QDateTime &initial, std::function<void(const QDateTime &)> onChanged,
        std::function<void()> onSubmit, QWidget *parent = nullptr);
    ~CompatTimePicker() override;

    const QDateTime &date() const { return input_->date(); }
    NumberWheel *hourWheel() const { return hour_; }
    NumberWheel *minuteWheel() const { return minute_; }
    const TimePickerInput &input() const { return *input_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TimePickerInput::Column columnOf(const QObject *object) const;
    std::optional<TimePickerInput::Column> focusNext();
    void refresh();

    std::unique_ptr<TimePickerInput> input_;
    NumberWheel *hour_;
    NumberWheel *minute_;
    bool focusAsked_ = false;
};
