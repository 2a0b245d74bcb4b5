#pragma once

#include "base/utils/text_input_formatter.h"

// Keeps a money field to a number with at most `decimals` digits after the locale's decimal
// separator. A lone "-" is kept (a negative amount is being typed); a lone separator becomes "0"
// and the separator; a text that starts with the separator or with "00", or that holds more than
// one separator or too many decimals, is refused. Other characters are left to the parser.
class PrecisionLimitFormatter final : public TextInputFormatter
{
public:
    explicit PrecisionLimitFormatter(int decimals)
        : decimals_(decimals)
    { }

    TextEditValue formatEditUpdate(
        const TextEditValue &oldValue, const TextEditValue &newValue) const override;
    // True when the text holds no separator, or exactly one followed by at most `decimals`
    // characters.
    bool ensureSeparator(const QString &text, const QString &separator) const;

private:
    int decimals_;
};
