#include "utils/click_throttle.h"

#include "utils/clock.h"

bool ClickThrottle::tryAccept()
{
    const qint64 now = Clock::monotonicNowMs();
    if (lastAcceptedMs_ && now - *lastAcceptedMs_ < minIntervalMs_)
        return false;
    lastAcceptedMs_ = now;
    return true;
}
