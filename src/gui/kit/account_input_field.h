#pragma once

#include <QWidget>

class QLabel;
class DecoratedLineEdit;

// The field of the sign-in, registration and password pages: a label over an outlined field with
// its hint in size 12.
class AccountInputField : public QWidget
{
    Q_OBJECT
public:
    AccountInputField(const QString &label, const QString &hint, QWidget *parent = nullptr);
    DecoratedLineEdit *field() const { return field_; }
    void setLabel(const QString &label);
    void setHint(const QString &hint);

private:
    QLabel *label_;
    DecoratedLineEdit *field_;
};
AccountInputField *buildAccountInputDecoration(const QString &label, const QString &hint);
