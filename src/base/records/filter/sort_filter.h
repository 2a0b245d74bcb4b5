#pragma once

#include "base/records/filter/base_filter.h"

// A sort order: a column number and a direction; column 0 descending by default. Stored per
// user for the installment and repeat-task lists in the form of `getValue` ("2,1").
class SortFilter final : public TextFilter
{
public:
    explicit SortFilter(int column = 0, bool ascending = false)
        : column(column)
        , ascending(ascending)
    { }

    int column;
    bool ascending;

    // "column,1" ascending, "column,0" (or any other second part) descending. A damaged stored
    // value falls back part by part: an unreadable column is 0, a missing direction descending.
    static SortFilter parse(const QString &text);

    QString getKey() const override { return QStringLiteral("sort"); }
    QString getValue() const override;
};
