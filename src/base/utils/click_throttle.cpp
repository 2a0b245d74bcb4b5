/*
 * Compares monotonic time with the last accepted click's, so 2999 ms is too soon for a 3000 ms
 * minimum.
 */
#include "base/utils/click_throttle.h"

#include "base/utils/clock.h"

bool ClickThrottle::tryAccept()
{
    const qint64 now = Clock::monotonicNowMs();
    if (lastAcceptedMs_ && now - *lastAcceptedMs_ < minIntervalMs_)
        return false;
    lastAcceptedMs_ = now;
    return true;
}
