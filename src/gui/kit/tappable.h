#pragma once

#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <utility>

// A widget of class `Base` (a QWidget or one derived from it) that runs `onTap` when a press is
// released over it; a release dragged off the widget does nothing. The press itself and the
// release go no further.
template<typename Base> class Tappable : public Base
{
public:
    explicit Tappable(std::function<void()> onTap, QWidget *parent = nullptr)
        : Base(parent)
        , onTap_(std::move(onTap))
    { }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (this->rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};
