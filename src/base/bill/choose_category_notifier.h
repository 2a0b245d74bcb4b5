#pragma once

#include "base/records/category.h"
#include "base/utils/state_holder.h"

#include <QMap>
#include <QString>

#include <optional>

// The category chosen in the bill editor, per book and bill kind: a map from "<book id>_<type>"
// (as in "1234_0") to the chosen category. The editor holds one per kind (expense, income);
// the category tab writes it, the editor's save reads it.
class ChooseCategoryNotifier : public StateHolder<QMap<QString, Category>>
{
public:
    static QString keyOf(qint64 bookId, int type)
    {
        return QString::number(bookId) + QLatin1Char('_') + QString::number(type);
    }
    // The category chosen for the book and type, or none.
    std::optional<Category> getCategory(qint64 bookId, int type) const
    {
        const auto it = get().constFind(keyOf(bookId, type));
        return it == get().constEnd() ? std::nullopt : std::optional<Category>(*it);
    }
    // Chooses `category` under its own book and type. False (nothing changes) for none or when
    // the category of that id is already chosen there; otherwise the watchers hear of it.
    bool select(const std::optional<Category> &category)
    {
        if (!category)
            return false;
        const QString key = keyOf(category->bookId.value_or(-1), category->type);
        const auto it = get().constFind(key);
        if (it != get().constEnd() && it->id == category->id)
            return false;
        update([&](QMap<QString, Category> &map) { map.insert(key, *category); });
        return true;
    }
    // Chooses nothing for the book and type. False (nothing changes) when nothing was chosen.
    bool clear(qint64 bookId, int type)
    {
        if (!get().contains(keyOf(bookId, type)))
            return false;
        update([&](QMap<QString, Category> &map) { map.remove(keyOf(bookId, type)); });
        return true;
    }
};
