#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Facts of the run: when it started and the id of this device.
class Configs
{
public:
    // Records the local start time of the run once; later calls keep the first value.
    static void init();
    // The start time recorded by `init` (invalid before it).
    static QDateTime startTime();

    // The id of this device: kept in memory for the run and in the system setting
    // "local_device_id" across runs; made (a random version-4 UUID, 36 characters) when none
    // is stored yet, or what is stored is not a text.
    static QString getDeviceID();
    // The id as already read in this run, none before the first `getDeviceID`.
    static std::optional<QString> cachedDeviceId();

    // Forgets what is held in memory (a newly opened settings store).
    static void resetCaches();
};
