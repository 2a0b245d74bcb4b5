#pragma once

#include "gui/bill/editor/add_bill_action_chip.h"

// An on/off chip of the bill editor's chip row: on the card colour, or, when selected, the
// label in the on-secondary colour on the theme's secondary colour. Its accessible label is the
// label, a blank and "Opened" or "Not open". A tap hands the new state to `onSelected`.
class AddBillChoiceChip : public AddBillActionChip
{
    Q_OBJECT
public:
    AddBillChoiceChip(std::function<void(bool selected)> onSelected, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Sets the texts again in the display language.
    void retranslate(const QString &label);

private:
    void refreshLook();

    bool selected_ = false;
};
