#pragma once

#include "base/book/choose_book_presenter.h"
#include "base/records/book.h"
#include "gui/kit/abs_list_sheet.h"

#include <functional>
#include <optional>

class Database;

// What the book chooser lists and how. Fields in alphabetical order.
struct ChooseBookArgs
{
    // Replace the title row's actions (none by default).
    std::optional<QList<ActionItem>> actions {};
    // -1: every book of the user; 1: the shown books; 0: the hidden ones.
    int listType = 1;
    // Called with the tapped book (the chooser never closes itself).
    std::function<void(const Book &book)> onChoose {};
    // The book marked as chosen when the sheet opens; -2: none (-1 is the local default book).
    qint64 preselectId = -2;
    // More books marked as chosen when the sheet opens, in choice order (after `preselectId`).
    QList<qint64> preselectIds {};
    // One book at a time: a tap replaces the choice.
    bool singleChoice = true;
    QString title {};
};

// The sheet through which a page lets the user pick a book: the stored books of the signed-in
// user (owned or shared) in the order of the book lists, the chosen one marked. A tap on the
// chosen book clears the choice, any other tap chooses that book (replacing the choice in single
// choice); the opener's callback hears every tap and closes the sheet when it is done.
class ChooseBookSheet : public AbsListSheet<Book>
{
    Q_OBJECT
public:
    // `userId`: the signed-in user's id, empty while nobody is signed in. `db` null: the
    // application's database.
    explicit ChooseBookSheet(ChooseBookArgs args, Database *db = nullptr, QString userId = {});

    const QList<qint64> &selection() const { return presenter_.selection(); }
    // The chosen books that the sheet lists, in choice order.
    QList<Book> selectedBooks() const;
    // Chooses every listed book, or clears the choice when all of them were chosen; the books
    // chosen afterwards.
    QList<Book> selectAll();

protected:
    QList<ActionItem> buildActions() override;
    QCoro::Task<List> loadFromDB() override;
    QCoro::Task<bool> needRefresh(List local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const Book &book, int index) const override;
    void onItemTapped(const Book &book, int index) override;

private:
    ChooseBookArgs args_;
    ChooseBookPresenter presenter_;
};
