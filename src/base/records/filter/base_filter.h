#pragma once

#include "base/utils/json.h"

#include <QString>

#include <vector>

// A filter narrows the bills a page, the local search, the statistics or a request works on.
// Each filter has a key and a value of type T (text for all but the source and image filters).
template<typename T> class BaseFilter
{
public:
    virtual ~BaseFilter() = default;

    virtual QString getKey() const = 0;
    virtual T getValue() const = 0;

    // The "flts" parameter of requests: one compact JSON object with, for each given filter in
    // order, its key mapped to its value text. A later filter with a key already present replaces
    // that member's value and keeps its place; null entries are skipped.
    static QString buildFilterParams(const std::vector<const BaseFilter<QString> *> &filters)
    {
        Json params = Json::object();
        for (const BaseFilter<QString> *filter : filters) {
            if (filter == nullptr)
                continue;
            params[filter->getKey().toStdString()] = filter->getValue().toStdString();
        }
        return QString::fromStdString(params.dump());
    }

protected:
    BaseFilter() = default;
    BaseFilter(const BaseFilter &) = default;
    BaseFilter &operator=(const BaseFilter &) = default;
};

// The filters whose value is a text (every one but the source and image filters).
using TextFilter = BaseFilter<QString>;
