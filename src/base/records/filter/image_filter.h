#pragma once

#include "base/records/filter/base_filter.h"

// Bills by images: -1 all, 1 with images, 0 without.
class ImageFilter final : public BaseFilter<int>
{
public:
    explicit ImageFilter(int value = -1)
        : value(value)
    { }

    int value;

    QString getKey() const override { return QStringLiteral("images"); }
    int getValue() const override { return value; }
};
