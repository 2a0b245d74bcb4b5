#include "gui/home/token_refresh_compat_widget.h"

#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/kit/buttons.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

TokenRefreshCompatWidget::TokenRefreshCompatWidget(
    UserSession &session, std::function<void()> afterLogout, QWidget *parent)
    : QWidget(parent)
    , session_(session)
    , afterLogout_(std::move(afterLogout))
    , title_(new QLabel(this))
    , content_(new QLabel(this))
    , button_(new NXButtonCommon(QString(), [this] { logoutAndLogin(); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(12);
    layout->addStretch(1);
    for (QLabel *label : { title_, content_ }) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addWidget(button_);
    layout->addStretch(1);
    retranslate();
    applyTheme();
}

void TokenRefreshCompatWidget::retranslate()
{
    const S &s = S::current();
    title_->setText(s.token_refresh_tips_title());
    content_->setText(s.token_refresh_tips_content());
    button_->setText(s.token_refresh_logon());
}

void TokenRefreshCompatWidget::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    TextStyle headline = theme.titleLarge;
    headline.pixelSize = 22;
    headline.weight = QFont::Bold;
    styleText(title_, headline);
    styleText(content_, theme.bodyMedium);
}

void TokenRefreshCompatWidget::logoutAndLogin()
{
    session_.signOut();
    // The home window may replace this screen now; what follows must not touch it.
    const std::function<void()> after = afterLogout_;
    openPage(LoginPageArgs {});
    if (after)
        after();
}
