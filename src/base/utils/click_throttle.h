#pragma once

#include <QtGlobal>

#include <optional>

// Refuses clicks that follow the last accepted one too quickly (the refresh buttons: 3000 ms).
// Intervals are measured on the monotonic clock, so moving the system clock back neither blocks
// the button for the time moved nor lets clicks through early. A refused click does not move the
// reference; the first click is always accepted.
class ClickThrottle
{
public:
    explicit ClickThrottle(qint64 minIntervalMs)
        : minIntervalMs_(minIntervalMs)
    { }

    // True (and the click becomes the reference) when at least the minimum interval has passed
    // since the last accepted click.
    bool tryAccept();
    // Forgets the last accepted click.
    void reset() { lastAcceptedMs_.reset(); }

    qint64 minIntervalMs() const { return minIntervalMs_; }

private:
    qint64 minIntervalMs_;
    std::optional<qint64> lastAcceptedMs_;
};
