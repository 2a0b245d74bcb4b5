#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

// The keypad of the code-setting view: four rows spread across the width, 1 to 3, 4 to 6, 7 to
// 9, and 0 alone in the middle; each key a text button with its digit in the hint colour.
class PinCodePanel : public QWidget
{
    Q_OBJECT
public:
    explicit PinCodePanel(
        std::function<void(const QString &digit)> onNumber, QWidget *parent = nullptr);

    // The key of `digit` ("0" to "9").
    QAbstractButton *key(const QString &digit) const;

private:
    QList<QAbstractButton *> keys_;
};
