#pragma once

#include <functional>

// Hides a floating view while its list scrolls towards the end and shows it again when the list
// scrolls back: one notification that moved the list more than 10 towards the end hides it, one
// that moved it more than 10 back shows it; slow scrolling in small steps changes nothing.
class ScrollHideState
{
public:
    static constexpr double kThreshold = 10.0;

    explicit ScrollHideState(std::function<void(bool visible)> onVisibleChanged = {})
        : onVisibleChanged_(std::move(onVisibleChanged))
    { }

    // Called at every change of the scroll offset.
    void onScrolled(double offset);

    bool visible() const { return visible_; }
    void setOnVisibleChanged(std::function<void(bool)> callback)
    {
        onVisibleChanged_ = std::move(callback);
    }

private:
    std::function<void(bool)> onVisibleChanged_;
    bool visible_ = true;
    double lastOffset_ = 0.0;
};
