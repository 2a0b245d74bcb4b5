/*
 * Gives ColoredLabel callbacks that hold the level's colour by value, so they never depend on
 * level_, which is set only after the base is built.
 */
#include "gui/asset_record/debt_ratio_label.h"

#include "gui/kit/decoration.h"

DebtRatioLabel::DebtRatioLabel(const DebtRatio &level, QWidget *parent)
    : ColoredLabel(
        level.name, [color = level.color] { return withOpacity(color, 0.15); }, QMargins(),
        [color = level.color] {
            TextStyle style = AppTheme::current().bodySmall;
            style.weight = QFont::Bold;
            style.color = color;
            return style;
        },
        parent)
    , level_(level)
{ }
