#pragma once

#include "gui/kit/decoration.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Database;
class QLabel;
class QVBoxLayout;
class QWidget;
class Asset;
class Book;
class UserSession;

// The pieces the account, loan and debt editors build their forms from: rows on rounded cards
// in a scrolling column under the app bar, trailing values that open pickers, and the book and
// money-account pickers they share.

// Rows drawn on the card of their group rather than each on its own.
CardBackground formRowOnCardBg();

// A rounded card of the theme's surface colour holding `rows` one under the other (a null row is
// left out, for rows a form builds only in some modes).
QWidget *formRowGroup(const QList<QWidget *> &rows);

// A row's trailing `value`, followed by the arrow of a row that opens a picker when `arrow`.
QWidget *formValueTrailing(QLabel *value, bool arrow = true);

// Shows `text` in `label` as a row value in the subtitle colour, or `empty` in the hint colour
// when there is no text; the label keeps that style through theme switches.
void setFormRowValue(QLabel *label, const QString &text, const QString &empty);

// The body of a form page: `bar` on top of `page` and under it a `FittingScrollArea` (the page as
// a dialog is as high as its form while the window allows) whose content, named `contentName`, is
// a column with the editors' margins and `spacing` between its items. `page` has no layout yet.
struct FormScroll
{
    // The page's own layout: the bar, the scroll area, then whatever the page adds below.
    QVBoxLayout *page = nullptr;
    // The column inside the scroll area that the form's groups go in.
    QVBoxLayout *column = nullptr;
};
FormScroll buildFormScroll(QWidget *page, QWidget *bar, const QString &contentName, int spacing);

// Opens the single-choice book picker of the user signed in to `session` over `page` with
// `currentBookId` marked; `onChoose` gets the book tapped after the picker has closed.
void openFormBookSheet(QWidget *page, UserSession &session, qint64 currentBookId, Database *db,
    std::function<void(const Book &)> onChoose);

// Opens the money-account picker of the user signed in to `session` over `page` (choosing no
// account allowed), titled for an account the money goes into (`moneyIn`) or out of; `onPick`
// gets the account picked, or none, after the picker has closed.
void openFormAccountSheet(QWidget *page, UserSession &session, bool moneyIn,
    std::function<void(const std::optional<Asset> &)> onPick);

// True when `a` and `b` are both no account or the same account.
bool sameFormAccount(const std::optional<Asset> &a, const std::optional<Asset> &b);
