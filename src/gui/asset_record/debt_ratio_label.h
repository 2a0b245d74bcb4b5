#pragma once

#include "base/asset_record/debt_ratio.h"
#include "gui/kit/nx_label_widget.h"

// The tag of a debt-ratio level: its name, bold and small, in the level's colour on that colour
// at 15 % opacity.
class DebtRatioLabel : public ColoredLabel
{
    Q_OBJECT
public:
    explicit DebtRatioLabel(const DebtRatio &level, QWidget *parent = nullptr);

    const DebtRatio &level() const { return level_; }

private:
    DebtRatio level_;
};
