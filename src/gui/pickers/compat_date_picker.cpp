/*
 * Edits one QDateTime through three wheels and wraps them in a dialog. A turned wheel goes through
 * changed(), which replaces one part of date_; refresh() then writes the outcome back to all three
 * wheels before the callback runs. The dialog keeps the last reported date in a value shared by
 * the picker's callback and Confirm, so the caller's handler hears of it only on confirmation.
 */
#include "gui/pickers/compat_date_picker.h"

#include "base/intl/s.h"
#include "base/pickers/wheel_date.h"
#include "base/utils/clock.h"
#include "gui/kit/buttons.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/number_wheel.h"
#include "gui/pickers/wheel_labels.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

CompatDatePicker::CompatDatePicker(
    const QDateTime &initial, std::function<void(const QDateTime &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , date_(initial)
    , onChanged_(std::move(onChanged))
{
    // `initial` must be valid here: QDate gives 0 for the parts of an invalid date, while the
    // month and day wheels start at 1.
    year_ = new NumberWheel(
        WheelDate::kFirstYear, WheelDate::lastYear(), initial.date().year(), this);
    year_->setLabel(wheel_labels::year);
    month_ = new NumberWheel(1, 12, initial.date().month(), this);
    month_->setLabel(wheel_labels::month);
    day_ = new NumberWheel(1, WheelDate::dayCount(initial), initial.date().day(), this);
    day_->setLabel(wheel_labels::day);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const WheelDate::Part parts[]
        = { WheelDate::Part::Year, WheelDate::Part::Month, WheelDate::Part::Day };
    NumberWheel *wheels[] = { year_, month_, day_ };
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(wheels[i], 1);
        // changed() takes the part as an int, so the header can do without WheelDate.
        const int part = static_cast<int>(parts[i]);
        connect(wheels[i], &NumberWheel::valueChanged, this,
            [this, part](int value) { changed(part, value); });
    }
    setFixedHeight(210);
}

void CompatDatePicker::changed(int part, int value)
{
    date_ = WheelDate::withPart(date_, static_cast<WheelDate::Part>(part), value);
    refresh();
    if (onChanged_)
        onChanged_(date_);
}

void CompatDatePicker::refresh()
{
    // The range comes before the value, so that the day is set against the month now in date_:
    // going from April to March, the wheel reaches 31 again first.
    day_->setRange(1, WheelDate::dayCount(date_));
    year_->setValue(date_.date().year());
    month_->setValue(date_.date().month());
    day_->setValue(date_.date().day());
}

void showCupertinoDatePicker(
    QWidget *context, const QDateTime &initial, std::function<void(const QDateTime &)> handler)
{
    // `start` also seeds `chosen`, so Confirm without a turned wheel hands over the date the
    // wheels opened with.
    const QDateTime start = initial.isValid() ? initial : Clock::now();
    auto chosen = std::make_shared<QDateTime>(start);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(
        new CompatDatePicker(start, [chosen](const QDateTime &date) { *chosen = date; }));
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    // Cancel drops the choice: it closes the route and does not call `handler`.
    auto *cancel = new NXSecondaryButton(
        S::current().common_cancel(), [content] { closeRoute(content); }, true);
    auto *confirm = new NXButtonCommon(
        S::current().common_confirm(), [content, chosen, handler = std::move(handler)] {
            // Copies first: closing the dialog ends this button and its handler.
            const QDateTime value = *chosen;
            const auto done = handler;
            closeRoute(content);
            if (done)
                done(value);
        });
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    layout->addLayout(actions);
    // Return and Enter confirm wherever the keys are in the dialog, as Confirm does (Escape
    // leaves it through the sheet).
    for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
        // Return and the keypad's Enter are different keys in Qt, hence two shortcuts. Without
        // auto-repeat a held key does not fire again, and going through click() keeps one path for
        // closing and reporting.
        auto *shortcut = new QShortcut(QKeySequence(key), content);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, confirm, [confirm] { confirm->click(); });
    }
    showSheet(context, content, { .showAsDialog = true });
}
