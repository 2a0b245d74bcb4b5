#pragma once

#include <QString>

// The unit word that follows `count`: `one` for exactly one (and minus one), `many` otherwise.
// English tells the two apart ("1 txn", "2 txns"); the Chinese catalogue gives both keys the same
// text, so the choice needs no language.
QString countUnit(qint64 count, const QString &many, const QString &one);
