/*
 * Stacks a label over an outlined line edit that shows the hint as its placeholder, and offers a
 * builder that makes the pair without a parent.
 */
#include "gui/kit/account_input_field.h"

#include "gui/kit/decorated_line_edit.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

AccountInputField::AccountInputField(const QString &label, const QString &hint, QWidget *parent)
    : QWidget(parent)
    , label_(new QLabel(label, this))
    , field_(new DecoratedLineEdit(DecoratedLineEdit::Border::Outlined, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    label_->setFont(AppTheme::current().bodyMedium.font());
    layout->addWidget(label_);
    layout->addWidget(field_);
    setHint(hint);
}

void AccountInputField::setLabel(const QString &label)
{
    label_->setText(label);
}

void AccountInputField::setHint(const QString &hint)
{
    field_->setPlaceholderText(hint);
}

// The result has no parent: the caller must add it to a layout, give it a parent or delete it.
AccountInputField *buildAccountInputDecoration(const QString &label, const QString &hint)
{
    return new AccountInputField(label, hint);
}
