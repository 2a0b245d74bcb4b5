#pragma once

#include "base/records/filter/base_filter.h"

#include <QList>

// Bill types; -1 in the set means all types. A new filter holds {-1}.
class TypesFilter final : public TextFilter
{
public:
    explicit TypesFilter(bool single = false)
        : single_(single)
    { }

    bool isSingle() const { return single_; }
    // Single choice, or the type -1: the type becomes the whole set; otherwise -1 leaves the
    // set and the type joins it.
    void add(int type);
    bool contains(int type) const { return types_.contains(type); }
    bool isAll() const { return types_.contains(-1); }
    // The set becomes other's types (empty for none); the single-choice flag stays.
    void copy(const TypesFilter *other);
    const QList<int> &types() const { return types_; }

    QString getKey() const override
    {
        return single_ ? QStringLiteral("type") : QStringLiteral("types");
    }
    QString getValue() const override; // the types joined by ","

private:
    bool single_;
    QList<int> types_ { -1 };
};
