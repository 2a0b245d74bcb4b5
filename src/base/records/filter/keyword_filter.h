#pragma once

#include "base/records/filter/base_filter.h"

// A keyword of the search; a null text for none.
class KeywordFilter final : public TextFilter
{
public:
    explicit KeywordFilter(QString keyword = QString())
        : keyword(std::move(keyword))
    { }

    QString keyword;

    QString getKey() const override { return QStringLiteral("keyword"); }
    QString getValue() const override { return keyword.isNull() ? QStringLiteral("") : keyword; }
};
