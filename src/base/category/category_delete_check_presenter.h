#pragma once

#include "base/category/choose_category_presenter.h"
#include "base/records/book.h"
#include "base/records/delete_category_check_result.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class UserSession;

// The state of the deletion check page: a category that still holds bills, how many are the
// user's and how many other members', the replacement the user chose for them (in this book or
// another), the sentences that explain what will happen, and the delete with that replacement.
// Nothing is sent before the confirmed delete; choosing again only changes the state.
class CategoryDeleteCheckPresenter : public QObject
{
public:
    // `userId`: the signed-in user's id, empty while nobody is signed in.
    CategoryDeleteCheckPresenter(Database *db, QString userId, UserSession &session,
        Category category, DeleteCategoryCheckResult result, QObject *parent = nullptr);

    // The category that takes over the bills, and the book it was chosen in (none while not
    // known: the picker does not know the book it lists).
    StateHolder<std::optional<Category>> replacement;
    StateHolder<std::optional<Book>> replacementBook;
    // A delete is under way.
    StateHolder<bool> deleting { false };

    const Category &category() const { return category_; }
    const DeleteCategoryCheckResult &result() const { return result_; }

    // Takes the picker's choice.
    void choose(const Category &replacement, const std::optional<Book> &book);
    // The bills move to another book: a book was chosen with the replacement and it is not the
    // deleted category's.
    bool movesToNewBook() const;

    // How many bills hold the category (c the user's, o the other members'), joined from the
    // catalogue's fragments with single blanks around the numbers.
    static QString countSentence(int count, int other);
    // What will happen, or what the user has to do: with N the deleted category's name and R the
    // replacement's (none while not chosen).
    static QString optionSentence(int count, int other, bool newBook, const QString &name,
        const std::optional<QString> &replacementName);
    QString countSentence() const;
    QString optionSentence() const;

    // The picker of the replacement: the deleted category's book and type, first-level
    // categories with their sub-categories, without the deleted one; another book may be chosen.
    ChooseCategoryArgs pickerArgs() const;

    // Deletes the category, its bills going to the replacement (and its book, when another).
    // Without a replacement only the toast "Please select a new category for the bills." is
    // shown. On success sends "category.delete" with [id, type]. False when nothing was deleted.
    QCoro::Task<bool> deleteCategory();

private:
    static QCoro::Task<bool> runDelete(QPointer<CategoryDeleteCheckPresenter> self,
        QCoro::Task<bool> request, qint64 id, int type);

    ManagePresenter presenter_;
    Category category_;
    DeleteCategoryCheckResult result_;
};
