#pragma once

#include "base/book/user_session.h"
#include "gui/navigation/base_page.h"

class ThemedGlyph;
class NXButtonCommon;
class NXSecondaryButton;
class QAbstractButton;
class QLabel;

// "Unable to Verify?": the one way past the lock for a user who lost his code (or whose device
// has no biometric check). Log Out resets the lock of the signed-in user and signs him out; the
// lock then goes, and he signs in again without one. Close leaves the lock page as it was.
class LocalAuthErrorSheet : public BasePage
{
    Q_OBJECT
public:
    explicit LocalAuthErrorSheet(UserSession &session, QWidget *parent = nullptr);

    QAbstractButton *logoutButton() const;
    QAbstractButton *closeButton() const;

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void clearAndLogOut();

    UserSession &session_;
    ThemedGlyph *picture_;
    QLabel *guide_;
    NXButtonCommon *logout_;
    NXSecondaryButton *close_;
};
