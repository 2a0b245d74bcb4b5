/*
 * Decides which categories a picker lists and for which book. `start` has to run first, since it
 * fixes the book id that both loading paths use. The stored list and the server's answer then go
 * through the same filter, so both follow the same rules for rows and order. A book switch changes
 * only the id and the record; its result tells the caller whether to load again.
 */
#include "base/category/choose_category_presenter.h"

#include "base/config/server_host_config.h"
#include "base/database/book_dao.h"
#include "base/database/db_error.h"
#include "base/intl/s.h"
#include "base/texts/record_texts.h"

#include <QDebug>

namespace {

bool isFirstLevel(const Category &category)
{
    return category.level == 1 && category.parentId == -1;
}

// A free coroutine with its own copies of the arguments, so it still has them if the presenter is
// gone when the answer comes. A failed refresh carries empty lists, so it gives an empty list
// here, not an empty optional.
QCoro::Task<std::optional<QList<Category>>> filteredRemote(
    QCoro::Task<RefreshedCategories> refresh, int type, int mode, QList<qint64> excludeIds)
{
    const RefreshedCategories lists = co_await std::move(refresh);
    co_return ChooseCategoryPresenter::filter(lists.ofType(type), mode, excludeIds);
}

} // namespace

ChooseCategoryPresenter::ChooseCategoryPresenter(
    ChooseCategoryArgs args, UserSession &session, Database *db, QString userId)
    : args_(std::move(args))
    , presenter_(db, std::move(userId), session)
{ }

void ChooseCategoryPresenter::start(const Book &openBook)
{
    currentBookId_ = args_.bookId.value_or(-1);
    currentBook_.reset();
    if (!args_.canChangeBook)
        return;
    // The open book is tried first, so its record is used without a database read, even when its
    // id is -1.
    if (currentBookId_ == openBook.bookId) {
        currentBook_ = openBook;
    } else if (currentBookId_ == -1) {
        currentBook_
            = RecordTexts::defaultBook(presenter_.userId(), ServerHostConfig::getResUrl({}));
    } else {
        try {
            currentBook_ = BookDao(presenter_.database())
                               .findByUserAndId(currentBookId_, presenter_.userId());
        } catch (const DbError &e) {
            // The title then reads "Books"; the categories are still listed by the id.
            qWarning() << "=====ChooseCategoryPresenter: book" << currentBookId_
                       << "not read:" << e.what();
        }
    }
}

QString ChooseCategoryPresenter::bookActionText() const
{
    return currentBook_ ? currentBook_->name : S::current().book();
}

QList<Category> ChooseCategoryPresenter::filter(
    const QList<Category> &list, int mode, const QList<qint64> &excludeIds)
{
    const auto excluded = [&excludeIds](const Category &category) {
        // A category without an id can never be excluded.
        return category.id && excludeIds.contains(*category.id);
    };
    QList<Category> rows;
    rows.reserve(list.size());
    for (const Category &category : list) {
        if (!excluded(category))
            rows.append(category);
        if (mode != kModeWithSubs || !isFirstLevel(category) || !category.subList)
            continue;
        // Each sub-category is tested on its own, also below an excluded parent: in mode 2, a
        // parent 1 with the subs 11 and 12 and `excludeIds` {1, 12} leaves the single row 11.
        for (const Category &sub : *category.subList) {
            if (!excluded(sub))
                rows.append(sub);
        }
    }
    return rows;
}

QList<Category> ChooseCategoryPresenter::filter(const QList<Category> &list) const
{
    return filter(list, args_.mode, args_.excludeIds);
}

QList<Category> ChooseCategoryPresenter::loadLocal() const
{
    return filter(presenter_.loadList(currentBookId_, args_.type));
}

bool ChooseCategoryPresenter::needRefresh(const std::optional<QList<Category>> &local)
{
    return !local || local->isEmpty();
}

QCoro::Task<std::optional<QList<Category>>> ChooseCategoryPresenter::loadRemote() const
{
    return filteredRemote(
        presenter_.refresh(currentBookId_, args_.type), args_.type, args_.mode, args_.excludeIds);
}

bool ChooseCategoryPresenter::switchBook(const Book &book)
{
    if (book.bookId == currentBookId_) {
        if (!currentBook_)
            currentBook_ = book;
        return false;
    }
    currentBookId_ = book.bookId;
    currentBook_ = book;
    return true;
}
