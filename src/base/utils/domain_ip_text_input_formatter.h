#pragma once

#include "base/utils/text_input_formatter.h"

#include <QRegularExpression>

// Keeps a field to a host name ("proxy.example") or the shape of an IPv4 address (four groups of
// one to three digits; the range of each group is not checked). An empty text is allowed.
class DomainIPTextInputFormatter final : public TextInputFormatter
{
public:
    DomainIPTextInputFormatter();

    TextEditValue formatEditUpdate(
        const TextEditValue &oldValue, const TextEditValue &newValue) const override;
    // True when the text is a host name of two or more labels whose last one has at least two
    // letters, or four dot-separated groups of one to three digits; false for the empty text.
    bool checkValue(const QString &text) const;

private:
    // "^([a-zA-Z0-9-]+\.)+[a-zA-Z]{2,}$" and "^(\d{1,3}\.){3}\d{1,3}$", anchored at the very
    // end of the text (a trailing line break does not pass).
    QRegularExpression domain_;
    QRegularExpression address_;
};
