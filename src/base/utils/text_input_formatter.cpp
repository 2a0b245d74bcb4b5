/*
 * Cuts over-long edits and runs a chain of formatters as a Qt validator. The validator judges each
 * edit against last_, the text it last accepted, so text set by the program must be passed to
 * setCurrentText or the next edit is compared with an outdated value.
 */
#include "base/utils/text_input_formatter.h"

#include <algorithm>

TextEditValue LengthLimitingTextInputFormatter::formatEditUpdate(
    const TextEditValue &oldValue, const TextEditValue &newValue) const
{
    // A negative limit means no limit.
    if (maxLength_ < 0 || newValue.text.size() <= maxLength_)
        return newValue;
    if (oldValue.text.size() >= maxLength_)
        return oldValue;
    // With a limit of 3, two letters followed by an emoji take 4 units; unit 2 is a high
    // surrogate, so the cut moves to 2 and the whole emoji goes.
    int cut = maxLength_;
    if (cut > 0 && newValue.text.at(cut - 1).isHighSurrogate())
        --cut;
    TextEditValue truncated;
    truncated.text = newValue.text.left(cut);
    truncated.selectionBase = std::min(newValue.selectionBase, cut);
    truncated.selectionExtent = std::min(newValue.selectionExtent, cut);
    return truncated;
}

TextFormatterValidator::TextFormatterValidator(TextInputFormatters formatters, QObject *parent)
    : QValidator(parent)
    , formatters_(std::move(formatters))
{ }

TextEditValue TextFormatterValidator::apply(const TextInputFormatters &formatters,
    const TextEditValue &oldValue, const TextEditValue &newValue)
{
    TextEditValue value = newValue;
    // Each formatter gets the previous one's result, but all get the same old value.
    for (const auto &formatter : formatters)
        value = formatter->formatEditUpdate(oldValue, value);
    return value;
}

QValidator::State TextFormatterValidator::validate(QString &input, int &pos) const
{
    if (input == last_.text)
        return Acceptable;
    const TextEditValue result = apply(formatters_, last_, TextEditValue::withCursor(input, pos));
    // Getting the old text back from a different input is how a refusal shows.
    if (result.text == last_.text && input != last_.text)
        return Invalid;
    input = result.text;
    pos = result.selectionExtent < 0
        ? static_cast<int>(input.size())
        : std::min(result.selectionExtent, static_cast<int>(input.size()));
    last_ = TextEditValue::withCursor(input, pos);
    return Acceptable;
}

void TextFormatterValidator::setCurrentText(const QString &text)
{
    last_ = TextEditValue::withCursor(text);
}
