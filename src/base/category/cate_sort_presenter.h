#pragma once

#include "base/category/manage_presenter.h"
#include "base/presenter/page_loader.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class UserSession;

// The state of the category sort page: the first-level categories of one book and type, or the
// sub-categories of one first-level category, put into a new order and saved.
//
// The page works on its own copy: nothing is stored until a save succeeds, and leaving the page
// drops the new order.
class CateSortPresenter : public QObject
{
public:
    // `parent` none: the first-level categories of (`bookId`, `type`); given: its
    // sub-categories. `userId`: the signed-in user's id, empty while nobody is signed in.
    CateSortPresenter(Database *db, QString userId, UserSession &session, qint64 bookId, int type,
        std::optional<Category> parent = std::nullopt, QObject *owner = nullptr);

    // The list being ordered; none until it was read.
    StateHolder<std::optional<QList<Category>>> categories;
    // The order differs from the stored one.
    StateHolder<bool> changed { false };
    // A save is under way.
    StateHolder<bool> saving { false };
    StateHolder<LoadState> &loadState() { return loader_.state; }

    bool sortsSubCategories() const { return parent_.has_value(); }
    // "Sort Parent Categories", or "[<parent>] Sort Subcategories".
    QString title() const;

    // Reads the stored list (first-level categories, or the parent's sub-categories).
    void load();

    // Where the row taken from `from` is inserted once it is removed, when the list reports the
    // drop at `to` counted before the removal (as Qt's models count a move's destination): one
    // less when it moves down.
    static int insertionIndex(int from, int to);
    // Moves the row at `from` to the drop position `to` (counted before the removal, 0 to the
    // number of rows); the order then counts as changed. False when nothing moves.
    bool move(int from, int to);

    // Saves the order (ids to the server, then the new positions here). On success the order
    // counts as unchanged and `onSaved` runs; on failure the new order stays for another try.
    void save(std::function<void()> onSaved);

private:
    ManagePresenter presenter_;
    qint64 bookId_;
    int type_;
    std::optional<Category> parent_;
    PageLoader loader_ { QStringLiteral("CateSortPresenter") };
};
