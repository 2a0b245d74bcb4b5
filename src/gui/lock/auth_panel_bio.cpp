/*
 * Runs the biometric check shortly after the panel is first shown and again on each tap of the
 * retry link, and passes the outcome to authCallback_. The other link opens LocalAuthErrorSheet.
 */
#include "gui/lock/auth_panel_bio.h"
#include "base/utils/timers.h"

#include "base/intl/s.h"
#include "base/lock/local_auth_kit.h"
#include "base/utils/toast.h"
#include "gui/lock/auth_panel_code.h"
#include "gui/lock/local_auth_error_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

AuthPanelBio::AuthPanelBio(
    std::function<void(bool)> authCallback, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , authCallback_(std::move(authCallback))
    , session_(session)
    , tips_(new QLabel(this))
    , retry_(new TextLinkButton(false, 14, this))
    , error_(new TextLinkButton(false, 14, this))
{
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    tips_->setAlignment(Qt::AlignCenter);
    tips_->setWordWrap(true);
    tips_->setTextFormat(Qt::PlainText);
    column->addWidget(tips_);
    column->addSpacing(24);
    column->addWidget(retry_, 0, Qt::AlignHCenter);
    column->addWidget(error_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(retry_, &QAbstractButton::clicked, this, &AuthPanelBio::checkBioAuth);
    connect(error_, &QAbstractButton::clicked, this,
        [this] { showSheet(this, new LocalAuthErrorSheet(session_)); });
    // Comes last because it writes to the label and both links, which have to exist by then.
    retranslate();
}

QAbstractButton *AuthPanelBio::retryButton() const
{
    return retry_;
}

QAbstractButton *AuthPanelBio::errorButton() const
{
    return error_;
}

void AuthPanelBio::retranslate()
{
    tips_->setText(S::current().auth_failed_tips());
    retry_->setText(S::current().auth_bio_retry());
    error_->setText(S::current().auth_failed());
    // The links work out their size from their text, so the layout has to ask them again.
    retry_->updateGeometry();
    error_->updateGeometry();
    applyTheme();
}

// Only the hint is styled here; the links read the theme each time they paint.
void AuthPanelBio::applyTheme()
{
    TextStyle style = AppTheme::current().bodyMedium;
    style.pixelSize = 14;
    styleText(tips_, style);
    update();
}

void AuthPanelBio::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The delayed call looks at visibility again, so a panel hidden in the meantime starts no
    // check.
    Timers::singleShot(AuthPanelCode::kBioDelayMs, this, [this] {
        if (isVisible())
            checkBioAuth();
    });
}

// Result 1 reports true and any other value false; -1 also shows a toast first. The callback is
// the last step, so nothing here touches the panel after it has run.
void AuthPanelBio::checkBioAuth()
{
    const int result = LocalAuthKit::showBioAuth();
    if (result == -1) {
        toast(S::current().bio_verify_failed(), 2000,
            ToastGravity { Qt::AlignTop | Qt::AlignHCenter, QPoint(0, 75) });
    }
    if (authCallback_)
        authCallback_(result == 1);
}
