#pragma once

#include <QString>

// The labels of the wheel pickers' values in the display language: the zero-padded number, with
// the unit word of the message catalogue where the language writes one ("2024年", "03月",
// " 08时 "); English shows the number, and the month's short name ("Jul").
namespace wheel_labels {
QString year(int value);
QString month(int value);
QString day(int value);
QString hour(int value);
QString minute(int value);
} // namespace wheel_labels
