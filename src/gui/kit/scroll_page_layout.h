#pragma once

class QScrollArea;
class QVBoxLayout;
class QWidget;

// The frame of a page that scrolls under its app bar: `scroll` scrolls vertically only (its
// content follows its width, no frame), and `page` holds `bar` over the scrolling body edge to
// edge. `body` stands in the scroll area's place when something wraps it (a pull-to-refresh
// frame); none: the scroll area itself. Gives the page's layout, for rows to add below.
QVBoxLayout *layOutScrollPage(
    QWidget *page, QWidget *bar, QScrollArea *scroll, QWidget *body = nullptr);
