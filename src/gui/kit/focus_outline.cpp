/*
 * Keeps one application-wide flag, whether the keyboard or the mouse last moved or used the focus,
 * and draws the outline that depends on it. An event filter on the application updates the flag
 * from focus, key, mouse and touch events and asks for repaints. Controls then combine the flag
 * with their own focus when they paint. The filter must be installed first, or the flag stays at
 * the mouse's side.
 */
#include "gui/kit/focus_outline.h"

#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// How the keys came last: true for the keyboard, false for the mouse (and before any input).
bool keysByKeyboard = false;

// Keys that do not count as keyboard use when pressed alone, so holding Control for a click brings
// up no outline.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta
        || key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_CapsLock
        || key == Qt::Key_NumLock || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

void setKeysByKeyboard(bool byKeyboard)
{
    if (keysByKeyboard == byKeyboard)
        return;
    keysByKeyboard = byKeyboard;
    // The whole window: a view may draw the outline of a control inside it (a table's row).
    if (QWidget *focused = QApplication::focusWidget())
        focused->window()->update();
}

// Sees events before their receivers do and passes every one on, so it changes no control's
// behaviour.
class KeyboardFocusFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Other reasons, such as a window becoming active or focus set by the program, fall
            // through both tests and leave the flag as it was.
            if (isKeyboardFocusReason(reason))
                setKeysByKeyboard(true);
            else if (reason == Qt::MouseFocusReason)
                setKeysByKeyboard(false);
            // The application's filter also sees objects that are not widgets, hence the check
            // before the cast. The update only schedules a paint, which comes after the focus has
            // changed.
            if (watched->isWidgetType())
                static_cast<QWidget *>(watched)->update();
            break;
        }
        case QEvent::FocusOut:
            if (watched->isWidgetType())
                static_cast<QWidget *>(watched)->update();
            break;
        case QEvent::KeyPress:
            if (!isModifierKey(static_cast<QKeyEvent *>(event)->key()))
                setKeysByKeyboard(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            setKeysByKeyboard(false);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void paintFocusOutline(QPainter &painter, const QRectF &rect, double radius, QColor color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.isValid() ? color : AppTheme::current().colorScheme.secondary, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width inside the edge, so the whole stroke stays within `rect`: for a width
    // of 40 the line runs from 0.75 to 39.25 and covers 0 to 40.
    painter.drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    painter.restore();
}

bool isKeyboardFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
}

bool hasKeyboardFocus(const QWidget *widget)
{
    return keysByKeyboard && widget && widget->hasFocus();
}

namespace KeyboardFocus {

void install()
{
    // The filter dies with the application that owns it, which clears this pointer, so a later
    // application object in the same process can get a filter of its own.
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    auto *filter = new KeyboardFocusFilter(qApp);
    qApp->installEventFilter(filter);
    installed = filter;
}

void reset()
{
    setKeysByKeyboard(false);
}

} // namespace KeyboardFocus

bool isPressKey(const QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the keypad carries the keypad modifier, so that one is masked out; Shift+Return
    // still does not count.
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
