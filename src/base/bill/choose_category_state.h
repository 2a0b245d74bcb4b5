#pragma once

#include "base/bill/choose_category_notifier.h"
#include "base/category/manage_presenter.h"
#include "base/eventbus/event_bus.h"
#include "base/presenter/page_loader.h"
#include "base/records/category.h"
#include "base/utils/empty_reason.h"
#include "base/utils/responsive.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Database;
class UserSession;

// The parent whose sub-categories the category tab shows under its row. A closed node has no
// category and -1 for both indexes.
struct OpenedCategoryNode
{
    std::optional<Category> category;
    int row = -1; // the row of the grid
    int index = -1; // the cell within the row

    bool isOpen() const { return category.has_value(); }
    static OpenedCategoryNode closed() { return {}; }
};

// What one parent cell of the category grid shows.
struct CategoryCell
{
    QString name;
    QString icon;
    bool selected = false;
};

// The bill editor's category tab without its screen: the two-level categories of one bill kind
// (0 expense, 1 income) of the editor's book, the parent whose panel is open, the taps, and the
// selection, which it keeps in the editor's `ChooseCategoryNotifier` and reports through a
// callback. `changed()` asks the screen to rebuild the grid (a changed selection rebuilds
// through the notifier instead).
//
// The list comes from the local table first; the server is asked when the book's list of this
// kind was fetched 24 hours ago or more, or the local list is empty. A failed fetch keeps the
// local list and its selection; the server's list makes the first selection again, unless the
// user tapped a category meanwhile that it still holds. When neither the table nor the server has
// any category of the kind for a signed-out run's default book, the built-in categories are stored
// and shown (BasePresenter::loadOrAddBuiltIns); the server's list replaces them when it comes. When
// the book has no category of the kind once the server has answered (or failed), the tab is empty
// (`emptyReason`) and the screen offers to add one.
// "category.update", "category.delete" and "category.reorder" of this kind reload the local
// list while the state lives; the first category that reaches an empty tab is selected, a
// selected category that is gone is selected no more (reported as none), and the panel of a
// parent that is gone closes.
class ChooseCategoryState : public StateHolderBase
{
public:
    using Chosen = std::function<void(const std::optional<Category> &)>;

    // `firstCategoryId`: the edited or copied bill's category, -1 for a new bill. `notifier`
    // must outlive the state. `expandSubList`: open the first category's panel on the first
    // load (none: the user's setting, read now). `db` null: the application's database;
    // `userId` empty: nobody signed in.
    ChooseCategoryState(int type, qint64 firstCategoryId, ChooseCategoryNotifier &notifier,
        Chosen onChosen, UserSession &session, Database *db = nullptr, QString userId = {},
        std::optional<bool> expandSubList = std::nullopt);
    ~ChooseCategoryState() override;
    ChooseCategoryState(const ChooseCategoryState &) = delete;
    ChooseCategoryState &operator=(const ChooseCategoryState &) = delete;

    // The first load for the book: the local list, the first selection, then the server when
    // due. The task ends when the server answered (at once when it is not asked), or when the
    // state is destroyed first.
    QCoro::Task<> start(qint64 bookId);
    // The editor's book changed: the panel closes and the loading runs again for that book.
    QCoro::Task<> onBookChanged(qint64 bookId);

    // A tap on a parent cell at `row`, `index`: opens its panel (closes it when it is the open
    // one), selects it unless one of its sub-categories is selected, and reports it.
    void onClickParent(const Category &parent, int row, int index);
    // A tap on a sub-category: selects and reports it.
    void onClickSub(const Category &sub);
    // Reads the book's list again from the local table and rebuilds.
    void reloadFromDb();
    // The page closed: later answers of the server change nothing.
    void close() { closed_ = true; }

    // Columns and cell aspect ratio (width to height) of the grid by window class, the first
    // that holds: small phone 5 at 0.9; desktop 8 at 2.0 when the window is at least 1.3 times
    // as wide as high, else 1.0; tablet 6 at 2.2 in landscape, else 1.2; else 5 at 2.0 in
    // landscape, else 1.0.
    static GridShape gridShapeOf(QSizeF window);
    // The parents cut into rows of `columns` cells; the last row holds the remainder.
    static QList<QList<Category>> rowsOf(const QList<Category> &parents, int columns);

    int type() const { return type_; }
    qint64 bookId() const { return bookId_; }
    // The parents with their sub-categories; none while nothing was loaded (the screen shows
    // its activity indicator).
    const std::optional<QList<Category>> &list() const { return list_; }
    // Whether the server is being asked for the book's list of this kind.
    bool isFetching() const { return fetching_; }
    // NothingYet once the book's list of this kind is loaded and empty and the server is not
    // being asked any more; none otherwise (a list to show, or a load under way).
    EmptyReason emptyReason() const;
    // None before the first panel was opened and before any change of book.
    const std::optional<OpenedCategoryNode> &node() const { return node_; }
    // The category selected for the book and this kind.
    std::optional<Category> selected() const;
    // The parent's cell: selected for the parent itself or one of its sub-categories; in the
    // second case it shows "<parent>-<sub>" and the sub-category's icon (the parent's when the
    // sub-category has none).
    CategoryCell cellOf(const Category &parent) const;

private:
    // Takes the server's answer of the newest load for `bookId`.
    void showServerList(const RefreshedCategories &lists, qint64 bookId);
    void setSelectedCategory(const QList<Category> &list);
    void refreshList(const QList<Category> &list, bool rebuild);
    void onCategoryEvent(int type);

    int type_;
    qint64 firstCategoryId_;
    ChooseCategoryNotifier &notifier_;
    Chosen onChosen_;
    ManagePresenter presenter_;
    bool expandSubList_;
    qint64 bookId_ = -1;
    std::optional<QList<Category>> list_;
    std::optional<OpenedCategoryNode> node_;
    bool closed_ = false;
    bool fetching_ = false;
    // The user chose a category of this book by a tap: the server's list does not choose again.
    bool tapped_ = false;
    std::vector<std::pair<QString, EventBus::Listener>> listeners_;
    // Every load (`start`) supersedes the one under way: only the newest one's answer is taken.
    PageLoader loader_ { QStringLiteral("ChooseCategoryState") };
};
