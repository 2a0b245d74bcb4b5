#pragma once

#include <QString>

// The labels of the wheel pickers' values in the display language: the zero-padded number, with
// the unit word where the language writes one ("2024年", "03月"; English shows the number).
namespace wheel_labels {
QString year(int value);
QString month(int value);
QString day(int value);
QString hour(int value);
QString minute(int value);
} // namespace wheel_labels
