/*
 * Explains what deleting a category with bills will do and carries out the delete once a
 * replacement is chosen. The picker's choice sets the replacement and its book, and the sentences
 * are built from these together with the bill counts passed in at construction. The static
 * sentence builders take plain values, and the member overloads feed them the current state. The
 * delete reads the same choice, runs as a coroutine that may outlive the presenter, and announces
 * a success through the category events.
 */
#include "base/category/category_delete_check_presenter.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/count_unit.h"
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
    UserSession &session, Category category, DeleteCategoryCheckResult result, QObject *parent)
    : QObject(parent)
    , presenter_(db, std::move(userId), session)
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
    // An unknown book counts as staying in the same one. With the category in book 3, a
    // replacement from book 3 gives false and one from book 5 gives true; a category without a
    // book compares as -1.
    return book && book->bookId != category_.bookId.value_or(-1);
}

namespace {

// The parts joined by one blank each, without the blanks a part brings at its edges and without
// empty parts: English reads "All bills in Rent will be moved to Home", and Chinese keeps the
// blanks around the names ("会将【 Rent 】中的所有账单都迁移到【 Home 】中").
QString joinedWithBlanks(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        // Trimming comes before the emptiness test, so a part of blanks alone is dropped and
        // leaves no double blank in the sentence.
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            kept << trimmed;
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace

QString CategoryDeleteCheckPresenter::countSentence(int count, int other)
{
    const S &s = S::current();
    const QString blank = QStringLiteral(" ");
    // One blank on each side of a number: the English pieces bring blanks of their own at the
    // number's side, which the join leaves out ("There are already 2 of your bills, 5 of ...";
    // "此分类下已有 2 笔你的账单，5 笔…").
    const auto unit = [](const QString &piece) {
        // Removes leading blanks only. Where a second number follows the piece directly, the
        // piece's own trailing blank is what separates the two.
        qsizetype start = 0;
        while (start < piece.size() && piece.at(start).isSpace())
            ++start;
        return piece.mid(start);
    };
    const QString prefix = s.category_delete_count_prefix().trimmed() + blank;
    // Both numbers are named when both are at least 1: counts 2 and 5 give the prefix, 2 with the
    // user's suffix, then 5 with the other members' suffix.
    if (count >= 1 && other >= 1) {
        return prefix + QString::number(count) + blank + unit(s.category_delete_my_count_suffix())
            + QString::number(other) + blank + unit(s.category_delete_other_count_suffix());
    }
    // The user has no bills here, so their zero is left out: counts 0 and 5 mention just the 5.
    if (count < 1 && other > 0) {
        return prefix + QString::number(other) + blank
            + unit(s.category_delete_other_count_suffix());
    }
    // Reached with other members' count at zero, and also when both are zero, which then reads as
    // a count of 0. The suffix goes through `countUnit`, which has a separate form for one.
    return prefix + QString::number(count) + blank
        + unit(countUnit(
            count, s.category_delete_count_suffix(), s.category_delete_count_suffix_one()));
}

QString CategoryDeleteCheckPresenter::optionSentence(int count, int other, bool newBook,
    const QString &name, const std::optional<QString> &replacementName)
{
    const S &s = S::current();
    // The new-book cases come first because they depend on whose bills are affected. Counts 2 and
    // 5 with a new book end here, while the same counts within the old book fall through to the
    // sentences below.
    if (count >= 1 && other >= 1 && newBook) {
        return joinedWithBlanks({ s.category_delete_option_both_prefix(), name,
            s.category_delete_option_both_suffix() });
    }
    // Only other members hold bills and the book would change; this text is complete in itself and
    // names neither category.
    if (count < 1 && other > 0 && newBook)
        return s.category_delete_option_only_other_prefix();
    if (!replacementName) {
        return joinedWithBlanks({ s.category_delete_option_only_my_prefix(), name,
            s.category_delete_option_only_my_suffix() });
    }
    // What remains has a replacement and is not one of the mixed or foreign cases above: for
    // example counts 2 and 0 with a new book, or counts 0 and 5 within the same book.
    return joinedWithBlanks({ s.category_delete_option_with_category_prefix(), name,
        s.category_delete_option_with_category_suffix(), *replacementName,
        s.category_delete_option_with_category_suffix2() });
}

QString CategoryDeleteCheckPresenter::countSentence() const
{
    return countSentence(result_.count, result_.other);
}

QString CategoryDeleteCheckPresenter::optionSentence() const
{
    const std::optional<Category> &chosen = replacement.get();
    // The replacement's name is passed on as an optional, so that no choice yet stays distinct
    // from a category whose name is empty.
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
    // The deleted category is excluded by its id, so it can't be picked to take over its own
    // bills. Without an id nothing is excluded.
    if (category_.id)
        args.excludeIds << *category_.id;
    return args;
}

QCoro::Task<bool> CategoryDeleteCheckPresenter::deleteCategory()
{
    const std::optional<Category> &chosen = replacement.get();
    // Returns before `deleting` is set, so a missing choice never leaves the page busy.
    if (!chosen) {
        toast(S::current().category_delete_select_new_category());
        return ready(false);
    }
    // Stays empty when the picker did not tell which book it listed, so the request carries no
    // book rather than a made-up id.
    std::optional<qint64> newBook;
    if (replacementBook.get())
        newBook = replacementBook.get()->bookId;
    deleting.set(true);
    // Id and type are handed to the coroutine as copies, because it needs them after the wait,
    // when the presenter may no longer exist.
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
    // Outside the check of `self`: the category is gone on the server even if the page was closed
    // meanwhile, so other listeners still have to hear of it. When the presenter lives, its busy
    // flag is already cleared by then.
    if (deleted)
        CategoryEvents::sendDeleted(id, type);
    co_return deleted;
}
