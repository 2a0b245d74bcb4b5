#pragma once

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

#include <optional>

// Tells a double click that ends a widget's own click from one whose first click went elsewhere.
// Qt gives the second press of a double click, as a double-click event, to whatever widget lies
// under the pointer by then, also when the first click was another widget's that went away in
// between (a sheet that the click closed, such as a day grid over an editor's rows). QWidget's
// default takes that event for a press, so the widget beneath made a tap the user never aimed
// at it. A tappable widget notes the end of each click it took itself (`clickEnded`) and takes
// a double click as a press only when it `follows` one of them.
class OwnDoubleClick
{
public:
    void clickEnded(const QMouseEvent &release) { lastRelease_ = release.timestamp(); }

    bool follows(const QMouseEvent &doubleClick) const
    {
        if (!lastRelease_ || doubleClick.timestamp() < *lastRelease_)
            return false;
        const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return doubleClick.timestamp() - *lastRelease_ <= interval;
    }

private:
    std::optional<quint64> lastRelease_;
};

// The same rule for a widget that leaves its mouse handlers to its base class (the kit's
// buttons, chips and segmented switches, `Tappable`, the list view of a list sheet), or that
// taps on a release of its own (a card, a row, the keys of a keypad): an event
// filter on it lets a double click through as a press only when it follows a click the widget
// took itself; otherwise the double click and the release after it go no further, so the widget
// neither presses nor taps on that release. Keyboard activation and `click()` from code do not
// pass through mouse events and are untouched. Made by `guardOwnDoubleClicks`, owned by the
// widget. Every widget that taps on a click sets it in its constructor, in the kit and outside
// it (an item view on its viewport; a label its page taps through a filter after that filter).
class OwnDoubleClickGuard : public QObject
{
public:
    explicit OwnDoubleClickGuard(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                pressed_ = true;
                swallowing_ = false;
            }
            return false;
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            if (clicks_.follows(*mouse)) {
                pressed_ = true; // the second click of a double click of the widget's own
                return false;
            }
            pressed_ = false;
            swallowing_ = true;
            mouse->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            if (swallowing_) {
                swallowing_ = false;
                mouse->accept();
                return true;
            }
            if (pressed_) {
                pressed_ = false;
                clicks_.clickEnded(*mouse);
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    OwnDoubleClick clicks_;
    bool pressed_ = false;
    bool swallowing_ = false;
};

inline void guardOwnDoubleClicks(QWidget *widget)
{
    new OwnDoubleClickGuard(widget);
}
