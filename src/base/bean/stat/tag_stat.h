#pragma once

#include "bean/stat/base_stat.h"
#include "bean/tag.h"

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
