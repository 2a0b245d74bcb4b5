#pragma once

#include "gui/kit/decoration.h"

class CardFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

// The pieces the pages that clear, merge and delete a book share.
namespace book_page_rows {

// A row's trailing part: an optional help button, the value, then an arrow (painted by
// `paintArrows`).
QWidget *valueWithArrow(QLabel *value, QWidget *help = nullptr);
// Paints the arrows of `page` in the theme's hint colour.
void paintArrows(QWidget *page);
// The background of a row inside a card.
CardBackground onCard();

// The frame of these pages: `bar` at the top of `page`, below it a padded column whose first
// item is a rounded card. Rows go into `rows`; notes and buttons follow the card in `column`.
struct PageFrame
{
    QVBoxLayout *column;
    CardFrame *card;
    QVBoxLayout *rows;
};
PageFrame buildPageFrame(QWidget *page, QWidget *bar);

} // namespace book_page_rows
