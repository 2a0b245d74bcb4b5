#pragma once

#include "base/category/manage_presenter.h"
#include "base/records/book.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class UserSession;

// What a category picker lists. Fields in alphabetical order.
struct ChooseCategoryArgs
{
    // The book whose categories are listed; none or -1: the local default book.
    std::optional<qint64> bookId {};
    // The picker offers switching to another book.
    bool canChangeBook = false;
    // Categories that are not listed (the sub-categories of an excluded parent still are).
    QList<qint64> excludeIds {};
    // ChooseCategoryPresenter::kModeFirstLevel or kModeWithSubs.
    int mode = 2;
    // 0 expense, 1 income.
    int type = 0;
};

// The rules of the category picker: which book it lists, which categories it shows in which
// order, when it asks the server, and what a book switch does. The picker sheet shows what this
// gives and never decides anything of it.
//
// The list is flat: in mode 2 each first-level category is followed by its sub-categories.
// The stored list is shown first; only when it is empty (after filtering) is the server asked,
// which also replaces the stored categories of that book and type.
class ChooseCategoryPresenter
{
public:
    // First-level categories only.
    static constexpr int kModeFirstLevel = 1;
    // Each first-level category followed by its sub-categories.
    static constexpr int kModeWithSubs = 2;

    // `userId`: the signed-in user's id, empty while nobody is signed in.
    ChooseCategoryPresenter(
        ChooseCategoryArgs args, UserSession &session, Database *db = nullptr, QString userId = {});

    const ChooseCategoryArgs &args() const { return args_; }
    Database *database() const { return presenter_.database(); }
    const QString &userId() const { return presenter_.userId(); }

    // Takes the book to list: the `bookId` argument. With `canChangeBook` it also finds that
    // book's record for the title: `openBook` (the book open in the application) when it is that
    // book, the local default book for -1, else the stored book (owned or shared); none when it
    // is not stored.
    void start(const Book &openBook);

    qint64 currentBookId() const { return currentBookId_; }
    const std::optional<Book> &currentBook() const { return currentBook_; }
    // The text of the book switch: the current book's name, or "Books" while none is known.
    QString bookActionText() const;

    // The rows of `list` (first-level categories with their sub-categories) for `mode`, leaving
    // out `excludeIds`.
    static QList<Category> filter(
        const QList<Category> &list, int mode, const QList<qint64> &excludeIds);
    QList<Category> filter(const QList<Category> &list) const;

    // The stored categories of the current book and type, filtered.
    QList<Category> loadLocal() const;
    // Whether the server must be asked after the stored list: only when it is missing or empty.
    static bool needRefresh(const std::optional<QList<Category>> &local);
    // The server's categories of the current book and type, filtered (also stored: see
    // ManagePresenter::refresh). Empty when the server failed.
    QCoro::Task<std::optional<QList<Category>>> loadRemote() const;

    // Makes `book` the listed book. False when it is already listed (nothing to reload; the
    // book's record is still taken for the title when none was known).
    bool switchBook(const Book &book);

private:
    ChooseCategoryArgs args_;
    ManagePresenter presenter_;
    qint64 currentBookId_ = -1;
    std::optional<Book> currentBook_;
};
