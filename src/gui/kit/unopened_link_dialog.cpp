/*
 * Builds and shows a notice that carries a web address as selectable text. The builder stacks a
 * wrapped hint over a read-only field and hands both to the dialog as its message widget, and the
 * coroutine shows that dialog and waits for it. No pointer to the field is stored: it is found
 * again by its object name.
 */
#include "gui/kit/unopened_link_dialog.h"

#include "base/intl/s.h"
#include "base/texts/clipboard.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The builder sets this name and `unopenedLinkField` searches for it, so both must use the one
// constant.
constexpr const char *kFieldName = "unopenedLinkAddress";

} // namespace

NXDialogReact *buildUnopenedLinkDialog(const QUrl &address)
{
    const S &s = S::current();
    const QString text = address.toString();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *hint = new QLabel(s.link_open_failed_hint());
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    // Lets the wrapped label shrink below the width its text would ask for.
    hint->setMinimumWidth(1);
    // The hint and the address take the colours of the theme in use, also after a switch.
    bindTextStyle(hint, [] { return AppTheme::current().bodyMedium; });
    column->addWidget(hint);
    auto *field = new QLineEdit(text);
    field->setObjectName(QLatin1String(kFieldName));
    field->setReadOnly(true);
    field->setCursorPosition(0);
    field->selectAll();
    field->setMinimumWidth(260);
    bindTextStyle(field, [] { return AppTheme::current().bodyMedium; });
    column->addWidget(field);
    // `onConfirm` runs after this function has returned, so it holds its own copy of the text.
    return new NXDialogReact({
        .cancelText = s.common_close(),
        .confirmText = s.common_copy(),
        .messageWidget = content,
        .onConfirm = [text] { copyToClipboard(text); },
        .title = s.link_open_failed_title(),
        .withCancel = true,
        .withConfirm = true,
    });
}

QCoro::Task<> showUnopenedLinkDialog(QWidget *context, QUrl address)
{
    co_await showSheet(context, buildUnopenedLinkDialog(address), { .showAsDialog = true });
}

QLineEdit *unopenedLinkField()
{
    // The search covers all descendants of a window, so the field's depth within the dialog does
    // not matter.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *field = window->findChild<QLineEdit *>(QLatin1String(kFieldName)))
            return field;
    }
    return nullptr;
}
