#pragma once

#include "base/records/category.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class Database;

// One group of the icon library: its header entry and its icons in order. Icons that come
// before the first header form a group whose header has no name.
struct CategoryIconGroup
{
    CategoryIcon header;
    QList<CategoryIcon> icons;

    bool operator==(const CategoryIconGroup &other) const
    {
        if (!(header.toJson() == other.header.toJson()) || icons.size() != other.icons.size())
            return false;
        for (qsizetype i = 0; i < icons.size(); ++i) {
            if (!(icons[i].toJson() == other.icons[i].toJson()))
                return false;
        }
        return true;
    }
};

// The measures of the editor's icon grid for a window (the rules are tried in this order):
// a small phone (width at most 375): 3 columns at aspect 1.3, icons 34, grid against group
// list 4 : 1; landscape and not a phone: 6 at 2, 42, 16 : 1; a phone in landscape, or portrait
// and not a tablet: 4 at 0.85, 34, 4 : 1; a tablet in portrait: 4 at 1.5, 42, 4 : 1.
struct CategoryIconGridShape
{
    int columns = 4;
    // Cell width over cell height.
    double aspect = 0.85;
    int iconSize = 34;
    // The shares of the width: the grid's against the group list's.
    int gridShare = 4;
    int listShare = 1;

    static CategoryIconGridShape of(QSizeF window);
    bool operator==(const CategoryIconGridShape &) const = default;
};

// The category icon library: the server's list of icons with their group headers, kept in the
// table `category_icon` (the same for every user) and fetched again at most every 2 hours.
class CategoryIconPresenter
{
public:
    // The per-user stamp of the last fetch, and how long a fetched library stays fresh.
    static inline const QString kStampKey = QStringLiteral("time_last_refresh_cate_icons");
    static constexpr qint64 kRefreshSpanMs = 7'200'000;

    // `db` null: the application's database.
    explicit CategoryIconPresenter(Database *db = nullptr);

    // The stored library in stored order; empty when nothing is stored. Throws DbError.
    QList<CategoryIcon> getAll() const;
    // Fetches the library ("iconlist"); an answer replaces the stored one in one transaction
    // and is given back, even when it could not be stored (reported). None when the server
    // refused or could not be reached: the stored library stays.
    QCoro::Task<std::optional<QList<CategoryIcon>>> refresh() const;
    // True when the stamp is missing or more than 2 hours old.
    static bool needRefresh();
    // Records now as the time of the last fetch.
    static void recordRefresh();

    // The groups of a library: each header opens a group that the entries after it join.
    static QList<CategoryIconGroup> buildGroups(const QList<CategoryIcon> &library);

private:
    Database *db_;
};
