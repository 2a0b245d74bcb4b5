#include "base/bill/choose_category_state.h"

#include "base/config/user_api_configs.h"
#include "base/database/db_error.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/network/api/background_refresh.h"
#include "base/presenter/list_load.h"
#include "base/presenter/load_ended.h"
#include "base/records/built_in_categories.h"

#include <QDebug>
#include <QVariantList>

#include <algorithm>
#include <utility>

namespace {

bool isSubCategory(const Category &category)
{
    return category.level == 2 && category.parentId.value_or(-1) > 0;
}

bool hasSubList(const Category &category)
{
    return category.subList && !category.subList->isEmpty();
}

// Whether the list holds the category of `id`, as a parent or a sub-category.
bool holds(const QList<Category> &list, const std::optional<qint64> &id)
{
    for (const Category &parent : list) {
        if (parent.id == id)
            return true;
        for (const Category &sub : parent.subList.value_or(QList<Category> {})) {
            if (sub.id == id)
                return true;
        }
    }
    return false;
}

} // namespace

ChooseCategoryState::ChooseCategoryState(int type, qint64 firstCategoryId,
    ChooseCategoryNotifier &notifier, Chosen onChosen, UserSession &session, Database *db,
    QString userId, std::optional<bool> expandSubList)
    : type_(type)
    , firstCategoryId_(firstCategoryId)
    , notifier_(notifier)
    , onChosen_(std::move(onChosen))
    , presenter_(db, std::move(userId), session)
    , expandSubList_(expandSubList.value_or(UserApiConfigs::isExpandSubList()))
{
    const auto listen = [this](EventEntry entry) {
        EventBus::Listener listener = EventBus::makeListener(std::move(entry.second));
        EventBus::eventBus().addListener(entry.first, listener, this);
        listeners_.emplace_back(std::move(entry.first), std::move(listener));
    };
    const auto ofType = [this](int type) { onCategoryEvent(type); };
    listen(CategoryEvents::onUpdated(ofType));
    listen(CategoryEvents::onDeleted(
        [this](const CategoryEvents::Deleted &deleted) { onCategoryEvent(deleted.type); }));
    listen(CategoryEvents::onReordered(ofType));
}

ChooseCategoryState::~ChooseCategoryState()
{
    for (const auto &[name, listener] : listeners_)
        EventBus::eventBus().removeListener(name, listener);
}

QCoro::Task<> ChooseCategoryState::start(qint64 bookId)
{
    bookId_ = bookId;
    tapped_ = false;
    loadList<QList<Category>, RefreshedCategories>(loader_,
        {
            .read =
                [this, bookId] {
                    QList<Category> local = presenter_.loadList(bookId, type_);
                    // Set before the first rebuild, so an empty local list shows the activity
                    // indicator rather than the empty view while the server is asked.
                    fetching_ = local.isEmpty() || ManagePresenter::needRefresh(bookId, type_);
                    return local;
                },
            .show =
                [this](const QList<Category> &local) {
                    // The list first: the selection's announcement rebuilds the grid, which must
                    // find this book's categories (after a change of book, not the old one's).
                    refreshList(local, false);
                    setSelectedCategory(local);
                },
            .askServer = [this](const QList<Category> &) { return fetching_; },
            // The editor's own load: a background refresh.
            .remote =
                [this, bookId] {
                    return asBackgroundRefresh([&] { return presenter_.refresh(bookId, type_); });
                },
            .showRemote
            = [this, bookId](const RefreshedCategories &lists) { showServerList(lists, bookId); },
        });
    return loadEnded(loader_);
}

EmptyReason ChooseCategoryState::emptyReason() const
{
    if (!list_ || !list_->isEmpty() || fetching_)
        return EmptyReason::none();
    return EmptyReason::nothingYet();
}

QCoro::Task<> ChooseCategoryState::onBookChanged(qint64 bookId)
{
    node_ = OpenedCategoryNode::closed();
    return start(bookId);
}

void ChooseCategoryState::showServerList(const RefreshedCategories &lists, qint64 bookId)
{
    // The page may have closed while the server was asked.
    if (closed_)
        return;
    // The newest load has ended (an older one's answer, another book's among them, never comes
    // here): an empty list is now final, and the screen says so. A failed fetch gives empty
    // lists and keeps the local one.
    const bool ended = fetching_;
    fetching_ = false;
    QList<Category> list = lists.ofType(type_);
    if (list.isEmpty()) {
        // Nothing stored and nothing from the server: the built-in categories, where there are
        // any, so that a bill can be recorded all the same.
        if (!list_ || !list_->isEmpty())
            return;
        try {
            list = presenter_.loadOrAddBuiltIns(bookId, type_);
        } catch (const DbError &e) {
            qWarning() << "=====ChooseCategoryState: built-in categories not stored:" << e.what();
        }
        if (list.isEmpty()) {
            if (ended)
                Q_EMIT changed();
            return;
        }
    }
    // A category the user tapped while the server was asked stays chosen (and is not reported
    // again, so the account it brought stays) when the new list still holds it; otherwise the
    // first selection is made from the new list.
    const std::optional<Category> chosen = selected();
    if (!tapped_ || !chosen || !holds(list, chosen->id))
        setSelectedCategory(list);
    refreshList(list, true);
}

