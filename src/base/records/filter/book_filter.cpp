/*
 * Keeps the list of chosen books and tells listeners when it changes. Books are matched by id
 * alone, so a copy with other details counts as the same book. The list is updated before
 * changed() is emitted, so a directly connected slot already reads the new choice.
 */
#include "base/records/filter/book_filter.h"

#include <QStringList>

BookFilter::BookFilter(const std::optional<Book> &book, QObject *parent)
    : StateHolderBase(parent)
{
    // No signal is needed here, since nothing can be connected during construction.
    if (book && !contains(book->bookId))
        books_.append(*book);
}

bool BookFilter::addBook(const std::optional<Book> &book)
{
    if (!book || contains(book->bookId))
        return false;
    books_.append(*book);
    Q_EMIT changed();
    return true;
}

bool BookFilter::contains(qint64 bookId) const
{
    for (const Book &b : books_)
        if (b.bookId == bookId)
            return true;
    return false;
}

bool BookFilter::singleSelect(const Book &book)
{
    if (contains(book.bookId))
        return false;
    books_ = { book };
    Q_EMIT changed();
    return true;
}

void BookFilter::toggle(const Book &book)
{
    bool removed = false;
    for (qsizetype i = 0; i < books_.size(); ++i) {
        if (books_[i].bookId == book.bookId) {
            books_.removeAt(i);
            removed = true;
            // Removing shifts the later indexes, so the loop must not go on after it.
            break;
        }
    }
    if (!removed)
        books_.append(book);
    Q_EMIT changed();
}

void BookFilter::addAll(const QList<Book> &books)
{
    books_ = books;
    Q_EMIT changed();
}

void BookFilter::copy(const BookFilter &other, bool notify)
{
    books_ = other.books_;
    if (notify)
        Q_EMIT changed();
}

QList<qint64> BookFilter::ids() const
{
    QList<qint64> list;
    // addAll takes its list unchecked, so repeated ids are skipped here.
    for (const Book &b : books_)
        if (!list.contains(b.bookId))
            list.append(b.bookId);
    return list;
}

qint64 BookFilter::firstId() const
{
    return books_.isEmpty() ? kNoBook : books_.first().bookId;
}

std::optional<BookConfig> BookFilter::getBookConfig() const
{
    if (books_.isEmpty() || !books_.first().config)
        return std::nullopt;
    const BookConfig &first = *books_.first().config;
    for (qsizetype i = 1; i < books_.size(); ++i) {
        const QString range = books_[i].config ? books_[i].config->range : QString();
        // A null range matches only another null one; != alone would let null equal an empty text.
        if (range.isNull() != first.range.isNull() || range != first.range)
            return std::nullopt;
    }
    return first;
}

QString BookFilter::getValue() const
{
    QStringList parts;
    for (const Book &b : books_)
        parts.append(QString::number(b.bookId));
    return parts.join(QLatin1Char(','));
}
