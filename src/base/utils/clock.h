#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

// The one source of "now" for the whole application.
//
// Wall time (milliseconds since the epoch) stamps records, expiry times and stored throttles;
// monotonic time measures intervals (app-lock timing, refresh throttles): it never goes back
// when the user moves the system clock and keeps counting while the machine sleeps. It counts
// from the machine's start, whose run `bootId` names, and a process started in a time namespace
// reads it with that namespace's offset. Tests install a fake clock to move time without
// sleeping.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual qint64 wallMs() const = 0;
    virtual qint64 monotonicMs() const = 0;
    // Names the machine's run since its last start (a new value after every start of the
    // machine, the same in every process of one run); empty where the system does not tell.
    virtual QByteArray bootId() const = 0;

    // The clock in use: the system clock unless a test installed another one.
    static const Clock &current();
    // Installs `clock` (not owned) as the clock in use; nullptr restores the system clock.
    static void install(const Clock *clock);

    // Shorthands over the clock in use.
    static qint64 nowMs() { return current().wallMs(); }
    static qint64 nowSeconds() { return current().wallMs() / 1000; }
    static qint64 monotonicNowMs() { return current().monotonicMs(); }
    static QDateTime now() { return QDateTime::fromMSecsSinceEpoch(current().wallMs()); }
};

class SystemClock final : public Clock
{
public:
    qint64 wallMs() const override;
    qint64 monotonicMs() const override;
    // The kernel's /proc/sys/kernel/random/boot_id, read once.
    QByteArray bootId() const override;
};
