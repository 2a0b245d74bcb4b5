#pragma once

#include "gui/theme/app_theme.h"

#include <QWidget>

#include <optional>

class QLabel;

// A header figure: the amount (`formatMoney` with its defaults) in the bold money style over the
// label in the hint style, centred, 8 of space around.
class HeaderMoneyItemWidget : public QWidget
{
    Q_OBJECT
public:
    HeaderMoneyItemWidget(double money, const QString &label, QWidget *parent = nullptr);

    QLabel *moneyLabel() const { return money_; }
    QLabel *labelLabel() const { return label_; }

private:
    QLabel *money_;
    QLabel *label_;
};

// A header figure with a title row (the title in the small body colour, an information icon
// after it when there is a tip) over the value in `valueStyle` (none: the bold money style);
// aligned to the start when `alignStart`, else centred. The tip's text is not shown: the page
// reacts to taps.
class HeaderItemWidget : public QWidget
{
    Q_OBJECT
public:
    HeaderItemWidget(const QString &title, const QString &value,
        std::optional<TextStyle> valueStyle = std::nullopt, bool alignStart = false,
        const QString &tip = QString(), QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *valueLabel() const { return value_; }
    // The information icon, null without a tip.
    QWidget *tipIcon() const { return tipIcon_; }

private:
    QLabel *title_;
    QLabel *value_;
    QWidget *tipIcon_ = nullptr;
};
