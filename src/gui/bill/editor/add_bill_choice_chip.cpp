/*
 * Adds an on/off state to the action chip. A tap leaves that state alone and reports its opposite
 * to the callback; the look changes once setSelected() is called.
 */
#include "gui/bill/editor/add_bill_choice_chip.h"

#include "base/intl/s.h"
#include "gui/theme/app_theme.h"

// The base gets no callback, so this connection alone answers the tap.
AddBillChoiceChip::AddBillChoiceChip(std::function<void(bool selected)> onSelected, QWidget *parent)
    : AddBillActionChip({}, parent)
{
    connect(this, &QAbstractButton::clicked, this, [this, onSelected = std::move(onSelected)] {
        if (onSelected)
            onSelected(!selected_);
    });
}

void AddBillChoiceChip::setSelected(bool selected)
{
    selected_ = selected;
    refreshLook();
}

void AddBillChoiceChip::retranslate(const QString &label)
{
    setLabel(label);
    setToolTip(label);
    refreshLook();
}

void AddBillChoiceChip::refreshLook()
{
    const ColorScheme &colors = AppTheme::current().colorScheme;
    if (selected_)
        setFilled(colors.secondary, colors.onSecondary);
    else
        setFilled(QColor(), QColor());
    setSemanticLabel(label() + QLatin1Char(' ')
        + (selected_ ? S::current().a11y_switch_on() : S::current().a11y_switch_not()));
}
