/*
 * Gives sign-in requests an error callback that answers one inner code with a dialog.
 * buildUserBanedAPICallback ties that code to showNotice, which builds the message and link as one
 * widget and passes it to the dialog in place of a plain message.
 */
#include "gui/user_info/user_baned_notice.h"

#include "base/intl/s.h"
#include "base/network/api/api_request_helper.h"
#include "base/utils/app_config.h"
#include "base/utils/url_opener.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

void showNotice(QWidget *context, const QString &message)
{
    const S &s = S::current();
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // An empty message from the service falls back to the translated standard text.
    auto *text = new QLabel(message.isEmpty() ? s.account_banned_msg() : message);
    text->setWordWrap(true);
    bindTextStyle(text, [] { return AppTheme::current().bodyMedium; });
    layout->addWidget(text);
    // The label parses this as HTML, so both parts are escaped; an & in the address, for example,
    // becomes &amp; and is read back as &.
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(AppConfig::current().bannedAccountInfoUrl.toHtmlEscaped(),
                                    s.account_banned_link().toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel emits linkActivated only while it does not open external links itself, which is its
    // default.
    QObject::connect(
        link, &QLabel::linkActivated, [](const QString &url) { UrlOpener::openOrTell(QUrl(url)); });
    layout->addWidget(link);
    showDialogReact(context, s.account_banned_title(), QString(),
        { .barrierDismissible = false,
            .confirmText = s.common_close(),
            .messageWidget = body,
            .withCancel = false });
}

} // namespace

AbsRequest::ErrorCallback buildUserBanedAPICallback(QWidget *context)
{
    // The error may arrive after the widget is gone; the QPointer is null by then and no notice is
    // shown.
    QPointer<QWidget> guard(context);
    return buildOnRequestErrorMultiple({ { 40008, [guard](const QString &message) {
                                              if (guard)
                                                  showNotice(guard, message);
                                          } } });
}
