/*
 * Keeps the text of an amount keypad, a number or two parts joined by plus or minus, and edits it
 * key by key. Keyboard events are translated to the index of a keypad cell, so keys and clicks
 * both run through `onCellCallback`. Successful edits end in `accept`, which reports the value and
 * the text to the change handler. Saving goes through `onSaveKey`, which passes the calculated
 * value to the save handler and clears the text once the handler agrees. A result of true means
 * the key was taken, false that it had no effect or was refused.
 */
#include "base/bill/calculate_panel_state.h"

#include "base/intl/s.h"
#include "base/utils/decimal.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/toast.h"

#include <QKeyEvent>
#include <QLocale>

namespace {

// The ideographic full stop, which Chinese input methods type for the period key.
constexpr int kKeyIdeographicFullStop = 0x3002;

// Both operators must stay one character long: the code that splits the text skips exactly one
// position after them.
const QString kPlus = QStringLiteral("+");
const QString kMinus = QStringLiteral("-");

double partValue(const QString &part)
{
    return NXMoneyFormatter::string2Double(part, 0);
}

} // namespace

CalculatePanelState::CalculatePanelState(
    double initValue, SaveHandler onSave, ChangeHandler onChanged)
    : inputText_(startText(initValue))
    , onSave_(std::move(onSave))
    , onChanged_(std::move(onChanged))
{ }

QString CalculatePanelState::startText(double initValue)
{
    // Written as a negation so that NaN, like zero and negative values, also starts as "0".
    if (!(initValue > 0))
        return QStringLiteral("0");
    QString text = QString::number(initValue, 'g', QLocale::FloatingPointShortest);
    if (text.contains(u'e')) // beyond any amount; keep it readable
        text = QString::number(initValue, 'f', 2);
    // A whole amount gets one decimal: 12 becomes "12.0", and typing 5 then gives "12.05".
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    // The locale's separator goes in last, because the checks above look for a point.
    return text.replace(u'.', NXMoneyFormatter::decimalSep());
}

double CalculatePanelState::calculateValue(const QString &text)
{
    if (text.isEmpty())
        return 0;
    double value = 0;
    // Only the first operator found is used, which suits a text with at most one. "12+" counts as
    // 12 until a second part is typed, and "3-5" gives 0 because negative results are cut off.
    for (const QString &op : { kPlus, kMinus }) {
        const qsizetype at = text.indexOf(op);
        if (at < 0)
            continue;
        const QString first = text.left(at);
        const QString second = text.mid(at + 1);
        if (second.isEmpty())
            value = partValue(first);
        else if (op == kPlus)
            value = Decimal::add(partValue(first), partValue(second));
        else
            value = Decimal::sub(partValue(first), partValue(second));
        return value > 0 ? value : 0;
    }
    value = partValue(text);
    return value > 0 ? value : 0;
}

std::optional<int> CalculatePanelState::digitOf(int index)
{
    if (index == kIndexZero)
        return 0;
    // Cells run in rows of four whose last column holds no digit, so 3 and 7 are left out. Index 4
    // gives 4 - 1 + 1 = 4, and index 10 gives 10 - 2 + 1 = 9.
    if (index >= 0 && index <= 10 && index % 4 != 3)
        return index - index / 4 + 1;
    return std::nullopt;
}

std::optional<int> CalculatePanelState::keyIndexOf(
    int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key == Qt::Key_0)
        return kIndexZero;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        // The reverse of `digitOf`: digit 5 gives 4 / 3 * 4 + 4 % 3 = 5, and digit 7 gives 8. Both
        // formulas must change together if the cells move.
        return (digit - 1) / 3 * 4 + (digit - 1) % 3;
    }
    switch (key) {
    case Qt::Key_Plus:
        return kIndexPlus;
    case Qt::Key_Equal:
        // The keypad's "=" adds, as its "+" does; the main keyboard's "=" is no key here.
        return keypad ? std::optional<int>(kIndexPlus) : std::nullopt;
    case Qt::Key_Minus:
        return kIndexMinus;
    case Qt::Key_Period:
        return kIndexSeparator;
    case Qt::Key_Comma:
        // The keypad's decimal key types "," where the locale writes decimals with a comma.
        return keypad ? std::optional<int>(kIndexSeparator) : std::nullopt;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return kIndexSave;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return kIndexBackspace;
    case kKeyIdeographicFullStop:
        return kIndexSeparator;
    default:
        break;
    }
    // Catches an input method that delivers the character as text under some other key code.
    if (text == QStringLiteral("。"))
        return kIndexSeparator;
    return std::nullopt;
}

