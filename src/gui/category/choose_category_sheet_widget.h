#pragma once

#include "base/book/user_session.h"
#include "base/category/choose_category_presenter.h"
#include "gui/kit/abs_list_sheet.h"

#include <functional>
#include <optional>

class ListSheetActionButton;
class QHBoxLayout;

// The sheet in which the user picks one category of one book and bill type (a bottom sheet on
// narrow windows, a dialog on the desktop layout). It lists what ChooseCategoryPresenter gives:
// first-level categories at the left edge, sub-categories under their parent's name; the stored
// list at once, the server's only when that is empty. With `canChangeBook` the title offers the
// book switch: the current book's name with an arrow, which opens the book chooser; another book
// is then listed.
//
// The sheet never closes itself: a tap hands the category and the listed book (none while it is
// not known) to `onSelected`, and the opener closes the sheet.
class ChooseCategorySheetWidget : public AbsListSheet<Category>
{
    Q_OBJECT
public:
    using OnSelected
        = std::function<void(const Category &category, const std::optional<Book> &book)>;

    // `session`: its current book is the open book the book switch starts from. `userId`: the
    // signed-in user's id, empty while nobody is signed in (by default the session's).
    // `db` null: the application's database.
    ChooseCategorySheetWidget(const QString &title, ChooseCategoryArgs args, OnSelected onSelected,
        UserSession &session, Database *db = nullptr, std::optional<QString> userId = std::nullopt);

    const ChooseCategoryPresenter &presenter() const { return presenter_; }
    // The book switch in the title (null without `canChangeBook`).
    QWidget *bookAction() const { return bookBox_; }
    // Lists `book` (what choosing it in the book chooser does): reloads unless it is listed.
    void chooseBook(const Book &book);

protected:
    void onStart() override;
    QList<ActionItem> buildActions() override;
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const Category &category, int index) const override;
    void onItemTapped(const Category &category, int index) override;

private:
    void openBookChooser();
    void showBookAction();

    ChooseCategoryPresenter presenter_;
    UserSession &session_;
    OnSelected onSelected_;
    QWidget *bookBox_ = nullptr;
    QHBoxLayout *bookLayout_ = nullptr;
};
