#pragma once

#include <QWidget>

#include <functional>

class CodeMarks;
class PinCodePanel;
class QLabel;

// Sets a new lock code in two steps: the code, then the same code again. A second entry that
// differs shows "Please make sure the passwords entered twice are consistent" and starts the
// second step over (the first entry stays). When both agree, `onCodeSet` is called once with the
// code; closing the surrounding sheet is the caller's work. There is no delete key: cancelling
// the sheet discards both entries. Digit keys of the keyboard type as the keypad does.
class LocalAuthCodeSetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LocalAuthCodeSetWidget(
        std::function<void(const QString &code)> onCodeSet, QWidget *parent = nullptr);

    int step() const { return step_; }
    QString firstEntry() const { return first_; }
    QString secondEntry() const { return second_; }
    bool isMismatch() const { return mismatch_; }
    QString titleText() const;
    QString errorText() const;
    PinCodePanel *keypad() const { return keypad_; }
    // The places of the entry being typed.
    CodeMarks *marks() const { return dots_; }

    // A digit of the keypad.
    void onNumber(const QString &digit);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    std::function<void(const QString &)> onCodeSet_;
    int step_ = 1;
    QString first_;
    QString second_;
    bool mismatch_ = false;
    bool done_ = false;

    QLabel *title_;
    QLabel *error_;
    CodeMarks *dots_;
    PinCodePanel *keypad_;
};