bool CalculatePanelState::onKeyboardInput(const QKeyEvent &event)
{
    // Only unpacks the event; the rules are in the other overload, which can run without an event
    // object.
    return onKeyboardInput(event.key(), event.modifiers(), event.text(),
        event.type() == QEvent::KeyPress, event.isAutoRepeat());
}

bool CalculatePanelState::onKeyboardInput(
    int key, Qt::KeyboardModifiers modifiers, const QString &text, bool isPress, bool isAutoRepeat)
{
    if (!isPress)
        return false;
    const std::optional<int> index = keyIndexOf(key, modifiers, text);
    if (!index)
        return false;
    // Holding Enter must not save again and again. Digits and backspace may repeat while held.
    if (isAutoRepeat && (*index == kIndexSave || *index == kIndexSaveAgain))
        return false;
    return onCellCallback(*index);
}

void CalculatePanelState::onLongPressBackspace()
{
    // Reports directly instead of through `accept`, since the value is known to be 0. The handler
    // is called even when the text was "0" already.
    inputText_ = QStringLiteral("0");
    if (onChanged_)
        onChanged_(0, inputText_);
}

bool CalculatePanelState::hasOperator() const
{
    // The length check keeps a lone sign from counting as an expression; "5+" already counts.
    return inputText_.size() >= 2 && (inputText_.contains(kPlus) || inputText_.contains(kMinus));
}

QString CalculatePanelState::operatorOfText() const
{
    // Meaningful only after `hasOperator` has returned true, because a text without an operator
    // also yields plus.
    return inputText_.contains(kMinus) ? kMinus : kPlus;
}

bool CalculatePanelState::onCellCallback(int index)
{
    // The hint stands for an empty amount. It becomes "0" before any key is handled, so that
    // digits are not appended to it.
    if (inputText_ == NXMoneyFormatter::getEmptyMoneyHint())
        inputText_ = QStringLiteral("0");
    switch (index) {
    case kIndexSaveAgain:
        return onSaveKey(true);
    case kIndexSave:
        return onSaveKey(false);
    case kIndexMinus:
        return addOption(kMinus);
    case kIndexPlus:
        return addOption(kPlus);
    case kIndexSeparator:
        return addSeparator();
    case kIndexBackspace:
        return backspace();
    default:
        break;
    }
    // An index that is neither a function key nor a digit ends here with false and leaves the
    // amount as it is.
    const std::optional<int> digit = digitOf(index);
    return digit ? addDigit(*digit) : false;
}

bool CalculatePanelState::onSaveKey(bool again)
{
    // A save that closes the page ends the keypad's saves: a second click, a repeated Enter or
    // a press while the page closes must not record the entry twice.
    if (closing_ || !onSave_)
        return false;
    if (again) {
        // The throttle is asked last, so a press refused by `canSaveAgain_` does not use it up.
        if (!canSaveAgain_ || !saveAgainThrottle_.tryAccept())
            return false;
    }
    // When the handler declines, the text stays, and the user can correct the entry and save
    // again.
    if (!onSave_(again, calculateValue(inputText_)))
        return false;
    // Set only after an accepted save that is not "save again", which leaves the keypad ready for
    // the next entry.
    if (!again)
        closing_ = true;
    // The change handler is not called for this replacement.
    inputText_ = clearedText_;
    return true;
}

