#pragma once

#include "gui/kit/decoration.h"

class QLabel;
class QWidget;

// The pieces the pages that clear, merge and delete a book share.
namespace book_page_rows {

// A row's trailing part: the value, then an arrow (painted by `paintArrows`).
QWidget *valueWithArrow(QLabel *value);
// Paints the arrows of `page` in the theme's hint colour.
void paintArrows(QWidget *page);
// The background of a row inside a card.
CardBackground onCard();

} // namespace book_page_rows
