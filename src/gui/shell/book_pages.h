#pragma once

// Registers the book pages: "BookSubmitPage" (the book editor, "editBook" the id of the book to
// edit, none for a new book; the month chooser's "Month Start Date" opens it for the current book),
// the book list
// ("BookListPage", the link "open_book"), joining a book ("JoinBookPage"), the invitation code
// sheet ("BookInviteCodeSheet", argument "bookId") and, until the book detail page exists, a
// placeholder "BookDetailPage".
void registerBookPages();