bool CalculatePanelState::addOption(const QString &op)
{
    // A second operator in a row replaces the first: "12+" followed by minus becomes "12-".
    if (inputText_.endsWith(kPlus) || inputText_.endsWith(kMinus)) {
        inputText_.chop(1);
        inputText_ += op;
        return accept();
    }
    // A finished expression is worked out before the new operator is added, which keeps the text
    // to one operator. "12+5" followed by minus becomes 17 and "-". A result of 0, as from "5-5",
    // leaves "0" and drops the operator.
    const double value = calculateValue(inputText_);
    if (value > 0)
        inputText_ = NXMoneyFormatter::format(value, true, false, 2) + op;
    else
        inputText_ = QStringLiteral("0");
    return accept();
}

bool CalculatePanelState::addSeparator()
{
    const QString sep = NXMoneyFormatter::decimalSep();
    if (hasOperator()) {
        const QString op = operatorOfText();
        const qsizetype at = inputText_.indexOf(op);
        const QString second = inputText_.mid(at + 1);
        // Each part may have its own separator, so only the part being typed is checked.
        if (second.contains(sep))
            return false;
        // A separator straight after the operator gets a leading zero: "12+" becomes "12+0" and
        // the separator.
        inputText_
            = inputText_.left(at + 1) + (second.isEmpty() ? QStringLiteral("0") : second) + sep;
        return accept();
    }
    if (inputText_.contains(sep))
        return false;
    inputText_ += sep;
    return accept();
}

bool CalculatePanelState::backspace()
{
    // There is nothing left to remove from "0", so the change handler is not called.
    if (inputText_ == QStringLiteral("0"))
        return false;
    // Removing the operator turns "12+" back into the plain number "12".
    inputText_.chop(1);
    if (inputText_.isEmpty())
        inputText_ = QStringLiteral("0");
    return accept();
}

bool CalculatePanelState::addDigit(int digit)
{
    const QString sep = NXMoneyFormatter::decimalSep();
    const QString d = QString::number(digit);
    const auto refuse = [](const QString &message) {
        toast(message);
        return false;
    };
    if (hasOperator()) {
        const QString op = operatorOfText();
        const qsizetype at = inputText_.indexOf(op);
        QString second = inputText_.mid(at + 1);
        if (second.isEmpty()) {
            second = d;
        } else if (second.contains(sep)) {
            // Two decimals are the limit, so a further digit after "12+3.45" is refused with a
            // message and the text stays.
            if (second.mid(second.indexOf(sep) + sep.size()).size() >= 2)
                return refuse(S::current().calculator_two_long_digital());
            second += d;
        } else {
            // The second part takes up to 8 digits, counted apart from the first part.
            if (second.size() >= 8)
                return refuse(S::current().calculator_two_long_number());
            second += d; // leading zeros stay: 12+0 and 5 give 12+05
        }
        inputText_ = inputText_.left(at + 1) + second;
        return accept();
    }
    if (inputText_.contains(sep)) {
        const qsizetype at = inputText_.indexOf(sep);
        const QString integer = inputText_.left(at);
        const QString decimals = inputText_.mid(at + sep.size());
        if (integer.size() == 10)
            return refuse(S::current().calculator_two_long_number());
        if (decimals.size() == 2)
            return refuse(S::current().calculator_two_long_digital());
        if (decimals.size() < 2)
            inputText_ += d;
        // A longer decimal part (only a text the editor put in has one) stays as it is.
        return accept();
    }
    // Limits a number without a separator to 8 characters: "12345678" takes no ninth digit, but a
    // separator can still follow.
    if (inputText_.size() >= 8)
        return refuse(S::current().calculator_two_long_number());
    // A lone zero is replaced and not extended, so 0 followed by 5 gives "5".
    if (inputText_ == QStringLiteral("0"))
        inputText_ = digit == 0 ? QStringLiteral("0") : d;
    else
        inputText_ += d;
    return accept();
}

bool CalculatePanelState::accept()
{
    // The value is calculated anew from the text on each report, so the two cannot drift apart.
    // The constant true lets edits end with `return accept()`.
    if (onChanged_)
        onChanged_(calculateValue(inputText_), inputText_);
    return true;
}

QString CalculatePanelState::saveAgainText()
{
    return S::current().bill_editor_save_again();
}
