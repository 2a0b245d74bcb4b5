/*
 * Sets TZ for an object's lifetime; tzset() follows each change so the C library rereads it before
 * LocalZone does.
 */
#include "support/scoped_time_zone.h"

#include "base/utils/local_zone.h"

#include <QtGlobal>

#include <ctime>

ScopedTimeZone::ScopedTimeZone(const QByteArray &ianaId)
{
    // qgetenv gives an empty array for both an unset and an empty TZ, so the flag tells them
    // apart.
    hadPrevious_ = qEnvironmentVariableIsSet("TZ");
    previous_ = qgetenv("TZ");
    qputenv("TZ", ianaId);
    tzset();
    LocalZone::refresh();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (hadPrevious_)
        qputenv("TZ", previous_);
    else
        qunsetenv("TZ");
    tzset();
    LocalZone::refresh();
}
