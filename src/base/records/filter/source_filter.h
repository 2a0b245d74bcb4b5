#pragma once

#include "base/records/filter/base_filter.h"

// Where bills come from: -1 all, 0 recorded by hand, 1 imported, 120 recurring, 121 installment.
class SourceFilter final : public BaseFilter<int>
{
public:
    explicit SourceFilter(int source = -1)
        : source(source)
    { }

    int source;

    QString getKey() const override { return QStringLiteral("source"); }
    int getValue() const override { return source; }
};
