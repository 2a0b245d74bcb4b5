#pragma once

#include "base/records/category.h"
#include "base/records/stat/base_stat.h"

#include <QList>
#include <QString>

#include <optional>

// The totals of one category; a first-level category broken down holds the statistics of its
// sub-categories and the amount recorded on itself.
class CategoryStat : public BaseStat
{
public:
    CategoryStat() = default;
    explicit CategoryStat(std::optional<Category> category)
        : cateName(std::move(category))
    { }

    std::optional<Category> cateName; // the category counted
    std::optional<QList<CategoryStat>> subList;
    double selfValue = 0; // recorded on the first-level category itself

    void addSelfValue(double value) { selfValue += value; }
    bool hasSubList() const { return subList && !subList->isEmpty(); }
    // The category's name; "" without a category or name.
    QString title() const;
    QString toString() const;
};
