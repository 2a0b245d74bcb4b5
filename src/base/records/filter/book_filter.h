#pragma once

#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/filter/base_filter.h"
#include "base/utils/state_holder.h"

#include <QList>

#include <optional>

// The chosen books, in the order chosen, one per book id. Observable: views connect to
// `changed()`, emitted at once by the changes that notify.
class BookFilter final : public StateHolderBase, public TextFilter
{
public:
    static constexpr qint64 kNoBook = -404;

    explicit BookFilter(const std::optional<Book> &book = std::nullopt, QObject *parent = nullptr);

    // Appends a book not yet chosen and notifies; false for none or a book already chosen.
    bool addBook(const std::optional<Book> &book);
    bool contains(qint64 bookId) const;
    // Makes `book` the only choice and notifies; false, changing nothing, when it is already
    // chosen (also among others).
    bool singleSelect(const Book &book);
    // Removes the chosen book with its id, or appends it; notifies.
    void toggle(const Book &book);
    // The choice becomes `books`, in their order; notifies.
    void addAll(const QList<Book> &books);
    void copy(const BookFilter &other, bool notify = true);

    const QList<Book> &books() const { return books_; }
    bool isEmpty() const { return books_.isEmpty(); }
    // The chosen book ids in choice order.
    QList<qint64> ids() const;
    // The first chosen book's id; kNoBook (-404) when none is chosen.
    qint64 firstId() const;
    // The configuration all chosen books share: the first book's when every other book's range
    // equals its range (a book without configuration has none); none when any differs, when the
    // first book has no configuration or when nothing is chosen.
    std::optional<BookConfig> getBookConfig() const;

    QString getKey() const override { return QStringLiteral("books"); }
    // The ids joined by "," ("" when none).
    QString getValue() const override;

private:
    QList<Book> books_;
};