void ChooseCategoryState::setSelectedCategory(const QList<Category> &list)
{
    std::optional<Category> choice;
    if (firstCategoryId_ < 1) {
        if (!list.isEmpty())
            choice = list.first();
        // Only the very first load opens the panel: a change of book leaves a closed node.
        if (choice && expandSubList_ && !node_ && hasSubList(*choice))
            node_ = OpenedCategoryNode { choice, 0, 0 };
    } else {
        for (const Category &parent : list) {
            if (parent.id == firstCategoryId_) {
                choice = parent;
                break;
            }
            for (const Category &sub : parent.subList.value_or(QList<Category> {})) {
                if (sub.id == firstCategoryId_) {
                    choice = sub;
                    break;
                }
            }
            if (choice)
                break;
        }
    }
    if (!notifier_.select(choice))
        Q_EMIT changed();
    if (onChosen_)
        onChosen_(choice);
}

void ChooseCategoryState::refreshList(const QList<Category> &list, bool rebuild)
{
    if (closed_)
        return;
    list_ = list;
    if (node_ && node_->isOpen()) {
        const auto parent = std::find_if(list.cbegin(), list.cend(),
            [this](const Category &c) { return c.id == node_->category->id; });
        // The open parent's panel follows its new copy, and closes when the parent is gone.
        if (parent != list.cend())
            node_->category = *parent;
        else
            node_ = OpenedCategoryNode::closed();
    }
    if (rebuild)
        Q_EMIT changed();
}

void ChooseCategoryState::reloadFromDb()
{
    const QList<Category> list = presenter_.loadList(bookId_, type_);
    // A chosen category that was deleted is chosen no more, so no bill is saved into it: the
    // save asks for a category until one is tapped. (A built-in one that the server's list
    // replaced goes to its replacement at the save.)
    if (const std::optional<Category> chosen = selected();
        chosen && !BuiltInCategories::isBuiltIn(chosen->id) && !holds(list, chosen->id)) {
        notifier_.clear(bookId_, type_);
        if (onChosen_)
            onChosen_(std::nullopt);
    }
    // The first category added to an empty tab is chosen, so the bill can be saved at once.
    if (list_ && list_->isEmpty() && !list.isEmpty() && !selected())
        setSelectedCategory(list);
    refreshList(list, true);
}

void ChooseCategoryState::onCategoryEvent(int type)
{
    if (type == type_ && list_)
        reloadFromDb();
}

void ChooseCategoryState::onClickParent(const Category &parent, int row, int index)
{
    if (node_ && node_->isOpen() && node_->category->id == parent.id) {
        node_ = OpenedCategoryNode::closed();
        tapped_ = true;
        notifier_.select(parent);
        Q_EMIT changed();
        return;
    }
    node_ = hasSubList(parent) ? OpenedCategoryNode { parent, row, index }
                               : OpenedCategoryNode::closed();
    const std::optional<Category> current
        = notifier_.getCategory(parent.bookId.value_or(-1), type_);
    const bool keepSub = current && isSubCategory(*current) && current->parentId == parent.id;
    tapped_ = true;
    if (keepSub || !notifier_.select(parent))
        Q_EMIT changed();
    if (onChosen_)
        onChosen_(parent);
}

void ChooseCategoryState::onClickSub(const Category &sub)
{
    tapped_ = true;
    notifier_.select(sub);
    if (onChosen_)
        onChosen_(sub);
}

std::optional<Category> ChooseCategoryState::selected() const
{
    return notifier_.getCategory(bookId_, type_);
}

CategoryCell ChooseCategoryState::cellOf(const Category &parent) const
{
    CategoryCell cell { parent.name, parent.icon, false };
    const std::optional<Category> chosen = selected();
    if (!chosen)
        return cell;
    if (isSubCategory(*chosen) && chosen->parentId == parent.id) {
        cell.selected = true;
        cell.name = parent.name + QLatin1Char('-') + chosen->name;
        if (!chosen->icon.isEmpty())
            cell.icon = chosen->icon;
    } else if (!isSubCategory(*chosen) && chosen->id == parent.id) {
        cell.selected = true;
    }
    return cell;
}

GridShape ChooseCategoryState::gridShapeOf(QSizeF window)
{
    const bool landscape = Responsive::isLandscape(window);
    if (Responsive::isSmallPhone(window))
        return { 5, 0.9 };
    if (Responsive::isDesktop(window))
        return { 8, window.height() > 0 && window.width() / window.height() >= 1.3 ? 2.0 : 1.0 };
    if (Responsive::isTablet(window))
        return { 6, landscape ? 2.2 : 1.2 };
    return { 5, landscape ? 2.0 : 1.0 };
}

QList<QList<Category>> ChooseCategoryState::rowsOf(const QList<Category> &parents, int columns)
{
    QList<QList<Category>> rows;
    if (columns < 1)
        return rows;
    for (qsizetype i = 0; i < parents.size(); i += columns)
        rows << parents.mid(i, columns);
    return rows;
}
