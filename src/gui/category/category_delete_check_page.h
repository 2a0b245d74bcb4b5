#pragma once

#include "base/category/base_presenter.h"
#include "base/records/delete_category_check_result.h"
#include "gui/navigation/base_page.h"

#include <optional>

class CategoryDeleteCheckPresenter;
class NXAppBar;
class OptionItem;
class ProcessButton;
class QLabel;
class UserSession;

// Opened when a category to delete still holds bills: it says how many are the user's and how
// many other members', lets him choose the category that takes them over (in this book or,
// through the picker's book switch, another one), explains what will happen and, once a
// replacement is chosen, offers "Confirm to Delete" behind the confirmation-code dialog. A
// successful delete sends "category.delete" and closes the page; a refused one keeps it open
// with its choice. Leaving the page deletes nothing.
class CategoryDeleteCheckPage : public BasePage
{
    Q_OBJECT
public:
    // `userId`: the signed-in user's id, empty while nobody is signed in (by default the
    // session's). `db` null: the application's database.
    CategoryDeleteCheckPage(const Category &category, const DeleteCategoryCheckResult &result,
        UserSession &session, Database *db = nullptr, std::optional<QString> userId = std::nullopt,
        QWidget *parent = nullptr);

    CategoryDeleteCheckPresenter *presenter() const { return presenter_; }
    NXAppBar *appBar() const { return bar_; }
    OptionItem *replacementRow() const { return chooseRow_; }
    QLabel *replacementLabel() const { return replacement_; }
    QLabel *bookLabel() const { return book_; }
    QLabel *countLabel() const { return count_; }
    QLabel *optionLabel() const { return option_; }
    QLabel *newBookLabel() const { return newBook_; }
    ProcessButton *deleteButton() const { return delete_; }

    // What the replacement row does: the category picker of the deleted category's book.
    void openPicker();
    // What "Confirm to Delete" does: the confirmation-code dialog, then the delete.
    void confirmDelete();

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showChoice();
    void deleteCategory();

    UserSession &session_;
    Database *db_;
    QString userId_;
    CategoryDeleteCheckPresenter *presenter_;
    NXAppBar *bar_;
    OptionItem *categoryRow_;
    QLabel *categoryName_;
    OptionItem *chooseRow_;
    QLabel *replacement_;
    QLabel *book_;
    QLabel *count_;
    QLabel *option_;
    QLabel *newBook_;
    ProcessButton *delete_;
};
