#pragma once

#include <QByteArray>

// Switches the process's local time zone for the lifetime of the object (tests that check
// day boundaries and daylight-saving days), then restores the previous zone; the zone LocalZone
// keeps is read again both times.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &ianaId);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray previous_;
    bool hadPrevious_ = false;
};
