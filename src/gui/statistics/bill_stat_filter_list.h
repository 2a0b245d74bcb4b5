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
class StatFilterTimePanel;

// The filter column of the statistics page, four items: the period card (StatFilterTimePanel:
// six presets and a custom range), the book members (when signed in), the books (a card that
// folds, with Confirm once the choice was touched) and the list footer. In its live form member
// and period choices apply at once, books on Confirm (see StatFilterColumnState); in its
// deferred form (the phone filter page) nothing applies until that page takes the column's
// three choices (`state()`: `panelDate`, `selectBooks`, `selectMembers`).
class BillStatFilterList : public QWidget
{
public:
    BillStatFilterList(Database *db, StatFilterHolders *holders, bool live, QString userId,
        bool signedIn, QWidget *parent = nullptr);

    StatFilterColumnState *state() const { return state_; }
    StatFilterTimePanel *timePanel() const { return timePanel_; }
    int itemCount() const;
    NXChoiceChip *confirmChip() const { return confirm_; }
    void toggleBookList();

private:
    void showMembers();
    void showBooks();

    StatFilterColumnState *state_;
    QString userId_;
    bool signedIn_;
    bool expanded_ = true;
    QVBoxLayout *items_;
    StatFilterTimePanel *timePanel_;
    QWidget *membersCard_;
    QGridLayout *members_;
    QWidget *booksCard_;
    QGridLayout *books_;
    NXChoiceChip *confirm_;
    QList<Book> bookList_;
};
