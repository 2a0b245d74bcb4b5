#pragma once

#include <QtGlobal>

// A new local record id: the current time in milliseconds (13 digits) followed by 100000 plus a
// random number below 100000 (six digits), read as one 64-bit integer. The first 13 digits of
// an id are therefore its creation time.
qint64 generateId();
