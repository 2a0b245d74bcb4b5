#pragma once

#include "base/records/filter/base_filter.h"

// An amount range; a negative bound is open. Both bounds -1 (open) by default.
class MoneyFilter final : public TextFilter
{
public:
    explicit MoneyFilter(double min = -1, double max = -1)
        : min(min)
        , max(max)
    { }

    double min;
    double max;

    void clear()
    {
        min = -1;
        max = -1;
    }

    QString getKey() const override { return QStringLiteral("moneyrange"); }
    // Both bounds in their shortest text, whole numbers with ".0": "10.0,200.5".
    QString getValue() const override;
};
