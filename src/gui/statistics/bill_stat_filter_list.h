#pragma once

#include "base/records/book.h"

#include <QList>
#include <QWidget>

class Database;
class NXChoiceChip;
class QGridLayout;
class QVBoxLayout;
class StatFilterColumnState;
class StatFilterHolders;

// The filter column of the statistics page, four items: the period panel (this month, last
// month, this year, last year, the two years, all), the book members (when signed in), the
// books (a card that folds, with Confirm once the choice was touched) and the list footer. In
// its live form member and period choices apply at once, books on Confirm (see
// StatFilterColumnState).
class BillStatFilterList : public QWidget
{
public:
    BillStatFilterList(Database *db, StatFilterHolders *holders, bool live, QString userId,
        bool signedIn, QWidget *parent = nullptr);

    StatFilterColumnState *state() const { return state_; }
    int itemCount() const;
    NXChoiceChip *confirmChip() const { return confirm_; }
    void toggleBookList();

private:
    void showPeriods();
    void showMembers();
    void showBooks();

    StatFilterColumnState *state_;
    QString userId_;
    bool signedIn_;
    bool expanded_ = true;
    QVBoxLayout *items_;
    QGridLayout *periods_;
    QWidget *membersCard_;
    QGridLayout *members_;
    QWidget *booksCard_;
    QGridLayout *books_;
    NXChoiceChip *confirm_;
    QList<Book> bookList_;
};
