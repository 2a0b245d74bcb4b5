#pragma once

// Registers the book pages: "BookSubmitPage" (the book editor, "editBook" the id of the book to
// edit; the month chooser's "Month Start Date" opens it for the current book).
void registerBookPages();
