#include "base/category/category_delete_check_presenter.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/utils/toast.h"

#include <QVariantList>

namespace {

QCoro::Task<bool> ready(bool value)
{
    co_return value;
}

} // namespace

CategoryDeleteCheckPresenter::CategoryDeleteCheckPresenter(Database *db, QString userId,
    Category category, DeleteCategoryCheckResult result, QObject *parent)
    : QObject(parent)
    , presenter_(db, std::move(userId))
    , category_(std::move(category))
    , result_(result)
{ }

void CategoryDeleteCheckPresenter::choose(const Category &chosen, const std::optional<Book> &book)
{
    // The book first: watchers of the replacement read both.
    replacementBook.set(book);
    replacement.set(chosen);
}

bool CategoryDeleteCheckPresenter::movesToNewBook() const
{
    const std::optional<Book> &book = replacementBook.get();
    return book && book->bookId != category_.bookId.value_or(-1);
}

QString CategoryDeleteCheckPresenter::countSentence(int count, int other)
{
    const S &s = S::current();
    const QString blank = QStringLiteral(" ");
    if (count >= 1 && other >= 1) {
        return s.category_delete_count_prefix() + blank + QString::number(count) + blank
            + s.category_delete_my_count_suffix() + QString::number(other) + blank
            + s.category_delete_other_count_suffix();
    }
    if (count < 1 && other > 0) {
        return s.category_delete_count_prefix() + blank + QString::number(other) + blank
            + s.category_delete_other_count_suffix();
    }
    return s.category_delete_count_prefix() + blank + QString::number(count) + blank
        + s.category_delete_count_suffix();
}

QString CategoryDeleteCheckPresenter::optionSentence(int count, int other, bool newBook,
    const QString &name, const std::optional<QString> &replacementName)
{
    const S &s = S::current();
    const QString blank = QStringLiteral(" ");
    if (count >= 1 && other >= 1 && newBook) {
        return s.category_delete_option_both_prefix() + blank + name + blank
            + s.category_delete_option_both_suffix();
    }
    if (count < 1 && other > 0 && newBook)
        return s.category_delete_option_only_other_prefix();
    if (!replacementName) {
        return s.category_delete_option_only_my_prefix() + blank + name + blank
            + s.category_delete_option_only_my_suffix();
    }
    return s.category_delete_option_with_category_prefix() + blank + name + blank
        + s.category_delete_option_with_category_suffix() + blank + *replacementName + blank
        + s.category_delete_option_with_category_suffix2();
}

QString CategoryDeleteCheckPresenter::countSentence() const
{
    return countSentence(result_.count, result_.other);
}

QString CategoryDeleteCheckPresenter::optionSentence() const
{
    const std::optional<Category> &chosen = replacement.get();
    return optionSentence(result_.count, result_.other, movesToNewBook(), category_.name,
        chosen ? std::optional<QString>(chosen->name) : std::nullopt);
}

ChooseCategoryArgs CategoryDeleteCheckPresenter::pickerArgs() const
{
    ChooseCategoryArgs args {
        .bookId = category_.bookId.value_or(-1),
        .canChangeBook = true,
        .excludeIds = {},
        .mode = ChooseCategoryPresenter::kModeWithSubs,
        .type = category_.type,
    };
    if (category_.id)
        args.excludeIds << *category_.id;
    return args;
}

QCoro::Task<bool> CategoryDeleteCheckPresenter::deleteCategory()
{
    const std::optional<Category> &chosen = replacement.get();
    if (!chosen) {
        toast(S::current().category_delete_select_new_category());
        return ready(false);
    }
    std::optional<qint64> newBook;
    if (replacementBook.get())
        newBook = replacementBook.get()->bookId;
    deleting.set(true);
    const qint64 id = category_.id.value_or(-1);
    return runDelete(
        this, presenter_.deleteCategory(id, chosen->id.value_or(-1), newBook), id, category_.type);
}

QCoro::Task<bool> CategoryDeleteCheckPresenter::runDelete(
    QPointer<CategoryDeleteCheckPresenter> self, QCoro::Task<bool> request, qint64 id, int type)
{
    const bool deleted = co_await std::move(request);
    if (self)
        self->deleting.set(false);
    if (deleted)
        CategoryEvents::sendDeleted(id, type);
    co_return deleted;
}
