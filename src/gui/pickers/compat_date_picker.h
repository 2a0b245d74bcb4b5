#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class NumberWheel;

// The year, month and day wheels. Every change reports the whole date and time (seconds zero);
// a day the new month lacks becomes its last day. 210 high.
class CompatDatePicker : public QWidget
{
    Q_OBJECT
public:
    CompatDatePicker(const QDateTime &initial, std::function<void(const QDateTime &)> onChanged,
        QWidget *parent = nullptr);

    const QDateTime &date() const { return date_; }
    NumberWheel *yearWheel() const { return year_; }
    NumberWheel *monthWheel() const { return month_; }
    NumberWheel *dayWheel() const { return day_; }

    QSize sizeHint() const override { return { 300, 210 }; }

private:
    void changed(int part, int value);
    void refresh();

    QDateTime date_;
    std::function<void(const QDateTime &)> onChanged_;
    NumberWheel *year_;
    NumberWheel *month_;
    NumberWheel *day_;
};

// Opens a dismissible dialog with a CompatDatePicker at `initial` (now when invalid), "Cancel"
// and "Confirm"; Confirm closes it and calls `handler` with the last date the picker reported
// (or the initial one).
void showCupertinoDatePicker(
    QWidget *context, const QDateTime &initial, std::function<void(const QDateTime &)> handler);
