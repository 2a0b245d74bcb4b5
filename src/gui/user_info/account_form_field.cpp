/*
 * Puts a validation message under an input field and keeps the two in step. `validate` runs the
 * rule on the current text, and `showError` passes the outcome to both the label and the field's
 * error state; an edit goes through `showError` too, with an empty message.
 */
#include "gui/user_info/account_form_field.h"

#include "gui/kit/account_input_field.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

AccountFormField::AccountFormField(Rule rule, QWidget *parent)
    : QWidget(parent)
    , rule_(std::move(rule))
    , input_(buildAccountInputDecoration(QString(), QString()))
    , error_(new QLabel)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(input_);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_);
    // `textChanged` also fires when code sets the text, so filling the field from the program
    // clears an old message as well.
    connect(input_->field(), &QLineEdit::textChanged, this, [this] { showError(QString()); });
}

DecoratedLineEdit *AccountFormField::field() const
{
    return input_->field();
}

QString AccountFormField::text() const
{
    return input_->field()->text();
}

void AccountFormField::setLabel(const QString &label)
{
    input_->setLabel(label);
}

void AccountFormField::setTexts(const QString &label, const QString &hint)
{
    input_->setLabel(label);
    input_->setHint(hint);
}

bool AccountFormField::validate()
{
    // A field without a rule passes.
    const std::optional<QString> message = rule_ ? rule_(text()) : std::nullopt;
    showError(message.value_or(QString()));
    return !message;
}

QString AccountFormField::errorText() const
{
    // `isVisible` is false while the page itself is not on screen; `isHidden` tells only whether
    // the label was hidden explicitly, so a message set before the page is shown is still
    // returned.
    return error_->isVisible() || !error_->isHidden() ? error_->text() : QString();
}

void AccountFormField::showError(const QString &message)
{
    TextStyle style = AppTheme::current().bodySmall;
    style.color = AppTheme::current().colorScheme.error;
    styleText(error_, style);
    error_->setText(message);
    error_->setHidden(message.isEmpty());
    input_->field()->setError(!message.isEmpty());
}
