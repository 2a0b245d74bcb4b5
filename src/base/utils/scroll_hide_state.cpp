/*
 * Measures each offset against the previous one, stored even when nothing flips, so two steps of 6
 * never add up to 12.
 */
#include "base/utils/scroll_hide_state.h"

void ScrollHideState::onScrolled(double offset)
{
    const double delta = offset - lastOffset_;
    if (delta > kThreshold && visible_) {
        visible_ = false;
        if (onVisibleChanged_)
            onVisibleChanged_(false);
    } else if (delta < -kThreshold && !visible_) {
        visible_ = true;
        if (onVisibleChanged_)
            onVisibleChanged_(true);
    }
    lastOffset_ = offset;
}
