/*
 * Shared building blocks for the account form pages: the page column, field setup, label styles,
 * and the sending of a form. A page fills the column that `buildColumn` returns, links its fields
 * with `chainFields` so that Return leads to the submit callback, and can run its request through
 * `submit`, which ties the button's loading state to the task's outcome.
 */
#include "gui/user_info/account_form_scaffold.h"

#include "base/user_info/login_form_rules.h"
#include "base/utils/when_done.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/app_theme.h"
#include "gui/user_info/account_form_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace account_form {

QVBoxLayout *buildColumn(QWidget *page, NXAppBar *bar, const ColumnOptions &options)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, options.top, 24, 16);
    column->setSpacing(options.spacing);
    auto *frame = new WidthResponsiveFrame(form);
    // Either way the stretch of 1 gives the form all the height the bar leaves. In the scrolling
    // case the resizable setting makes the frame follow the viewport's width instead of staying at
    // its size hint.
    if (options.scrolls) {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(frame);
        layout->addWidget(scroll, 1);
    } else {
        layout->addWidget(frame, 1);
    }
    return column;
}

QPushButton *textButton()
{
    auto *button = new QPushButton;
    guardOwnDoubleClicks(button);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void setUpPasswordField(AccountFormField *field)
{
    field->field()->setObjectName(QStringLiteral("password"));
    field->field()->setEchoMode(QLineEdit::Password);
    field->field()->setMaxLength(LoginFormRules::kPasswordMaxLength);
}

void chainFields(
    const QList<AccountFormField *> &fields, QWidget *context, std::function<void()> submit)
{
    // Return in each field but the last moves the focus on: with three fields, 0 leads to 1, 1 to
    // 2, and 2 submits. A single field skips the loop and submits directly.
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        QObject::connect(fields[i]->field(), &QLineEdit::returnPressed, fields[i + 1]->field(),
            qOverload<>(&QWidget::setFocus));
    if (!fields.isEmpty())
        QObject::connect(fields.last()->field(), &QLineEdit::returnPressed, context,
            [submit = std::move(submit)] { submit(); });
}

void styleWelcome(QLabel *label)
{
    // A copy, so the larger size stays out of the theme's own app bar style.
    TextStyle title = AppTheme::current().appBarTitle;
    title.pixelSize = 26;
    title.weight = QFont::Bold;
    styleText(label, title);
}

void styleLink(QWidget *link)
{
    const ThemeData &theme = AppTheme::current();
    TextStyle style = theme.bodyMedium;
    style.color = theme.colorScheme.secondary;
    styleText(link, style);
}

void submit(ProcessButton *button, QWidget *context, const std::function<QCoro::Task<bool>()> &task,
    std::function<void()> onDone, std::function<void()> onRefused)
{
    // Loading starts before the task is created, so even a task that finishes at once has its
    // result handled afterwards. On success the button stays loading and `onDone` takes over, so
    // `onDone` must not be empty; `onRefused` may be. A failure only ends the loading. The
    // callbacks hold a plain pointer, so the button must outlive them.
    button->setLoading(true);
    whenDone(
        task(), context,
        [button, onDone = std::move(onDone), onRefused = std::move(onRefused)](bool done) {
            if (done) {
                onDone();
                return;
            }
            button->setLoading(false);
            if (onRefused)
                onRefused();
        },
        [button](const TaskFailure &) { button->setLoading(false); });
}

void takeKeysBack(const QWidget *page, QLineEdit *field)
{
    const QWidget *focused = QApplication::focusWidget();
    // Focus in a widget outside the page is left alone; with no focus at all, or focus on a widget
    // inside the page, the field takes it and selects its text so typing replaces it.
    if (focused && !page->isAncestorOf(focused))
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace account_form
