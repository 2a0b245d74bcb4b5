#pragma once

#include <QString>

// Refresh stamps: a loader asks `isExpired` with the stamp key and its span before it asks the
// server for a list that it caches, and calls `recordExpire` with the same key once the answer
// is stored. Stamps are wall-clock milliseconds since the epoch in the settings store
// (per-user scope unless `userKV` is false), since they must outlive the run.

// Stores the current time under `key`.
bool recordExpire(const QString &key, bool userKV = true);

// True when no stamp is stored, when more than `spanMs` have passed since it, or when the
// stamp lies in the future (the clock was set back since it was written, so the stamp says
// nothing about the age of the cached list). Exactly `spanMs` is not yet expired.
bool isExpired(const QString &key, qint64 spanMs, bool userKV = true);
