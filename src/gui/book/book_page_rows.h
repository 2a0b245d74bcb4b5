#pragma once

#include "gui/kit/decoration.h"

#include <QString>

#include <functional>
#include <optional>

class Book;
class Database;
class OptionItem;
class ProcessButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class UserSession;

// The pieces the pages of one book share: its settings, its editor and the pages that clear,
// merge and delete it.
namespace book_page_rows {

// A row's trailing part: an optional help button, the value (none: the arrow alone), then an
// arrow (painted by `paintArrows`).
QWidget *valueWithArrow(QLabel *value, QWidget *help = nullptr);
// Paints the arrows of `page` in the theme's hint colour.
void paintArrows(QWidget *page);
// The background of a row inside a card.
CardBackground onCard();

// The frame of these pages: `bar` at the top of `page`, below it a padded column whose first
// item is a rounded card (`addCard`). Rows go into `rows`; notes and buttons follow the card in
// `column`.
struct PageFrame
{
    QVBoxLayout *column;
    QVBoxLayout *rows;
};
PageFrame buildPageFrame(QWidget *page, QWidget *bar);

// The frame of the book's longer pages (its settings, its editor): `bar` at the top of `page`
// (`layout`), and a scroll area over a padded column (`content`, named `contentName`, bottom
// margin `bottom`). The page adds `scroll`, or what wraps it, to `layout`.
struct ScrollFrame
{
    QVBoxLayout *layout;
    QScrollArea *scroll;
    QVBoxLayout *column;
};
ScrollFrame buildScrollFrame(QWidget *page, QWidget *bar, const QString &contentName, int bottom);
// A rounded card added to `column`; its rows go into the layout it gives.
QVBoxLayout *addCard(QVBoxLayout *column);

// Adds to `rows` a row named `name` that shows `value` with an arrow and runs `onTap`; the page
// sets its title.
OptionItem *addChoiceRow(
    QVBoxLayout *rows, QLabel *value, const QString &name, std::function<void()> onTap);
// Adds what follows the card to `column`: `notes` (wrapped), the page's action button named
// `name` that runs `onTap`, and the free space below them.
ProcessButton *addNotesAndAction(
    QVBoxLayout *column, QLabel *notes, const QString &name, std::function<void()> onTap);
// Opens over `page` the sheet that chooses one book of the session's user, `current` marked.
// The sheet is closed before `onChosen` runs, which it does only while `page` lives.
void chooseBook(QWidget *page, UserSession &session, Database *db,
    const std::optional<Book> &current, std::function<void(const Book &)> onChosen);

} // namespace book_page_rows
