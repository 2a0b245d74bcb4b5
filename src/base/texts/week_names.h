#pragma once

#include <QStringList>

// The seven short weekday names, Monday first ("Mon" ... "Sun", "周一" ... "周日"), in the display
// language of the first call; the same list for the rest of the run.
const QStringList &getWeeks();
