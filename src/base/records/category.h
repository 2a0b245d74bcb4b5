#pragma once

#include "base/records/ibean.h"

#include <QList>
#include <QString>

#include <optional>

// A bill category, first level or sub-category, of one kind (0 expense, 1 income). Read from
// the server and the `category` table, nested in bills, budgets, plans and repeat tasks.
class Category : public IBean
{
public:
    std::optional<qint64> id;
    QString name; // null for none
    int type = 0; // 0 expense, 1 income
    std::optional<qint64> sort;
    QString icon;
    QString userid;
    std::optional<qint64> editable; // 1: the user may delete it; else a default category
    std::optional<qint64> parentId = -1; // -1 for a first-level category
    std::optional<qint64> level = 1; // 1 first level, 2 sub-category
    std::optional<QList<Category>> subList; // read only ("sublist")
    std::optional<qint64> bookId; // -1: belongs to the user rather than to one book

    Category() = default;
    Category(const QString &name, int type);

    // None for null, an empty map and a map without the key "id". Throws JsonTypeError when
    // "type" is missing or not an integer, an integer field holds another kind, "sublist" is
    // present but not a list, or "bookid" is a text that is not a decimal integer.
    static std::optional<Category> fromJson(const Json &map);

    // "id", "name", "type", "sort", "icon", "userid", "parentid", "editable", "level", "bookid";
    // the sub-categories are not written. The table form is the same map.
    Json toJson() const override;

    // The number of sub-categories of a first-level category (level 1, parent -1), else 0.
    int getSubListCount() const;
    QString toString() const;
};

// An entry of the server's list of category icons; an entry with a group name is a group
// header, not an icon.
class CategoryIcon : public IBean
{
public:
    QString groupName; // "group" from the server, "groupname" in the table
    QString name;
    QString icon;

    static CategoryIcon fromJson(const Json &map);
    // "icon", then "groupname" and "name" only when not null.
    Json toJson() const override;
    bool isGroup() const { return !groupName.isEmpty(); }
};
