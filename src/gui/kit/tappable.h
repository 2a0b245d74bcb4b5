#pragma once

#include "gui/kit/own_double_click.h"

#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <utility>

// A widget of class `Base` (a QWidget or one derived from it) that runs `onTap` when a press is
// released over it; a release dragged off the widget does nothing. The press itself and the
// release go no further. The second half of a double click taps only after a click of the
// widget's own (`OwnDoubleClickGuard`).
template<typename Base> class Tappable : public Base
{
public:
    explicit Tappable(std::function<void()> onTap, QWidget *parent = nullptr)
        : Base(parent)
        , onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (this->rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// A widget of class `Base` that runs `onTap` when a left-button press is released over it; a
// release of another button, or one dragged off the widget, does nothing. It shows the
// pointing-hand cursor while it has an `onTap` (none: an inert widget). The arguments after
// `onTap` go to `Base`'s constructor. The second half of a double click taps only after a click
// of the widget's own (`OwnDoubleClickGuard`).
template<typename Base> class LeftClickTappable : public Base
{
public:
    template<typename... BaseArgs>
    explicit LeftClickTappable(std::function<void()> onTap, BaseArgs &&...baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...)
        , onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
        if (onTap_)
            this->setCursor(Qt::PointingHandCursor);
    }

    bool hasTap() const { return bool(onTap_); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTap_ && event->button() == Qt::LeftButton
            && this->rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
};
