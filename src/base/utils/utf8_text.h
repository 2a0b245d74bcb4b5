#pragma once

#include <QString>

#include <string_view>

// The text of UTF-8 bytes with every character kept. `QString::fromUtf8` drops a byte-order mark
// (U+FEFF) at the start of the bytes, so a remark, name or tag that begins with one would lose it
// on every read and change each time it is stored again; here it stays. Invalid bytes become
// U+FFFD as with `QString::fromUtf8`.
QString utf8Text(std::string_view bytes);
