#pragma once

#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

// What both tappables share for the keyboard: a widget with a tap is a Tab stop (reached by Tab,
// not focused by a click), drawn with the kit's focus outline while it holds the keys, and tapped
// by Return, Enter or Space; one without a tap is no stop.
namespace tappable_keys {

inline void applyFocusPolicy(QWidget *widget, bool hasTap)
{
    widget->setFocusPolicy(hasTap ? Qt::TabFocus : Qt::NoFocus);
}

// Over what `Base` painted, as the paint event ends (so a derived class's own painting is
// under it too). The corners never round past half the widget's height.
inline void paintOutlineIfFocused(QWidget *widget, bool hasTap, double radius)
{
    if (!hasTap || !hasKeyboardFocus(widget))
        return;
    QPainter painter(widget);
    const QRectF box = QRectF(widget->rect()).adjusted(1, 1, -1, -1);
    paintFocusOutline(painter, box, std::min(radius, box.height() / 2));
}

// Runs `onTap` for a press key; false (the key left to `Base`) for any other key or without a tap.
inline bool tapByKey(QKeyEvent *event, const std::function<void()> &onTap)
{
    if (!onTap || !isPressKey(event))
        return false;
    event->accept();
    const auto tap = onTap; // the tap may delete the widget and its function with it
    tap();
    return true;
}

} // namespace tappable_keys

namespace tappable_keys {

// Which releases tap: any button's, or the left button's only.
enum class Releases { AnyButton, LeftButton };

// The one implementation of both tappables below, told apart by the releases that tap and by
// the cursor (`LeftClickTappable` shows the pointing hand while it has a tap).
template<typename Base, Releases kReleases> class TappableOf : public Base
{
public:
    template<typename... BaseArgs>
    explicit TappableOf(std::function<void()> onTap, BaseArgs &&...baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...)
        , onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
        if (kReleases == Releases::LeftButton && onTap_)
            this->setCursor(Qt::PointingHandCursor);
        applyFocusPolicy(this, bool(onTap_));
    }

    bool hasTap() const { return bool(onTap_); }

    void setFocusOutlineRadius(double radius)
    {
        outlineRadius_ = radius;
        this->update();
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (kReleases == Releases::LeftButton && event->button() != Qt::LeftButton)
            return;
        if (onTap_ && this->rect().contains(event->position().toPoint()))
            onTap_();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (!tapByKey(event, onTap_))
            Base::keyPressEvent(event);
    }

    bool event(QEvent *event) override
    {
        const bool done = Base::event(event);
        if (event->type() == QEvent::Paint)
            paintOutlineIfFocused(this, bool(onTap_), outlineRadius_);
        return done;
    }

private:
    std::function<void()> onTap_;
    double outlineRadius_ = 8;
};

} // namespace tappable_keys

// A widget of class `Base` (a QWidget or one derived from it) that runs `onTap` when a press is
// released over it; a release dragged off the widget does nothing. The press itself and the
// release go no further. The second half of a double click taps only after a click of the
// widget's own (`OwnDoubleClickGuard`). With an `onTap` it is a Tab stop: outlined while it holds
// the keys (corners of `setFocusOutlineRadius`, 8 unless set), tapped by Return, Enter or Space.
// The arguments after `onTap` go to `Base`'s constructor (its parent, none by default).
template<typename Base>
class Tappable : public tappable_keys::TappableOf<Base, tappable_keys::Releases::AnyButton>
{
public:
    using tappable_keys::TappableOf<Base, tappable_keys::Releases::AnyButton>::TappableOf;
};

// A widget of class `Base` that runs `onTap` when a left-button press is released over it; a
// release of another button, or one dragged off the widget, does nothing. It shows the
// pointing-hand cursor while it has an `onTap` (none: an inert widget, and no Tab stop). The
// arguments after `onTap` go to `Base`'s constructor. The second half of a double click taps only
// after a click of the widget's own (`OwnDoubleClickGuard`). With an `onTap` it is a Tab stop as
// `Tappable` is: outlined while it holds the keys, tapped by Return, Enter or Space.
template<typename Base>
class LeftClickTappable
    : public tappable_keys::TappableOf<Base, tappable_keys::Releases::LeftButton>
{
public:
    using tappable_keys::TappableOf<Base, tappable_keys::Releases::LeftButton>::TappableOf;
};
