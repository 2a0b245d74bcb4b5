#pragma once

#include "base/bookmanage/choose_book_state.h"
#include "base/records/book.h"
#include "gui/kit/abs_list_sheet.h"

#include <functional>
#include <optional>

class Database;
class UserSession;

// What the book chooser lists and how. Fields in alphabetical order.
struct ChooseBookArgs
{
    // The title row's actions; none given: one action "Manage", which opens the book list.
    std::optional<QList<ActionItem>> actions {};
    // The books chosen when the sheet opens, in choice order; when any are given,
    // `preselectId` is not used.
    QList<qint64> initialIds {};
    // -1: every book of the user; 1: the shown books; 0: the hidden ones.
    int listType = 1;
    // Called after every tap on a row with the tapped book, the choice already updated (the
    // chooser never closes itself).
    std::function<void(const Book &book)> onChoose {};
    // The book chosen when the sheet opens and `initialIds` gave none; only values above -2
    // count (-1 is the local initial book; -2: none).
    qint64 preselectId = -2;
    // One book at a time (radio rows): a tap replaces the choice. Else check-box rows.
    bool singleChoice = true;
    QString title {};
};

// The one sheet through which a page lets the user pick one book or several: the books of the
// list type in the order of the book lists, each row with its cover thumbnail, name, labels and
// a radio button or check box (`BookItemForChooseWidget`). The stored books show at once; when
// the list is due (nothing stored, or its 12-hour stamp), the server's list replaces them, is
// stored and may move the current book, as the book list page would. A tap on a chosen book
// removes it from the choice, any other tap adds it (replacing the choice in single choice);
// the opener's callback hears every tap.
//
//   ChooseBookArgs args { .listType = -1, .onChoose = ..., .singleChoice = false,
//       .title = S::current().title_choose_book() };
//   showSheet(this, new ChooseBookSheet(args, session_));
class ChooseBookSheet : public AbsListSheet<Book>
{
    Q_OBJECT
public:
    // `session`: whose books are listed and chosen. `db` null: the application's database.
    ChooseBookSheet(ChooseBookArgs args, UserSession &session, Database *db = nullptr);

    const ChooseBookArgs &args() const { return args_; }
    const QList<qint64> &selection() const { return state_.selection(); }
    // The chosen books that the sheet lists, in choice order.
    QList<Book> selectedBooks() const;
    // Chooses every listed book, or clears the choice when all of them were chosen; the books
    // chosen afterwards (empty after clearing).
    QList<Book> selectAll();

    // Opens the chooser for several books over `parent` with the actions "Select all" and
    // "Confirm"; "Confirm" with no book chosen shows `filter_error_choose_book` and stays,
    // otherwise it closes the chooser and hands the chosen books to `onConfirmed`, but only while
    // `parent` lives. `args.actions` and `args.singleChoice` are set here.
    static ChooseBookSheet *chooseSeveral(QWidget *parent, ChooseBookArgs args,
        UserSession &session, Database *db,
        std::function<void(const QList<Book> &books)> onConfirmed);

protected:
    QList<ActionItem> buildActions() override;
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const Book &book, int index) const override;
    void onItemTapped(const Book &book, int index) override;

private:
    ChooseBookArgs args_;
    ChooseBookState state_;
};
