/*
 * Feeds a generic list sheet with books and keeps the user's choice among them. Loading, refresh
 * checks and choosing are handed to `state_`, and rows are built from what that state says is
 * chosen, so a change of the choice has to be followed by `refreshRows()`. A tap goes to the
 * state, then the rows, then the opener's callback. Choosing several books uses the same sheet
 * with its own pair of title row actions.
 */
#include "gui/bookmanage/choose_book_sheet.h"

#include "base/book/user_session.h"
#include "base/bookmanage/book_list_page_args.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/utils/toast.h"
#include "gui/bookmanage/book_item_for_choose_widget.h"
#include "gui/navigation/navigator.h"

#include <QPointer>

// The title is copied for the base before `args` is moved into `args_`. `state_` is built from
// `args_`, so `args_` must stay declared above it.
ChooseBookSheet::ChooseBookSheet(ChooseBookArgs args, UserSession &session, Database *db)
    : AbsListSheet<Book>({ .title = args.title })
    , args_(std::move(args))
    , state_(args_.listType, args_.singleChoice, args_.initialIds, args_.preselectId, session, db)
{ }

QList<ActionItem> ChooseBookSheet::buildActions()
{
    // A given but empty list counts as given: the sheet then gets no actions, not even "Manage".
    if (args_.actions)
        return *args_.actions;
    return { ActionItem { .onPressed = [] { openPage(BookListPageArgs {}); },
        .text = S::current().common_manage() } };
}

QList<Book> ChooseBookSheet::selectedBooks() const
{
    return state_.chosenOf(items());
}

QList<Book> ChooseBookSheet::selectAll()
{
    const QList<Book> chosen = state_.selectAll(items());
    refreshRows();
    return chosen;
}

ChooseBookSheet::List ChooseBookSheet::loadFromDB()
{
    return state_.loadFromDB();
}

bool ChooseBookSheet::needRefresh(const List &local)
{
    // A missing list is judged like an empty one.
    return state_.needRefresh(local.value_or(QList<Book>()));
}

QCoro::Task<ChooseBookSheet::List> ChooseBookSheet::loadFromAPI()
{
    return state_.loadFromAPI();
}

ListSheetRow ChooseBookSheet::buildItem(const Book &book, int) const
{
    return BookItemForChooseWidget::row(book, state_.isChosen(book.bookId), args_.singleChoice);
}

void ChooseBookSheet::onItemTapped(const Book &book, int)
{
    state_.tap(book.bookId);
    refreshRows();
    if (args_.onChoose)
        args_.onChoose(book);
}

ChooseBookSheet *ChooseBookSheet::chooseSeveral(QWidget *parent, ChooseBookArgs args,
    UserSession &session, Database *db, std::function<void(const QList<Book> &books)> onConfirmed)
{
    // The actions are made before the chooser exists, so they share this slot, which is filled
    // once the sheet is constructed. The QPointer in it turns null when the sheet is destroyed.
    auto sheet = std::make_shared<QPointer<ChooseBookSheet>>();
    args.singleChoice = false;
    args.actions = QList<ActionItem> {
        ActionItem { .onPressed =
                         [sheet] {
                             if (*sheet)
                                 (*sheet)->selectAll();
                         },
            .text = S::current().common_select_all() },
        ActionItem { .highlight = true,
            .onPressed =
                [owner = QPointer(parent), sheet, onConfirmed = std::move(onConfirmed)] {
                    if (!owner || !*sheet)
                        return;
                    // Taken before the route closes, because the sheet may be gone afterwards.
                    const QList<Book> books = (*sheet)->selectedBooks();
                    if (books.isEmpty()) {
                        toast(S::current().filter_error_choose_book());
                        return;
                    }
                    closeRoute(sheet->data());
                    onConfirmed(books);
                },
            .text = S::current().common_confirm() },
    };
    auto *chooser = new ChooseBookSheet(std::move(args), session, db);
    *sheet = chooser;
    showSheet(parent, chooser);
    return chooser;
}
