#pragma once

#include "base/utils/click_throttle.h"

#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class QKeyEvent;

// The bill editor's calculator keypad without its view: it edits one short expression, the input
// text ("0"; a number; a number and an operator; a number, an operator and a second number; a
// number is digits, optionally the locale's decimal separator and up to two digits), evaluates
// it on every accepted key, hands text and value to the editor and carries the editor's two save
// keys. The key grid is the screen's; it calls `onCellCallback` with the index of the key:
//
//   0 1 2  = digits 1 2 3     3  = backspace
//   4 5 6  = digits 4 5 6     7  = minus
//   8 9 10 = digits 7 8 9     11 = plus
//   12 = save and record another ("再记"), 13 = digit 0, 14 = decimal separator, 15 = save
//
// Physical keys reach it through `onKeyboardInput` (the editor forwards them while the remark
// field does not have the focus). The decimal separator is NXMoneyFormatter's, read once from
// the system locale at start-up.
class CalculatePanelState
{
public:
    static constexpr int kIndexBackspace = 3;
    static constexpr int kIndexMinus = 7;
    static constexpr int kIndexPlus = 11;
    static constexpr int kIndexSaveAgain = 12;
    static constexpr int kIndexZero = 13;
    static constexpr int kIndexSeparator = 14;
    static constexpr int kIndexSave = 15;
    // Two presses of save-and-record-another closer than this are one press.
    static constexpr qint64 kSaveAgainIntervalMs = 300;
    // The label of save-and-record-another ("Again", "再记").
    static QString saveAgainText();

    // Asked on a save key (`again`: save-and-record-another) with the value of the text; true
    // when the editor accepted the save.
    using SaveHandler = std::function<bool(bool again, double value)>;
    // Told after every accepted key other than the save keys.
    using ChangeHandler = std::function<void(double value, const QString &text)>;

    // `initValue` > 0 starts from its shortest decimal text with a decimal part ("100.0",
    // "12.5"); otherwise from "0".
    CalculatePanelState(double initValue, SaveHandler onSave, ChangeHandler onChanged);

    // The value of an expression text, never negative: "a+b" and "a-b" with two-decimal
    // arithmetic (an empty second number counts as none), a part that reads as no number as 0.
    static double calculateValue(const QString &text);
    // The digit of a key index, none for the other keys.
    static std::optional<int> digitOf(int index);
    // The key index of a physical key (`text` is what the key types, for keys Qt has no name
    // for, such as the ideographic full stop of Chinese input methods); none when unmapped.
    static std::optional<int> keyIndexOf(
        int key, Qt::KeyboardModifiers modifiers, const QString &text = QString());

    // One key of the grid; true when accepted (the text changed, or a save was accepted).
    // Refused digits show why ("Up to 2 decimal places", "Number length cannot exceed 8
    // digits"); other refused keys are silent.
    bool onCellCallback(int index);
    // A physical key: releases do nothing, an auto-repeated save key does nothing (a held Enter
    // saves once); other presses and repeats act like their grid key.
    bool onKeyboardInput(const QKeyEvent &event);
    // The lower-level form of the same, for callers that hold no event.
    bool onKeyboardInput(int key, Qt::KeyboardModifiers modifiers, const QString &text,
        bool isPress, bool isAutoRepeat);
    // A long press on backspace: the text becomes "0" and the editor is told.
    void onLongPressBackspace();

    const QString &inputText() const { return inputText_; }
    // The editor's replacement of the text (switching between amount, fee and coupon, the
    // amount of an opened bill, a confirmed currency conversion); the editor is not told.
    void setInputText(const QString &text) { inputText_ = text; }

    // The text after an accepted save ("0" unless set): the editor gives its empty-amount hint,
    // so that the entry after save-and-record-another reads as a new editor's.
    void setClearedText(const QString &text) { clearedText_ = text; }

    // Whether save-and-record-another is enabled (only for a new bill).
    bool canSaveAgain() const { return canSaveAgain_; }
    void setCanSaveAgain(bool enabled) { canSaveAgain_ = enabled; }
    // True once a save that closes the page was accepted: no save key acts after it.
    bool isClosing() const { return closing_; }

    // The starting text of `initValue`.
    static QString startText(double initValue);

private:
    bool onSaveKey(bool again);
    bool addOption(const QString &op);
    bool addSeparator();
    bool backspace();
    bool addDigit(int digit);
    bool hasOperator() const;
    QString operatorOfText() const;
    bool accept();

    QString inputText_;
    QString clearedText_ { QStringLiteral("0") };
    SaveHandler onSave_;
    ChangeHandler onChanged_;
    ClickThrottle saveAgainThrottle_ { kSaveAgainIntervalMs };
    bool canSaveAgain_ = true;
    bool closing_ = false;
};
