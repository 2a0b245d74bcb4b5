/*
 * Orders one list of categories in memory and sends the result as a whole. A load fills the list,
 * either with the first-level categories of a book and type or with the parent's sub-categories.
 * Moves then rearrange that list and mark it changed, and a save passes it to the manage
 * presenter. While a save runs, moves and further saves are refused, so the order on screen stays
 * the one that was sent.
 */
#include "base/category/cate_sort_presenter.h"

#include "base/intl/s.h"
#include "base/utils/handled_errors.h"
#include "base/utils/when_done.h"

CateSortPresenter::CateSortPresenter(Database *db, QString userId, UserSession &session,
    qint64 bookId, int type, std::optional<Category> parent, QObject *owner)
    : QObject(owner)
    , presenter_(db, std::move(userId), session)
    , bookId_(bookId)
    , type_(type)
    , parent_(std::move(parent))
{ }

QString CateSortPresenter::title() const
{
    const S &s = S::current();
    if (!parent_)
        return s.category_sort_level_1();
    return QStringLiteral("[") + parent_->name + QStringLiteral("] ") + s.category_sort_level_2();
}

void CateSortPresenter::load()
{
    loader_.load<int>({
        .local =
            [this] {
                categories.set(parent_ ? presenter_.loadSubList(parent_->id.value_or(-1))
                                       : presenter_.loadList(bookId_, type_));
            },
    });
}

int CateSortPresenter::insertionIndex(int from, int to)
{
    // A row taken from 1 and dropped at 3 lands at 2, because its removal shifts the later rows up
    // by one; from 3 to 1 it lands at 1.
    return from < to ? to - 1 : to;
}

bool CateSortPresenter::move(int from, int to)
{
    const std::optional<QList<Category>> &list = categories.get();
    // `to` may equal the size, which means a drop behind the last row, while `from` has to name an
    // existing row.
    if (!list || saving.get() || from < 0 || from >= list->size() || to < 0 || to > list->size())
        return false;
    const int target = insertionIndex(from, to);
    // Drops on either edge of the row itself end here: from 2, both 2 and 3 give target 2, and the
    // order is not marked as changed.
    if (target == from)
        return false;
    categories.update(
        [from, target](std::optional<QList<Category>> &rows) { rows->move(from, target); });
    changed.set(true);
    return true;
}

void CateSortPresenter::save(std::function<void()> onSaved)
{
    const std::optional<QList<Category>> &list = categories.get();
    if (!list || saving.get())
        return;
    saving.set(true);
    whenDone(
        presenter_.reOrder(*list, type_), this,
        [this, onSaved = std::move(onSaved)](bool saved) {
            saving.set(false);
            if (!saved)
                return;
            // Cleared before the callback, so `onSaved` already finds the order unchanged.
            changed.set(false);
            if (onSaved)
                onSaved();
        },
        [this](const TaskFailure &failure) {
            saving.set(false);
            HandledErrors::report(
                QStringLiteral("CateSortPresenter save failed: ") + failure.message);
        });
}
