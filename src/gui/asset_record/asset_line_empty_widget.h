#pragma once

#include <QLabel>

// Shown in the chart's place when an account has no months: "No asset records" centred in the
// hint colour with a margin of 24.
class AssetLineEmptyWidget : public QLabel
{
    Q_OBJECT
public:
    explicit AssetLineEmptyWidget(QWidget *parent = nullptr);
};
