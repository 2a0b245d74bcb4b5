#pragma once

#include <QList>
#include <QString>
#include <QValidator>

#include <memory>

// The state of a text field while it is edited: its text and its selection (the cursor when both
// ends are equal; -1 for no selection).
struct TextEditValue
{
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;

    // A value with the cursor at `cursor` (the end of the text when -1).
    static TextEditValue withCursor(const QString &text, int cursor = -1)
    {
        const int at = cursor < 0 ? static_cast<int>(text.size()) : cursor;
        return TextEditValue { text, at, at };
    }
    bool operator==(const TextEditValue &other) const = default;
};

// Decides what a field keeps after an edit: given the value before and the value the edit would
// make, gives the value to keep (the old one refuses the edit).
class TextInputFormatter
{
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditValue formatEditUpdate(
        const TextEditValue &oldValue, const TextEditValue &newValue) const = 0;
};

using TextInputFormatters = QList<std::shared_ptr<const TextInputFormatter>>;

// Limits a field to `maxLength` characters (UTF-16 code units, never splitting a surrogate
// pair): a longer text is cut to the limit, unless the field was already full, when the edit is
// refused.
class LengthLimitingTextInputFormatter final : public TextInputFormatter
{
public:
    explicit LengthLimitingTextInputFormatter(int maxLength)
        : maxLength_(maxLength)
    { }
    int maxLength() const { return maxLength_; }
    TextEditValue formatEditUpdate(
        const TextEditValue &oldValue, const TextEditValue &newValue) const override;

private:
    int maxLength_;
};

// Runs a list of formatters, in order, over every edit of a line edit: install it with
// `QLineEdit::setValidator`. A refused edit is reported as Invalid, so the field keeps its
// text; an accepted edit may come back changed (a "0" put before a lone separator) together with
// its cursor.
class TextFormatterValidator final : public QValidator
{
public:
    explicit TextFormatterValidator(TextInputFormatters formatters, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    // Tells the validator the field's current text when the program sets it directly.
    void setCurrentText(const QString &text);

    // Runs the formatters over one edit.
    static TextEditValue apply(const TextInputFormatters &formatters, const TextEditValue &oldValue,
        const TextEditValue &newValue);

private:
    TextInputFormatters formatters_;
    mutable TextEditValue last_;
};
