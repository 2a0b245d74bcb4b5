/*
 * Offers a way out of the lock: a guide text above a button that clears the lock and signs out,
 * and one that just closes the page. The constructor only arranges the widgets; retranslate fills
 * in the guide and button texts and applyTheme styles the guide.
 */
#include "gui/lock/local_auth_error_sheet.h"

#include "base/intl/s.h"
#include "base/lock/local_auth_kit.h"
#include "gui/kit/buttons.h"
#include "gui/kit/themed_glyph.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QLabel>
#include <QVBoxLayout>

LocalAuthErrorSheet::LocalAuthErrorSheet(UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , picture_(new ThemedGlyph(
          Icons::kError, 120, [] { return AppTheme::current().hintColor; }, this))
    , guide_(new QLabel(this))
    , logout_(new NXButtonCommon(QString(), [this] { clearAndLogOut(); }))
    , close_(new NXSecondaryButton(QString(), [this] { closePage(); }))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(picture_, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    guide_->setWordWrap(true);
    guide_->setTextFormat(Qt::PlainText);
    column->addWidget(guide_);
    column->addSpacing(24);
    // Both buttons are created without a parent; adding them to this layout makes the sheet their
    // owner.
    column->addWidget(logout_);
    column->addSpacing(12);
    column->addWidget(close_);
}

QAbstractButton *LocalAuthErrorSheet::logoutButton() const
{
    return logout_;
}

QAbstractButton *LocalAuthErrorSheet::closeButton() const
{
    return close_;
}

// Sets all the texts again from the current language, so it can be run at each change of language.
void LocalAuthErrorSheet::retranslate()
{
    guide_->setText(S::current().auth_failed_guide());
    logout_->setText(S::current().logout());
    close_->setText(S::current().common_close());
}

void LocalAuthErrorSheet::applyTheme()
{
    styleText(guide_, AppTheme::current().bodyMedium);
}

void LocalAuthErrorSheet::clearAndLogOut()
{
    // The signed-in user's lock is reset first, so his next sign-in finds none; signing out then
    // sends "account.change", which takes the lock page away.
    LocalAuthKit::saveSecurityType(LocalAuthKit::kSecurityProtectNone);
    // Signing out comes only after the reset, because the reset applies to the user who is signed
    // in at that moment.
    session_.signOut();
    closePage();
}
