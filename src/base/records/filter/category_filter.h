#pragma once

#include "base/records/category.h"
#include "base/records/filter/base_filter.h"

#include <QList>

#include <optional>

// Chosen categories.
class CategoryFilter final : public TextFilter
{
public:
    explicit CategoryFilter(bool single = false)
        : single_(single)
    { }
    static CategoryFilter newSingle(const Category &category);

    bool isSingle() const { return single_; }
    // The choice becomes this category alone, whatever the flag.
    void add(const Category &category) { categories_ = { category }; }
    const QList<Category> &categories() const { return categories_; }
    std::optional<Category> getSingle() const;

    QString getKey() const override { return QStringLiteral("cates"); }
    QString getValue() const override; // the category ids joined by ","

private:
    bool single_;
    QList<Category> categories_;
};
