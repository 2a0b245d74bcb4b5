#pragma once

#include "base/records/book.h"

#include <QHash>
#include <QList>
#include <QWidget>

class BookListPresenter;
class BookMemberForChoose;
class Database;
class NXChoiceChip;
class QGridLayout;
class QVBoxLayout;
class StatFilterColumnState;
class StatFilterHolders;
class StatFilterTimePanel;
class ThemedGlyph;
class UserSession;

// The filter column of the statistics page, four items: the period card (StatFilterTimePanel:
// six presets and a custom range), the book members (when signed in), the books (a card that
// folds, with Confirm once the choice was touched) and the list footer. In its live form member
// and period choices apply at once, books on Confirm (see StatFilterColumnState); in its
// deferred form (the phone filter page) nothing applies until that page takes the column's
// three choices (`state()`: `panelDate`, `selectBooks`, `selectMembers`).
//
// The books are the stored books of every list type at once, then, after the first frame, the
// server's when the lists are due (`BookListPresenter`, whose books the column watches);
// each non-empty list replaces them. They show as book tiles (`BookItemWidget`, by the
// `statFilterBookGrid` rule), every tap reaching the column's choice.
class BillStatFilterList : public QWidget
{
public:
    BillStatFilterList(Database *db, StatFilterHolders *holders, bool live, QString userId,
        bool signedIn, UserSession &session, QWidget *parent = nullptr);

    StatFilterColumnState *state() const { return state_; }
    StatFilterTimePanel *timePanel() const { return timePanel_; }
    int itemCount() const;
    NXChoiceChip *confirmChip() const { return confirm_; }
    // The books card's arrow: down while the card is open, right while it is folded.
    ThemedGlyph *bookListArrow() const { return bookArrow_; }
    // The members to choose, one tile each (`BookMemberForChoose`), five to a row.
    const QList<BookMemberForChoose *> &memberTiles() const { return memberTiles_; }
    void toggleBookList();
    // The books shown.
    const QList<Book> &books() const { return bookList_; }
    // The shown tile of a book; null when none.
    QWidget *bookTile(qint64 bookId) const { return bookTiles_.value(bookId); }
    // The columns of the book tiles: by the rule, or one where two would leave a tile narrower
    // than 140 (too little for a book's name beside its check mark). They follow the width of
    // the column's content (the scroll bar, when there is one, left out).
    int bookColumns() const { return bookColumns_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int bookColumnsFor(int width) const;
    void showMembers();
    void markMembers();
    void showBooks();

    static constexpr int kMemberColumns = 5;

    StatFilterColumnState *state_;
    QString userId_;
    bool signedIn_;
    UserSession &session_;
    bool expanded_ = true;
    int bookColumns_ = 0;
    QVBoxLayout *items_;
    QWidget *content_ = nullptr;
    StatFilterTimePanel *timePanel_;
    QWidget *membersCard_;
    QGridLayout *members_;
    QList<BookMemberForChoose *> memberTiles_;
    QWidget *booksCard_;
    QGridLayout *books_;
    QHash<qint64, QWidget *> bookTiles_; // by book id
    NXChoiceChip *confirm_;
    ThemedGlyph *bookArrow_ = nullptr;
    QList<Book> bookList_;
    BookListPresenter *presenter_;
};
