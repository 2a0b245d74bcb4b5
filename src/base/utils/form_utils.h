#pragma once

#include <QString>

#include <optional>

// The error message for a text field, none when the text is valid. Without `emptyMessage` an
// empty (or blank) text is valid, so optional fields pass. Lengths count UTF-16 code units after
// trimming white space at both ends.
std::optional<QString> validateInput(const QString &text,
    const std::optional<QString> &emptyMessage, const QString &tooLongMessage, int maxLength);
