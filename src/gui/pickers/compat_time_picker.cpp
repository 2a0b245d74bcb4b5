/*
 * Joins two wheels and the keyboard to one TimePickerInput, which holds the date. Wheel turns and
 * key presses both go into input_, and its hooks come back here to redraw the wheels, report the
 * date or move the focus. The focus is known twice, to Qt and to input_, and the event filter on
 * the wheels keeps the second in step with the first. The hooks must be in place before any event
 * reaches input_.
 */
#include "gui/pickers/compat_time_picker.h"

#include "gui/pickers/number_wheel.h"
#include "gui/pickers/wheel_labels.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>

CompatTimePicker::CompatTimePicker(const QDateTime &initial,
    std::function<void(const QDateTime &)> onChanged, std::function<void()> onSubmit,
    QWidget *parent)
    : QWidget(parent)
    , input_(std::make_unique<TimePickerInput>(initial))
{
    hour_ = new NumberWheel(0, 23, initial.time().hour(), this);
    hour_->setLabel(wheel_labels::hour);
    hour_->setTextAlignment(Qt::AlignRight);
    minute_ = new NumberWheel(0, 59, initial.time().minute(), this);
    minute_->setLabel(wheel_labels::minute);
    minute_->setTextAlignment(Qt::AlignLeft);
    for (NumberWheel *wheel : { hour_, minute_ }) {
        wheel->setMinimumWidth(120);
        // The filter sees a wheel's events before the wheel does, which lets the picker take the
        // keys for itself.
        wheel->installEventFilter(this);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(hour_, 1);
    layout->addWidget(minute_, 1);
    setFixedHeight(210);

    // The wheels are redrawn before the owner is told, so a handler that reads them finds the new
    // time.
    input_->onChanged = [this, onChanged = std::move(onChanged)](const QDateTime &date) {
        refresh();
        if (onChanged)
            onChanged(date);
    };
    input_->onSubmit = std::move(onSubmit);
    input_->focusNext = [this] { return focusNext(); };
    // Column::None matches neither branch: the focus stays where it is and only the highlights are
    // redrawn.
    input_->requestFocus = [this](TimePickerInput::Column column) {
        if (column == TimePickerInput::Column::Hour)
            hour_->setFocus(Qt::OtherFocusReason);
        else if (column == TimePickerInput::Column::Minute)
            minute_->setFocus(Qt::OtherFocusReason);
        refresh();
    };
    input_->setFocus(TimePickerInput::Column::None);
    connect(hour_, &NumberWheel::valueChanged, this,
        [this](int value) { input_->wheelChanged(TimePickerInput::Column::Hour, value); });
    connect(minute_, &NumberWheel::valueChanged, this,
        [this](int value) { input_->wheelChanged(TimePickerInput::Column::Minute, value); });
    refresh();
}

CompatTimePicker::~CompatTimePicker() = default;

QSize CompatTimePicker::sizeHint() const
{
    return { 240, 210 };
}

void CompatTimePicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show asks for the focus; a later one leaves it where the user put it. input_
    // is told directly as well, because Qt sends FocusIn only once the window is active.
    if (!focusAsked_) {
        // Both columns ask for the focus when the picker opens; the hour column asks first.
        focusAsked_ = true;
        hour_->setFocus(Qt::OtherFocusReason);
        input_->setFocus(TimePickerInput::Column::Hour);
        refresh();
    }
}

TimePickerInput::Column CompatTimePicker::columnOf(const QObject *object) const
{
    if (object == hour_)
        return TimePickerInput::Column::Hour;
    if (object == minute_)
        return TimePickerInput::Column::Minute;
    return TimePickerInput::Column::None;
}

// Moves the focus on and tells where it went: a column, Column::None for a control outside the
// picker, or nullopt when no other control could take it. With no column focused it counts as
// being on the hour, so the minute wheel comes next.
std::optional<TimePickerInput::Column> CompatTimePicker::focusNext()
{
    QWidget *from = input_->focus() == TimePickerInput::Column::Minute ? minute_ : hour_;
    if (from == hour_) {
        minute_->setFocus(Qt::TabFocusReason);
        refresh();
        return TimePickerInput::Column::Minute;
    }
    // The next control of the window's focus chain that takes Tab focus.
    for (QWidget *next = from->nextInFocusChain(); next && next != from;
         next = next->nextInFocusChain()) {
        // Qt::TabFocus is a single bit: StrongFocus contains it and passes, ClickFocus does not
        // and is skipped.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()
            && next->window() == window()) {
            next->setFocus(Qt::TabFocusReason);
            refresh();
            return columnOf(next);
        }
    }
    return std::nullopt;
}

bool CompatTimePicker::eventFilter(QObject *watched, QEvent *event)
{
    const TimePickerInput::Column column = columnOf(watched);
    if (column == TimePickerInput::Column::None)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        input_->setFocus(column);
        refresh();
        break;
    case QEvent::FocusOut:
        // When the focus has gone to the other wheel, the column is left for that wheel's FocusIn
        // to set; it is cleared only when neither wheel has the focus.
        if (input_->focus() == column && !hour_->hasFocus() && !minute_->hasFocus())
            input_->setFocus(TimePickerInput::Column::None);
        refresh();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Keep Tab and the digits for the picker rather than the window's shortcuts.
            event->accept();
            return false;
        }
        // The press is consumed whether or not input_ has a use for the key. This also stops Qt's
        // own Tab handling, so Tab moves the focus only through input_.
        input_->handleKey(key->key(), key->modifiers() & Qt::KeypadModifier, true);
        // Keys are never passed on to enclosing views.
        return true;
    }
    case QEvent::KeyRelease:
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CompatTimePicker::refresh()
{
    const QDateTime &date = input_->date();
    hour_->setValue(date.time().hour());
    minute_->setValue(date.time().minute());
    // The highlight follows Qt's focus rather than input_->focus(), so a column is marked only
    // while it really receives the keys.
    hour_->setHighlighted(hour_->hasFocus());
    minute_->setHighlighted(minute_->hasFocus());
}
