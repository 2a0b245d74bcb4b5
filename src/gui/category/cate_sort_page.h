#pragma once

#include "base/category/base_presenter.h"
#include "gui/navigation/base_page.h"

#include <optional>

class CateSortPresenter;
class UserSession;
class CategorySortListView;
class CategorySortModel;
class NXAppBar;
class ProcessButton;
class QLabel;

// Puts the first-level categories of one book and bill type, or the sub-categories of one
// first-level category, into a new order by dragging (see CategorySortListView), and saves it
// with "Save order", shown once the order changed. A save that succeeds closes the page; one
// that fails keeps the new order and the button for another try. Leaving the page drops the new
// order. The list is read 250 ms after the page opens (the page slides in first); until then
// only the app bar shows.
class CateSortPage : public BasePage
{
    Q_OBJECT
public:
    // `parent` none: the first-level categories of (`bookId`, `type`); given: its sub-categories.
    // `userId` none: the session's.
    CateSortPage(qint64 bookId, int type, UserSession &session,
        std::optional<Category> parent = std::nullopt, Database *db = nullptr,
        std::optional<QString> userId = std::nullopt, QWidget *parentWidget = nullptr);

    CateSortPresenter *presenter() const { return presenter_; }
    CategorySortListView *listView() const { return list_; }
    ProcessButton *saveButton() const { return save_; }
    NXAppBar *appBar() const { return bar_; }
    QLabel *hintLabel() const { return hint_; }
    // Moves a row as the list reports it (the drop position counted before the removal).
    void moveRow(int from, int to);

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    CateSortPresenter *presenter_;
    NXAppBar *bar_;
    QWidget *body_;
    QLabel *hint_;
    QLabel *error_;
    CategorySortModel *model_;
    CategorySortListView *list_;
    QWidget *footer_;
    ProcessButton *save_;
};
