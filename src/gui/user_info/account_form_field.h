#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class AccountInputField;
class DecoratedLineEdit;
class QLabel;

// A field of the account forms: the kit's labelled field with the message of its rule under it,
// shown when the form is sent (`validate`) and gone once the text changes.
class AccountFormField : public QWidget
{
    Q_OBJECT
public:
    using Rule = std::function<std::optional<QString>(const QString &)>;

    AccountFormField(Rule rule, QWidget *parent = nullptr);

    DecoratedLineEdit *field() const;
    QString text() const;
    void setLabel(const QString &label);
    // The label and the hint shown in the empty field.
    void setTexts(const QString &label, const QString &hint);
    // Runs the rule; shows its message and gives false when it fails.
    bool validate();
    QString errorText() const;

private:
    void showError(const QString &message);

    Rule rule_;
    AccountInputField *input_;
    QLabel *error_;
};
