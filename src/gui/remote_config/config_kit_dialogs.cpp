/*
 * Builds two modal dialogs, one for a notice and one for an upgrade offer, from data structs that
 * each widget keeps as a member. The static show methods create the widget and hand it to
 * showSheet with dismissal by the barrier turned off. Each button closes the route that holds the
 * dialog before it does anything else, such as following a link or recording a version as ignored.
 * What is needed after the close is copied out of the widget beforehand.
 */
#include "gui/remote_config/config_kit_dialogs.h"

#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/remote_config/upgrade_version_info.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *titleLabel(const QString &text)
{
    auto *label = new ThemedLabel(text, [] { return AppTheme::current().appBarTitle; });
    label->setWordWrap(true);
    return label;
}

QPushButton *textButton(const QString &text, bool bold)
{
    auto *button = new QPushButton(text);
    guardOwnDoubleClicks(button);
    button->setCursor(Qt::PointingHandCursor);
    if (bold) {
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
    }
    return button;
}

// Closes the dialog that holds `inside`, then opens `link` (copied first: the dialog goes).
void closeAndOpen(QWidget *inside, const QString &link)
{
    // Both callers pass a reference to a field of the dialog's own data, which would dangle if
    // closing destroys the dialog.
    const QString target = link;
    closeRoute(inside);
    GotoHandler::openGoto(target);
}

void showUndismissible(QWidget *context, QWidget *content)
{
    // With the barrier inert, the content has to bring its own way out: both dialogs have buttons
    // that call closeRoute.
    showSheet(context, content, { .barrierDismissible = false, .showAsDialog = true });
}

} // namespace

ConfigKitNoticeDialog::ConfigKitNoticeDialog(NoticeDialogData notice, QWidget *parent)
    : QWidget(parent)
    , notice_(std::move(notice))
    , close_(textButton(S::current().common_close(), false))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(0);
    column->addWidget(titleLabel(notice_.title));
    column->addSpacing(12);
    auto *content = new ThemedLabel(notice_.content, [] { return AppTheme::current().bodyMedium; });
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(content);
    column->addSpacing(16);
    auto *row = new QHBoxLayout;
    row->addWidget(close_);
    row->addStretch(1);
    connect(close_, &QAbstractButton::clicked, this, [this] { closeRoute(this); });
    if (!notice_.gotoUrl.isEmpty()) {
        // isNull tells an absent title from an empty one: QString() gives the standard text, while
        // "" is used as it is.
        more_ = textButton(
            notice_.gotoTitle.isNull() ? S::current().common_see_more() : notice_.gotoTitle, true);
        connect(more_, &QAbstractButton::clicked, this,
            [this] { closeAndOpen(this, notice_.gotoUrl); });
        row->addWidget(more_);
    }
    // The row had no parent widget until now; adding it to the column makes this dialog the parent
    // of its buttons.
    column->addLayout(row);
}

void ConfigKitNoticeDialog::show(QWidget *context, NoticeDialogData notice)
{
    showUndismissible(context, new ConfigKitNoticeDialog(std::move(notice)));
}

// offer_ is declared before version_ in the class and so is filled first; the label depends on
// that order. Name "2.1" with code 210 reads "2.1-210".
UpgradeVersionDialog::UpgradeVersionDialog(UpgradeDialogData offer, QWidget *parent)
    : QWidget(parent)
    , offer_(std::move(offer))
    , version_(new ThemedLabel(
          offer_.versionName + QLatin1Char('-') + QString::number(offer_.versionCode),
          [] { return AppTheme::current().bodySmall; }))
    , ignore_(textButton(S::current().upgrade_ignore(), false))
    , download_(textButton(S::current().upgrade_download(), true))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(0);
    column->addWidget(
        titleLabel(offer_.title.isNull() ? S::current().upgrade_title() : offer_.title));
    column->addWidget(version_);
    column->addSpacing(12);
    // logs_ keeps the order of changeLogs, so the label at index i shows entry i. An empty list
    // adds no label.
    for (const QString &line : offer_.changeLogs) {
        auto *label = new ThemedLabel(line, [] { return AppTheme::current().bodyMedium; });
        label->setWordWrap(true);
        label->setContentsMargins(0, 4, 0, 4);
        logs_ << label;
        column->addWidget(label);
    }
    column->addSpacing(16);
    auto *row = new QHBoxLayout;
    row->addWidget(ignore_);
    row->addStretch(1);
    row->addWidget(download_);
    column->addLayout(row);
    connect(ignore_, &QAbstractButton::clicked, this, [this] {
        // Taken before the close, because offer_ may be destroyed together with the dialog.
        const qint64 code = offer_.versionCode;
        closeRoute(this);
        UpgradeVersionInfo::markIgnored(code);
    });
    connect(download_, &QAbstractButton::clicked, this,
        [this] { closeAndOpen(this, offer_.downloadUrl); });
}

void UpgradeVersionDialog::show(QWidget *context, UpgradeDialogData offer)
{
    showUndismissible(context, new UpgradeVersionDialog(std::move(offer)));
}
