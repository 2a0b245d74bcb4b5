#pragma once

#include <QStringList>

// The seven short weekday names, Monday first ("Mon" ... "Sun", "周一" ... "周日"), in the current
// display language. The list is built once per language and reused while that language holds,
// so a change of language in a running application shows in every weekday name at once.
QStringList getWeeks();
