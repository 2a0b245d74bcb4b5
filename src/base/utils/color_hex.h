#pragma once

#include <QColor>
#include <QString>

// Colour texts as tag colours and imported bills store them: six lower-case hexadecimal digits
// rrggbb, without "#" and without alpha (for example 3792fa).

// The six digits rrggbb of `color` (alpha dropped); a null text for an invalid colour (none).
// Always six digits, leading zeros included, so that every colour reads back.
QString colorToHex(const QColor &color);

// The colour of a text of six digits rrggbb (opaque) or eight digits aarrggbb; every "#" is
// removed first. An invalid colour (none) for a null or empty text, any other length, or a text
// that is not all hexadecimal digits.
QColor hexToColor(const QString &text);
