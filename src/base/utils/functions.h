#pragma once

#include <QString>
#include <QtGlobal>

// Small routines that every part of the application uses.

// A new local record id: the current time in milliseconds followed by six digits from 100000 to
// 199999. The first id of a millisecond takes a random number there, later ids of the same
// millisecond count on from it, so no two ids of one run are ever equal; the time part never
// goes back within a run, even when the system clock does.
qint64 generateId();

// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
QString md5_encode(const QString &text);

// The part of a file path after the last "/"; the whole path when it holds none.
QString getFileName(const QString &path);

// The object key of a file to upload: `prefix` followed by a random UUID without dashes.
QString generateUploadFileKey(const QString &prefix = QString());

// False when either text is null (QString()); otherwise whether they are equal.
bool strEquals(const QString &a, const QString &b);

// True for a null or empty text and for one of white space only.
bool textIsEmpty(const QString &text);

// The first character (a whole code point, never half a surrogate pair) of a category name for
// its letter icon; "-" for an empty name.
QString getCategoryFirstChar(const QString &name);

// A double as the application writes it in texts: the shortest text that reads back as the
// same double, with ".0" for whole numbers ("12.0", "0.1", "-3.5"), "1e+21" style from 1e21
// up and below 1e-6, and "NaN", "Infinity", "-Infinity".
QString doubleToString(double value);
