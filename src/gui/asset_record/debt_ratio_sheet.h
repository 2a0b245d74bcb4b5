#pragma once

#include "base/asset_record/debt_ratio.h"
#include "gui/kit/tips_sheet.h"

// The card of one debt-ratio level: filled with the level's colour, rounded; the name at the
// left and the range at the right (both bold), the advice below in the small body size.
class DebtRatioLevelCard : public QWidget
{
    Q_OBJECT
public:
    explicit DebtRatioLevelCard(const DebtRatio &level, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return name_; }
    QLabel *rangeLabel() const { return range_; }
    QLabel *hintLabel() const { return hint_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
    QLabel *name_;
    QLabel *range_;
    QLabel *hint_;
};

// The sheet that explains the debt-ratio levels: one card per level, low first, whatever the
// current ratio; no buttons (it closes as every sheet does).
class DebtRatioSheet : public BaseTipsListSheet<DebtRatio>
{
    Q_OBJECT
public:
    explicit DebtRatioSheet(QWidget *parent = nullptr);

    // Opens the sheet over `context`.
    static void show(QWidget *context);
};
