#pragma once

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class AccountFormField;
class NXAppBar;
class ProcessButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What the sign-in, registration and password forms share: the app bar over a column of fields
// held to a readable width, the large welcome line, the text links, the password field, the
// return key that walks the fields, and the submit button's busy state.
namespace account_form {

struct ColumnOptions
{
    int top = 8; // the column's top margin (24 at the sides, 16 at the bottom)
    int spacing = 16; // between the rows
    bool scrolls = true; // the column in a scroll area
};

// Gives `page` a layout with `bar` on top and the form's column under it; the page fills the
// column and ends it with a stretch. The page's layout (`page->layout()`) takes anything that
// stands outside the column.
QVBoxLayout *buildColumn(QWidget *page, NXAppBar *bar, const ColumnOptions &options = {});

// A flat text button with a hand cursor (the links under a form).
QPushButton *textButton();

// The password field: named "password", its text hidden, as long as the rules allow.
void setUpPasswordField(AccountFormField *field);

// Return in each field moves on to the next; in the last one it runs `submit`.
void chainFields(
    const QList<AccountFormField *> &fields, QWidget *context, std::function<void()> submit);

// The styles of the theme: the welcome line (26 px, bold) and the accented link text.
void styleWelcome(QLabel *label);
void styleLink(QWidget *link);

// Sends the form through `task` while `button` shows it is busy: once it ends, `onDone` runs when
// it gave true, else (and after a failure) the button is free again and `onRefused` runs. The
// page checks `button->isLoading()` first.
void submit(ProcessButton *button, QWidget *context, const std::function<QCoro::Task<bool>()> &task,
    std::function<void()> onDone, std::function<void()> onRefused = {});

// After a refused code or password (its toast said why): `field` of `page` takes the keys back
// with its text selected, so the next try is typed over it, whatever of the page had them (the
// pressed button). Keys held outside the page (a dialog opened meanwhile) stay there.
void takeKeysBack(const QWidget *page, QLineEdit *field);

} // namespace account_form
