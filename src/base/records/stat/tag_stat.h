#pragma once

#include "base/records/stat/base_stat.h"
#include "base/records/tag.h"

#include <QString>

// The totals of the bills that carry one tag.
class TagStat : public BaseStat
{
public:
    TagStat() = default;
    explicit TagStat(Tag counted)
        : tag(std::move(counted))
    { }

    Tag tag;

    QString toString() const;
};
